#pragma once
#include <QtGlobal>

#include <functional>
#include <memory>

class AppUninstallEntity;
class QObject;
namespace Platform::WalkContext {
class Gate;
class Tally;
}
class QWidget;
class UninstallOperation;

namespace RovoRodozoz {

class BridgeAdapter;
class BridgeJob;
class GradientButton;
class HoverButton;
class PageAlert;
class RemovalKept;

// The scan and removal runs of an uninstall page on the page's uninstall driver,
// alike on the remove, custom and special pages: a job for each kind (or one for
// both), each reporting through its adapter. A new run begins only after the old
// worker returned and the driver's stop was cleared; a start the page delays is
// dropped when the ticket was renewed meanwhile or the run is gone. The page keeps
// its steps, its looks, its delays and which record it works on. GUI thread only.
class UninstallRun {
public:
    using Record = std::shared_ptr<AppUninstallEntity>;

    // Without removeBridge, removals run on the scan's adapter and job. A removal adds what
    // it frees to tally, the page's removal progress's.
    UninstallRun(std::weak_ptr<UninstallOperation> op, std::shared_ptr<Platform::WalkContext::Tally> tally,
        std::shared_ptr<BridgeAdapter> scanBridge, std::shared_ptr<BridgeAdapter> removeBridge = nullptr);
    ~UninstallRun();
    UninstallRun(const UninstallRun&) = delete;
    UninstallRun& operator=(const UninstallRun&) = delete;

    bool isWorking() const;
    void waitForWorker();
    // Returns once every worker has; nothing of their runs reaches the page afterwards.
    void stopWorkers();
    // A confirmed stop: delayed starts are dropped, the driver is stopped and woken,
    // as a paused worker must see the stop, then stopWorkers.
    void stop();
    // Before a new run: the old worker must have returned before the driver's stop is cleared.
    void prepare();
    // Process while a run goes: pauses or resumes the driver; the main button then
    // offers the other, and Stop waits while paused.
    void togglePause(GradientButton* process, HoverButton* stopButton);
    // Stop while scanning or removing: a removal waits paused while the user answers, a
    // scan runs on. Confirmed, the run stops and this returns true once the worker has;
    // cancelled, the run goes on (resumed). The question goes away by itself (false) once the run ends
    // first, and is not asked when it has already ended: its result shows.
    bool confirmStop(PageAlert& alerts, QWidget* page, bool scanning);
    // The scan's (or removal's) last run has ended: its worker returned and its
    // notices reached the page, or it was stopped. False from the moment a run is
    // asked for, a start the page delays included.
    bool hasEnded(bool scanning) const;

    // What each removal leaves, with why, is noted in kept (the page's removal progress's).
    void setKept(std::shared_ptr<RemovalKept> kept) { m_kept = std::move(kept); }

    // Start at once on a global queue; a removal asked from the Remove button goes first.
    // A removal runs under the driver's stop and pause, which end or hold it inside an item too, and adds
    // what it frees, entry by entry, to the tally.
    void runScan(std::function<void()> work);
    void runRemoval(std::function<void()> work, bool fromRemoveButton);
    // A removal the page starts after a delay of its own is under way from here: Stop asks.
    void expectRemoval();
    // After ms, the scan of current()'s record, if the ticket still holds and the
    // record still waits in step 2 (scanning).
    void scanRecordLater(int ms, std::function<Record()> current);
    // A record whose leftovers were listed before their sizes (and whose sizing a later run
    // stopped) is sized on the scan's job, unless a worker runs; each size and then the end
    // reach the scan adapter when it is an AppScanBridge. The scan above sizes its record so too.
    void sizeRecord(const Record& app);
    // After ms, the removal of current()'s record, if the ticket still holds and the
    // record still waits in step 4 (removing).
    void removeRecordLater(int ms, std::function<Record()> current, bool fromRemoveButton);

    // At a removal's end: the uninstalled advert goes up to the page's owner when its picture is there.
    static void offerAdvert(QObject* owner);

    // What was scheduled with the ticket before is dropped.
    void renewTicket() { ++*m_ticket; }
    // fn to run later: it does nothing once the ticket was renewed or this run is gone.
    std::function<void()> whenCurrent(std::function<void()> fn) const;

private:
    BridgeJob& removeJob() const;
    // The sizing of app's leftovers, under the sizing gate, which the runs' stop stops too.
    std::function<void()> sizing(const Record& app) const;

    std::weak_ptr<UninstallOperation> m_op;
    std::unique_ptr<BridgeJob> m_scanJob;
    std::unique_ptr<BridgeJob> m_removeJob;
    std::shared_ptr<Platform::WalkContext::Tally> m_tally;
    std::shared_ptr<RemovalKept> m_kept;
    // Sizes are walked under a gate of their own: the list page's walks answer the driver's.
    std::shared_ptr<Platform::WalkContext::Gate> m_sizeGate;
    // Shared with nothing: a delayed start holds it weakly to see whether the run still lives.
    std::shared_ptr<quint64> m_ticket = std::make_shared<quint64>(0);
};

} // namespace RovoRodozoz
