#pragma once
#include "RovoRodozoz/Bridge/ProgressGate.h"

#include <QMetaMethod>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

namespace RovoRodozoz {

// What every engine-to-screen adapter shares. The engine calls an adapter on
// its worker threads; the adapter re-sends each notice as a signal emitted on
// the GUI thread, where the screen, connected with itself as the context, is
// called only while it lives. An adapter is owned jointly by the job that runs
// the engine call and by the screen (create() gives that ownership), so it
// outlives the worker's last call; its last owner may let go on any thread.
//
// Notices belong to a run: once the job stops or starts anew, notices of the
// earlier run still waiting for the GUI are dropped, so an old worker never
// reaches the lists of a new run.
class BridgeAdapter : public QObject {
    Q_OBJECT

public:
    ~BridgeAdapter() override;

    // The clock of the progress gates (milliseconds, steady); GUI thread, before a run.
    void setClock(ProgressGate::Clock clock);
    // GUI thread: starts a new run; the earlier run's waiting notices are dropped.
    void nextRun();
    // Set while the job is stopping; the engine's stop questions answer it.
    void setStopRequested(bool stop) { m_stopRequested = stop; }
    bool stopRequested() const { return m_stopRequested; }
    // Worker side: tells the screen that the job's worker returned.
    void postJobFinished();

signals:
    // The job's worker returned (not sent for a run that was stopped).
    void jobFinished();

protected:
    explicit BridgeAdapter(QObject* parent = nullptr);

    // Shared ownership whose last release deletes the adapter on its own thread.
    template <class T> static std::shared_ptr<T> share(T* adapter)
    {
        return std::shared_ptr<T>(adapter, [](T* a) { a->release(); });
    }

    // Any thread: runs emitter on the GUI thread unless the run changed meanwhile.
    void post(std::function<void()> emitter);
    // Any thread: a progress notice through gate; only the redraws it lets through are posted.
    void postProgress(ProgressGate& gate, double fraction, std::function<void()> redraw);
    // Resets the gates of a new run; subclasses with gates add theirs.
    virtual void resetGates() { }
    // True when a screen listens to signal (given as &Class::signal).
    template <class F> bool listens(F signal) const { return isSignalConnected(QMetaMethod::fromSignal(signal)); }

private:
    void release();
    void deliver(ProgressGate& gate);

    std::atomic<quint64> m_run { 1 };
    std::atomic<bool> m_stopRequested { false };
    ProgressGate::Clock m_clock;
};

} // namespace RovoRodozoz
