#pragma once
#include "Dunmere/model/ScanNode.h"
#include "RovoRodozoz/Bridge/ScanCleanDelegate.h"
#include "RovoRodozoz/Junk/CleanFreed.h"
#include "RovoRodozoz/Junk/OfferedPaths.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace RovoRodozoz {

using ScanNodeList = QList<std::shared_ptr<ScanNode>>;

// The junk scan coordinator, and the base of its three root managers.
//
// As the coordinator (owned by the junk page) it builds the roots 0 system
// junk, 1 leftovers of installed applications and 2 browser junk (only when a
// browser has data), runs the scan and the clean of every checked root one
// after the other on the calling worker, turns the managers' reports into one
// overall progress for its delegate and keeps each root's history.
//
// A root manager overrides the scan operations and reports to the coordinator,
// its delegate, through the same protocol; each sends exactly one
// nodesScanStart/nodesScanComplete pair per scan and one
// nodesCleanStart/nodesCleanComplete pair per clean of its root, also when it
// finds nothing or is stopped.
//
// Threads: a scan or clean runs on one worker; pause, resume and stop come
// from the GUI thread. Nodes are built on the calling thread the first time
// they are asked for (never by a blocking hand-over to the GUI, which a
// stopping page waits on).
class ScanManager : public QObject, public ScanCleanDelegate {
public:
    ScanManager();
    ~ScanManager() override;

    static ScanManager& shared();

    // The nodes of this level (the roots, or a root's categories), built on first call.
    virtual ScanNodeList getScanNodes(const std::shared_ptr<ScanNode>& node);
    // What the last clean refused to touch (a running browser), one message each.
    virtual QStringList cleanRefusals();
    // History housekeeping and the roots' description texts.
    void refreshNode();
    virtual void startScan();
    virtual void startClean();
    // Every root checked again with its figures and its manager's results cleared.
    virtual void startOver();
    // The manager of root 0, 1 or 2 once made; null otherwise.
    ScanManager* getManagerByType(qint64 type) const;
    virtual RefreshList getDatasByType(qint64 type) const;
    virtual void reset();
    virtual void pause();
    virtual void resume();
    virtual void stop();
    void queryTotalStep();

    // Reports of the root managers, answered by the coordinator.
    bool answers(Op op) const override;
    void nodesScanStart(const Node& node) override;
    void nodeScanStart(const Node& node) override;
    void nodeScan(const Node& node, double progress) override;
    void nodesScanComplete(const Node& node) override;
    void nodesCleanStart(const Node& node) override;
    void nodeCleanStart(const Node& node) override;
    void nodeClean(const Node& node, const QString& name, quint64 size, quint64 count) override;
    using ScanCleanDelegate::nodeClean;
    void nodesCleanComplete(const Node& node) override;
    void updateInfo(const Node& node) override;

    // Not owned; a manager's delegate is its coordinator.
    ScanCleanDelegate* delegate() const;
    void setDelegate(ScanCleanDelegate* delegate);
    // Held weakly; each report holds it for the call (the page's adapter).
    void setDelegate(const std::shared_ptr<ScanCleanDelegate>& delegate);
    // What the clean freed, per row and in total: what the page, the history and the sidebar show.
    const CleanFreed& freed() const { return m_freed; }
    bool isPause() const { return m_isPause; }
    bool isStop() const { return m_isStop; }
    qint64 totalStep() const { return m_totalStep; }
    qint64 currStep() const { return m_currStep; }

    // done / total within [0, 1]; a total of 0 gives 0, or 1 once finished.
    static double fraction(double done, double total, bool finished = false);
    // Where "now" comes from for the history (tests fix it).
    void setClock(std::function<QDateTime()> now);
    QDateTime now() const;

protected:
    // The manager of a root; tests put their own in.
    virtual std::unique_ptr<ScanManager> makeManager(qint64 type);
    // The delegate, held for the caller's call; with op, only when it answers op.
    std::shared_ptr<ScanCleanDelegate> heldDelegate() const;
    std::shared_ptr<ScanCleanDelegate> answering(Op op) const;
    ScanNodeList scanNodes() const;
    std::shared_ptr<ScanNode> nodeOf(qint64 identify) const;
    // Builds the nodes of this level once, under the nodes lock.
    void buildOnce(const std::function<void()>& build);

    // Pacing of the worker, scaled by the dispatch time scale.
    static void pauseMicroseconds(int microseconds);
    // Waits until ms (scaled) have passed since startedAt (a steady clock reading in ms).
    static void waitUntilElapsed(qint64 startedAt, int ms);
    static qint64 steadyNow();

    std::atomic<bool> m_isPause { false };
    std::atomic<bool> m_isStop { false };
    std::atomic<qint64> m_totalStep { 0 };
    std::atomic<qint64> m_currStep { 0 };
    std::atomic<quint64> m_needRemoveCount { 0 };
    std::atomic<quint64> m_currRemoveCount { 0 };
    std::atomic<qint64> m_lastClock { 0 };

    mutable std::recursive_mutex m_nodesLock;
    ScanNodeList m_scanNodes; // guarded by m_nodesLock, as is the map
    QMap<qint64, std::shared_ptr<ScanNode>> m_nodesMap;
    bool m_built = false;
    // The paths the current scan has handed out, shared by the coordinator with
    // its managers in the order they run: the first owner keeps a path.
    std::shared_ptr<OfferedPaths> m_offered = std::make_shared<OfferedPaths>();
    bool m_ownsOffered = true; // false once a coordinator shares its own
    // At the start of a manager's scan: a manager on its own starts afresh.
    void beginOffering();

private:
    void buildRoots();
    ScanManager* ensureManager(qint64 type, const std::shared_ptr<ScanNode>& root);
    void recordScan(const std::shared_ptr<ScanNode>& root);
    void recordClean(const std::shared_ptr<ScanNode>& root);

    mutable std::mutex m_delegateLock;
    ScanCleanDelegate* m_delegate = nullptr; // guarded by m_delegateLock, as are the two below
    std::weak_ptr<ScanCleanDelegate> m_sharedDelegate;
    bool m_delegateIsShared = false;
    std::function<QDateTime()> m_now;
    // What the cleans since the last scan freed, fed by the root managers' reports.
    CleanFreed m_freed;
    // What each root's last scan found (by identify), for the history of a clean that
    // begins a new week: the clean takes records from the tree, not from what was found.
    QHash<qint64, CleanFreed::Figure> m_scanFound;
    // What the current clean has removed: a path reported again (or one below
    // a removed folder) was already gone and counts nothing.
    OfferedPaths m_removed;
    // The managers of roots 0, 1 and 2; made on the worker, kept for the coordinator's life.
    mutable std::mutex m_managersLock;
    std::unique_ptr<ScanManager> m_managers[3];
};

} // namespace RovoRodozoz
