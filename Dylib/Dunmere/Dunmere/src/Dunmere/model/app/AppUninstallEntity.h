#pragma once
#include "Dunmere/model/app/AppEntity.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntityProtocols.h"
#include "Dunmere/model/app/ItemType.h"
#include "Dunmere/model/app/leftover/LeftoverStore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class AppOperation;
class AppUninstallEntity;
namespace UninstallMatch {
struct InstalledApp;
}

using AppItemList = QList<std::shared_ptr<AppItem>>;
// One item array of a record: null until a scan first fills it; a null
// array counts as empty everywhere.
using AppItemArray = std::shared_ptr<AppItemList>;
using AppItemNodeList = QList<std::shared_ptr<AppItemNode>>;
using UninstallEntityList = QList<std::shared_ptr<AppUninstallEntity>>;
using UninstallEntityArray = std::shared_ptr<UninstallEntityList>;

namespace UninstallRecordKind {
enum : int {
    // Apart from the language rows' numbers (1400 on).
    AppUninstallEntity = 1500,
    // The subclass for applications already gone; the executables rule tests it by its exact kind.
    AppLeftEntity = 1501,
};
} // namespace UninstallRecordKind

// One application on its way out: the catalogue's record with the files found
// for it in eleven item arrays by item type, the category tree the screens
// tick, and the scan and removal that fill and empty them. It is the top of
// its own check tree, and the scan delegate of the members of a vendor group.
//
// Item types: 0 executables, 1 saved state, 2 application support,
// 3 preferences, 4 caches, 5 crash logs, 6 login items, 7 running logs,
// 8 libraries, 9 Dock information, 10 other.
//
// Each leftover kind is a row of LeftoverKind (its rule, its folders, its
// place in the removal, whether it can be cleared); the scan and the removal
// read the rows. The record is its own LeftoverStore, handed only to the rule
// frames it makes and to its removal.
//
// Threads: one worker scans or removes a record at a time while the screens
// read it; each executable item is reported from a thread of its own. The
// arrays, the tree and the delegates are guarded, the counters are atomics,
// and no lock is held while another object is called.
class AppUninstallEntity : public AppEntity, public AppScanProtocol, private LeftoverStore {
    Q_OBJECT

public:
    AppUninstallEntity();
    ~AppUninstallEntity() override;

    static std::shared_ptr<AppEntity> create();
    int kind() const override { return UninstallRecordKind::AppUninstallEntity; }
    bool isKindOf(int k) const override
    {
        return k == UninstallRecordKind::AppUninstallEntity || AppEntity::isKindOf(k);
    }
    AppEntityClass entityClass() const override { return &AppUninstallEntity::create; }

    // Item arrays. The list object is shared with whoever reads it; the
    // record changes it in place only on the thread working on the record.
    AppItemArray binariesItems() const { return itemArray(ItemType::Executables); }
    void setBinariesItems(const AppItemArray& v) { setItemArray(ItemType::Executables, v); }
    AppItemArray savedStateItems() const { return itemArray(ItemType::SavedState); }
    void setSavedStateItems(const AppItemArray& v) { setItemArray(ItemType::SavedState, v); }
    AppItemArray appSupportItems() const { return itemArray(ItemType::ApplicationSupport); }
    void setAppSupportItems(const AppItemArray& v) { setItemArray(ItemType::ApplicationSupport, v); }
    AppItemArray preferenceItems() const { return itemArray(ItemType::Preferences); }
    void setPreferenceItems(const AppItemArray& v) { setItemArray(ItemType::Preferences, v); }
    AppItemArray cacheItems() const { return itemArray(ItemType::Caches); }
    void setCacheItems(const AppItemArray& v) { setItemArray(ItemType::Caches, v); }
    AppItemArray crashItems() const { return itemArray(ItemType::CrashLogs); }
    void setCrashItems(const AppItemArray& v) { setItemArray(ItemType::CrashLogs, v); }
    AppItemArray loginItems() const { return itemArray(ItemType::LoginItems); }
    void setLoginItems(const AppItemArray& v) { setItemArray(ItemType::LoginItems, v); }
    AppItemArray logItems() const { return itemArray(ItemType::RunningLogs); }
    void setLogItems(const AppItemArray& v) { setItemArray(ItemType::RunningLogs, v); }
    AppItemArray libraryItems() const { return itemArray(ItemType::Libraries); }
    void setLibraryItems(const AppItemArray& v) { setItemArray(ItemType::Libraries, v); }
    AppItemArray dockItems() const { return itemArray(ItemType::DockInfo); }
    void setDockItems(const AppItemArray& v) { setItemArray(ItemType::DockInfo, v); }
    AppItemArray otherItems() const { return itemArray(ItemType::Other); }
    void setOtherItems(const AppItemArray& v) { setItemArray(ItemType::Other, v); }
    // The array of an item type 0 to 10; null for any other type.
    AppItemArray itemArray(qint64 itemType) const;
    void setItemArray(qint64 itemType, const AppItemArray& items);
    AppItemArray itemArray(ItemType t) const { return itemArray(typeNumber(t)); }
    void setItemArray(ItemType t, const AppItemArray& items) { setItemArray(typeNumber(t), items); }
    // A copy of the items of a type, taken under the lock (empty when null).
    AppItemList itemsOfType(qint64 itemType) const;
    AppItemList itemsOfType(ItemType t) const { return itemsOfType(typeNumber(t)); }

    // The category nodes, one per non-empty array, in tree order.
    AppItemNodeList bindingItems() const;
    void setBindingItems(const AppItemNodeList& v);

    // The shared catalogue and its special filter, taken at creation; not owned.
    AppOperation* appOpera() const { return m_appOpera; }
    // Another catalogue (a private one of a test or a tool), with its special filter.
    void setAppOpera(AppOperation* catalogue);
    QVariantMap specialApps() const { return m_specialApps; }
    // The members of a vendor group record; null for a plain record.
    UninstallEntityArray subAppCache() const;
    void setSubAppCache(const UninstallEntityArray& v);
    quint8 subAppCount() const { return m_subAppCount; }
    void setSubAppCount(quint8 v) { m_subAppCount = v; }
    quint8 currScanSubAppIndex() const { return m_currScanSubAppIndex; }
    void setCurrScanSubAppIndex(quint8 v) { m_currScanSubAppIndex = v; }
    // The receivers of the callbacks; not owned, they must outlive the record's work.
    AppScanProtocol* scanDelegate() const;
    void setScanDelegate(AppScanProtocol* v);
    AppRemoveProtocol* removeDelegate() const;
    void setRemoveDelegate(AppRemoveProtocol* v);
    quint64 selectTotalSize() const { return m_selectTotalSize; }
    void setSelectTotalSize(quint64 v) { m_selectTotalSize = v; }
    quint64 removedTotalSize() const { return m_removedTotalSize; }
    void setRemovedTotalSize(quint64 v) { m_removedTotalSize = v; }
    quint8 scanTotalItems() const { return m_scanTotalItems; }
    void setScanTotalItems(quint8 v) { m_scanTotalItems = v; }
    quint8 currScanItems() const { return m_currScanItems; }
    void setCurrScanItems(quint8 v) { m_currScanItems = v; }

    // --- the record and its tree ---
    // Empties the tree and the ten leftover arrays; the executables stay. With
    // the tree goes its selection: nothing is selected afterwards.
    void emptyData();
    // Ticks every leftover category; asked by name by a ticked executables category.
    Q_INVOKABLE void checkAppDocItems();
    AppItemNodeList buildItemNodesWithCheckState(CheckState state);
    void generateNodeWithSource(const AppItemArray& source, AppItemNodeList& toArray, const QString& nodeName,
        qint64 nodeType, CheckState checkState);
    quint64 totalSize() override;
    quint64 totalCount() override;
    void addUpSelectedCountAndSize() override;
    using AppEntity::setCheckState;
    void setCheckState(CheckState state, bool changeChildState, RefreshList* refreshNodes) override;
    void checkRefreshNodes(RefreshList* refreshNodes) override;
    void notifyCheckStateChanged(CheckState state, RefreshList* refreshNodes) override;
    CheckState selfCheckState() override;
    CheckState getCheckedState() const;
    quint64 appSize() override;
    QString appSizeStr() override;
    quint64 appItemCount() override;
    quint64 appDocSize() override;
    quint64 appDocItemCount() override;
    // Adds the other record's leftovers (not its executables), skipping paths already held.
    void mergeToGroup(const AppUninstallEntity& other);
    // The stop test: the handler's queryStopState when it has one, else false.
    bool getStopState() const;
    // The same test with the handler's protocols looked up once, for a loop that asks it for
    // every entry while the handler stays the same (a cross cast costs more than the test).
    class StopTest {
    public:
        explicit StopTest(const AppUninstallEntity& record);
        bool operator()() const;

    private:
        AppScanProtocol* m_scan = nullptr;
        AppRemoveProtocol* m_remove = nullptr;
    };
    // The category node's title key of an item type ("Application_Cache"); empty for others.
    static QString categoryKey(qint64 itemType);

    // --- scan frame and executables ---
    void startQueryBinaryDetails();
    // The leftover categories 1 to 10 to scan; an empty list means all.
    void startQueryOtherDetails(const QList<qint64>& categories = {});
    void queryBinaryDetails();
    void querySavedStateItems() { scanKind(ItemType::SavedState); }
    std::shared_ptr<AppItem> createBinaryItemByEntity(AppEntity& app) const;
    void calculateBinarySize(const std::shared_ptr<AppItem>& item);
    // The executables are listed unmeasured and sized afterwards (a list that shows its rows
    // before their sizes); their walks are the caller's then.
    void setExecutablesSizedLater(bool later) { m_executablesSizedLater = later; }
    // The leftover stage lists each leftover with its name only, for sizeLeftovers to size
    // after the list is shown (the records of a page that shows rows before their sizes).
    void setLeftoversSizedLater(bool later) { m_leftoversSizedLater = later; }
    // From a leftover stage that left the sizes for later until sizeLeftovers has all of them.
    bool leftoverSizesPending() const { return m_leftoverSizesPending; }
    // Measures every listed item without a size, a few at a time under the caller's walk
    // context, sized(item) after each (a path gone since the listing measures 0, as it did
    // when measured at the listing). False when a stop cut it short: the sizes stay pending.
    bool sizeLeftovers(const std::function<void(const std::shared_ptr<AppItem>&)>& sized = {});
    // Once the sizes are in (GUI thread, or whoever owns the tree): the ticked items, ticked
    // before their sizes were known, count them in the selection.
    void settleLeftoverSizes();
    static bool isApplication(const QString& path);

    // --- leftover rules by folder and name ---
    void matchAppSupportWithAllRulesInPath() { scanKind(ItemType::ApplicationSupport); }
    void matchPreferencesWithAllRulesInPath() { scanKind(ItemType::Preferences); }
    void matchCachesWithAllRulesInPath() { scanKind(ItemType::Caches); }
    void matchLibrariesWithAllRulesInPath() { scanKind(ItemType::Libraries); }
    void matchCrashesWithAllRulesInPath() { scanKind(ItemType::CrashLogs); }
    void matchLogItemsWithAllRulesInPath() { scanKind(ItemType::RunningLogs); }
    static bool checkRepeatPath(const QString& path, const AppItemList& items);

    // --- login items and Dock tiles ---
    void matchLoginItemsWithAllRulesInPath() { scanKind(ItemType::LoginItems); }
    void matchDockItemsWithAllRulesInPath() { scanKind(ItemType::DockInfo); }
    // Unloads and loads again the launchd job of the property list when it runs.
    void restartService(const QString& path);

    // --- ordered removal and clearing ---
    void startRemoveDetails();
    void startClearDetails(const QList<qint64>& itemTypes);
    void removeBinariesItems() { removeKind(ItemType::Executables, false); }
    void removeSavedStateItems() { removeKind(ItemType::SavedState, false); }
    void removeAppliationSupportItems() { removeKind(ItemType::ApplicationSupport, false); }
    void removePreferenceItems() { removeKind(ItemType::Preferences, false); }
    void removeCacheItems() { removeKind(ItemType::Caches, false); }
    void removeCrashItems() { removeKind(ItemType::CrashLogs, false); }
    void removeLoginItems() { removeKind(ItemType::LoginItems, false); }
    void removeLogItems() { removeKind(ItemType::RunningLogs, false); }
    void removeLibraryItems() { removeKind(ItemType::Libraries, false); }
    void removeDockItems() { removeKind(ItemType::DockInfo, false); }
    void removeOtherItems() { removeKind(ItemType::Other, false); }
    void clearSavedStateItems() { removeKind(ItemType::SavedState, true); }
    void clearAppliationSupportItems() { removeKind(ItemType::ApplicationSupport, true); }
    void clearPreferenceItems() { removeKind(ItemType::Preferences, true); }
    void clearCacheItems() { removeKind(ItemType::Caches, true); }
    void clearCrashItems() { removeKind(ItemType::CrashLogs, true); }
    void clearLoginItems() { removeKind(ItemType::LoginItems, true); }
    void clearLogItems() { removeKind(ItemType::RunningLogs, true); }
    void clearLibraryItems() { removeKind(ItemType::Libraries, true); }
    void clearDockItems() { removeKind(ItemType::DockInfo, true); }
    // The folders a found item of a type must still lie in when it is removed.
    QStringList foundInFolders(qint64 itemType) const;
    QStringList foundInFolders(ItemType t) const { return foundInFolders(typeNumber(t)); }

    // --- the group record as its members' scan delegate ---
    bool answers(AppScanProtocol::Op op) const override;
    bool queryStopState() override { return getStopState(); }
    void appScanStart(AppUninstallEntity* record) override;
    void appScaning(AppUninstallEntity* record, double progress) override;
    using AppScanProtocol::appScaning;
    ProgressSink progressSink(AppUninstallEntity* record) override;
    void appScanCompleted(AppUninstallEntity* record) override;
    void appScanItem(qint64 itemType, const std::shared_ptr<AppItem>& item) override;

protected:
    // Runs the rule of a kind's row in a frame of its own; nothing for a kind without one.
    void scanKind(ItemType t);
    // Removes or clears the ticked items of one kind.
    void removeKind(ItemType t, bool clearing);
    static bool validItemType(qint64 t) { return t >= 0 && t < kRecordItemTypeCount; }
    // Callbacks, each sent only when the delegate is set and answers it.
    void sendScanStart();
    void sendScanProgress(double progress);
    void sendScanCompleted();
    bool askScanDetail();
    void reportItem(qint64 itemType, const std::shared_ptr<AppItem>& item);
    void reportItem(ItemType t, const std::shared_ptr<AppItem>& item) { reportItem(typeNumber(t), item); }
    // The "other" items of a vendor group record: what lies in its folder.
    void queryOtherItems();
    // The record as the store of its rules and its removal (see LeftoverStore).
    void emptyItems(qint64 itemType) override;
    bool addLeftover(qint64 itemType, const QString& path, const AppItem& by, const QString& itemName) override;
    bool appendItem(qint64 itemType, const std::shared_ptr<AppItem>& item, bool unique) override;
    void dropItems(qint64 itemType, const AppItemList& gone) override;
    std::shared_ptr<const UninstallMatch::InstalledOthers> installedOthers() override;
    std::function<void(quint64, quint64)> ruleProgress() override;

    AppOperation* m_appOpera = nullptr;
    QVariantMap m_specialApps;
    std::atomic<quint8> m_subAppCount { 0 };
    std::atomic<quint8> m_currScanSubAppIndex { 0 };
    std::atomic<quint64> m_selectTotalSize { 0 };
    std::atomic<quint64> m_removedTotalSize { 0 };
    std::atomic<quint8> m_scanTotalItems { 10 };
    std::atomic<quint8> m_currScanItems { 0 };
    std::atomic<bool> m_executablesSizedLater { false };
    std::atomic<bool> m_leftoversSizedLater { false };
    std::atomic<bool> m_leftoverSizesPending { false };

private:
    // Guards the arrays, the tree, the group members and the remove delegate.
    mutable std::mutex m_itemsLock;
    // Guards the size's text, written by whichever thread keeps the size.
    std::mutex m_sizeTextLock;
    AppItemArray m_items[kRecordItemTypeCount];
    AppItemNodeList m_bindingItems;
    UninstallEntityArray m_subAppCache;
    // Read for every entry a scan looks at, so not behind the lock.
    std::atomic<AppScanProtocol*> m_scanDelegate { nullptr };
    AppRemoveProtocol* m_removeDelegate = nullptr;
    // Kept while a leftover stage runs, so each rule does not list the applications again.
    std::shared_ptr<const UninstallMatch::InstalledOthers> m_installedOthers;
    bool m_keepInstalledOthers = false;
};
