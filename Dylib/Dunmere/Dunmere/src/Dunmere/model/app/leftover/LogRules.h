#pragma once

class AppUninstallEntity;

// Crash reports and running logs: entries whose names begin with the
// application's name.
class LogRules {
public:
    static void crashes(AppUninstallEntity& record);
    static void runningLogs(AppUninstallEntity& record);
};
