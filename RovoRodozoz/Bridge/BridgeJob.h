#pragma once
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace RovoRodozoz {

// Runs a screen's engine call on a global queue with the screen's adapter,
// one run at a time. Used from the GUI thread only.
//
// stop() stops the engine operation and waits for the worker to return, so
// once it returns no engine call is running for this job and the screen's
// data may go; notices of that run still waiting are dropped. A start while
// a run is going stops that run first. The destructor stops.
//
// The worker never blocks on the GUI thread (no synchronous hand-over to the
// main queue), or stop() would wait for ever.
class BridgeJob {
public:
    // stopEngine stops the engine operation the work calls (any thread).
    // clearEngine, when given, clears that operation's pause and stop: start()
    // calls it on the GUI thread once an earlier run returned and before the
    // new worker is dispatched, so a pause or stop given after start() holds.
    // A screen that starts after a delay of its own clears at the click instead.
    BridgeJob(std::shared_ptr<BridgeAdapter> adapter, std::function<void()> stopEngine,
        std::function<void()> clearEngine = nullptr);
    ~BridgeJob();
    BridgeJob(const BridgeJob&) = delete;
    BridgeJob& operator=(const BridgeJob&) = delete;

    // Runs work on a global queue once an earlier run returned; what work
    // holds is let go on the worker before the run counts as returned.
    void start(
        std::function<void()> work, Platform::Dispatch::Priority priority = Platform::Dispatch::Priority::Default);
    void stop();
    // Asks the engine operation to stop and returns at once: the screen can
    // show that it is stopping while the worker winds down. The run's notices
    // keep coming until stop(), which no longer waits once isRunning() is false.
    void requestStop();
    // Waits for the worker without stopping it.
    void wait();
    bool isRunning() const;
    // A run the screen starts after a delay is under way from the moment it is
    // asked for: ended() is false from here (or from start()) until it ends.
    void expect();
    // The last run's worker returned and every notice it sent has reached the
    // screen, or the run was stopped; a question about it (Stop?) is then moot.
    bool ended() const { return *m_ended; }
    const std::shared_ptr<BridgeAdapter>& adapter() const { return m_adapter; }

private:
    struct Worker {
        mutable std::mutex lock;
        std::condition_variable returned;
        bool running = false;
    };

    std::shared_ptr<BridgeAdapter> m_adapter;
    std::function<void()> m_stopEngine;
    std::function<void()> m_clearEngine;
    std::shared_ptr<Worker> m_worker = std::make_shared<Worker>();
    // GUI thread only; set by the adapter's jobFinished, the run's last notice.
    std::shared_ptr<bool> m_ended = std::make_shared<bool>(true);
};

} // namespace RovoRodozoz
