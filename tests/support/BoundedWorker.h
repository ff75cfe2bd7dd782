#pragma once
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

// A worker thread that a test joins within a bound. Work that is held (paused, at
// a hook) ends in milliseconds once let go; when a fault leaves it waiting, the
// join raises what the worker waits on (release: a stop, a resume) and fails the
// test, so it fails in seconds instead of hanging to ctest's limit. A worker that
// even then does not end cannot be joined: the run ends there, saying so.
class BoundedWorker {
public:
    BoundedWorker() = default;
    explicit BoundedWorker(std::function<void()> body, std::function<void()> release = {})
    {
        start(std::move(body), std::move(release));
    }
    ~BoundedWorker() { join(); }
    BoundedWorker(const BoundedWorker&) = delete;
    BoundedWorker& operator=(const BoundedWorker&) = delete;

    // Starts the body; the last worker must have been joined.
    void start(std::function<void()> body, std::function<void()> release = {})
    {
        join();
        m_release = std::move(release);
        m_done = false;
        m_thread = std::thread([this, body = std::move(body)] {
            body();
            m_done = true;
        });
    }
    bool done() const { return m_done.load(); }

    // True when the body ended within the bound; else the release is called (and the
    // test fails) before joining.
    bool join(int ms = kShortWaitMs)
    {
        if (!m_thread.joinable())
            return true;
        // A test already failed fatally waits no bound of its own before letting go.
        const bool inTime = waitFor([this] { return done(); }, ::testing::Test::HasFatalFailure() ? 0 : ms);
        if (!inTime) {
            ADD_FAILURE() << "the worker was still running after " << ms << " ms: released";
            if (m_release)
                m_release();
            if (!waitFor([this] { return done(); }, ms)) {
                std::fprintf(stderr, "A worker does not end even when released: ending the run.\n");
                std::fflush(stderr);
                std::abort();
            }
        }
        m_thread.join();
        return inTime;
    }

private:
    std::function<void()> m_release;
    std::atomic<bool> m_done { true };
    std::thread m_thread;
};
