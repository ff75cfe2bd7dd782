#include "RovoRodozoz/Bridge/BridgeJob.h"

namespace RovoRodozoz {

BridgeJob::BridgeJob(
    std::shared_ptr<BridgeAdapter> adapter, std::function<void()> stopEngine, std::function<void()> clearEngine)
    : m_adapter(std::move(adapter))
    , m_stopEngine(std::move(stopEngine))
    , m_clearEngine(std::move(clearEngine))
{
    // Queued after every notice of the run (one worker, one receiving thread), and
    // never sent for a stopped run.
    if (m_adapter)
        QObject::connect(
            m_adapter.get(), &BridgeAdapter::jobFinished, m_adapter.get(), [ended = m_ended] { *ended = true; });
}

BridgeJob::~BridgeJob() { stop(); }

bool BridgeJob::isRunning() const
{
    std::lock_guard lock(m_worker->lock);
    return m_worker->running;
}

void BridgeJob::wait()
{
    std::unique_lock lock(m_worker->lock);
    m_worker->returned.wait(lock, [this] { return !m_worker->running; });
}

void BridgeJob::stop()
{
    if (isRunning()) {
        if (m_adapter)
            m_adapter->setStopRequested(true);
        if (m_stopEngine)
            m_stopEngine();
        wait();
    }
    // After the wait: every notice of the run is older than this.
    if (m_adapter)
        m_adapter->nextRun();
    *m_ended = true;
}

void BridgeJob::expect() { *m_ended = false; }

void BridgeJob::requestStop()
{
    if (!isRunning())
        return;
    if (m_adapter)
        m_adapter->setStopRequested(true);
    if (m_stopEngine)
        m_stopEngine();
}

void BridgeJob::start(std::function<void()> work, Platform::Dispatch::Priority priority)
{
    stop();
    // After the old worker returned, before the new one: never by the worker itself.
    if (m_clearEngine)
        m_clearEngine();
    *m_ended = false;
    {
        std::lock_guard lock(m_worker->lock);
        m_worker->running = true;
    }
    Platform::Dispatch::global(
        [worker = m_worker, adapter = m_adapter, work = std::move(work)]() mutable {
            if (work)
                work();
            work = nullptr;
            if (adapter)
                adapter->postJobFinished();
            // The adapter's last owner may be this worker; it then goes on its own thread.
            adapter.reset();
            {
                std::lock_guard lock(worker->lock);
                worker->running = false;
            }
            worker->returned.notify_all();
        },
        priority);
}

} // namespace RovoRodozoz
