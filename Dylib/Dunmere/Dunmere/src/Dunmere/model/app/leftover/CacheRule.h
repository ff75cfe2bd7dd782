#pragma once

class LeftoverRuleFrame;

// Caches named by the name or identifier, the application's folder inside
// its vendor's, and the sandbox container's.
class CacheRule {
public:
    static void run(LeftoverRuleFrame& frame);
};
