#include "RovoRodozoz/Shell/Application.h"
#include "RovoRodozoz/Shell/AppDelegate.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/Dispatch.h"
#include "Platform/Identity.h"
#include "Platform/Paths.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace RovoRodozoz {

const char* missingDisplayReason()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return "";
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return "";
    if (display && *display) {
        // A local X display (":N") whose socket is gone would make Qt abort; say so instead.
        if (display[0] == ':') {
            const std::string socket = std::string("/tmp/.X11-unix/X")
                + std::string(display + 1).substr(0, std::string(display + 1).find('.'));
            if (::access(socket.c_str(), F_OK) != 0)
                return "RovoRodozoz cannot reach the X display named by DISPLAY: is the X server (or Xvfb) running?";
        }
        return "";
    }
    return "RovoRodozoz needs a display: set DISPLAY (X11 or Xvfb), WAYLAND_DISPLAY, "
           "or QT_QPA_PLATFORM=offscreen.";
}

// Reading fontconfig's configuration and caches is the longest step before the
// first text can be measured; a worker does it while the application and the
// window are made. Qt's font database finds it done (fontconfig keeps one
// configuration per process and loads it once), or loads its own if asked
// first. Fontconfig is already loaded with Qt's GUI library.
static void readFontConfigurationAhead()
{
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        Platform::Dispatch::global([init] { init(); });
}

int runApplication(int argc, char** argv)
{
    const char* reason = missingDisplayReason();
    if (*reason) {
        std::fprintf(stderr, "%s\n", reason);
        return 2;
    }
    readFontConfigurationAhead();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RovoRodozoz"));
    QApplication::setOrganizationDomain(QStringLiteral("zidezozi.com"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The families the pages name resolve to the face chosen for them before any page draws.
    ExtendTool::fallbackFamily();
    // Root run for another user's home acts as her from here on (the display's
    // authority and the fonts were read as root): the kernel refuses whatever
    // she could not do herself, whichever call makes it.
    if (!Platform::Identity::actForCleaningUser()) {
        std::fprintf(stderr, "RovoRodozoz cannot act as the owner of %s, so it does not clean that home as root.\n",
            qPrintable(Platform::homeDirectory()));
        return 2;
    }
    AppDelegate delegate;
    delegate.awakeFromNib();
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &delegate, [&delegate] {
        if (delegate.applicationShouldTerminateAfterLastWindowClosed())
            QApplication::quit();
    });
    delegate.applicationDidFinishLaunching();
    const int status = app.exec();
    delegate.applicationWillTerminate();
    return status;
}

} // namespace RovoRodozoz
