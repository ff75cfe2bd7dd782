// The record itself: its item arrays, its category tree, totals and check
// state, and the stop test.
#include "Dunmere/model/app/AppClearEntity.h"
#include "Corvath/util/Locked.h"

#include "Dunmere/MacFileAccesss/AppOperation.h"

#include "Dunmere/model/app/CategoryHeadChecks.h"
#include "Dunmere/model/app/MeasuredAppend.h"
#include "Marrowfield/ChildSums.h"
#include "Marrowfield/DataChangeDelegate.h"

#include "Platform/Localization.h"
#include "Platform/Workspace.h"

#include <QFileInfo>

#include <algorithm>

AppClearEntity::AppClearEntity()
{
    m_appOpera = &AppOperation::shared();
    // Taken once into a map of this record's own; a later change of the shared filter does not
    // reach it.
    m_specialApps = m_appOpera->specialFilter();
}

AppClearEntity::~AppClearEntity() = default;

std::shared_ptr<AppEntity> AppClearEntity::create() { return std::make_shared<AppClearEntity>(); }

std::shared_ptr<AppEntity> AppClearEntity::copy()
{
    std::shared_ptr<AppClearEntity> c;
    if (const AppEntityClass cls = mCopyClass()) {
        std::shared_ptr<AppEntity> made = cls();
        // The preferred class counts only if it makes this record's kind or one below it. Anything
        // else is dropped and the fallback below is used.
        if (made && made->isKindOf(kind()))
            c = std::dynamic_pointer_cast<AppClearEntity>(made);
    }
    if (!c) {
        // Remembers the record's own class, so the next copy() succeeds at the first attempt.
        setMCopyClass(entityClass());
        c = std::dynamic_pointer_cast<AppClearEntity>(entityClass()());
    }
    if (!c)
        return nullptr;
    c->setCheckState(checkState());
    c->setAppName(appName());
    c->setAppDisplayName(appDisplayName());
    c->setAppBundleIdentifer(appBundleIdentifer());
    c->setAppPath(appPath());
    c->setAppIconImage(appIconImage());
    // Shares the arrays and the mutex inside them, not their contents at this moment. Filing,
    // emptying or clearAllData() on either record therefore shows in both.
    c->m_arrays = m_arrays;
    return c;
}

// Also serves as the list of accepted categories: setItems() and fileItem() turn away a type that
// is not in it. A type added here needs a case in categoryKey() too, or its node gets an empty
// title.
const QList<ItemType>& AppClearEntity::categoryOrder()
{
    static const QList<ItemType> order { ItemType::CacheDocuments, ItemType::Archives, ItemType::DerivedData,
        ItemType::Snapshots, ItemType::SavedState, ItemType::Caches, ItemType::CrashLogs, ItemType::RunningLogs };
    return order;
}

QString AppClearEntity::categoryKey(ItemType t)
{
    switch (t) {
    case ItemType::CacheDocuments:
        return QStringLiteral("Application_Documents");
    case ItemType::Archives:
        return QStringLiteral("Application_Archives");
    case ItemType::DerivedData:
        return QStringLiteral("Application_DerivedDatas");
    case ItemType::Snapshots:
        return QStringLiteral("Application_Snapshots");
    case ItemType::SavedState:
        return QStringLiteral("Application_SavedState");
    case ItemType::Caches:
        return QStringLiteral("Application_Cache");
    case ItemType::CrashLogs:
        return QStringLiteral("Application_Crash");
    case ItemType::RunningLogs:
        return QStringLiteral("Application_Log");
    default:
        return QString();
    }
}

AppClearEntity::ItemList AppClearEntity::items(ItemType t) const
{
    std::lock_guard lock(m_arrays->lock);
    // value() returns an empty list for a category without items and adds no key to the hash.
    return m_arrays->items.value(typeNumber(t));
}

void AppClearEntity::setItems(ItemType t, const ItemList& v)
{
    if (!categoryOrder().contains(t))
        return;
    std::lock_guard lock(m_arrays->lock);
    m_arrays->items.insert(typeNumber(t), v);
}

bool AppClearEntity::fileItem(ItemType t, const std::shared_ptr<AppItem>& item, bool testRepeat)
{
    if (!item || !categoryOrder().contains(t))
        return false;
    // Neither this lambda nor the appending one locks, so both rely on MeasuredAppend to hold the
    // lock it is given. operator[] creates the category's list on first use.
    auto repeated = [&] { return testRepeat && checkRepeatPath(item->path(), m_arrays->items[typeNumber(t)]); };
    // Sized on the scan's worker, so the page only reads the figure.
    if (!MeasuredAppend::append(m_arrays->lock, *item, repeated, [&] { m_arrays->items[typeNumber(t)].append(item); }))
        return false;
    // Told only once the item is filed, so a delegate that reads items() finds it there. Each call
    // is optional and made only if the delegate answers it.
    if (AppClearScanProtocol* d = scanDelegate()) {
        if (d->answers(AppClearScanProtocol::Op::AppScaningWithItem))
            d->appScaning(this, item);
        if (d->answers(AppClearScanProtocol::Op::AppScanItemWithItem))
            d->appScanItem(typeNumber(t), item);
    }
    return true;
}

std::shared_ptr<AppItem> AppClearEntity::newItem(const QString& path) const
{
    auto item = std::make_shared<AppItem>();
    item->setAppBundleIdentifer(appBundleIdentifer());
    // exists() follows links and is false for one whose target is gone; the second test still
    // gives such a link an icon. A path with nothing at it yields an item without one.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        item->setIconImg(Platform::Workspace::iconForFile(path));
    item->setPath(path);
    item->setItemName(QFileInfo(path).fileName());
    return item;
}

void AppClearEntity::emptyCategory(ItemType t)
{
    std::lock_guard lock(m_arrays->lock);
    m_arrays->items.remove(typeNumber(t));
}

bool AppClearEntity::checkRepeatPath(const QString& path, const ItemList& items)
{
    // Compares the texts exactly, so "/a/b" and "/a/b/" count as different paths. The items must
    // not be null, and for the shared arrays the caller must hold their lock.
    return std::any_of(items.cbegin(), items.cend(), [&](const auto& item) { return item->path() == path; });
}

AppClearEntity::NodeList AppClearEntity::bindingItems() const { return Locked::read(m_itemsLock, m_bindingItems); }

AppClearEntity::FixNodeList AppClearEntity::bindFixNodes() const { return Locked::read(m_itemsLock, m_bindFixNodes); }

QList<std::shared_ptr<ItemNode>> AppClearEntity::currentNodes() const
{
    QList<std::shared_ptr<ItemNode>> out;
    std::lock_guard lock(m_itemsLock);
    // The kinds found decide, not which list is filled: once m_fixItems is set the repair nodes
    // count, even while there are none yet. The copy lets callers work on the nodes without
    // m_itemsLock.
    if (m_fixItems != 0) {
        for (const auto& n : m_bindFixNodes)
            out.append(n);
    } else {
        for (const auto& n : m_bindingItems)
            out.append(n);
    }
    return out;
}

AppClearEntity::ItemList AppClearEntity::preferenceItems() const
{
    std::lock_guard lock(m_arrays->lock);
    return m_arrays->preferenceItems;
}

QStringList AppClearEntity::unOpenPreferenceItems() const
{
    std::lock_guard lock(m_arrays->lock);
    return m_arrays->unOpenPreferenceItems;
}

void AppClearEntity::setUnOpenPreferenceItems(const QStringList& v)
{
    std::lock_guard lock(m_arrays->lock);
    m_arrays->unOpenPreferenceItems = v;
}

QStringList AppClearEntity::fixPermItems() const { return Locked::read(m_itemsLock, m_fixPermItems); }

void AppClearEntity::setFixPermItems(const QStringList& v) { Locked::write(m_itemsLock, m_fixPermItems, v); }

AppClearScanProtocol* AppClearEntity::scanDelegate() const { return Locked::read(m_itemsLock, m_scanDelegate); }

void AppClearEntity::setScanDelegate(AppClearScanProtocol* v) { Locked::write(m_itemsLock, m_scanDelegate, v); }

AppClearProtocol* AppClearEntity::clearDelegate() const { return Locked::read(m_itemsLock, m_clearDelegate); }

void AppClearEntity::setClearDelegate(AppClearProtocol* v) { Locked::write(m_itemsLock, m_clearDelegate, v); }

bool AppClearEntity::getStopState() const
{
    BaseOperation* h = handler();
    // A handler with both protocols is asked as a scan first, and as a removal only if it does not
    // answer there. With no handler both casts give null and the result is false.
    if (auto* scan = dynamic_cast<AppClearScanProtocol*>(h)) {
        if (scan->answers(AppClearScanProtocol::Op::QueryStopState))
            return scan->queryStopState();
    }
    if (auto* clear = dynamic_cast<AppClearProtocol*>(h)) {
        if (clear->answers(AppClearProtocol::Op::QueryStopState))
            return clear->queryStopState();
    }
    return false;
}

AppClearEntity::NodeList AppClearEntity::buildItemNodesWithCheckState(CheckState state)
{
    const NodeList built = bindingItems();
    if (!built.isEmpty()) {
        // Built once: later calls re-tick the rows, not the categories.
        AppItemNode::retickRows(built, state);
        return built;
    }
    const auto me = self<AppClearEntity>();
    NodeList nodes;
    for (const ItemType type : categoryOrder()) {
        const ItemList list = items(type);
        // An empty category gets no node. If all are empty the stored list stays empty too, and
        // the next call builds again.
        if (list.isEmpty())
            continue;
        const auto node
            = AppItemNode::category(me, typeNumber(type), Platform::localized(categoryKey(type)), list, state);
        // The ItemBase getters read the stored figures; this class's own would sum currentNodes(),
        // which does not hold the new nodes yet. Nodes counting 3 and 5 take the stored count from
        // 0 to 3 and then 8, so it must be 0 at the start, as clearAllData() leaves it.
        setTotalCount(node->totalCount() + ItemBase::totalCount());
        setTotalSize(node->totalSize() + ItemBase::totalSize());
        setSelectedCount(node->selectedCount() + ItemBase::selectedCount());
        setSelectedSize(node->selectedSize() + ItemBase::selectedSize());
        nodes.append(node);
    }
    // The finished list is stored in one step, so the page sees either no categories or all of
    // them.
    std::lock_guard lock(m_itemsLock);
    m_bindingItems = nodes;
    return nodes;
}

quint64 AppClearEntity::totalSize() { return CategoryHeadChecks::storeTotalSize(*this, currentNodes()); }

quint64 AppClearEntity::totalCount() { return CategoryHeadChecks::storeTotalCount(*this, currentNodes()); }

void AppClearEntity::addUpSelectedCountAndSize() { ChildSums::storeSelected(*this, currentNodes()); }

void AppClearEntity::setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes)
{
    CategoryHeadChecks::setCheckState(*this, currentNodes(), state, changeChildState, refreshNodes);
}

void AppClearEntity::checkRefreshNodes(RefreshList* refreshNodes) { ChildSums::appendIfCounted(*this, refreshNodes); }

void AppClearEntity::notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes)
{
    CategoryHeadChecks::notifyCheckStateChanged(*this, currentNodes(), state, refreshNodes,
        [this] { return dynamic_cast<DataChangeDelegate*>(scanDelegate()); });
}

CheckState AppClearEntity::selfCheckState() { return ChildSums::storeDerived(*this, currentNodes()); }

CheckState AppClearEntity::getCheckedState() const
{
    // Looks at the found items rather than the nodes, so it gives an answer before the tree is
    // built. Each list is a copy, and the visits run without the lock.
    return CategoryHeadChecks::itemsState([this](const auto& visit) {
        for (const ItemType t : categoryOrder())
            visit(items(t));
    });
}

void AppClearEntity::clearAllData()
{
    {
        // The two locks are taken one after the other and not nested, so this sets no order
        // between them that other code would have to follow.
        std::lock_guard lock(m_itemsLock);
        m_bindingItems.clear();
        m_bindFixNodes.clear();
        m_fixPermItems.clear();
    }
    {
        std::lock_guard lock(m_arrays->lock);
        m_arrays->items.clear();
        m_arrays->preferenceItems.clear();
        m_arrays->unOpenPreferenceItems.clear();
    }
    // Back at 0, this makes currentNodes() follow the category tree again instead of the repair
    // nodes.
    m_fixItems = 0;
    m_fixedCount = 0;
    // The next build adds its categories onto these stored figures, so leaving them would count
    // the old results again.
    setTotalSize(0);
    setTotalCount(0);
    setSelectedSize(0);
    setSelectedCount(0);
    m_selectTotalSize = 0;
    m_removedTotalSize = 0;
    m_currScanItems = 0;
}
