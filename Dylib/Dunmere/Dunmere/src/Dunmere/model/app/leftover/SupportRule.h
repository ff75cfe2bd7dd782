#pragma once

class LeftoverRuleFrame;

// Application support: the system and user folders, a vendor's shared folder
// and the sandbox container's own.
class SupportRule {
public:
    static void run(LeftoverRuleFrame& frame);
};
