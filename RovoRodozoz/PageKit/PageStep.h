#pragma once
#include <QtGlobal>

namespace RovoRodozoz {

// The step a page is at, with the system's numbers. The junk page, the tool
// box and the custom uninstall page keep it themselves; the uninstall pages keep
// it in each application's record (its processState), so a record shows its own
// step whenever it is selected again.
enum class PageStep : qint64 {
    None = 0, // nothing shown yet: the junk page unbuilt, the tool box's start panel, nothing dropped
    Ready = 1, // ready to scan: the junk page's start, a chosen tool, an application's information
    Scanning = 2,
    Scanned = 3, // the found items shown for review and ticking
    Removing = 4, // the ticked items being removed or cleaned
    Done = 5, // the result shown
};

} // namespace RovoRodozoz
