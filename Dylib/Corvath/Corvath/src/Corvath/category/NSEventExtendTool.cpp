#include "Corvath/category/NSEventExtendTool.h"

#include <QGuiApplication>

namespace ExtendTool {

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
bool capsLockKeyIsDown() { return false; }

} // namespace ExtendTool
