#pragma once
#include <QtGlobal>

namespace Platform {

// Why a removal left an item, or part of it, where it was. The engine notes it
// on the item it failed to remove; the result pages say it on the item's row.
enum class KeptReason : int {
    None = 0, // removed, or not tried
    Rights, // only an administrator may remove what stays
    OthersEntries, // another user's entries inside stay, with the folders holding them
    MountPoint, // a file system is mounted inside
    Stopped, // the user stopped the removal inside the item
    InUse, // the system holds the entry busy
    Changed, // the item is no longer what the scan found (moved, a link on the way, another owner)
    Failed, // any other failure of the file system
};

} // namespace Platform
