#pragma once
// The modifier keys of the application's current event: the state Qt keeps
// from the last input event it handled (none: no key down).
#include <Qt>

namespace ExtendTool {

bool shiftKeyIsDown(Qt::KeyboardModifiers flags);
bool controlKeyIsDown(Qt::KeyboardModifiers flags);
bool optionKeyIsDown(Qt::KeyboardModifiers flags);
bool commandKeyIsDown(Qt::KeyboardModifiers flags);
// Qt's modifiers carry no caps-lock state: always false.
bool capsLockKeyIsDown(Qt::KeyboardModifiers flags);

bool shiftKeyIsDown();
bool controlKeyIsDown();
bool optionKeyIsDown();
bool commandKeyIsDown();
// The lock state the X server keeps; false where there is no X11 display
// (offscreen, another platform).
bool capsLockKeyIsDown();

} // namespace ExtendTool
