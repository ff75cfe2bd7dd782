/*
 * Turns calls from any thread into queued calls on the adapter's own thread, stamped with the run
 * number read when the call is made. The stamp is compared again on arrival, so nextRun() voids
 * waiting notices just by raising m_run. Progress goes through a ProgressGate, which holds at most
 * one waiting redraw.
 */
#include "RovoRodozoz/Bridge/BridgeAdapter.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>

namespace RovoRodozoz {

static qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

BridgeAdapter::BridgeAdapter(QObject* parent)
    : QObject(parent)
    , m_clock(steadyMilliseconds)
{
}

BridgeAdapter::~BridgeAdapter() = default;

void BridgeAdapter::release()
{
    if (QThread::currentThread() == thread())
        delete this;
    else
        deleteLater();
}

void BridgeAdapter::setClock(ProgressGate::Clock clock) { m_clock = clock ? std::move(clock) : steadyMilliseconds; }

void BridgeAdapter::nextRun()
{
    ++m_run;
    m_stopRequested = false;
    resetGates();
}

void BridgeAdapter::post(std::function<void()> emitter)
{
    const quint64 run = m_run;
    // Queued with the adapter as context: dropped if the adapter goes first.
    QMetaObject::invokeMethod(
        this,
        [this, run, emitter = std::move(emitter)] {
            // A notice stamped 1 is dropped once m_run is 2.
            if (run == m_run)
                emitter();
        },
        Qt::QueuedConnection);
}

void BridgeAdapter::postProgress(ProgressGate& gate, double fraction, std::function<void()> redraw)
{
    // If a delivery is already queued, the new redraw takes its place and can overtake notices
    // posted in between.
    if (gate.offer(fraction, m_clock(), m_run, std::move(redraw)))
        QMetaObject::invokeMethod(
            this, [this, &gate] { deliver(gate); }, Qt::QueuedConnection);
}

void BridgeAdapter::deliver(ProgressGate& gate)
{
    // Taken even for an old run, since take() also clears the in-flight flag that holds back
    // further posts.
    const ProgressGate::Pending pending = gate.take();
    if (pending.redraw && pending.run == m_run)
        pending.redraw();
}

void BridgeAdapter::postJobFinished()
{
    post([this] { emit jobFinished(); });
}

} // namespace RovoRodozoz
