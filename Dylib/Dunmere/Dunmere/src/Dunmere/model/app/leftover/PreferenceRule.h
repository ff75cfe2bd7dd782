#pragma once

class LeftoverRuleFrame;

// Property lists named by the identifier (or a special maker's domain), and
// those of the sandbox container.
class PreferenceRule {
public:
    static void run(LeftoverRuleFrame& frame);
};
