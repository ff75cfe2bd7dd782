/*
 * Scans applications for leftover items of the types in m_filterDatas and cleans them, with one
 * UninstallOperation shared by both jobs. startScan has the operation list the applications; its
 * appsScanCompleted callback then runs the whole detail scan, in which each record reports back
 * through the appScan methods and buildAppChildNodes decides whether it gets a row under the root.
 * The records that got a row are handed back to the operation, so a scan must come before
 * startClean, which otherwise only reports a start and an end. m_opLock guards the operation
 * pointer.
 */
#include "RovoRodozoz/Junk/AppJunksManager.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"

namespace RovoRodozoz {

AppJunksManager::AppJunksManager() = default;

AppJunksManager::~AppJunksManager()
{
    std::lock_guard lock(m_opLock);
    m_uninstallOP.reset();
}

std::shared_ptr<ScanNode> AppJunksManager::root() const
{
    std::lock_guard lock(m_nodesLock);
    return m_pNode;
}

ScanNodeList AppJunksManager::getScanNodes(const std::shared_ptr<ScanNode>& root)
{
    buildOnce([&] {
        m_pNode = root;
        m_filterDatas = { 4, 5, 1, 7 };
        m_scanNodes.clear();
    });
    // Empty, because rows join the root only while a scan runs.
    return {};
}

void AppJunksManager::setApplicationFolders(const QStringList& folders) { m_folders = folders; }

// ---- control ----

QList<BaseOperation*> AppJunksManager::operations() const { return { m_uninstallOP.get() }; }

void AppJunksManager::startOver()
{
    forEachOperation(&BaseOperation::clearAllData);
    // The root itself stays, but its rows go: the next scan adds to what is there, so old ones
    // would be listed next to the new.
    if (const auto r = root())
        r->setChilds({});
}

// ---- scan ----

void AppJunksManager::startScan()
{
    UninstallOperation* op = nullptr;
    {
        std::lock_guard lock(m_opLock);
        if (!m_uninstallOP) {
            m_uninstallOP = std::make_unique<UninstallOperation>();
            m_uninstallOP->setDelegate(static_cast<AppsDelegate*>(this));
            // Made on the worker: a pause or stop given since the start holds it too.
            if (m_isPause)
                m_uninstallOP->pause();
            if (m_isStop)
                m_uninstallOP->stop();
        }
        // Taken out so that the lock is free during the query, whose callbacks lock m_opLock
        // themselves.
        op = m_uninstallOP.get();
    }
    // appsScanCompleted sets this during the query; the check after it relies on that.
    m_listed = false;
    beginOffering();
    const QStringList folders = m_folders.isEmpty() ? QStringList { GeneralUtility::localApplicationPath(),
        GeneralUtility::systemApplicationPath(), GeneralUtility::userApplicationPath() }
                                                    : m_folders;
    op->queryUninstallApplications(folders);
    if (!m_listed) {
        // Nothing listed (or stopped before the listing ended): the root still
        // reports its one start and completion.
        const auto r = root();
        if (const auto d = answering(Op::NodesScanStart))
            d->nodesScanStart(r);
        if (const auto d = answering(Op::NodesScanComplete))
            d->nodesScanComplete(r);
    }
}

bool AppJunksManager::answers(AppsDelegate::Op op) const
{
    using A = AppsDelegate::Op;
    return op == A::AppsScanStart || op == A::AppsScanCompleted || op == A::AppsClearStart || op == A::AppsClear
        || op == A::AppsClearCompleted;
}

bool AppJunksManager::answers(AppScanProtocol::Op op) const
{
    using S = AppScanProtocol::Op;
    return op == S::QueryStopState || op == S::AppScanStart || op == S::AppScaningWithProgress
        || op == S::AppScanItemWithItem || op == S::AppScanCompleted;
}

void AppJunksManager::appsScanStart()
{
    m_totalProgress = 0;
    m_currIndex = 0;
}

void AppJunksManager::appsScanCompleted()
{
    m_listed = true;
    if (const auto d = answering(Op::NodesScanStart))
        d->nodesScanStart(root());
    scanListedApplications();
}

void AppJunksManager::scanListedApplications()
{
    UninstallOperation* op = nullptr;
    {
        std::lock_guard lock(m_opLock);
        op = m_uninstallOP.get();
    }
    const UninstallEntityList records = op->uninstallApplist();
    // With 4 records each is worth 0.25 of the progress; an empty list must not divide by zero.
    m_singleRatio = records.isEmpty() ? 0.0 : 1.0 / double(records.size());
    for (const auto& record : records) {
        // A stop ends the loop only; the rows found so far are still sorted, reported and handed
        // on.
        if (op->isStop() || m_isStop)
            break;
        const QString name = record->appDisplayName();
        // The vendor groups keep their share of the progress but get no node.
        if (name == QLatin1String("Microsoft Office") || name == QLatin1String("Adobe")) {
            m_singleProgress = 0;
            ++m_currIndex;
            continue;
        }
        if (const auto d = answering(Op::NodeScanStart))
            d->nodeScanStart(record);
        // Set only for the length of the query, so that the record keeps no pointer to this
        // manager.
        record->setScanDelegate(this);
        record->startQueryOtherDetails(m_filterDatas);
        record->setScanDelegate(nullptr);
    }
    const auto r = root();
    if (r)
        r->sort(QStringLiteral("appDisplayName"), true);
    if (const auto d = answering(Op::NodesScanComplete))
        d->nodesScanComplete(r);
    settleRootState();
    // A later clean works on exactly the applications shown.
    UninstallEntityList shown;
    if (r)
        for (const auto& child : r->childs())
            if (auto rec = std::dynamic_pointer_cast<AppUninstallEntity>(child))
                shown.append(rec);
    op->setUninstallApplist(shown);
}

// Sums up the rows in the root's check state: of 3 rows, 3 checked give On, 2 give Mixed and none
// gives Off. A single Mixed row settles it at once, and a root without rows is set to On.
void AppJunksManager::settleRootState()
{
    const auto r = root();
    if (!r)
        return;
    const RefreshList children = r->childs();
    int checked = 0;
    CheckState state = CheckState::On;
    for (const auto& c : children) {
        if (c->checkState() == CheckState::Mixed) {
            state = CheckState::Mixed;
            break;
        }
        if (c->checkState() == CheckState::On)
            ++checked;
    }
    if (state != CheckState::Mixed && !children.isEmpty())
        state = checked == children.size() ? CheckState::On : checked ? CheckState::Mixed : CheckState::Off;
    r->setCheckState(state);
}

void AppJunksManager::appScanStart(AppUninstallEntity*)
{
    m_singleProgress = 0;
    // Counts from 1, so the applications already done number m_currIndex - 1.
    ++m_currIndex;
}

void AppJunksManager::appScaning(AppUninstallEntity*, double progress)
{
    pauseMicroseconds(400);
    // For the third of 4 applications at 0.5 this is 0.125, and the total becomes 0.125 + 0.25 * 2
    // = 0.625.
    m_singleProgress = progress * m_singleRatio;
    // A report of 1 or more is dropped, and so is a NaN, for which the comparison is false.
    if (!(m_singleProgress < m_singleRatio))
        return;
    m_totalProgress = m_singleProgress + m_singleRatio * (m_currIndex - 1);
    if (const auto d = answering(Op::NodeScanWithProgress))
        d->nodeScan(root(), fraction(m_totalProgress, 1.0));
}

void AppJunksManager::appScanItem(qint64 itemType, const std::shared_ptr<AppItem>&)
{
    const auto r = root();
    if (!r || !m_filterDatas.contains(itemType))
        return;
    if (const auto d = answering(Op::UpdateInfo))
        d->updateInfo(r);
}

void AppJunksManager::appScanCompleted(AppUninstallEntity* record)
{
    {
        std::lock_guard lock(m_opLock);
        // An application cut short by a stop gets no row, as its items may be incomplete.
        if (!m_uninstallOP || m_uninstallOP->isStop())
            return;
    }
    if (record)
        buildAppChildNodes(record->self<AppUninstallEntity>(), CheckState::On);
}

// Gives a record a row if one of its groups of a wanted type holds a node of a wanted type. Other
// groups are left out; inside a kept group, children that don't match stay in place but are
// switched off.
void AppJunksManager::buildAppChildNodes(const std::shared_ptr<AppUninstallEntity>& record, CheckState state)
{
    const auto r = root();
    if (!record || !r)
        return;
    const AppItemNodeList groups = record->buildItemNodesWithCheckState(state);
    if (groups.isEmpty())
        return;
    bool found = false;
    AppItemNodeList kept;
    for (const auto& group : groups) {
        if (!m_filterDatas.contains(group->nodeType()))
            continue;
        group->setCheckState(state);
        for (const auto& item : group->childs()) {
            auto node = std::dynamic_pointer_cast<AppItemNode>(item);
            if (node && m_filterDatas.contains(node->nodeType())) {
                node->setCheckState(state);
                found = true;
            } else if (item) {
                item->setCheckState(CheckState::Off, true, nullptr);
            }
        }
        group->setCheckState(state);
        kept.append(group);
    }
    // Done before the check on found, so a record without a row is also left with the filtered
    // groups only.
    record->setBindingItems(kept);
    if (!found)
        return;
    record->setCheckState(state);
    // Files an earlier category or application of this scan lists are not offered twice.
    if (!m_offered->keepFirst(*record)) {
        // A record that keeps nothing is unchecked and gets no row.
        record->setCheckState(CheckState::Off);
        return;
    }
    for (const auto& group : kept)
        group->setParent(record);
    // The record's figures are the sums over its remaining categories.
    record->addUpSelectedCountAndSize();
    // On the list only now: the running total never counts rows that leave it, nor the
    // sizes the record held before they were added up.
    record->setParent(r);
    r->addChild(record);
}

// ---- clean ----

void AppJunksManager::startClean()
{
    const auto r = root();
    if (const auto d = answering(Op::NodesCleanStart))
        d->nodesCleanStart(r);
    UninstallOperation* op = nullptr;
    {
        std::lock_guard lock(m_opLock);
        op = m_uninstallOP.get();
    }
    // Cleared first, so that the first application is named even if it was also the last one of an
    // earlier clean.
    m_clearing.reset();
    // With no rows or after a stop nothing is cleared, yet the completion below is still reported.
    if (r && op && !r->childs().isEmpty() && !m_isStop)
        op->clearDetailUninstallApplications(m_filterDatas);
    m_clearing.reset();
    if (const auto d = answering(Op::NodesCleanComplete))
        d->nodesCleanComplete(r);
}

// Left empty because startClean reports the start and the end itself.
void AppJunksManager::appsClearStart() { }

void AppJunksManager::appsClear(
    const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item, double, bool isSuccess)
{
    if (!item) {
        // An application's clearing begins, or ends (the same record again).
        if (record && record != m_clearing) {
            m_clearing = record;
            if (const auto d = answering(Op::NodeCleanStart))
                d->nodeCleanStart(record);
        }
        return;
    }
    // Only what really left the disk is counted as cleaned.
    if (isSuccess) {
        if (const auto d = answering(Op::NodeCleanWithName))
            d->nodeClean(root(), item->path(), item->totalSize(), item->totalCount());
    }
    pauseMicroseconds(200);
}

void AppJunksManager::appsClearCompleted() { }

} // namespace RovoRodozoz
