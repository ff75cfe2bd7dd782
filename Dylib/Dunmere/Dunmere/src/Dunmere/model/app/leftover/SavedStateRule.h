#pragma once

class LeftoverRuleFrame;

// Saved application state named by the application's identifier or name.
class SavedStateRule {
public:
    static void run(LeftoverRuleFrame& frame);
};
