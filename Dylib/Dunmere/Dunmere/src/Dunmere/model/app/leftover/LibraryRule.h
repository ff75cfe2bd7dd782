#pragma once

class LeftoverRuleFrame;

// The entries of the vendor's own folder in the user's Library.
class LibraryRule {
public:
    static void run(LeftoverRuleFrame& frame);
};
