#include "Corvath/category/NSEventExtendTool.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>

#include <cstdlib>
#include <dlfcn.h>
#define RRZ_X11_LOCK_STATE 1
#endif

namespace ExtendTool {

namespace {

// The caps lock state the X server keeps: the Lock bit of the modifier mask
// that a pointer query answers. libxcb is loaded already by Qt's X11 platform,
// so its functions are looked up there rather than linked. No X11 display
// (offscreen, another platform): no lock state to read, so no caps lock.
bool x11CapsLock()
{
#ifdef RRZ_X11_LOCK_STATE
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    using GetSetup = const xcb_setup_t* (*)(xcb_connection_t*);
    using Roots = xcb_screen_iterator_t (*)(const xcb_setup_t*);
    using Query = xcb_query_pointer_cookie_t (*)(xcb_connection_t*, xcb_window_t);
    using Reply = xcb_query_pointer_reply_t* (*)(xcb_connection_t*, xcb_query_pointer_cookie_t, xcb_generic_error_t**);
    static const auto getSetup = reinterpret_cast<GetSetup>(dlsym(RTLD_DEFAULT, "xcb_get_setup"));
    static const auto roots = reinterpret_cast<Roots>(dlsym(RTLD_DEFAULT, "xcb_setup_roots_iterator"));
    static const auto query = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, "xcb_query_pointer"));
    static const auto reply = reinterpret_cast<Reply>(dlsym(RTLD_DEFAULT, "xcb_query_pointer_reply"));
    const xcb_setup_t* setup = getSetup && roots && query && reply ? getSetup(connection) : nullptr;
    const xcb_screen_t* screen = setup ? roots(setup).data : nullptr;
    if (!screen)
        return false;
    xcb_query_pointer_reply_t* answer = reply(connection, query(connection, screen->root), nullptr);
    const bool locked = answer && (answer->mask & XCB_MOD_MASK_LOCK);
    std::free(answer);
    return locked;
#else
    return false;
#endif
}

} // namespace

// On the Mac keyboard option is Alt and command is the Meta key.
bool shiftKeyIsDown(Qt::KeyboardModifiers flags) { return flags.testFlag(Qt::ShiftModifier); }
bool controlKeyIsDown(Qt::KeyboardModifiers flags) { return flags.testFlag(Qt::ControlModifier); }
bool optionKeyIsDown(Qt::KeyboardModifiers flags) { return flags.testFlag(Qt::AltModifier); }
bool commandKeyIsDown(Qt::KeyboardModifiers flags) { return flags.testFlag(Qt::MetaModifier); }
bool capsLockKeyIsDown(Qt::KeyboardModifiers flags)
{
    Q_UNUSED(flags)
    return false;
}

bool shiftKeyIsDown() { return shiftKeyIsDown(QGuiApplication::keyboardModifiers()); }
bool controlKeyIsDown() { return controlKeyIsDown(QGuiApplication::keyboardModifiers()); }
bool optionKeyIsDown() { return optionKeyIsDown(QGuiApplication::keyboardModifiers()); }
bool commandKeyIsDown() { return commandKeyIsDown(QGuiApplication::keyboardModifiers()); }
bool capsLockKeyIsDown() { return x11CapsLock(); }

} // namespace ExtendTool
