#pragma once
#include "Platform/KeptReason.h"

#include <QString>
#include <QStringList>

// The last look before a found item is removed: it must still lie below the
// folder it was found in, reached through real folders only. A link on the way
// would make the removal land somewhere nobody chose; the item itself may be a
// link, since removing it removes only the link.
namespace ScanGuard {

enum class Verdict {
    Safe, // below the folder through real folders; something is there (or we may not look)
    Gone, // nothing is there any more: counts as removed
    Refused, // outside the folder, not a clean absolute path, a link on the way,
             // nothing found by a name that may spell other bytes than its entry's,
             // or an entry that is not the user's (belongsToUser)
};

// Whether the entry at path belongs to the user the program cleans for
// (Platform::userId()): an entry the user or the system (root) owns, never
// another user's. Where one folder per user lies side by side (the homes in
// /Users, the per-user folders of /private/var/folders, a volume's .Trashes
// named by uid) it must also lie in the user's own folder; in a shared
// temporary folder the user must own it. False when it cannot be looked at.
bool belongsToUser(const QString& path);

// What a scan may offer: nothing at path (what is not there is judged when it
// is found again), or an entry that belongsToUser.
bool mayOffer(const QString& path);
// The same for user (DescriptorWalk::removingUser), asked once by a scan of many entries.
bool mayOffer(const QString& path, uint user);

// Checks path against the folder it was found in. The folder itself may be
// reached through links; every step below it down to the item's own folder
// must be a real folder, and the item must be the user's (belongsToUser).
Verdict check(const QString& path, const QString& folder);

// The deepest of folders that holds path below it (by text), or null.
QString folderOf(const QString& path, const QStringList& folders);

// What a removal left behind when it did not remove the whole item.
struct Leftover {
    bool stopped = false; // a stop ended it: what it did not reach stays
    QStringList mountPoints; // mount points inside the item, left with the folders holding them
    bool keptOthers = false; // another user's entries inside stay, with the folders holding them
    bool refused = false; // the last look refused it: not below its folder, a link on the way, not the user's
    int error = 0; // the errno of the first act of the removal that failed
    // Part of the item went and the rest stays for a reason of its own: the
    // user stopped, a file system is mounted inside, or another user's entries
    // are. Not a failure of rights.
    bool isPartial() const { return stopped || keptOthers || !mountPoints.isEmpty(); }
    // Why the item stayed, the reasons of its own first; None when nothing tells.
    Platform::KeptReason reason() const;
};

// Removes path when it checks out against the deepest of folders holding it.
// The removal itself walks down from that folder through open folders and acts
// relative to the last one, so nothing swapped in after the check can turn it.
// True when nothing is left there; false when the removal failed, was refused,
// was stopped or left a mount point: left, when given, tells what stayed and
// why. What it frees goes to the tally in force as it goes (DescriptorWalk); of
// an item that stays, that is also its partlyFreed.
bool removeUnder(const QString& path, const QStringList& folders, Leftover* left = nullptr);

// The same for a move into the user's Trash; false when nothing is there.
bool moveToTrashUnder(const QString& path, const QStringList& folders);

// Moves path (checked against the deepest of folders holding it) to target,
// whose folder is reached from the deepest of targetFolders through real
// folders too. Nothing standing at target is replaced. When the user may not
// move it (or it must cross file systems), both places are checked afresh and
// the privileged move is asked. True when it moved.
bool moveUnder(
    const QString& path, const QStringList& folders, const QString& target, const QStringList& targetFolders);

} // namespace ScanGuard
