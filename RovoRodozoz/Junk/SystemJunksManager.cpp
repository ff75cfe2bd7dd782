/*
 * Scans and cleans the categories of the system junk root. startScan runs the ticked categories in
 * table order; each queries an operation object, whose callbacks hang the found items under the
 * category node and move the progress, and startClean asks the same operations to remove what
 * stayed ticked. The operations are made by startScan and keep the found records, so a clean needs
 * a scan before it. m_currStep counts closed categories, m_offered settles which category keeps a
 * path that several list, and development junk and languages share one query, one step and one
 * removal.
 */
#include "RovoRodozoz/Junk/SystemJunksManager.h"
#include "Corvath/util/ShownProgress.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Dedeziduzi/Json2Model.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/CacheOperation.h"
#include "Dunmere/MacFileAccesss/LeftAppJunk.h"
#include "Dunmere/MacFileAccesss/LogOperation.h"
#include "Dunmere/MacFileAccesss/PreferencesOperation.h"
#include "Dunmere/MacFileAccesss/TrashOperation.h"
#include "Dunmere/model/TrashEntity.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/language/AppDevelopmentJunkEntity.h"
#include "Dunmere/model/app/language/DevJunkAppInfo.h"
#include "Dunmere/model/app/language/LanguageEntity.h"
#include "Platform/Localization.h"
#include "Zazediz/Zazediz.h"

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

namespace {

// Ids of the category nodes and of getDatasByType. They give no running order, which comes from
// kCategories, and they overlap with the root ids: 1 is user caches here and the application root
// there.
enum Category : qint64 {
    UserCaches = 1,
    UserLogs = 3,
    UserPreferences = 4,
    LoginItems = 5,
    SystemCaches = 6,
    SystemLogs = 7,
    SystemPreferences = 8,
    PhotoCaches = 10,
    IOSUpdates = 11,
    DevelopmentJunk = 12,
    AppLeftovers = 13,
    Trash = 14,
    Languages = 17,
};

// A null icon gives the node an empty image.
struct CategoryRow {
    qint64 identify;
    const char* titleKey;
    const char* describeKey;
    const char* icon;
};

// Display, scan and clean order.
constexpr CategoryRow kCategories[] = {
    { SystemCaches, "Node_System_Caches", "Node_System_Caches_Des", nullptr },
    { UserCaches, "Node_User_Caches", "Node_User_Caches_Des", nullptr },
    { PhotoCaches, "Node_iOS_Photo_Caches", "Node_iOS_Photo_Caches_Des", nullptr },
    { IOSUpdates, "Node_iOS_Update", "Node_iOS_Update_Des", nullptr },
    { SystemLogs, "Node_System_Logs", "Node_System_Logs_Des", nullptr },
    { UserLogs, "Node_User_Logs", "Node_User_Logs_Des", nullptr },
    { SystemPreferences, "Node_System_Preference", "Node_System_Preference_Des", nullptr },
    { UserPreferences, "Node_User_Preference", "Node_User_Preference_Des", nullptr },
    { LoginItems, "Node_User_Login", "Node_User_Login_Des", "user_login_items" },
    { AppLeftovers, "Node_AppLeft", "Node_AppLeft_Des", nullptr },
    { DevelopmentJunk, "Node_DevelopmentJunk", "Node_DevelopmentJunk_Des", nullptr },
    { Languages, "Node_Language", "Node_Language_Des", nullptr },
    { Trash, "Node_Trash", "Node_Trash_Des", nullptr },
};

// Copies the pointers into the common list type; the records stay shared with the operation, so a
// tick changed through one list shows in the other.
template <class T> RefreshList asRefresh(const QList<std::shared_ptr<T>>& list)
{
    RefreshList out;
    out.reserve(list.size());
    for (const auto& e : list)
        out.append(e);
    return out;
}

// The state of a parent from its children's: mixed when any is mixed or only some are checked.
CheckState stateFrom(const QList<CheckState>& states)
{
    // Without children the parent counts as ticked, not as Off.
    if (states.isEmpty())
        return CheckState::On;
    int checked = 0;
    for (CheckState s : states) {
        if (s == CheckState::Mixed)
            return CheckState::Mixed;
        if (s == CheckState::On)
            ++checked;
    }
    // Of three children, three On give On, one On and two Off give Mixed, and none On gives Off.
    if (checked == states.size())
        return CheckState::On;
    return checked ? CheckState::Mixed : CheckState::Off;
}

} // namespace

SystemJunksManager::SystemJunksManager() = default;

SystemJunksManager::~SystemJunksManager()
{
    std::lock_guard lock(m_opLock);
    // The operations go before the receiver they point to.
    m_oTrash.reset();
    m_oLeftAppJunk.reset();
    m_oPreferences.reset();
    m_oLog.reset();
    m_oCache.reset();
    m_oApp.reset();
}

// ---- nodes ----

ScanNodeList SystemJunksManager::getScanNodes(const std::shared_ptr<ScanNode>& root)
{
    buildOnce([&] {
        // Only the root of the first call is kept: later calls skip this body, whatever root they
        // bring.
        m_pNode = root;
        m_scanNodes.clear();
        for (const CategoryRow& row : kCategories) {
            const QImage icon = row.icon ? ExtendTool::getImage(QLatin1String(row.icon)) : QImage();
            auto node
                = std::make_shared<ScanNode>(row.identify, Platform::localized(QLatin1String(row.titleKey)), icon);
            node->setDescribe(Platform::localized(QLatin1String(row.describeKey)));
            // Like every node of the tree, a category starts ticked.
            node->setCheckState(CheckState::On);
            if (root) {
                // Linked both ways, so the tree can be walked down from the root and up from an
                // item.
                node->setParent(root);
                root->addChild(node);
            }
            m_scanNodes.append(node);
            m_nodesMap.insert(row.identify, node);
        }
    });
    return scanNodes();
}

std::shared_ptr<ScanNode> SystemJunksManager::root() const
{
    std::lock_guard lock(m_nodesLock);
    return m_pNode;
}

QObject* SystemJunksManager::socketDelegate() const
{
    std::lock_guard lock(m_opLock);
    return m_socketDelegate.data();
}

void SystemJunksManager::setSocketDelegate(QObject* delegate)
{
    std::lock_guard lock(m_opLock);
    m_socketDelegate = delegate;
}

void SystemJunksManager::createOperations()
{
    // Each operation is made once and reused, since its lists must last from the scan to the
    // clean. All six are made under one hold of the lock, so elsewhere m_oCache alone tells
    // whether they exist.
    std::lock_guard lock(m_opLock);
    if (!m_oApp) {
        m_oApp = std::make_unique<AppOperation>();
        m_oApp->setDelegate(this);
    }
    if (!m_oCache) {
        m_oCache = std::make_unique<CacheOperation>();
        m_oCache->setDelegate(this);
    }
    if (!m_oLog) {
        m_oLog = std::make_unique<LogOperation>();
        m_oLog->setDelegate(this);
    }
    if (!m_oPreferences) {
        m_oPreferences = std::make_unique<PreferencesOperation>();
        // Not owned by the operation: this manager owns it and outlives it.
        m_oPreferences->setDelegate(
            std::shared_ptr<BrokenPreferencesAndLoginItem>(this, [](BrokenPreferencesAndLoginItem*) {}));
    }
    if (!m_oLeftAppJunk) {
        m_oLeftAppJunk = std::make_unique<LeftAppJunk>();
        m_oLeftAppJunk->setDelegate(static_cast<AppsDelegate*>(this));
    }
    if (!m_oTrash) {
        m_oTrash = std::make_unique<TrashOperation>();
        m_oTrash->setDelgate(this);
    }
    // Made on the worker: a pause or stop given since the start holds them too.
    for (BaseOperation* op : std::initializer_list<BaseOperation*> {
             m_oApp.get(), m_oCache.get(), m_oLog.get(), m_oPreferences.get(), m_oLeftAppJunk.get(), m_oTrash.get() }) {
        if (m_isPause)
            op->pause();
        if (m_isStop)
            op->stop();
    }
}

RefreshList SystemJunksManager::getDatasByType(qint64 type) const
{
    std::lock_guard lock(m_opLock);
    // Before the first scan there are no operations to ask.
    if (!m_oCache)
        return {};
    switch (type) {
    case SystemCaches:
        return asRefresh(m_oCache->systemCaches());
    case UserCaches:
        return asRefresh(m_oCache->userCaches());
    case PhotoCaches:
        return asRefresh(m_oCache->photoCaches());
    case IOSUpdates:
        return asRefresh(m_oCache->iOSUpdates());
    case SystemLogs:
        return asRefresh(m_oLog->systemLogs());
    case UserLogs:
        return asRefresh(m_oLog->userLogs());
    case SystemPreferences:
        return asRefresh(m_oPreferences->brokenSystemPreferences());
    case UserPreferences:
        return asRefresh(m_oPreferences->brokenUserPreferences());
    case LoginItems:
        return asRefresh(m_oPreferences->brokenLoginItems());
    case DevelopmentJunk:
        return asRefresh(m_oApp->developApps());
    case Languages:
        return asRefresh(m_oApp->languageArray());
    case Trash:
        return asRefresh(m_oTrash->trashDatas());
    case AppLeftovers:
        return asRefresh(m_oLeftAppJunk->leftAppList());
    default:
        return {};
    }
}

// ---- control ----

QList<BaseOperation*> SystemJunksManager::operations() const
{
    // The entries are null until createOperations has run, so a caller has to allow for that.
    return { m_oApp.get(), m_oCache.get(), m_oLog.get(), m_oPreferences.get(), m_oLeftAppJunk.get(), m_oTrash.get() };
}

void SystemJunksManager::startOver()
{
    // The operations' records go first, then the rows that show them. The category nodes
    // themselves stay, since they are built only once.
    forEachOperation(&BaseOperation::clearAllData);
    for (const auto& node : scanNodes()) {
        node->setCheckState(CheckState::On);
        node->reset();
        node->setChilds({});
    }
}

// ---- progress ----

double SystemJunksManager::ownFraction(double part) const
{
    // With 12 steps, 3 of them closed and the next half through, 3.5 / 12 gives about 0.29. With
    // nothing ticked both counters are 0 and the result is 1.
    return fraction(double(m_currStep) + part, double(m_totalStep), m_currStep >= m_totalStep);
}

void SystemJunksManager::reportProgress(double part)
{
    // This is the root's own fraction; the coordinator scales it into the progress over all the
    // roots.
    if (const auto d = answering(Op::NodeScanWithProgress))
        d->nodeScan(root(), ownFraction(part));
}

// ---- scan ----

void SystemJunksManager::startScan()
{
    // Needed before a category runs, as scanCategory uses the operations without checking for
    // null.
    createOperations();
    const ScanNodeList categories = scanNodes();
    // One step per checked category; languages and development junk share one query.
    qint64 steps = 0;
    // All 13 categories ticked make 12 steps, because languages and development junk count once.
    // The test for On must match the one in the loop below, or the steps would not add up.
    bool shared = false;
    for (const auto& node : categories) {
        if (node->checkState() != CheckState::On)
            continue;
        const bool isShared = node->identify() == Languages || node->identify() == DevelopmentJunk;
        if (isShared && shared)
            continue;
        shared |= isShared;
        ++steps;
    }
    m_totalStep = steps;
    m_currStep = 0;
    if (const auto d = answering(Op::NodesScanStart))
        d->nodesScanStart(root());
    // Cleared for each scan; left set, a second scan would skip the shared query.
    m_sharedQueryDone = false;
    beginOffering();
    for (const auto& node : categories) {
        if (node->checkState() != CheckState::On)
            continue;
        Zazediz::shared().writeInfoLog(QStringLiteral("Scaning: %1").arg(node->name()));
        if (const auto d = answering(Op::NodeScanStart))
            d->nodeScanStart(node);
        if (!m_isStop) {
            const qint64 started = steadyNow();
            m_lastClock = started;
            scanCategory(node);
            // Runs once the category's rows are in place and before the next category starts, so
            // the earlier one in the table keeps a path that both list.
            keepFirstOffers(node);
            // A quick category still takes a second, scaled, counted from its start; after a stop
            // there is no wait.
            if (!m_isStop)
                waitUntilElapsed(started, 1000);
        }
        pauseMicroseconds(200);
    }
    // Sent after a stop too: on this report the coordinator counts the root as done.
    if (const auto d = answering(Op::NodesScanComplete))
        d->nodesScanComplete(root());
    settleRootState();
}

// Gives the root the state of its categories. The shared query leaves languages unticked, so with
// the other 12 ticked the root becomes Mixed; the coordinator still cleans it, as it passes over
// Off alone.
void SystemJunksManager::settleRootState()
{
    const auto r = root();
    if (!r)
        return;
    QList<CheckState> states;
    for (const auto& node : scanNodes())
        states.append(node->checkState());
    r->setCheckState(stateFrom(states));
}

void SystemJunksManager::scanCategory(const std::shared_ptr<ScanNode>& node)
{
    const qint64 id = node->identify();
    node->reset();
    // A category's node and its operation's list are emptied before the query; otherwise a second
    // scan would add its items to the old rows. Found items arrive through the callbacks further
    // down.
    switch (id) {
    case SystemCaches:
        node->setChilds({});
        m_oCache->setSystemCaches({});
        m_oCache->querySysCaches();
        break;
    case UserCaches:
        node->setChilds({});
        m_oCache->setUserCaches({});
        m_oCache->queryUserCaches();
        break;
    case PhotoCaches:
        node->setChilds({});
        m_oCache->setPhotoCaches({});
        m_oCache->queryPhotoCaches();
        break;
    case IOSUpdates:
        node->setChilds({});
        m_oCache->setIOSUpdates({});
        m_oCache->queryiOSUpdates();
        break;
    case SystemLogs:
        node->setChilds({});
        m_oLog->setSystemLogs({});
        m_oLog->querySystemLogs();
        break;
    case UserLogs:
        node->setChilds({});
        m_oLog->setUserLogs({});
        m_oLog->queryUserLogs();
        break;
    case SystemPreferences:
        node->setChilds({});
        m_oPreferences->setBrokenSystemPreferences({});
        m_oPreferences->querySystemBrokenPreferences();
        // Without this call the step of the category would not be counted and the progress would
        // stop short of 1.
        closeCategory(id, QStringLiteral("itemName"));
        break;
    case UserPreferences:
        node->setChilds({});
        m_oPreferences->setBrokenUserPreferences({});
        m_oPreferences->queryUserBrokenPreferences();
        closeCategory(id, QStringLiteral("itemName"));
        break;
    case LoginItems:
        node->setChilds({});
        m_oPreferences->setBrokenLoginItems({});
        m_oPreferences->queryBrokenLoginItem();
        break;
    case AppLeftovers:
        scanLeftovers(node);
        break;
    case DevelopmentJunk:
    case Languages:
        if (m_sharedQueryDone)
            break;
        // Set before the query. Both nodes are then emptied, since the one query fills both, even
        // if only one of them is ticked.
        m_sharedQueryDone = true;
        for (qint64 other : { DevelopmentJunk, Languages })
            if (const auto n = nodeOf(other))
                n->setChilds({});
        m_oApp->setDevelopApps({});
        m_oApp->setLanguageArray({});
        m_oApp->queryLanguageAndDevelopJunk();
        break;
    case Trash: {
        node->setChilds({});
        m_oTrash->setTrashDatas({});
        // The rows are built from the finished list and not from callbacks: scanningTrashJunk only
        // reports progress.
        m_oTrash->queryAllTrashes();
        // One record per trash folder, each holding its entries.
        RefreshList records;
        for (const auto& drive : m_oTrash->trashDatas()) {
            drive->setParent(node);
            drive->sort(QStringLiteral("fileName"), true);
            records.append(drive);
        }
        node->setChilds(records);
        node->sort(QStringLiteral("absolutePath"), true);
        node->setCheckState(CheckState::On, true, nullptr);
        // The one step of the trash is counted here, since its callback closes nothing.
        ++m_currStep;
        reportProgress();
        break;
    }
    default:
        break;
    }
}

bool SystemJunksManager::sharesPaths(qint64 category)
{
    // Read by attach and by keepFirstOffers, so a category listed here gives up a path that an
    // earlier one holds, both as it is found and after its scan.
    switch (category) {
    case SystemCaches:
    case UserCaches:
    case PhotoCaches:
    case IOSUpdates:
    case SystemLogs:
    case UserLogs:
    case SystemPreferences:
    case UserPreferences:
        return true;
    default:
        // Leftovers keep theirs while their rows are built; the other
        // categories hold nothing another category lists.
        return false;
    }
}

void SystemJunksManager::keepFirstOffers(const std::shared_ptr<ScanNode>& node)
{
    if (sharesPaths(node->identify()))
        m_offered->keepFirst(*node);
}

// ---- clean ----

void SystemJunksManager::startClean()
{
    if (const auto d = answering(Op::NodesCleanStart))
        d->nodesCleanStart(root());
    m_sharedCleanDone = false;
    for (const auto& node : scanNodes()) {
        // A partly ticked category cleans the items that stay ticked; the
        // operations take only those.
        if (node->checkState() == CheckState::Off)
            continue;
        Zazediz::shared().writeInfoLog(QStringLiteral("Cleaning: %1").arg(node->name()));
        if (const auto d = answering(Op::NodeCleanStart))
            d->nodeCleanStart(node);
        // The operations exist only after a scan; without them the categories are announced but
        // nothing is removed.
        bool exists = false;
        {
            std::lock_guard lock(m_opLock);
            exists = m_oCache != nullptr;
        }
        if (exists && !m_isStop) {
            const qint64 started = steadyNow();
            m_lastClock = started;
            cleanCategory(node);
            if (!m_isStop)
                waitUntilElapsed(started, 1000);
        }
        pauseMicroseconds(200);
    }
    // Sent after a stop as well: on it the coordinator closes the freed figures and saves what was
    // removed so far.
    if (const auto d = answering(Op::NodesCleanComplete))
        d->nodesCleanComplete(root());
}

void SystemJunksManager::cleanCategory(const std::shared_ptr<ScanNode>& node)
{
    switch (node->identify()) {
    case SystemCaches:
        m_oCache->removeSysCaches();
        break;
    case UserCaches:
        m_oCache->removeUserCaches();
        break;
    case PhotoCaches:
        m_oCache->removePhotoCaches();
        break;
    case IOSUpdates:
        m_oCache->removeiOSUpdates();
        break;
    case SystemLogs:
        m_oLog->removeSystemLogs();
        break;
    case UserLogs:
        m_oLog->removeUserLogs();
        break;
    case SystemPreferences:
        m_oPreferences->removeSystemBrokenPreferences();
        break;
    case UserPreferences:
        m_oPreferences->removeUserBrokenPreferences();
        break;
    case LoginItems:
        m_oPreferences->removeBrokenLoginItem();
        break;
    case AppLeftovers:
        cleanLeftovers();
        break;
    case DevelopmentJunk:
    case Languages: {
        if (m_sharedCleanDone)
            break;
        m_sharedCleanDone = true;
        const qint64 own = node->identify();
        const auto other = nodeOf(own == Languages ? DevelopmentJunk : Languages);
        // With the other category ticked too, wholly or in part, 29 is passed and this one call
        // serves both, as the other's turn ends at the flag above. With languages Off, development
        // junk passes its own 12.
        m_oApp->removeLanguageAndDevelopJunk(other && other->checkState() != CheckState::Off ? 29 : quint64(own));
        break;
    }
    case Trash:
        m_oTrash->removeDriveDatas();
        break;
    default:
        break;
    }
}

// ---- found items ----

void SystemJunksManager::attach(qint64 category, const std::shared_ptr<ItemBase>& item, bool pause)
{
    const auto node = nodeOf(category);
    if (node && item) {
        // Left out as it is found rather than when the category closes, so the running
        // total never counts what the result will not show.
        if (sharesPaths(category) && m_offered->heldBefore(item)) {
            // The item is not hung under the node but is still in the operation's list. Unticked,
            // it is left alone by the clean, which takes only ticked items.
            item->setCheckState(CheckState::Off, true, nullptr);
        } else {
            item->setParent(node);
            node->addChild(item);
        }
    }
    reportProgress();
    if (pause)
        pauseMicroseconds(200);
}

// Ends a category's scan: sorts and ticks its rows and counts one step. It must run once per
// scanned category; a second call would push m_currStep ahead of the categories really done.
void SystemJunksManager::closeCategory(qint64 category, const QString& sortKey)
{
    if (const auto node = nodeOf(category)) {
        node->sort(sortKey, true);
        node->setCheckState(CheckState::On, true, nullptr);
    }
    ++m_currStep;
    reportProgress();
}

void SystemJunksManager::scanningKind(Kind kind, const std::shared_ptr<FileEntity>& r)
{
    // Indexed by the value of Kind, so the order must follow that enum; a swapped entry would hang
    // user files under a system category.
    static constexpr Category categories[]
        = { UserCaches, SystemCaches, IOSUpdates, PhotoCaches, UserLogs, SystemLogs };
    const Category category = categories[int(kind)];
    // A null record is the closing notice of that kind's scan.
    r ? attach(category, r, true) : closeCategory(category, QStringLiteral("fileName"));
}

// The preference scans send no closing notice; the drive closes them after their query.
void SystemJunksManager::brokenSystemPreferencesScanCallBack(const std::shared_ptr<AppItem>& item)
{
    // Null is ignored, as scanCategory closes the category; closing it here as well would count
    // its step twice.
    if (item)
        attach(SystemPreferences, item, true);
}
void SystemJunksManager::brokenUserPreferencesScanCallBack(const std::shared_ptr<AppItem>& item)
{
    if (item)
        attach(UserPreferences, item, false);
}
void SystemJunksManager::brokenLoginItemScanCallBack(const std::shared_ptr<AppItem>& item)
{
    // Here a null does close the category, so scanCategory makes no closing call for login items.
    item ? attach(LoginItems, item, true) : closeCategory(LoginItems, QStringLiteral("itemName"));
}

void SystemJunksManager::scanningTrashJunkPreStart() { }

void SystemJunksManager::scanningTrashJunk(const std::shared_ptr<FileManageEntity>& entry)
{
    if (entry) {
        reportProgress();
        return;
    }
    // Sent after each trash and once more at the end: the category closes once,
    // when the operation's list is complete (see below).
}

// Only hangs the record in the tree; the progress of the shared query comes through
// languageAndDevelopJunkScanProgress.
void SystemJunksManager::developJunkFound(const std::shared_ptr<DevJunkAppInfo>& record)
{
    if (const auto node = nodeOf(DevelopmentJunk); node && record) {
        record->setParent(node);
        node->addChild(record);
    }
}

void SystemJunksManager::languageFound(const std::shared_ptr<LanguageEntity>& record)
{
    if (const auto node = nodeOf(Languages); node && record) {
        record->setParent(node);
        node->addChild(record);
    }
}

void SystemJunksManager::developJunkFileCountCallback(const std::shared_ptr<AppDevelopmentJunkEntity>&) { }
void SystemJunksManager::languageFileCountCallback(const std::shared_ptr<LanguageEntity>&) { }

void SystemJunksManager::languageAndDevelopJunkScanProgress(double progress)
{
    // A part of the one step that both categories share; m_currStep itself moves only when the
    // query completes.
    reportProgress(shownProgress(progress));
}

void SystemJunksManager::languageAndDevelopJunkScanComplete()
{
    if (const auto node = nodeOf(Languages)) {
        // Sorted on two levels: the groups by langName, then the children of each group by
        // application name.
        node->sort(QStringLiteral("langName"), true);
        for (const auto& child : node->childs())
            if (auto group = std::dynamic_pointer_cast<LanguageEntity>(child))
                group->sort(QStringLiteral("appEntity.appDisplayName"), true);
        // Language files are offered unticked.
        node->setCheckState(CheckState::Off, true, nullptr);
    }
    if (const auto node = nodeOf(DevelopmentJunk)) {
        node->sort(QStringLiteral("appEntity.appDisplayName"), true);
        for (const auto& child : node->childs())
            if (auto app = std::dynamic_pointer_cast<DevJunkAppInfo>(child))
                app->sort(QStringLiteral("itemName"), true);
        node->setCheckState(CheckState::On, true, nullptr);
    }
    // One step for the pair, matching the count in startScan.
    ++m_currStep;
    reportProgress();
}

// ---- removed items ----

void SystemJunksManager::reportRemoved(const std::shared_ptr<ItemBase>& item, const QString& path, bool removed)
{
    // Only what really left the disk is counted as cleaned.
    if (item && removed) {
        // The row leaves the tree first, so whoever handles the report finds it gone. An item
        // whose parent is not a BaseNode is still reported.
        if (auto node = std::dynamic_pointer_cast<BaseNode>(item->parent()))
            node->removeChild(item);
        // Sent with the root and not the category: the coordinator reads id 0 from it and counts
        // each path once.
        if (const auto d = answering(Op::NodeCleanWithName))
            d->nodeClean(root(), path, item->totalSize(), item->totalCount());
    }
    // A failed removal is not reported here but paces the worker all the same.
    pauseMicroseconds(200);
}

// Reached on the null that ends a removal. startClean moves on by itself once cleanCategory
// returns, so nothing is left to do.
void SystemJunksManager::removalClosed() { }

void SystemJunksManager::removingKind(Kind, const std::shared_ptr<FileEntity>& r, bool ok)
{
    // The kind is not needed, since the row's own parent tells where it hangs.
    r ? reportRemoved(r, r->filePath(), ok) : removalClosed();
}
void SystemJunksManager::brokenSystemPreferencesRemovedCallBack(const std::shared_ptr<AppItem>& i, bool ok)
{
    i ? reportRemoved(i, i->path(), ok) : removalClosed();
}
void SystemJunksManager::brokenUserPreferencesRemovedCallBack(const std::shared_ptr<AppItem>& i, bool ok)
{
    i ? reportRemoved(i, i->path(), ok) : removalClosed();
}
void SystemJunksManager::brokenLoginItemRemovedCallBack(const std::shared_ptr<AppItem>& i, bool ok)
{
    i ? reportRemoved(i, i->path(), ok) : removalClosed();
}
void SystemJunksManager::removingTrashJunk(const std::shared_ptr<FileManageEntity>& e, bool ok)
{
    e ? reportRemoved(e, e->path(), ok) : removalClosed();
}
// The path has to name the one file removed: the coordinator claims it, and a path given twice
// counts as already gone.
void SystemJunksManager::removingLanguageFile(const std::shared_ptr<LanguageEntity>& r, bool ok)
{
    r ? reportRemoved(r, r->langFilePath(), ok) : removalClosed();
}
void SystemJunksManager::removingDevelopJunkFile(const std::shared_ptr<AppDevelopmentJunkEntity>& r, bool ok)
{
    r ? reportRemoved(r, r->developmentJunkPath(), ok) : removalClosed();
}

} // namespace RovoRodozoz
