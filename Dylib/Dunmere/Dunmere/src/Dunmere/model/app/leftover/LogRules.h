#pragma once

class LeftoverRuleFrame;

// Crash reports and running logs: entries whose names begin with the
// application's name.
class LogRules {
public:
    static void crashes(LeftoverRuleFrame& frame);
    static void runningLogs(LeftoverRuleFrame& frame);
};
