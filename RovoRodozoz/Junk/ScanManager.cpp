/*
 * Runs the scan and the clean root by root on the calling worker and turns the managers' reports
 * into one progress for the delegate. startScan builds the roots, counts the ticked ones as steps
 * and has ensureManager make each manager; startClean uses only managers that already exist. The
 * managers report back through the delegate methods, which move the step and removal counters,
 * feed the freed figures and save the history. Separate locks guard the nodes, the managers and
 * the delegate, and the stop flag stays set until reset.
 */
#include "RovoRodozoz/Junk/ScanManager.h"
#include "Corvath/util/ShownProgress.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Marrowfield/ItemBase.h"
#include "Platform/Dispatch.h"
#include "Platform/Localization.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Junk/AppJunksManager.h"
#include "RovoRodozoz/Junk/InternetJunksManager.h"
#include "RovoRodozoz/Junk/ScanHistory.h"
#include "RovoRodozoz/Junk/SystemJunksManager.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace RovoRodozoz {

namespace {

// identify is also the index into m_managers and the argument of makeManager, and the order of the
// rows is the order in which the roots are listed and run.
struct RootRow {
    qint64 identify;
    const char* titleKey;
    const char* icon;
};
constexpr RootRow kRoots[] = {
    { 0, "Node_System_Junk", "SystemJunks" },
    { 1, "Node_App_Junk", "AppJunks" },
    { 2, "Node_Internet_Junk", "InternetJunks" },
};

// What removal has freed on this thread so far (a clean's worker holds the page's tally).
qint64 tallied()
{
    const Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
    return tally ? tally->bytesFreed() : 0;
}

// The same as a step of the clean's figure: with what records left in part freed.
CleanFreed::Mark marked()
{
    const Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
    return tally ? CleanFreed::Mark { tally->bytesFreed(), tally->partlyFreed() } : CleanFreed::Mark {};
}

std::shared_ptr<ScanNode> makeRoot(const RootRow& row)
{
    auto root = std::make_shared<ScanNode>(
        row.identify, Platform::localized(QLatin1String(row.titleKey)), ExtendTool::getImage(QLatin1String(row.icon)));
    // Like every node of the tree, a root starts ticked.
    root->setCheckState(CheckState::On);
    return root;
}

} // namespace

ScanManager::ScanManager() = default;

ScanManager::~ScanManager()
{
    // The managers report to this coordinator while they go.
    std::lock_guard lock(m_managersLock);
    for (auto& m : m_managers)
        m.reset();
}

ScanManager& ScanManager::shared()
{
    static ScanManager instance;
    return instance;
}

// ---- delegate ----

ScanCleanDelegate* ScanManager::delegate() const
{
    std::lock_guard lock(m_delegateLock);
    return m_delegateIsShared ? m_sharedDelegate.lock().get() : m_delegate;
}

void ScanManager::setDelegate(ScanCleanDelegate* d)
{
    // Each overload empties the other's pointer, and m_delegateIsShared decides which one is read,
    // so an expired shared delegate yields null and not an earlier raw one.
    std::lock_guard lock(m_delegateLock);
    m_delegate = d;
    m_sharedDelegate.reset();
    m_delegateIsShared = false;
}

void ScanManager::setDelegate(const std::shared_ptr<ScanCleanDelegate>& d)
{
    std::lock_guard lock(m_delegateLock);
    m_delegate = nullptr;
    m_sharedDelegate = d;
    m_delegateIsShared = true;
}

std::shared_ptr<ScanCleanDelegate> ScanManager::heldDelegate() const
{
    std::lock_guard lock(m_delegateLock);
    if (m_delegateIsShared)
        return m_sharedDelegate.lock();
    // The raw delegate gets a deleter that does nothing: callers hold one kind of pointer, yet
    // letting go of it deletes nothing.
    return m_delegate ? std::shared_ptr<ScanCleanDelegate>(m_delegate, [](ScanCleanDelegate*) {}) : nullptr;
}

std::shared_ptr<ScanCleanDelegate> ScanManager::answering(Op op) const
{
    auto d = heldDelegate();
    return d && d->answers(op) ? d : nullptr;
}

// ---- helpers ----

double ScanManager::fraction(double done, double total, bool finished)
{
    // The negated test also catches a total that is not a number. finished counts only in this
    // branch: (0, 0, true) gives 1, but (1, 4, true) gives 0.25.
    if (!(total > 0) || !std::isfinite(done) || !std::isfinite(total))
        return finished ? 1.0 : 0.0;
    return std::clamp(done / total, 0.0, 1.0);
}

void ScanManager::setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

QDateTime ScanManager::now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

qint64 ScanManager::steadyNow()
{
    using namespace std::chrono;
    // Steady, so that a change of the system's date cannot lengthen or cut a wait; the history
    // takes its dates from now() instead.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ScanManager::pauseMicroseconds(int microseconds)
{
    // Rounded to whole microseconds: 200 at a scale of 0.01 sleeps 2, and at 0.001 it comes to 0
    // and skips the sleep.
    const auto us = std::llround(double(microseconds) * Platform::Dispatch::timeScale());
    if (us > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void ScanManager::waitUntilElapsed(qint64 startedAt, int ms)
{
    // Counted from startedAt, so the work done since is part of the wait: with an unscaled 1000
    // ms, a start at 5000 and a reading of 5700 leave 300.
    const qint64 until = startedAt + Platform::Dispatch::scaled(ms);
    // Short slices, so that a stop does not wait out the whole pause.
    for (qint64 now = steadyNow(); now < until; now = steadyNow())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(until - now, 20)));
}

ScanNodeList ScanManager::scanNodes() const
{
    std::lock_guard lock(m_nodesLock);
    return m_scanNodes;
}

std::shared_ptr<ScanNode> ScanManager::nodeOf(qint64 identify) const
{
    std::lock_guard lock(m_nodesLock);
    return m_nodesMap.value(identify);
}

void ScanManager::buildOnce(const std::function<void()>& build)
{
    // The lock is held for the whole build, so no thread gets half a list. It has to be recursive:
    // buildRoots ends in refreshNode, which locks it again through scanNodes.
    std::lock_guard lock(m_nodesLock);
    if (m_built)
        return;
    build();
    m_built = true;
}

void ScanManager::beginOffering()
{
    // A manager under the coordinator leaves the shared paths alone; clearing them would let a
    // later root offer what an earlier one has taken.
    if (m_ownsOffered)
        m_offered->clear();
}

// ---- the roots ----

ScanNodeList ScanManager::getScanNodes(const std::shared_ptr<ScanNode>&)
{
    buildOnce([this] { buildRoots(); });
    return scanNodes();
}

QStringList ScanManager::cleanRefusals()
{
    // Reads the array directly, because getManagerByType would take the same non-recursive lock
    // again.
    std::lock_guard lock(m_managersLock);
    auto* internet = dynamic_cast<InternetJunksManager*>(m_managers[2].get());
    return internet ? internet->refusals() : QStringList();
}

void ScanManager::buildRoots()
{
    m_scanNodes.clear();
    for (const RootRow& row : kRoots) {
        if (row.identify == 2) {
            // The browser manager is made early to be asked whether there is data. With a null
            // root ensureManager does not ask it for categories; startScan hands it the root
            // later.
            auto* internet = dynamic_cast<InternetJunksManager*>(ensureManager(2, nullptr));
            if (!internet || !internet->hasInternet())
                continue;
        }
        auto root = makeRoot(row);
        m_scanNodes.append(root);
        m_nodesMap.insert(row.identify, root);
    }
    refreshNode();
}

void ScanManager::refreshNode()
{
    const ScanNodeList roots = scanNodes();
    if (roots.isEmpty())
        return;
    RuntimeStatus& status = RuntimeStatus::shared();
    ScanCleanSaved saved = status.scanCleanSaved();
    bool changed = false;
    // One moment for all the roots, so that the turn of the week cannot fall between two of them.
    const QDateTime at = now();
    for (const auto& root : roots) {
        QString describe;
        // The |= runs refresh for each root; a short-circuiting || would leave the later roots
        // without their text.
        changed |= ScanHistory::refresh(saved, root->identify(), at, describe);
        root->setDescribe(describe);
    }
    if (changed) {
        status.setScanCleanSaved(saved);
        saved.synchronized(status.scanCleanSavedPath());
    }
}

std::unique_ptr<ScanManager> ScanManager::makeManager(qint64 type)
{
    switch (type) {
    case 0:
        return std::make_unique<SystemJunksManager>();
    case 1:
        return std::make_unique<AppJunksManager>();
    case 2:
        return std::make_unique<InternetJunksManager>();
    default:
        return nullptr;
    }
}

ScanManager* ScanManager::ensureManager(qint64 type, const std::shared_ptr<ScanNode>& root)
{
    ScanManager* m = nullptr;
    {
        std::lock_guard lock(m_managersLock);
        if (type < 0 || type > 2)
            return nullptr;
        if (!m_managers[type]) {
            m_managers[type] = makeManager(type);
            if (m_managers[type]) {
                // A raw pointer is enough: the coordinator owns the manager and destroys it in its
                // own destructor.
                m_managers[type]->setDelegate(static_cast<ScanCleanDelegate*>(this));
                m_managers[type]->m_offered = m_offered;
                m_managers[type]->m_ownsOffered = false;
                // Made on the worker: a pause or stop given since the start holds it too.
                if (m_isPause)
                    m_managers[type]->pause();
                if (m_isStop)
                    m_managers[type]->stop();
            }
        }
        m = m_managers[type].get();
    }
    // Done outside the managers lock, so that pause and stop need not wait while the categories
    // are built.
    if (m && root)
        m->getScanNodes(root);
    return m;
}

// Never makes a manager. The pointer stays good while the coordinator lives, since a manager once
// made is not replaced.
ScanManager* ScanManager::getManagerByType(qint64 type) const
{
    if (type < 0 || type > 2)
        return nullptr;
    std::lock_guard lock(m_managersLock);
    return m_managers[type].get();
}

RefreshList ScanManager::getDatasByType(qint64) const { return {}; }

void ScanManager::queryTotalStep()
{
    m_currStep = 0;
    qint64 steps = 0;
    const ScanNodeList nodes = scanNodes();
    for (const auto& n : nodes)
        if (n->checkState() != CheckState::Off)
            ++steps;
    {
        std::lock_guard lock(m_nodesLock);
        // Languages and development junk share one query.
        if (m_nodesMap.contains(17) && m_nodesMap.contains(12))
            --steps;
    }
    m_totalStep = std::max<qint64>(steps, 0);
}

// ---- scan and clean ----

void ScanManager::startScan()
{
    // The roots must exist before the steps are counted, and the steps before the first manager
    // reports, as its progress is divided by them.
    const ScanNodeList roots = getScanNodes(nullptr);
    beginOffering();
    queryTotalStep();
    if (const auto d = answering(Op::NodesScanStart))
        d->nodesScanStart(nullptr);
    for (const auto& root : roots) {
        if (root->checkState() == CheckState::Off)
            continue;
        if (m_isStop)
            break;
        if (const auto d = answering(Op::NodeScanStart))
            d->nodeScanStart(root);
        // Read again, since a stop may arrive while the delegate handles the report.
        if (!m_isStop) {
            if (ScanManager* m = ensureManager(root->identify(), root))
                m->startScan();
        }
        pauseMicroseconds(200);
    }
    // A stopped scan takes back what it found and sends neither the final progress nor
    // nodesScanComplete.
    if (m_isStop) {
        startOver();
        return;
    }
    if (const auto d = answering(Op::NodeScanWithProgress))
        d->nodeScan(nullptr, 1.0);
    if (const auto d = answering(Op::NodesScanComplete))
        d->nodesScanComplete(nullptr);
}

void ScanManager::startClean()
{
    if (const auto d = answering(Op::NodesCleanStart))
        d->nodesCleanStart(nullptr);
    const ScanNodeList roots = scanNodes();
    quint64 need = 0;
    // The sum is the divisor of the clean's progress: with 40 selected, 10 removed shows as 0.25.
    for (const auto& root : roots)
        need += root->selectedCount();
    m_needRemoveCount = need;
    m_currRemoveCount = 0;
    // Paths claimed in an earlier clean must be forgotten, or a file that came back and is removed
    // again would count as already gone.
    m_removed.clear();
    for (const auto& root : roots) {
        if (root->checkState() == CheckState::Off)
            continue;
        if (m_isStop)
            break;
        if (const auto d = answering(Op::NodeCleanStart))
            d->nodeCleanStart(root);
        if (!m_isStop) {
            // Every record the root's clean leaves is told, as it is left, to the page's
            // RemovalKept::Scope, which the clean's worker holds.
            if (ScanManager* m = getManagerByType(root->identify()))
                m->startClean();
        }
        pauseMicroseconds(200);
    }
    if (m_isStop)
        return;
    if (const auto d = answering(Op::NodeCleanWithProgress))
        d->nodeClean(nullptr, 1.0);
    if (const auto d = answering(Op::NodesCleanComplete))
        d->nodesCleanComplete(nullptr);
}

void ScanManager::startOver()
{
    m_freed.clear();
    for (const auto& root : scanNodes()) {
        root->setCheckState(CheckState::On);
        root->reset();
        if (ScanManager* m = getManagerByType(root->identify()))
            m->startOver();
    }
}

void ScanManager::reset()
{
    // Lifts the stop but not a pause, and leaves the roots' ticks to startOver.
    m_isStop = false;
    m_freed.clear();
    m_scanFound.clear();
    for (qint64 t = 0; t < 3; ++t)
        if (ScanManager* m = getManagerByType(t))
            m->reset();
}

void ScanManager::pause()
{
    // Set before the walk: a manager made meanwhile either reads the flag in ensureManager or is
    // already there when the walk asks for it.
    m_isPause = true;
    for (qint64 t = 0; t < 3; ++t)
        if (ScanManager* m = getManagerByType(t))
            m->pause();
}

void ScanManager::resume()
{
    m_isPause = false;
    for (qint64 t = 0; t < 3; ++t)
        if (ScanManager* m = getManagerByType(t))
            m->resume();
}

void ScanManager::stop()
{
    // The managers' engines first: once this reads stopped, no engine takes another file.
    for (qint64 t = 0; t < 3; ++t)
        if (ScanManager* m = getManagerByType(t))
            m->stop();
    m_isStop = true;
}

// ---- the managers' reports ----

bool ScanManager::answers(Op op) const
{
    // For an operation not listed here, a manager's answering() gives null and the report is not
    // sent. NodeCleanWithProgress is not among them: the coordinator works that figure out from
    // the removal counts.
    switch (op) {
    case Op::NodesScanStart:
    case Op::NodeScanStart:
    case Op::NodeScanWithProgress:
    case Op::NodesScanComplete:
    case Op::NodesCleanStart:
    case Op::NodeCleanStart:
    case Op::NodeCleanWithName:
    case Op::NodesCleanComplete:
    case Op::UpdateInfo:
        return true;
    default:
        return false;
    }
}

void ScanManager::nodesScanStart(const Node& root)
{
    // The coordinator has sent its own nodesScanStart, so the start of a root shows only as
    // progress.
    if (const auto d = answering(Op::NodeScanWithProgress))
        d->nodeScan(root, fraction(double(m_currStep), double(m_totalStep)));
}

void ScanManager::nodeScanStart(const Node& node)
{
    if (const auto d = answering(Op::NodeScanStart))
        d->nodeScanStart(node);
}

void ScanManager::nodeScan(const Node& node, double progress)
{
    if (m_isStop)
        return;
    const double part = shownProgress(progress);
    // With two roots ticked, the first done and part at 0.5 for the second, this gives (1 + 0.5) /
    // 2 = 0.75.
    if (const auto d = answering(Op::NodeScanWithProgress))
        d->nodeScan(node, fraction(double(m_currStep) + part, double(m_totalStep)));
}

void ScanManager::nodesScanComplete(const Node& root)
{
    // Counted before the report, so that the last root brings the progress to 1. The end of the
    // root then goes out one level down, as nodeScanComplete.
    ++m_currStep;
    if (const auto d = answering(Op::NodeScanWithProgress))
        d->nodeScan(root, fraction(double(m_currStep), double(m_totalStep), m_currStep >= m_totalStep));
    if (const auto d = answering(Op::NodeScanComplete))
        d->nodeScanComplete(root);
    if (auto node = std::dynamic_pointer_cast<ScanNode>(root))
        recordScan(node);
}

void ScanManager::nodesCleanStart(const Node& root)
{
    m_freed.beginRoot(root, marked());
    if (const auto d = answering(Op::NodeCleanWithProgress))
        d->nodeClean(root, fraction(double(m_currRemoveCount), double(m_needRemoveCount)));
}

// A row's removal begins (a category, a browser's category, an application):
// what is cut short from here on is put to it.
void ScanManager::nodeCleanStart(const Node& node) { m_freed.beginRow(node, marked()); }

void ScanManager::nodeClean(const Node& node, const QString& name, quint64 size, quint64 count)
{
    // The id has to be a root's. The system manager passes its root and not the category, whose
    // ids overlap: user caches are 1, like the application root.
    const qint64 type = node ? node->identify() : -1;
    // Roots 0 and 1 report file paths; the browser root names records inside
    // its databases, where one name may stand for several records. A path
    // already gone freed nothing, though the engine counted it.
    if ((type == 0 || type == 1) && !m_removed.claim(name)) {
        m_freed.wasGone(count, size);
        return;
    }
    m_freed.wentWhole(marked());
    m_currRemoveCount += count;
    if (const auto d = answering(Op::NodeCleanWithName))
        d->nodeClean(node, name, size, count);
    if (const auto d = answering(Op::NodeCleanWithProgress))
        d->nodeClean(node, fraction(double(m_currRemoveCount), double(m_needRemoveCount)));
}

void ScanManager::nodesCleanComplete(const Node& root)
{
    // Closed before recordClean reads the freed figure below.
    m_freed.end(marked());
    if (const auto d = answering(Op::NodeCleanWithProgress))
        d->nodeClean(root, fraction(double(m_currRemoveCount), double(m_needRemoveCount)));
    if (const auto d = answering(Op::NodeCleanComplete))
        d->nodeCleanComplete(root);
    if (auto node = std::dynamic_pointer_cast<ScanNode>(root))
        recordClean(node);
}

void ScanManager::updateInfo(const Node& node)
{
    if (const auto d = answering(Op::UpdateInfo))
        d->updateInfo(node);
}

void ScanManager::recordScan(const std::shared_ptr<ScanNode>& root)
{
    RuntimeStatus& status = RuntimeStatus::shared();
    ScanCleanSaved saved = status.scanCleanSaved();
    // Figure takes the count first, ScanHistory the size first. The figure is remembered before
    // the history is tried, so a clean finds it even when the root has no saved detail.
    const CleanFreed::Figure found { root->totalCount(), root->totalSize() };
    m_scanFound.insert(root->identify(), found);
    if (!ScanHistory::recordScan(saved, root->identify(), found.size, found.count, now()))
        return;
    status.setScanCleanSaved(saved);
    saved.synchronized(status.scanCleanSavedPath());
}

// Saves a root's clean in the history. When no scan is remembered for the root, what was found is
// rebuilt from what is left plus what was deleted: 30 left and 12 deleted give 42.
void ScanManager::recordClean(const std::shared_ptr<ScanNode>& root)
{
    RuntimeStatus& status = RuntimeStatus::shared();
    ScanCleanSaved saved = status.scanCleanSaved();
    const qint64 type = root->identify();
    if (type < 0 || type > 2)
        return;
    // The figures the page shows for the root: what its scan found, and what the clean freed.
    const CleanFreed::Figure found = m_scanFound.value(
        type, { root->totalCount() + root->realDeletedCount(), root->totalSize() + root->realDeletedSize() });
    const CleanFreed::Figure freed = m_freed.of(root.get(), tallied());
    if (!ScanHistory::recordClean(saved, type, found.size, found.count, freed.size, freed.count, now()))
        return;
    status.setScanCleanSaved(saved);
    saved.synchronized(status.scanCleanSavedPath());
}

} // namespace RovoRodozoz
