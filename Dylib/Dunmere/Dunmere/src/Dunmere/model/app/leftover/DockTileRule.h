#pragma once
#include <QString>

class AppOperation;
class LeftoverRuleFrame;

// The application's tiles in the Dock, found and taken out.
class DockTileRule {
public:
    static void run(LeftoverRuleFrame& frame);
    // Takes the tiles of path out of the Dock's preferences as they are now,
    // and out of the catalogue's copy; restartDock then restarts the Dock.
    static bool removeTile(AppOperation& catalogue, const QString& path, bool restartDock);
};
