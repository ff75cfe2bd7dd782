#pragma once
#include "Dedeziduzi/AppFile.h"
#include "Dunmere/MacFileAccesss/AppsDelegate.h"
#include "Dunmere/MacFileAccesss/BrokenPreferencesAndLoginItem.h"
#include "Dunmere/MacFileAccesss/ScanRemoveAppJunk.h"
#include "Dunmere/MacFileAccesss/TrashScanRemoveCallBack.h"
#include "RovoRodozoz/Bridge/CommonJunkKindReceiver.h"
#include "RovoRodozoz/Junk/RootJunksManager.h"
#include "RovoRodozoz/PageKit/SystemJunkSocketDelegate.h"

#include <QPointer>
#include <QVariantList>

#include <atomic>
#include <optional>

class AppOperation;
class ItemBase;
class CacheOperation;
class LeftAppJunk;
class LogOperation;
class PreferencesOperation;
class TrashOperation;

namespace RovoRodozoz {

// The manager of the system root (0): thirteen categories under it, each
// driven through its engine operation one after the other, at least one
// second each, with the engine's notices attaching found items, closing
// categories and passing each really removed item on to the coordinator.
//
// Categories by identify: 6 system caches, 1 user caches, 10 iOS photo
// caches, 11 iOS updates, 7 system logs, 3 user logs, 8 broken system
// preferences, 4 broken user preferences, 5 broken login items, 13 leftovers
// of removed applications, 12 development junk, 17 language files, 14 trash.
class SystemJunksManager : public RootJunksManager,
                           public CommonJunkKindReceiver,
                           public BrokenPreferencesAndLoginItem,
                           public TrashScanRemoveCallBack,
                           public ScanRemoveAppJunk,
                           public AppsDelegate,
                           public SystemJunkSocketDelegate {
public:
    using Op = ScanCleanDelegate::Op;
    using ScanManager::answers;
    using SystemJunkSocketDelegate::answers;

    SystemJunksManager();
    ~SystemJunksManager() override;

    ScanNodeList getScanNodes(const std::shared_ptr<ScanNode>& root) override;
    void startScan() override;
    void startClean() override;
    void startOver() override;
    // The engine's result list of a category; empty before the first scan.
    RefreshList getDatasByType(qint64 type) const override;

    // The local server's answer, on the socket client's receive thread: a new
    // list is built and swapped in, so a scan's copy never changes under it.
    void parseAppFile(const std::optional<QStringList>& appFiles) override;
    // Told "sendServerRemovedApp" (an application path) for a removed
    // application that left nothing; not owned.
    QObject* socketDelegate() const;
    void setSocketDelegate(QObject* delegate) override;
    // A copy of the server's last answer; none before the first.
    std::optional<AppFileList> appJunks() const;

    // BrokenPreferencesAndLoginItem
    void brokenUserPreferencesScanCallBack(const std::shared_ptr<AppItem>& item) override;
    void brokenSystemPreferencesScanCallBack(const std::shared_ptr<AppItem>& item) override;
    void brokenLoginItemScanCallBack(const std::shared_ptr<AppItem>& item) override;
    void brokenUserPreferencesRemovedCallBack(const std::shared_ptr<AppItem>& item, bool success) override;
    void brokenSystemPreferencesRemovedCallBack(const std::shared_ptr<AppItem>& item, bool success) override;
    void brokenLoginItemRemovedCallBack(const std::shared_ptr<AppItem>& item, bool success) override;

    // TrashScanRemoveCallBack
    void scanningTrashJunkPreStart() override;
    void scanningTrashJunk(const std::shared_ptr<FileManageEntity>& entry) override;
    void removingTrashJunk(const std::shared_ptr<FileManageEntity>& entry, bool removed) override;

    // ScanRemoveAppJunk
    void developJunkFileCountCallback(const std::shared_ptr<AppDevelopmentJunkEntity>& record) override;
    void languageFileCountCallback(const std::shared_ptr<LanguageEntity>& record) override;
    void developJunkFound(const std::shared_ptr<DevJunkAppInfo>& record) override;
    void languageFound(const std::shared_ptr<LanguageEntity>& record) override;
    void languageAndDevelopJunkScanProgress(double progress) override;
    void languageAndDevelopJunkScanComplete() override;
    void removingLanguageFile(const std::shared_ptr<LanguageEntity>& record, bool removed) override;
    void removingDevelopJunkFile(const std::shared_ptr<AppDevelopmentJunkEntity>& record, bool removed) override;

    // AppsDelegate, from the hunt for leftovers of removed applications
    bool answers(AppsDelegate::Op op) const override;
    void appsScan(const std::shared_ptr<AppUninstallEntity>& record, double progress) override;
    void appsScan(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item) override;
    void appsScanCompleted() override;
    void appsRemove(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item,
        double progress, bool isSuccess) override;
    void appsJunkNoLeft(const std::shared_ptr<AppUninstallEntity>& record) override;

    // How long the leftover scan waits for the server's first answer, in seconds (scaled).
    static constexpr int kAnswerWaits = 3;
    // The one-second waits the last leftover scan made for that answer.
    int answerWaits() const { return m_answerWaits; }

protected:
    QList<BaseOperation*> operations() const override;
    // A cache or log found attaches to its kind's category (a null record closes it); one removed is passed on.
    void scanningKind(Kind kind, const std::shared_ptr<FileEntity>& record) override;
    void removingKind(Kind kind, const std::shared_ptr<FileEntity>& record, bool removed) override;

private:
    void createOperations();
    void buildAppChildNodes(const std::shared_ptr<AppUninstallEntity>& record, CheckState state);
    void scanCategory(const std::shared_ptr<ScanNode>& node);
    void cleanCategory(const std::shared_ptr<ScanNode>& node);
    // Items an earlier category (or root) of this scan already lists leave this one.
    void keepFirstOffers(const std::shared_ptr<ScanNode>& node);
    // The categories that may list what another category holds.
    static bool sharesPaths(qint64 category);
    std::shared_ptr<ScanNode> root() const;
    // The manager's own share of its root, 0 to 1.
    double ownFraction(double part = 0) const;
    void reportProgress(double part = 0);
    // A found item joins its category; the item's parent becomes the category. One an
    // earlier category (or root) holds stays out, unticked.
    void attach(qint64 category, const std::shared_ptr<ItemBase>& item, bool pause);
    // The category's query ended: sorted, ticked, one step.
    void closeCategory(qint64 category, const QString& sortKey);
    // One item really removed: its path, size and count to the coordinator.
    void reportRemoved(const std::shared_ptr<ItemBase>& item, const QString& path, bool removed);
    void removalClosed();
    void scanLeftovers(const std::shared_ptr<ScanNode>& node);
    void cleanLeftovers();
    // The root's state from its categories.
    void settleRootState();

    // Made by the first scan, kept; guarded by m_opLock for the GUI thread's pause and stop.
    std::unique_ptr<AppOperation> m_oApp;
    std::unique_ptr<CacheOperation> m_oCache;
    std::unique_ptr<LogOperation> m_oLog;
    std::unique_ptr<PreferencesOperation> m_oPreferences;
    std::unique_ptr<TrashOperation> m_oTrash;
    std::unique_ptr<LeftAppJunk> m_oLeftAppJunk;
    std::shared_ptr<ScanNode> m_pNode; // guarded by m_nodesLock
    QPointer<QObject> m_socketDelegate; // guarded by m_opLock
    mutable std::mutex m_appJunksLock;
    std::optional<AppFileList> m_appJunks; // guarded by m_appJunksLock
    std::atomic<int> m_answerWaits { 0 };
    // The shared language and development query ran in this scan, or its removal in this clean.
    bool m_sharedQueryDone = false;
    bool m_sharedCleanDone = false;
};

} // namespace RovoRodozoz
