#pragma once
#include "Dunmere/model/app/AppClearProtocols.h"
#include "Dunmere/model/app/AppEntity.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/FixItemNode.h"
#include "Dunmere/model/app/ItemType.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>

class AppOperation;

namespace ClearRecordKind {
enum : int {
    AppClearEntity = 1700,
};
} // namespace ClearRecordKind

// One application whose data the tool box resets (Xcode, Sketch) or checks for
// repair: what was found for it in one item array per category, the category
// tree the page ticks, the scan that fills the arrays and the removal that
// empties them again. It is the root of its own check tree.
//
// Threads: one driver thread scans or removes while the page reads; the
// arrays and the tree are guarded, counters are atomics, and no lock is held
// while another object is called.
class AppClearEntity : public AppEntity {
    Q_OBJECT

public:
    using ItemList = QList<std::shared_ptr<AppItem>>;
    using NodeList = QList<std::shared_ptr<AppItemNode>>;
    using FixNodeList = QList<std::shared_ptr<FixItemNode>>;

    AppClearEntity();
    ~AppClearEntity() override;

    static std::shared_ptr<AppEntity> create();
    int kind() const override { return ClearRecordKind::AppClearEntity; }
    bool isKindOf(int k) const override { return k == ClearRecordKind::AppClearEntity || AppEntity::isKindOf(k); }
    AppEntityClass entityClass() const override { return &AppClearEntity::create; }
    // A new reset record (of mCopyClass when that is this class or one below it)
    // with the check state, names, path and icon, sharing the found items: what
    // one files the other sees. Nodes, kinds, counters and delegates start afresh.
    std::shared_ptr<AppEntity> copy() override;

    bool installed() const { return m_installed; }
    void setInstalled(bool v) { m_installed = v; }
    AppOperation* appOpera() const { return m_appOpera; }
    QVariantMap specialApps() const { return m_specialApps; }

    // The items of a category (item types 1, 4, 5, 7, 11 to 14), a copy taken under the lock.
    ItemList items(ItemType t) const;
    void setItems(ItemType t, const ItemList& v);
    ItemList documentItems() const { return items(ItemType::CacheDocuments); }
    ItemList archiveItems() const { return items(ItemType::Archives); }
    ItemList derivedDataItems() const { return items(ItemType::DerivedData); }
    ItemList snapshotItems() const { return items(ItemType::Snapshots); }
    ItemList savedStateItems() const { return items(ItemType::SavedState); }
    ItemList cacheItems() const { return items(ItemType::Caches); }
    ItemList crashItems() const { return items(ItemType::CrashLogs); }
    ItemList logItems() const { return items(ItemType::RunningLogs); }
    // Files an item into a category and tells the scan delegate; false when
    // the category is unknown or (repeat test asked) the path is already there.
    bool fileItem(ItemType t, const std::shared_ptr<AppItem>& item, bool testRepeat);

    NodeList bindingItems() const;
    FixNodeList bindFixNodes() const;
    // The nodes the record's totals and state follow: the repair nodes once a kind was found.
    QList<std::shared_ptr<ItemNode>> currentNodes() const;

    // Repair kinds found (1 redundant data, 2 unreadable preferences, 4 permissions,
    // 8 saved settings, 16 incompatible), and what the last repair repaired.
    qint64 fixItems() const { return m_fixItems; }
    void setFixItems(qint64 v) { m_fixItems = v; }
    quint64 fixedCount() const { return m_fixedCount; }
    void setFixedCount(quint64 v) { m_fixedCount = v; }
    ItemList preferenceItems() const;
    QStringList unOpenPreferenceItems() const;
    void setUnOpenPreferenceItems(const QStringList& v);
    QStringList fixPermItems() const;
    void setFixPermItems(const QStringList& v);

    AppClearScanProtocol* scanDelegate() const;
    void setScanDelegate(AppClearScanProtocol* v);
    AppClearProtocol* clearDelegate() const;
    void setClearDelegate(AppClearProtocol* v);

    quint64 selectTotalSize() const { return m_selectTotalSize; }
    quint64 removedTotalSize() const { return m_removedTotalSize; }
    quint8 currScanItems() const { return m_currScanItems; }
    quint8 scanTotalItems() const { return m_scanTotalItems; }
    void setScanTotalItems(quint8 v) { m_scanTotalItems = v; }

    // The stop test: the handler's answer when it has one (waits while paused).
    bool getStopState() const;

    // --- tree and totals ---
    NodeList buildItemNodesWithCheckState(CheckState state);
    quint64 totalSize() override;
    quint64 totalCount() override;
    void addUpSelectedCountAndSize() override;
    using AppEntity::setCheckState;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList* refreshNodes) override;
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;
    // 0 when no found item is ticked, 1 when all are, -1 otherwise.
    CheckState getCheckedState() const;
    // Forgets every result; names, delegates and the step count stay.
    void clearAllData();

    // --- scan ---
    void startQueryDetails();
    void queryArchiveItems();
    void queryDerivedDataItems();
    void querySnapshotItems();
    void querySavedStateItems();
    void matchCachesWithAllRulesInPath();
    void matchCrashesWithAllRulesInPath();
    void matchLogItemsWithAllRulesInPath();
    static bool checkRepeatPath(const QString& path, const ItemList& items);

    // --- preferences and repair nodes ---
    void queryPreferences();
    // Gives the user read and write rights to each unopenable preference file;
    // false at the first failure or refusal.
    bool fixPreferences();
    bool removePreferences();
    bool removeSavedState();
    FixNodeList buildFixItemNodesWithCheckState(CheckState state);
    // The folders the preference files are looked for in.
    QStringList preferenceFolders() const;

    // --- removal ---
    void startRemoveDetails();
    // The folders an item of a category must still lie in when it is removed.
    QStringList foundInFolders(ItemType t) const;

    // The category order of the tree and of the removal.
    static const QList<ItemType>& categoryOrder();
    static QString categoryKey(ItemType t);

private:
    void emptyCategory(ItemType t);
    void sendProgress(double progress);
    void sendEntryProgress(quint64 k, quint64 n);
    void sendScanCompleted();
    void removeCategory(ItemType t);
    // Takes removed items out of a category's node and array.
    void prune(ItemType t, const QSet<AppItem*>& removed);
    std::shared_ptr<AppItem> newItem(const QString& path) const;
    // Counts, reports and tests for a stop; false when the query must end.
    bool step(quint64& k, quint64 n, bool stopFirst);

    // The found items, shared with the copies of the record.
    struct ItemArrays {
        mutable std::mutex lock;
        QHash<qint64, ItemList> items; // guarded by lock
        ItemList preferenceItems; // guarded by lock
        QStringList unOpenPreferenceItems; // guarded by lock
    };
    std::shared_ptr<ItemArrays> m_arrays = std::make_shared<ItemArrays>();
    mutable std::mutex m_itemsLock;
    NodeList m_bindingItems; // guarded by m_itemsLock
    FixNodeList m_bindFixNodes; // guarded by m_itemsLock
    QStringList m_fixPermItems; // guarded by m_itemsLock
    AppClearScanProtocol* m_scanDelegate = nullptr; // guarded by m_itemsLock
    AppClearProtocol* m_clearDelegate = nullptr; // guarded by m_itemsLock
    AppOperation* m_appOpera = nullptr;
    QVariantMap m_specialApps;
    std::atomic<bool> m_installed { false };
    std::atomic<quint64> m_selectTotalSize { 0 };
    std::atomic<quint64> m_removedTotalSize { 0 };
    std::atomic<quint8> m_currScanItems { 0 };
    std::atomic<quint8> m_scanTotalItems { 5 };
    std::atomic<qint64> m_fixItems { 0 };
    std::atomic<quint64> m_fixedCount { 0 };
};
