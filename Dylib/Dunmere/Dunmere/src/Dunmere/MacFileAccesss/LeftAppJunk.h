#pragma once
#include "Dedeziduzi/AppFile.h"
#include "Dunmere/MacFileAccesss/AppsDelegate.h"
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/model/app/AppLeftEntity.h"
#include "Marrowfield/GuardedPointer.h"

#include <QSet>

#include <atomic>
#include <memory>
#include <mutex>

class AppOperation;

// Finds applications that are gone but left files behind, from the local
// server's records and from the identifiers of the user's preference files
// and saved-state folders that no installed application answers, scans each
// with the ordinary leftover rules and removes the ticked leftovers. It is
// its records' scan and remove delegate and relays their reports to its
// delegate with a progress over the whole pass. Runs on the caller's worker.
//
// A server record steers the hunt only after acceptServerRecord: an
// application that is still there is never offered, nor anything of a system
// identifier, and only clean absolute paths are taken.
class LeftAppJunk : public BaseOperation, public AppScanProtocol, public AppRemoveProtocol {
public:
    LeftAppJunk();
    ~LeftAppJunk() override;

    static LeftAppJunk& shared();

    // Not owned; a delegate that is a QObject is forgotten when destroyed.
    AppsDelegate* delegate() const;
    void setDelegate(AppsDelegate* delegate);
    // A copy of the records of the last scan.
    LeftEntityList leftAppList() const;
    void setLeftAppList(const LeftEntityList& list);
    qint64 totalCount() const { return m_totalCount; }
    qint64 currIndex() const { return m_currIndex; }
    // The catalogue of installed applications the records are scanned against
    // (their files are never taken); a listing of the driver's own unless set.
    void setAppOpera(AppOperation* catalogue) { m_appOpera = catalogue; }

    void queryAppLeftItems(const AppFileList& appFiles);
    void removeAppLeftItems();
    std::shared_ptr<AppLeftEntity> queryAppLeft(const AppFile& appFile);
    void removeAppLeft(const std::shared_ptr<AppLeftEntity>& record);
    void clearByPath(const QStringList& paths);
    // The candidates from the preference files and saved-state folders, appended to the list.
    void queryBinariesItems();
    static QString identifierByRemovingLast(const QString& identifier);
    // Whether a server record may steer the hunt; why not in reason.
    static bool acceptServerRecord(const AppFile& file, QString* reason = nullptr);
    // This application's or its maker's: never hunted.
    static bool isOwnIdentifier(const QString& identifier);
    // A well-formed identifier of two or more components.
    static bool isWellFormedIdentifier(const QString& identifier);

    // AppScanProtocol
    bool answers(AppScanProtocol::Op op) const override;
    bool queryStopState() override;
    void appScanStart(AppUninstallEntity* record) override;
    void appScaning(AppUninstallEntity* record, double progress) override;
    ProgressSink progressSink(AppUninstallEntity* record) override;
    void appScaning(AppUninstallEntity* record, const std::shared_ptr<AppItem>& item) override;
    void appScanCompleted(AppUninstallEntity* record) override;
    bool appScanDetail(AppUninstallEntity* record) override;

    // AppRemoveProtocol
    bool answers(AppRemoveProtocol::Op op) const override;
    void appRemoveStart(AppUninstallEntity* record) override;
    void appRemoving(
        AppUninstallEntity* record, const std::shared_ptr<AppItem>& item, double progress, bool result) override;
    void appRemoveCompleted(AppUninstallEntity* record) override;

private:
    std::shared_ptr<AppsDelegate> answering(AppsDelegate::Op op) const;
    std::shared_ptr<AppUninstallEntity> shared(AppUninstallEntity* record) const;
    double progress(double part = 0) const;
    // Scans one record; false when it has no leftovers.
    bool scanRecord(const std::shared_ptr<AppLeftEntity>& record);
    bool isInstalled(const QString& identifier) const;
    // The identifier tests of the candidate search; false to pass it over.
    bool acceptCandidate(const QString& identifier, const LeftEntityList& candidates) const;
    void appendLeft(const std::shared_ptr<AppLeftEntity>& record);
    void notePresent(const LeftEntityList& records);

    mutable std::mutex m_listLock;
    GuardedPointer<AppsDelegate> m_delegate; // guarded by m_listLock, as is the list
    // Counts the delegates set, so a progress sink sees a new one without a lock.
    std::atomic<quint64> m_delegateGeneration { 0 };
    LeftEntityList m_leftAppList;
    QSet<const AppUninstallEntity*> m_finished; // records counted in this pass
    // Items of the records being removed that were on the disk when their removal began.
    QSet<const AppItem*> m_presentAtRemoval;
    AppOperation* catalogue();

    AppOperation* m_appOpera = nullptr;
    std::unique_ptr<AppOperation> m_ownCatalogue; // listed afresh by each full scan
    std::atomic<qint64> m_totalCount { 0 };
    std::atomic<qint64> m_currIndex { 0 };
};
