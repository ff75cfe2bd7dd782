#pragma once
#include "Platform/WalkContext.h"

#include <atomic>
#include <functional>

// While it lives, acts at the n-th time a walk, on any thread, tests its stop
// flag (the walks' stop test hook), so a test can stop a walk at a chosen
// point inside it. One at a time.
class WalkStopAt {
public:
    explicit WalkStopAt(std::function<void()> action)
    {
        s_action = std::move(action);
        reset();
        Platform::WalkContext::setStopTestHook(&tested);
    }
    ~WalkStopAt()
    {
        Platform::WalkContext::setStopTestHook(nullptr);
        s_action = nullptr;
    }
    WalkStopAt(const WalkStopAt&) = delete;
    WalkStopAt& operator=(const WalkStopAt&) = delete;

    // Counts the tests afresh and acts at the n-th (0: never).
    void reset(int n = 0)
    {
        s_tests = 0;
        s_at = n;
    }
    // The tests counted since the last reset.
    int tests() const { return s_tests.load(); }

private:
    static void tested()
    {
        if (++s_tests == s_at.load() && s_action)
            s_action();
    }
    static inline std::function<void()> s_action;
    static inline std::atomic<int> s_tests { 0 };
    static inline std::atomic<int> s_at { 0 };
};
