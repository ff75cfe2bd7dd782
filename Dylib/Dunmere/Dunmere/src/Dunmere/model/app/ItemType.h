#pragma once
#include <QtGlobal>

// The kind of a file or folder found for an application, by the numbers the
// system gives them in its tables, notices and arrays: 0 to 10 are the
// categories of an application under uninstall, 11 to 14 belong to the reset
// record only.
enum class ItemType : qint64 {
    Executables = 0,
    SavedState = 1,
    ApplicationSupport = 2,
    Preferences = 3,
    Caches = 4,
    CrashLogs = 5,
    LoginItems = 6,
    RunningLogs = 7,
    Libraries = 8,
    DockInfo = 9,
    Other = 10,
    Archives = 11,
    DerivedData = 12,
    Snapshots = 13,
    CacheDocuments = 14,
};

// The number an item type stands for.
constexpr qint64 typeNumber(ItemType t) { return static_cast<qint64>(t); }

// How many item types an application under uninstall keeps: executables to other.
constexpr int kRecordItemTypeCount = int(typeNumber(ItemType::Other)) + 1;
