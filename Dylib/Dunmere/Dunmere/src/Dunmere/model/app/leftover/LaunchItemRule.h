#pragma once
#include <QString>

class LeftoverRuleFrame;

// Launch agents and daemons of the application or its vendor, and the
// restart of a running launch job before its property list goes.
class LaunchItemRule {
public:
    static void run(LeftoverRuleFrame& frame);
    // Unloads and loads again the launchd job of the property list when it runs.
    static void restartService(const QString& path);
};
