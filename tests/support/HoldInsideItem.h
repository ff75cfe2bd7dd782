#pragma once
#include "Platform/WalkContext.h"
#include "support/WaitFor.h"
#include "support/WalkStopAt.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

// Holds a removal inside one item, named as the removal's tally names the entry at
// hand, when it tests its stop flag for the n-th time there, for each n of at: at every
// hold but the last until release(); at the last until stopped() is true, so the stop
// is read just after. A removal without a tally in force is never held.
class HoldInsideItem {
public:
    HoldInsideItem(QString item, QList<int> at, std::function<bool()> stopped)
        : m_item(std::move(item))
        , m_at(std::move(at))
        , m_stopped(std::move(stopped))
    {
        m_hook = std::make_unique<WalkStopAt>([this] { tested(); });
        m_hook->reset(1);
    }
    ~HoldInsideItem() { EXPECT_FALSE(m_timedOut.load()) << "a walk held inside the item was never let go"; }

    // On the GUI thread: runs the event loop until the walk is held at its next point.
    bool waitHeld()
    {
        return waitFor([&] { return m_held.tryAcquire(); }, kShortWaitMs);
    }
    void release() { m_go.release(); }
    // What the tally had counted when the walk was last held.
    qint64 freedAtHold() const { return m_freed; }
    // The pause gate in force on the walk when it was last held (null: none).
    const Platform::WalkContext::Gate* gateAtHold() const { return m_gate; }

private:
    void tested()
    {
        // Every test of the flag comes here.
        m_hook->reset(1);
        const Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
        if (!tally || QFile::decodeName(tally->current()) != m_item)
            return;
        const int n = ++m_seen;
        const qsizetype point = m_at.indexOf(n);
        if (point < 0)
            return;
        m_freed = tally->bytesFreed();
        m_gate = Platform::WalkContext::current().gate;
        m_held.release();
        // Bounded: a walk nobody lets go fails the test instead of hanging it.
        if (point + 1 < m_at.size()) {
            if (!m_go.tryAcquire(1, kShortWaitMs))
                m_timedOut = true;
            return;
        }
        QElapsedTimer held;
        held.start();
        while (!m_stopped()) {
            if (held.elapsed() > kShortWaitMs) {
                m_timedOut = true;
                return;
            }
            QThread::msleep(1);
        }
    }

    QString m_item;
    QList<int> m_at;
    std::function<bool()> m_stopped;
    QSemaphore m_held, m_go;
    std::atomic<int> m_seen { 0 };
    std::atomic<qint64> m_freed { 0 };
    std::atomic<bool> m_timedOut { false };
    std::atomic<const Platform::WalkContext::Gate*> m_gate { nullptr };
    // Last, so the hook goes first.
    std::unique_ptr<WalkStopAt> m_hook;
};
