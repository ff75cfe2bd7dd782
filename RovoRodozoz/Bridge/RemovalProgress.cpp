/*
 * Runs the poll that redraws a page during a removal and the two-step end of a confirmed Stop.
 * begin() clears the shared tally and kept list before the timer starts; stopThen() stores a
 * callback that finishStop() runs once, when the job has ended.
 */
#include "RovoRodozoz/Bridge/RemovalProgress.h"

#include "RovoRodozoz/Bridge/BridgeAdapter.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

namespace RovoRodozoz {

RemovalProgress::RemovalProgress(QObject* parent, std::function<bool()> tick)
    : QObject(parent)
    , m_tally(std::make_shared<Platform::WalkContext::Tally>())
    , m_kept(std::make_shared<RemovalKept>())
    , m_tick(std::move(tick))
    , m_poll(new QTimer(this))
{
    m_poll->setInterval(interval);
    connect(m_poll, &QTimer::timeout, this, [this] {
        if (m_tick && !m_tick())
            m_poll->stop();
    });
}

RemovalProgress::~RemovalProgress() = default;

void RemovalProgress::begin()
{
    m_tally->reset();
    m_kept->clear();
    // A Stop still pending from the run before is dropped here, its callback never run.
    m_ended = nullptr;
    m_poll->start();
}

void RemovalProgress::end() { m_poll->stop(); }

bool RemovalProgress::isPolling() const { return m_poll->isActive(); }

// Held at 0 because removedSoFar() casts to unsigned, where -1 would become a huge count.
qint64 RemovalProgress::bytesFreed() const { return std::max<qint64>(m_tally->bytesFreed(), 0); }

quint64 RemovalProgress::removedSoFar(quint64 counted) const { return std::max(counted, quint64(bytesFreed())); }

QString RemovalProgress::current() const { return QFile::decodeName(m_tally->current()); }

void RemovalProgress::stopThen(BridgeJob& job, std::function<void()> ended)
{
    m_ended = std::move(ended);
    job.requestStop();
    if (!job.isRunning()) {
        finishStop();
        return;
    }
    // Queued after every notice of the run; a later run's end finds nothing pending.
    if (job.adapter())
        connect(
            job.adapter().get(), &BridgeAdapter::jobFinished, this, [this] { finishStop(); }, Qt::SingleShotConnection);
}

void RemovalProgress::finishStop()
{
    if (!m_ended)
        return;
    m_poll->stop();
    // Emptied before the call, so the callback sees isStopping() false and may start a new
    // removal.
    std::exchange(m_ended, nullptr)();
}

} // namespace RovoRodozoz
