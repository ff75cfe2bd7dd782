#pragma once
// The modifier keys of the application's current event: the state Qt keeps
// from the last input event it handled (none: no key down).
#include <Qt>

namespace ExtendTool {

bool shiftKeyIsDown(Qt::KeyboardModifiers flags);
bool controlKeyIsDown(Qt::KeyboardModifiers flags);
bool optionKeyIsDown(Qt::KeyboardModifiers flags);
bool commandKeyIsDown(Qt::KeyboardModifiers flags);
// Qt reports no caps-lock state: always false here.
bool capsLockKeyIsDown(Qt::KeyboardModifiers flags);

bool shiftKeyIsDown();
bool controlKeyIsDown();
bool optionKeyIsDown();
bool commandKeyIsDown();
bool capsLockKeyIsDown();

} // namespace ExtendTool
