#pragma once
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/AppsDelegate.h"
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Marrowfield/GuardedPointer.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <mutex>

// Drives the uninstalling of a list of applications for a screen: makes an
// uninstall record of each application, gathers its executables, folds the
// products of a vendor into one group record, scans leftovers when the screen
// wants them, removes the ticked applications and leftovers (quitting running
// applications first) or clears leftovers of applications that stay. It is
// the records' stop test, scan delegate and remove delegate, and relays their
// callbacks to its delegate with a progress value over the whole list.
//
// Threads: one worker runs a scan, removal or clearing; the screen pauses,
// resumes and stops it from another thread, and executable items are
// reported from threads of their own, so shared state is locked or atomic.
class UninstallOperation : public BaseOperation, public AppScanProtocol, public AppRemoveProtocol {
public:
    UninstallOperation();
    ~UninstallOperation() override;

    static UninstallOperation& shared();

    // Not owned; a delegate that is a QObject is forgotten when destroyed.
    AppsDelegate* delegate() const;
    void setDelegate(AppsDelegate* delegate);
    // Held weakly: each call holds the delegate until it returns, so one that
    // its owners let go meanwhile is destroyed only after the call.
    void setDelegate(const std::shared_ptr<AppsDelegate>& delegate);
    // A copy of the records of the last scan, in scan order.
    UninstallEntityList uninstallApplist() const;
    void setUninstallApplist(const UninstallEntityList& list);
    // Measures the executables of every listed record on a small pool, so a
    // sort by size that follows reads stored sizes only; sized(record) follows
    // each record whose walks all ended. The walks on every thread of the pool
    // stop with the caller's walk context, not with this operation: the removal
    // page stops this operation for runs of its own.
    using SizedRecord = std::function<void(const std::shared_ptr<AppUninstallEntity>&)>;
    void sizeExecutables(const SizedRecord& sized = {});
    // Listings list the executables unmeasured, for sizeExecutables to size after
    // the list is shown, and the records' leftover stages list theirs unmeasured, for
    // AppUninstallEntity::sizeLeftovers. Set before the listing starts.
    void setSizesLater(bool later) { m_sizesLater = later; }
    qint64 totalCount() const { return m_totalCount; }
    qint64 currIndex() const { return m_currIndex; }
    // Running size per item type ("%ld" of the type) over the last scan.
    QVariantMap dict() const;
    bool authFailed() const { return m_authFailed; }
    void setAuthFailed(bool v) { m_authFailed = v; }

    // Each acts on the driver, and on the shared catalogue only while this
    // driver lists applications through it.
    void reset() override;
    void pause() override;
    void resume() override;
    void stop() override;
    void clearAllData() override;

    // The applications among paths that may be uninstalled; refused ones are reported.
    AppList preCheckValid(const QStringList& paths);
    // The starter calls reset() before it hands the scan of apps, the listing,
    // or the removal to a worker, so a pause or stop asked for once the job has
    // started holds.
    void queryApplications(const AppList& apps);
    void queryUninstallApplications(const QStringList& paths);
    // Frees the catalogue the last listing replaced, once its rows are out:
    // left alone, the next listing frees it first.
    void releaseEarlierCatalogue();
    void removeDetailUninstallApplications();
    void clearDetailUninstallApplications(const QList<qint64>& itemTypes);
    // Sorts the records by a property, as the Finder orders names.
    void sort(const QString& key, bool isAscending);
    static QString itemNameOfItemType(qint64 itemType);
    static bool isApplication(const QString& path);
    void mergeToGroup(AppUninstallEntity& group, AppUninstallEntity& app);

    // AppScanProtocol
    bool answers(AppScanProtocol::Op) const override { return true; }
    bool queryStopState() override;
    void appScanStart(AppUninstallEntity* record) override;
    void appScaning(AppUninstallEntity* record, double progress) override;
    ProgressSink progressSink(AppUninstallEntity* record) override;
    void appScanCompleted(AppUninstallEntity* record) override;
    bool appScanDetail(AppUninstallEntity* record) override;
    void appScaning(AppUninstallEntity* record, const std::shared_ptr<AppItem>& item) override;
    void appScanItem(qint64 itemType, const std::shared_ptr<AppItem>& item) override;
    DataChangeDelegate* dataChangeDelegate() override;

    // AppRemoveProtocol
    bool answers(AppRemoveProtocol::Op) const override { return true; }
    void appRemoveStart(AppUninstallEntity* record) override;
    void appRemoving(
        AppUninstallEntity* record, const std::shared_ptr<AppItem>& item, double progress, bool result) override;
    void appRemoveCompleted(AppUninstallEntity* record) override;
    bool authFailedState() override { return m_authFailed; }
    void setAuthFailedState() override { m_authFailed = true; }
    void appClearStart(AppUninstallEntity* record) override;
    void appCleaning(
        AppUninstallEntity* record, const std::shared_ptr<AppItem>& item, double progress, bool result) override;
    void appCleanCompleted(AppUninstallEntity* record) override;

private:
    // The delegate, held for the caller's call.
    std::shared_ptr<AppsDelegate> heldDelegate() const;
    std::shared_ptr<AppsDelegate> heldDelegateLocked() const; // with m_stateLock held
    // The delegate when it is set and answers op, held for the caller's call.
    std::shared_ptr<AppsDelegate> answering(AppsDelegate::Op op) const;
    bool askScanDetail(AppUninstallEntity& record);
    // The catalogue's listing of the applications at paths, under this driver's pause and stop.
    AppList listThroughCatalogue(const QStringList& paths);
    void reportRefused(const QString& path, const QString& displayName);
    // Starts a run over count applications or records.
    void beginRun(qint64 count);
    // The finished share of the run with the running record at part, within 0 to 1.
    double progress(double part = 0) const;
    // Counts a record as finished once per run, whatever it reports; false when it already was.
    bool finishRecord(const AppUninstallEntity* record);
    // Counts an application of the scan as finished when its record did not report it.
    void settleRecord(const std::shared_ptr<AppUninstallEntity>& record);
    void scan(const AppList& apps, bool appendBeforeMerge, bool justListed);
    void scanRecord(
        const std::shared_ptr<AppUninstallEntity>& record, VendorGroupTable& groups, bool appendBeforeMerge);
    // False when the scan was stopped.
    bool groupByVendor(const std::shared_ptr<AppUninstallEntity>& record, VendorGroupTable& groups,
        bool appendBeforeMerge, bool& isMember);
    qint64 rowOf(const AppUninstallEntity& record) const;
    void appendRecord(const std::shared_ptr<AppUninstallEntity>& record);
    // Quits the running applications of the record's ticked executables; false when stopped.
    bool quitRunningApps(const AppUninstallEntity& record);
    void relayRemove(AppsDelegate::Op op, AppUninstallEntity* record, const std::shared_ptr<AppItem>& item,
        double progress, bool ok);

    mutable std::mutex m_stateLock;
    // A delegate that is a QObject is forgotten when destroyed.
    GuardedPointer<AppsDelegate> m_delegate; // guarded by m_stateLock, as are the fields below
    std::weak_ptr<AppsDelegate> m_sharedDelegate; // set instead of m_delegate
    bool m_delegateIsShared = false;
    // Counts the delegates set, so a progress sink sees a new one without a lock.
    std::atomic<quint64> m_delegateGeneration { 0 };
    UninstallEntityList m_uninstallApplist;
    QVariantMap m_dict;
    QSet<const AppUninstallEntity*> m_finished;
    std::atomic<qint64> m_totalCount { 0 };
    std::atomic<qint64> m_currIndex { 0 };
    std::atomic<bool> m_authFailed { false };
    std::atomic<bool> m_sizesLater { false };
    std::mutex m_catalogueLock;
    bool m_listing = false; // guarded by m_catalogueLock, as are the fields below
    bool m_pausedCatalogue = false;
    bool m_stoppedCatalogue = false;
};
