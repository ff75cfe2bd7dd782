#pragma once
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/RemovalKept.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QTimer;

namespace RovoRodozoz {

class BridgeJob;

// What a page shows while it removes, the same on every page that removes: the
// removal adds what leaves the disk, entry by entry, to a tally in force on its
// worker (inside one large item too, where the engine reports nothing for a long
// while); the page polls it and shows "removed so far". A confirmed Stop that must
// not block the page ends on the job's end. GUI thread, but the tally.
class RemovalProgress : public QObject {
public:
    // A redraw rate, not a delay: not scaled.
    static constexpr int interval = 50;

    // tick runs every interval from begin() until it returns false or end().
    RemovalProgress(QObject* parent, std::function<bool()> tick);
    ~RemovalProgress() override;

    // A new removal: counts from nothing, nothing left yet, and polls; no Stop is pending.
    void begin();
    // The poll ends; the tally keeps its count for the result.
    void end();
    bool isPolling() const;

    // work, run on the worker with the tally in force: what it removes counts, and what it
    // leaves is noted with why.
    template <class Work> auto counting(Work work) const
    {
        return [tally = m_tally, kept = m_kept, work = std::move(work)](auto&&... args) mutable {
            const Platform::WalkContext::Scope scope({ nullptr, tally.get() });
            const RemovalKept::Scope watch(kept);
            return work(std::forward<decltype(args)>(args)...);
        };
    }
    // For a run that sets its context itself, with its own stop flag.
    const std::shared_ptr<Platform::WalkContext::Tally>& tally() const { return m_tally; }
    // What the removal left and why; cleared by begin().
    const std::shared_ptr<RemovalKept>& kept() const { return m_kept; }

    // What has left the disk: the tally's bytes, or counted (what the engine reported
    // removed item by item) when that is more.
    quint64 removedSoFar(quint64 counted = 0) const;
    qint64 bytesFreed() const;
    // The entry being removed, as a path; empty between entries.
    QString current() const;

    // A confirmed Stop: asks job to stop and returns at once; ended runs once the
    // job's worker returned and its notices reached the page (at once when none runs).
    void stopThen(BridgeJob& job, std::function<void()> ended);
    // From stopThen until its ended ran.
    bool isStopping() const { return bool(m_ended); }

private:
    void finishStop();

    std::shared_ptr<Platform::WalkContext::Tally> m_tally;
    std::shared_ptr<RemovalKept> m_kept;
    std::function<bool()> m_tick;
    QTimer* m_poll = nullptr;
    std::function<void()> m_ended;
};

} // namespace RovoRodozoz
