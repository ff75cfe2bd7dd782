/*
 * Numbers the recent-items classes for kind() and isKindOf().
 */
#pragma once
#include "Dunmere/model/ScanRecordKind.h"

// Kind tags of the recent-items records.
namespace RecentRecordKind {
enum : int {
    // Later tags count up from here to 1243, so a tag inserted midway renumbers those after it.
    BaseRecent = 1230,
    RecentApplication,
    RecentDocument,
    RecentServer,
    HostItem,
    RecentFolder,
    RecentVolumePositions,
    GoToField,
    ConnectToLastURL,
    SavedDiskImage,
    RecentPlace,
    AppRecentHistory,
    LastUsedTopDirectory,
    LastCurrentDirectory,
};
} // namespace RecentRecordKind
