#pragma once
#include <QString>

#include <cstdint>

// Adds and removes Dock tiles by editing the Dock's preference domain
// ("persistent-apps", "persistent-others"), and controls the Dock process
// so a change is picked up. Paths are Mac paths, as the Dock keeps them.
// Every failure prints one line to standard error and gives false, leaving
// the domain as it was.
class DockUtility {
public:
    // Add options.
    static constexpr int kAddNoDuplicate = 1;
    static constexpr int kAddUsage = 2;
    // Remove options.
    static constexpr int kRemoveUsage = 1;
    static constexpr int kRemoveByBundleIdentifier = 2;
    static constexpr int kRemoveRegex = 4;
    // Comparison modes of the remove worker.
    enum Comparing { ByPath = 0, ByLabel = 1, ByBundleIdentifier = 2 };

    // The running Dock's process, 0 when none.
    static int64_t findDockPID();
    static bool sendQuitEventToDock();
    // Quits the Dock, waits for its relaunch and stops the new process; true
    // also when no Dock runs.
    static bool quitAndStopDockProcess();
    static bool resumeAndKillDockProcess();

    // True when the item is (or already was) in the Dock.
    static bool addTileWithItemAtPath(const QString& path, int options);
    static bool addTileToSection(const QString& section, const QString& path, int options);
    // True when the domain was rewritten (also when nothing matched).
    static bool removeTileWithItemAtPath(const QString& item, int options);
    static bool removeTiteWithItemAtPath(const QString& item, Comparing comparing, int options);

    // Between the polls for the relaunched Dock; tests shorten it.
    static void setRelaunchPollInterval(int milliseconds);
};
