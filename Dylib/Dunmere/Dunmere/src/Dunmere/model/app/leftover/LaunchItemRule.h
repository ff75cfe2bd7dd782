#pragma once
#include <QString>

class AppUninstallEntity;

// Launch agents and daemons of the application or its vendor, and the
// restart of a running launch job before its property list goes.
class LaunchItemRule {
public:
    static void run(AppUninstallEntity& record);
    // Unloads and loads again the launchd job of the property list when it runs.
    static void restartService(const QString& path);
};
