#pragma once
#include <QtGlobal>

namespace Platform {

// A tri-state check mark with the system's numbers. Records keep it and check
// boxes show it; archives, dictionaries and properties read by name carry the
// number itself (qint64(state)), so stored values stay -1, 0 and 1.
enum class CheckState : qint64 {
    Mixed = -1, // some of a node's children are ticked, not all
    Off = 0, // not ticked: left alone
    On = 1, // ticked: taken by the next removal or clean
};

} // namespace Platform
