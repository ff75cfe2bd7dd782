// The record itself: its fields, its check tree, sizes, merge and stop test,
// and its answers as the scan delegate of a vendor group's members.
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Corvath/util/Locked.h"

#include "Corvath/util/SizeText.h"

#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/ItemSize.h"
#include "Dunmere/model/app/AppUninstallEntityMatch.h"

#include "Dunmere/model/app/CategoryHeadChecks.h"
#include "Marrowfield/ChildSums.h"
#include "Marrowfield/DataChangeDelegate.h"

#include "Platform/Localization.h"

#include <algorithm>
#include <limits>

namespace {

// The order of the category tree: libraries between caches and crash logs.
constexpr ItemType kTreeOrder[] = { ItemType::Executables, ItemType::SavedState, ItemType::ApplicationSupport,
    ItemType::Preferences, ItemType::Caches, ItemType::Libraries, ItemType::CrashLogs, ItemType::LoginItems,
    ItemType::RunningLogs, ItemType::DockInfo, ItemType::Other };
// The leftover categories in the order sizes are summed and records merged.
constexpr ItemType kLeftoverOrder[] = { ItemType::SavedState, ItemType::ApplicationSupport, ItemType::Preferences,
    ItemType::Caches, ItemType::Libraries, ItemType::CrashLogs, ItemType::LoginItems, ItemType::RunningLogs,
    ItemType::DockInfo, ItemType::Other };

} // namespace

// A new record starts unticked and on the shared catalogue; setAppOpera can swap the catalogue
// afterwards.
AppUninstallEntity::AppUninstallEntity()
{
    AppEntity::setCheckState(CheckState::Off);
    m_appOpera = &AppOperation::shared();
    m_specialApps = m_appOpera->specialFilter();
    // The divisor of ruleProgress, one step for each leftover type 1 to 10; at 0 the progress
    // would be divided by zero.
    m_scanTotalItems = 10;
}

AppUninstallEntity::~AppUninstallEntity() = default;

std::shared_ptr<AppEntity> AppUninstallEntity::create() { return std::make_shared<AppUninstallEntity>(); }

void AppUninstallEntity::setAppOpera(AppOperation* catalogue)
{
    // A null catalogue is ignored, so the record keeps the pair it has. Catalogue and filter are
    // replaced together because the filter comes from the catalogue.
    if (!catalogue)
        return;
    m_appOpera = catalogue;
    m_specialApps = catalogue->specialFilter();
}

// Hands out the shared list itself. The lock covers reading the pointer, not the list behind it,
// so a reader on another thread should take the copy from itemsOfType instead.
AppItemArray AppUninstallEntity::itemArray(qint64 itemType) const
{
    if (!validItemType(itemType))
        return nullptr;
    std::lock_guard lock(m_itemsLock);
    return m_items[itemType];
}

void AppUninstallEntity::setItemArray(qint64 itemType, const AppItemArray& items)
{
    if (!validItemType(itemType))
        return;
    std::lock_guard lock(m_itemsLock);
    m_items[itemType] = items;
}

AppItemList AppUninstallEntity::itemsOfType(qint64 itemType) const
{
    if (!validItemType(itemType))
        return {};
    std::lock_guard lock(m_itemsLock);
    // The copy shares its data with the array until one of them changes, so it is cheap, and a
    // later append or clear in the record leaves the caller's copy as it was.
    return m_items[itemType] ? *m_items[itemType] : AppItemList();
}

AppItemNodeList AppUninstallEntity::bindingItems() const { return Locked::read(m_itemsLock, m_bindingItems); }

void AppUninstallEntity::setBindingItems(const AppItemNodeList& v) { Locked::write(m_itemsLock, m_bindingItems, v); }

UninstallEntityArray AppUninstallEntity::subAppCache() const { return Locked::read(m_itemsLock, m_subAppCache); }

void AppUninstallEntity::setSubAppCache(const UninstallEntityArray& v) { Locked::write(m_itemsLock, m_subAppCache, v); }

AppScanProtocol* AppUninstallEntity::scanDelegate() const { return m_scanDelegate.load(); }

void AppUninstallEntity::setScanDelegate(AppScanProtocol* v) { m_scanDelegate.store(v); }

AppRemoveProtocol* AppUninstallEntity::removeDelegate() const { return Locked::read(m_itemsLock, m_removeDelegate); }

void AppUninstallEntity::setRemoveDelegate(AppRemoveProtocol* v) { Locked::write(m_itemsLock, m_removeDelegate, v); }

QString AppUninstallEntity::categoryKey(qint64 itemType)
{
    // Indexed by item type number, not by tree order: type 5 gives the crash key and type 8 the
    // library key. A key put in the middle would shift the titles after it.
    static const char* const keys[] = { "Application_Binaries", "Application_SavedState", "Application_Support",
        "Application_Preference", "Application_Cache", "Application_Crash", "Application_Login", "Application_Log",
        "Application_Library", "Application_Dock", "Application_Other", "Application_Archives",
        "Application_DerivedDatas", "Application_Snapshots", "Application_Documents" };
    return itemType >= 0 && itemType < qint64(std::size(keys)) ? QLatin1String(keys[itemType]) : QString();
}

void AppUninstallEntity::emptyData()
{
    {
        // The lists are cleared in place, so whoever holds one of these arrays sees it emptied
        // too. The selection is reset after the lock is released.
        std::lock_guard lock(m_itemsLock);
        m_bindingItems.clear();
        for (qint64 t = typeNumber(ItemType::SavedState); t < kRecordItemTypeCount; ++t) {
            if (m_items[t])
                m_items[t]->clear();
        }
    }
    // With the leftover lists empty there is nothing left to size.
    m_leftoverSizesPending = false;
    setSelectedSize(0);
    setSelectedCount(0);
}

void AppUninstallEntity::checkAppDocItems()
{
    for (const auto& node : bindingItems()) {
        // Type 0 is the executables category, which is left alone. A partly ticked category is not
        // On and so becomes fully ticked.
        if (node->nodeType() != 0 && node->checkState() != CheckState::On)
            node->setCheckState(CheckState::On, true, nullptr);
    }
}

// The first call makes the categories from the arrays; while the tree is not empty, later calls
// leave its categories as they are. Items found since then get no node until the tree is emptied,
// as emptyData does.
AppItemNodeList AppUninstallEntity::buildItemNodesWithCheckState(CheckState state)
{
    const AppItemNodeList built = bindingItems();
    if (!built.isEmpty()) {
        // Built once: later calls re-tick the rows, not the categories.
        AppItemNode::retickRows(built, state);
        // Any state other than On counts as nothing selected.
        setSelectedCount(state == CheckState::On ? totalCount() : 0);
        setSelectedSize(state == CheckState::On ? totalSize() : 0);
        return built;
    }
    for (const ItemType type : kTreeOrder) {
        const AppItemArray items = itemArray(type);
        if (!items || items->isEmpty())
            continue;
        // The tree is read and stored again for each category, because totalCount() and
        // totalSize(), called while the next node is added, work on the stored tree and not on
        // this local list.
        AppItemNodeList nodes = bindingItems();
        generateNodeWithSource(
            items, nodes, Platform::localized(categoryKey(typeNumber(type))), typeNumber(type), state);
        setBindingItems(nodes);
    }
    return bindingItems();
}

// Adds the new node's numbers to those of the record, then appends it to toArray alone. The node
// must not be in bindingItems() yet, and storing the list afterwards is up to the caller. A null
// source gives an empty category.
void AppUninstallEntity::generateNodeWithSource(const AppItemArray& source, AppItemNodeList& toArray,
    const QString& nodeName, qint64 nodeType, CheckState checkState)
{
    const auto node = AppItemNode::category(
        self<AppUninstallEntity>(), nodeType, nodeName, source ? *source : AppItemList(), checkState);
    setTotalCount(node->totalCount() + totalCount());
    setTotalSize(node->totalSize() + totalSize());
    setSelectedCount(node->selectedCount() + ItemBase::selectedCount());
    setSelectedSize(node->selectedSize() + ItemBase::selectedSize());
    toArray.append(node);
}

quint64 AppUninstallEntity::totalSize() { return CategoryHeadChecks::storeTotalSize(*this, bindingItems()); }

quint64 AppUninstallEntity::totalCount() { return CategoryHeadChecks::storeTotalCount(*this, bindingItems()); }

void AppUninstallEntity::addUpSelectedCountAndSize() { ChildSums::storeSelected(*this, bindingItems()); }

void AppUninstallEntity::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    CategoryHeadChecks::setCheckState(*this, bindingItems(), state, changeChildState, refreshNodes);
}

void AppUninstallEntity::checkRefreshNodes(RefreshList* refreshNodes)
{
    ChildSums::appendIfCounted(*this, refreshNodes);
}

void AppUninstallEntity::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    // The receiver is the scan delegate itself when it also is a DataChangeDelegate, otherwise the
    // one the scan delegate names. Without a scan delegate it is null.
    CategoryHeadChecks::notifyCheckStateChanged(*this, bindingItems(), state, refreshNodes, [this] {
        AppScanProtocol* scan = scanDelegate();
        DataChangeDelegate* receiver = dynamic_cast<DataChangeDelegate*>(scan);
        return !receiver && scan ? scan->dataChangeDelegate() : receiver;
    });
}

CheckState AppUninstallEntity::selfCheckState() { return ChildSums::storeDerived(*this, bindingItems()); }

CheckState AppUninstallEntity::getCheckedState() const
{
    // The executables to the Dock tiles; the "other" items do not count.
    return CategoryHeadChecks::itemsState([this](const auto& visit) {
        // Runs over the type numbers 0 to 9, so it relies on Other being numbered after DockInfo.
        for (qint64 t = typeNumber(ItemType::Executables); t <= typeNumber(ItemType::DockInfo); ++t)
            visit(itemsOfType(t));
    });
}

quint64 AppUninstallEntity::appSize()
{
    // 0 stands for "not known yet", so a stored size is final and anything else is worked out
    // again on the next call.
    if (m_appSize != 0)
        return m_appSize;
    const AppItemArray bins = binariesItems();
    if (!bins)
        return 0;
    quint64 sum = 0;
    // Asked once, so that one sum does not mix measured and merely stored sizes.
    const bool mayWalk = ItemSize::mayWalk();
    for (const auto& item : itemsOfType(ItemType::Executables)) {
        // The GUI thread only reads stored sizes, and one not measured yet is
        // no size there; elsewhere an executable whose walk was cut short
        // leaves the application without a size, never a part.
        std::optional<quint64> size;
        if (mayWalk)
            size = item->measureSize();
        else if (const quint64 stored = item->totalSize())
            size = stored;
        // One unknown size gives up the whole sum: with executables of 300 and unknown, the answer
        // is 0 and not 300, and nothing is stored, so a later call can still succeed.
        if (!size)
            return 0;
        sum += *size;
    }
    if (sum == 0)
        return 0;
    // The worker sizing the list and the GUI thread may both come to the whole: the first keeps it.
    quint64 kept = 0;
    // When another thread was first, the failed exchange puts its value into kept: if 500 is
    // already stored, kept turns from 0 into 500 and that is returned.
    if (!m_appSize.compare_exchange_strong(kept, sum))
        return kept;
    // The thread that stored the size writes the text, replacing one that appSizeStr may have made
    // while the size was still 0.
    const std::lock_guard lock(m_sizeTextLock);
    m_appSizeStr = SizeText::recordText(sum);
    return sum;
}

// Formats the size stored so far and does not start a measurement; call appSize() first when the
// real size is needed.
QString AppUninstallEntity::appSizeStr()
{
    const std::lock_guard lock(m_sizeTextLock);
    if (m_appSizeStr.isEmpty())
        m_appSizeStr = SizeText::recordText(m_appSize);
    return m_appSizeStr;
}

quint64 AppUninstallEntity::appItemCount()
{
    // As with the size, 0 means not counted yet, so a count of 0 is taken again at the next call.
    if (m_appItemCount != 0)
        return m_appItemCount;
    if (!binariesItems())
        return 0;
    quint64 sum = 0;
    for (const auto& item : itemsOfType(ItemType::Executables))
        sum += item->totalCount();
    m_appItemCount = sum;
    return sum;
}

// Unlike appSize, this is summed afresh at every call, since scans and removals change the
// leftovers. The stored copy is just the last result.
quint64 AppUninstallEntity::appDocSize()
{
    quint64 sum = 0;
    for (const ItemType t : kLeftoverOrder) {
        for (const auto& item : itemsOfType(t))
            sum += item->totalSize();
    }
    m_appDocSize = sum;
    return sum;
}

quint64 AppUninstallEntity::appDocItemCount()
{
    quint64 sum = 0;
    for (const ItemType t : kLeftoverOrder) {
        for (const auto& item : itemsOfType(t))
            sum += item->totalCount();
    }
    m_appDocItemCount = sum;
    return sum;
}

// The items are shared with the other record, not cloned. An item already held wins over one with
// the same path: holding /a and merging /a and /b appends /b alone.
void AppUninstallEntity::mergeToGroup(const AppUninstallEntity& other)
{
    if (&other == this)
        return;
    for (const ItemType t : kLeftoverOrder) {
        // Copied under the other record's lock, which is released before this record's lock is
        // taken. The two are not held together, so two records merging into each other cannot
        // deadlock.
        const AppItemList theirs = other.itemsOfType(t);
        if (theirs.isEmpty())
            continue;
        std::lock_guard lock(m_itemsLock);
        if (!m_items[typeNumber(t)])
            m_items[typeNumber(t)] = std::make_shared<AppItemList>();
        for (const auto& item : theirs) {
            if (!checkRepeatPath(item->path(), *m_items[typeNumber(t)]))
                m_items[typeNumber(t)]->append(item);
        }
    }
}

// Looks up the handler's protocols on every call; a loop should keep one StopTest instead.
bool AppUninstallEntity::getStopState() const { return StopTest(*this)(); }

AppUninstallEntity::StopTest::StopTest(const AppUninstallEntity& record)
{
    BaseOperation* h = record.handler();
    m_scan = dynamic_cast<AppScanProtocol*>(h);
    // A record is a scan protocol itself, and its queryStopState comes back here through
    // getStopState. As its own handler it would recurse without end, so it is left out.
    if (m_scan == &record)
        m_scan = nullptr;
    m_remove = dynamic_cast<AppRemoveProtocol*>(h);
}

// The scan side is asked first, and its answer is final; the removal side is asked when the scan
// side is absent or does not answer this question. The pointers are not owned, so the handler must
// outlive the test.
bool AppUninstallEntity::StopTest::operator()() const
{
    if (m_scan && m_scan->answers(AppScanProtocol::Op::QueryStopState))
        return m_scan->queryStopState();
    if (m_remove && m_remove->answers(AppRemoveProtocol::Op::QueryStopState))
        return m_remove->queryStopState();
    return false;
}

// Compares the exact text, so paths that differ in case or in a trailing slash count as different.
bool AppUninstallEntity::checkRepeatPath(const QString& path, const AppItemList& items)
{
    return std::any_of(items.cbegin(), items.cend(), [&](const auto& item) { return item->path() == path; });
}

// --- callbacks ---

void AppUninstallEntity::sendScanStart()
{
    if (AppScanProtocol* d = scanDelegate(); d && d->answers(Op::AppScanStart))
        d->appScanStart(this);
}

void AppUninstallEntity::sendScanProgress(double progress)
{
    if (AppScanProtocol* d = scanDelegate(); d && d->answers(Op::AppScaningWithProgress))
        d->appScaning(this, std::clamp(progress, 0.0, 1.0));
}

void AppUninstallEntity::sendScanCompleted()
{
    if (AppScanProtocol* d = scanDelegate(); d && d->answers(Op::AppScanCompleted))
        d->appScanCompleted(this);
}

// False also when there is no delegate or it does not answer this call, so false alone does not
// mean that the delegate refused.
bool AppUninstallEntity::askScanDetail()
{
    AppScanProtocol* d = scanDelegate();
    return d && d->answers(Op::AppScanDetail) && d->appScanDetail(this);
}

void AppUninstallEntity::reportItem(qint64 itemType, const std::shared_ptr<AppItem>& item)
{
    AppScanProtocol* d = scanDelegate();
    if (!d)
        return;
    // The two callbacks are independent, and a delegate that answers both gets the item twice. A
    // group record answers the second alone, so its members' items reach it through appScanItem.
    if (d->answers(Op::AppScaningWithItem))
        d->appScaning(this, item);
    if (d->answers(Op::AppScanItemWithItem))
        d->appScanItem(itemType, item);
}

std::function<void(quint64, quint64)> AppUninstallEntity::ruleProgress()
{
    AppScanProtocol* d = scanDelegate();
    AppScanProtocol::ProgressSink sink = d ? d->progressSink(this) : AppScanProtocol::ProgressSink();
    // An empty function tells the caller that nobody listens.
    if (!sink)
        return {};
    return [this, sink = std::move(sink)](quint64 n, quint64 total) {
        if (total == 0)
            return;
        // Finished categories plus the part of the current one: with 3 of 10 done and entry 5 of
        // 20, (3 + 0.25) / 10 = 0.325. The counters are read at each call, so the function follows
        // the scan, but it must not outlive the record.
        const double done = (double(m_currScanItems) + double(n) / double(total)) / double(m_scanTotalItems);
        sink(std::clamp(done, 0.0, 1.0));
    };
}

// --- the group record as its members' scan delegate ---

bool AppUninstallEntity::answers(AppScanProtocol::Op op) const
{
    // Everything but these two is answered, so askScanDetail is false for a member whose delegate
    // is a group.
    return op != Op::AppScanDetail && op != Op::AppScaningWithItem;
}

// A count of 0 is taken as 1 to avoid dividing by zero.
static double share(double done, quint8 count) { return std::clamp(done / double(count == 0 ? 1 : count), 0.0, 1.0); }

// A member's start is passed on as progress of the group, not as another start: with 1 of 4
// members done it reports 0.25.
void AppUninstallEntity::appScanStart(AppUninstallEntity* record)
{
    if (AppScanProtocol* d = scanDelegate(); d && d->answers(Op::AppScaningWithProgress))
        d->appScaning(record, share(m_currScanSubAppIndex, m_subAppCount));
}

void AppUninstallEntity::appScaning(AppUninstallEntity* record, double progress)
{
    // Maps a member's own 0 to 1 into its slice of the group: the second of 4 members, half done,
    // gives (1 + 0.5) / 4 = 0.375.
    if (AppScanProtocol* d = scanDelegate(); d && d->answers(Op::AppScaningWithProgress))
        d->appScaning(record, share(m_currScanSubAppIndex + progress, m_subAppCount));
}

AppScanProtocol::ProgressSink AppUninstallEntity::progressSink(AppUninstallEntity* record)
{
    AppScanProtocol* d = scanDelegate();
    if (!d)
        return {};
    // The upper sink is fetched once and d is captured, so a delegate set later is not noticed by
    // this sink. If the upper sink is empty, calls do nothing.
    return [this, d, up = d->progressSink(record)](double progress) {
        if (up && d->answers(Op::AppScaningWithProgress))
            up(share(m_currScanSubAppIndex + progress, m_subAppCount));
    };
}

void AppUninstallEntity::appScanCompleted(AppUninstallEntity* record)
{
    // The incremented value is kept in done, so the report matches this member's end. The index
    // has to be set back to 0 before the group is scanned again, or the shares start too high.
    const quint8 done = ++m_currScanSubAppIndex;
    if (AppScanProtocol* d = scanDelegate(); d && d->answers(Op::AppScaningWithProgress))
        d->appScaning(record, share(done, m_subAppCount));
}

void AppUninstallEntity::appScanItem(qint64 itemType, const std::shared_ptr<AppItem>& item)
{
    if (AppScanProtocol* d = scanDelegate(); d && d->answers(Op::AppScanItemWithItem))
        d->appScanItem(itemType, item);
}

// --- other installed applications ---

std::shared_ptr<const UninstallMatch::InstalledOthers> AppUninstallEntity::installedOthers()
{
    {
        // Held just for this look and again for storing: itemsOfType and subAppCache below take
        // the same lock, which is not recursive, so holding it throughout would deadlock.
        std::lock_guard lock(m_itemsLock);
        if (m_installedOthers)
            return m_installedOthers;
    }
    // This application is its bundles, and for a group every member's too.
    QStringList mine;
    if (!appPath().isEmpty())
        mine.append(appPath());
    for (const auto& item : itemsOfType(ItemType::Executables))
        mine.append(item->path());
    if (const UninstallEntityArray members = subAppCache()) {
        for (const auto& m : *members) {
            mine.append(m->appPath());
            for (const auto& item : m->itemsOfType(ItemType::Executables))
                mine.append(item->path());
        }
    }
    // A member without a path added an empty string above; it is taken out so that just real paths
    // are passed on.
    mine.removeAll(QString());
    auto others = std::make_shared<const UninstallMatch::InstalledOthers>(UninstallMatch::installedApps(mine));
    std::lock_guard lock(m_itemsLock);
    // Kept just while the flag is set; otherwise each call lists the applications anew and so sees
    // those installed or removed in between.
    if (m_keepInstalledOthers)
        m_installedOthers = others;
    return others;
}
