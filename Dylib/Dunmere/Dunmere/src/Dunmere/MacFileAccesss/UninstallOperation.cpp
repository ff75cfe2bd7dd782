/*
 * Turns a list of applications into uninstall records, then removes or clears what is ticked in
 * them, and tells a delegate how the work goes. A scan copies the applications in parallel, then
 * takes the copies one after another: executables first, vendor grouping next, leftovers last. The
 * records call back into this object, which counts the finished ones and turns a record's partial
 * progress into a share of the whole run. m_stateLock guards the record list, the delegate and the
 * finished set; it is released before a notice goes out, because the mutex is not recursive and a
 * delegate may read the list back. m_catalogueLock separately ties pause and stop to the shared
 * catalogue. Removal and clearing work on a snapshot of the list, so a scan or setUninstallApplist
 * has to come first.
 */
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Corvath/util/Locked.h"
#include "Dunmere/model/app/leftover/UninstallRemoval.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/MacFileAccesss/VendorGroup.h"
#include "Dunmere/model/app/leftover/LeftoverListing.h"
#include "Marrowfield/DataChangeDelegate.h"
#include "Marrowfield/FinderOrder.h"

#include "Platform/Bundle.h"
#include "Platform/Dispatch.h"
#include "Platform/Metadata.h"
#include "Platform/WalkContext.h"
#include "Platform/Workspace.h"
#include "Zazediz/Zazediz.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <optional>

using AppsOp = AppsDelegate::Op;

UninstallOperation::UninstallOperation() = default;

UninstallOperation::~UninstallOperation() = default;

UninstallOperation& UninstallOperation::shared()
{
    static UninstallOperation instance;
    return instance;
}

// The owner that heldDelegate() returns ends with this call, so the plain pointer keeps nothing
// alive. Code that calls the delegate goes through answering() instead and keeps the returned
// owner until the call is over.
AppsDelegate* UninstallOperation::delegate() const { return heldDelegate().get(); }

void UninstallOperation::setDelegate(AppsDelegate* delegate)
{
    // The fields change under one lock, so heldDelegateLocked() cannot pair a new pointer with the
    // old m_delegateIsShared. The raised generation tells progress sinks already handed out that
    // their delegate is outdated.
    std::lock_guard lock(m_stateLock);
    m_delegate.set(delegate);
    m_sharedDelegate.reset();
    m_delegateIsShared = false;
    ++m_delegateGeneration;
}

void UninstallOperation::setDelegate(const std::shared_ptr<AppsDelegate>& delegate)
{
    std::lock_guard lock(m_stateLock);
    m_delegate.set(nullptr);
    m_sharedDelegate = delegate;
    // Stays true after the weak pointer expires, so an expired delegate reads as none and the
    // lookup does not fall back to m_delegate.
    m_delegateIsShared = true;
    ++m_delegateGeneration;
}

std::shared_ptr<AppsDelegate> UninstallOperation::heldDelegate() const
{
    std::lock_guard lock(m_stateLock);
    return heldDelegateLocked();
}

std::shared_ptr<AppsDelegate> UninstallOperation::heldDelegateLocked() const
{
    if (m_delegateIsShared)
        return m_sharedDelegate.lock();
    // A delegate set by pointer is not owned: an empty owner keeps nothing alive.
    return std::shared_ptr<AppsDelegate>(std::shared_ptr<AppsDelegate>(), m_delegate.get());
}

std::shared_ptr<AppsDelegate> UninstallOperation::answering(AppsOp op) const
{
    std::shared_ptr<AppsDelegate> d = heldDelegate();
    // The delegate is asked whether it answers op after the lock is released. A null result covers
    // both no delegate and an unanswered op, so callers need a single test.
    return d && d->answers(op) ? d : nullptr;
}

void UninstallOperation::sizeExecutables(const SizedRecord& sized)
{
    // The pool indexes a private snapshot without locking, so a scan or sort that changes the
    // member list meanwhile cannot move entries under it.
    const UninstallEntityList records = uninstallApplist();
    Platform::Dispatch::apply(records.size(), 0, [&](long long k) {
        const auto& record = records.at(k);
        if (!record || Platform::WalkContext::stopRequested())
            return;
        // Called for its measuring; the result is dropped here because the record stores it.
        record->appSize();
        // A walk cut short leaves the record unsized: nothing is handed on.
        if (sized && !Platform::WalkContext::stopRequested())
            sized(record);
    });
}

UninstallEntityList UninstallOperation::uninstallApplist() const
{
    std::lock_guard lock(m_stateLock);
    // Copied entry by entry, so the caller's list has storage of its own. The records in it are
    // still the shared ones, and a change to one shows in both lists.
    return UninstallEntityList(m_uninstallApplist.cbegin(), m_uninstallApplist.cend());
}

void UninstallOperation::setUninstallApplist(const UninstallEntityList& list)
{
    // Declared before the lock, so it is destroyed after the unlock. It then holds the previous
    // list, and records that lose their last owner are destroyed without m_stateLock held.
    UninstallEntityList own(list.cbegin(), list.cend());
    std::lock_guard lock(m_stateLock);
    m_uninstallApplist.swap(own);
}

QVariantMap UninstallOperation::dict() const { return Locked::read(m_stateLock, m_dict); }

// The shared catalogue serves every screen: this driver's pause and stop
// reach its loops only while this driver lists applications through it.
void UninstallOperation::reset() { BaseOperation::reset(); }

void UninstallOperation::pause()
{
    // The driver's own flag is set before m_catalogueLock is taken. A listing about to start
    // therefore either sees the flag under that lock or has already set m_listing, and the pause
    // cannot fall between the two.
    BaseOperation::pause();
    std::lock_guard lock(m_catalogueLock);
    // Two pauses in a row reach the catalogue as one, so the single resume that follows balances
    // them.
    if (m_listing && !m_pausedCatalogue) {
        AppOperation::shared().pause();
        m_pausedCatalogue = true;
    }
}

void UninstallOperation::resume()
{
    BaseOperation::resume();
    std::lock_guard lock(m_catalogueLock);
    if (m_pausedCatalogue) {
        AppOperation::shared().resume();
        m_pausedCatalogue = false;
    }
}

void UninstallOperation::stop()
{
    BaseOperation::stop();
    std::lock_guard lock(m_catalogueLock);
    if (m_listing) {
        AppOperation::shared().stop();
        m_stoppedCatalogue = true;
    }
    // A stop supersedes the pause: listThroughCatalogue() then ends with a reset of the catalogue,
    // not a resume.
    m_pausedCatalogue = false;
}

// The listing itself runs without m_catalogueLock. Held throughout, the lock would make pause()
// and stop() wait for the end of the very listing they are meant to reach.
AppList UninstallOperation::listThroughCatalogue(const QStringList& paths)
{
    {
        // Under the lock that pause and stop take: one given before the listing
        // began is handed on here, one given after reaches the catalogue itself.
        std::lock_guard lock(m_catalogueLock);
        // Leaves before m_listing is set, so there is nothing to undo. The empty list makes scan()
        // report that there is no item.
        if (isStop())
            return {};
        m_listing = true;
        if (isPause()) {
            AppOperation::shared().pause();
            m_pausedCatalogue = true;
        }
    }
    AppList apps = AppOperation::shared().getAllowUninstallAppsForPaths(
        paths, [this](const QString& path, const QString& name, bool) { reportRefused(path, name); });
    std::lock_guard lock(m_catalogueLock);
    m_listing = false;
    // The catalogue serves other screens too: what this driver put on it goes
    // with its listing. Its own flags keep the pause or stop.
    if (m_stoppedCatalogue) {
        AppOperation::shared().reset();
        m_stoppedCatalogue = false;
    } else if (m_pausedCatalogue) {
        AppOperation::shared().resume();
    }
    m_pausedCatalogue = false;
    return apps;
}

void UninstallOperation::clearAllData()
{
    std::lock_guard lock(m_stateLock);
    // Drops the records only; the running sizes in m_dict stay until the next scan and the
    // counters until the next run.
    m_uninstallApplist.clear();
}

QString UninstallOperation::itemNameOfItemType(qint64 itemType)
{
    // The position in the table is the item type, so the order must not change: 0 gives
    // "Executables", 4 "Caches" and 13 "Snapshot". Both -1 and 14 lie outside the 14 names and
    // give "Other".
    static const char* const names[] = { "Executables", "Saved Status", "Application Support", "Preferences", "Caches",
        "Crash Logs", "Log-Ins", "Running Logs", "Other", "Dock Info", "Other", "Archive", "Derived Data", "Snapshot" };
    if (itemType < 0 || itemType >= qint64(std::size(names)))
        return QStringLiteral("Other");
    return QLatin1String(names[itemType]);
}

bool UninstallOperation::isApplication(const QString& path)
{
    // The whole kind text has to match once lowered, so a longer kind that merely contains the
    // word fails, as does a path without that attribute, which yields an empty string.
    return GeneralUtility::dicForMDItem(path, { QStringLiteral("kMDItemKind") })
               .value(QStringLiteral("kMDItemKind"))
               .toString()
               .toLower()
        == QLatin1String("application");
}

void UninstallOperation::sort(const QString& key, bool isAscending)
{
    const UninstallEntityList before = uninstallApplist();
    if (before.isEmpty())
        return;
    // Sorting works on the snapshot outside the lock, since reading a property of each record may
    // be slow and may call into code that needs the lock.
    UninstallEntityList sorted = finderSorted(
        before, [&](const std::shared_ptr<AppUninstallEntity>& record) { return record->valueForKey(key).toString(); },
        isAscending);
    std::lock_guard lock(m_stateLock);
    // A list replaced meanwhile by another run is left as that run made it.
    if (m_uninstallApplist == before)
        m_uninstallApplist.swap(sorted);
}

// --- runs and progress ---

void UninstallOperation::beginRun(qint64 count)
{
    m_totalCount = count;
    m_currIndex = 0;
    std::lock_guard lock(m_stateLock);
    // The set holds addresses, and a removal runs over the same records as the scan before it.
    // Without this clearing they would all pass for finished and the progress would stay at 0.
    m_finished.clear();
}

bool UninstallOperation::finishRecord(const AppUninstallEntity* record)
{
    {
        std::lock_guard lock(m_stateLock);
        // Test and insertion share one lock, so of two threads that finish the same record only
        // one goes on to raise m_currIndex.
        if (m_finished.contains(record))
            return false;
        m_finished.insert(record);
    }
    ++m_currIndex;
    return true;
}

void UninstallOperation::settleRecord(const std::shared_ptr<AppUninstallEntity>& record)
{
    // A record that already reported its completion through appScanCompleted() was counted and
    // announced there, so nothing is sent twice.
    if (!finishRecord(record.get()))
        return;
    if (const auto d = answering(AppsOp::AppsScanWithProgress))
        d->appsScan(record, progress());
}

double UninstallOperation::progress(double part) const
{
    const qint64 total = m_totalCount;
    if (total <= 0)
        return 0.0;
    // With 4 records, 1 finished and the running one at 0.5, this gives 1.5 / 4 = 0.375. The clamp
    // on the result holds it at 1 should more records finish than the run counted.
    const double done = double(m_currIndex) + std::clamp(part, 0.0, 1.0);
    return std::clamp(done / double(total), 0.0, 1.0);
}

// --- scan ---

void UninstallOperation::reportRefused(const QString& path, const QString& displayName)
{
    if (const auto d = answering(AppsOp::AppsScanNotAllowUninstall))
        d->appsScanNotAllowUninstall(path, displayName);
}

// How long a listing took, for the log (never on the console).
static void logInterval(const QElapsedTimer& timer)
{
    // Nanoseconds become seconds with six decimals: 1500000000 is logged as timeInterval:1.500000.
    Zazediz::shared().writeInfoLog(
        QStringLiteral("timeInterval:%1").arg(double(timer.nsecsElapsed()) / 1e9, 0, 'f', 6));
}

AppList UninstallOperation::preCheckValid(const QStringList& paths)
{
    // Clears an earlier stop, which would otherwise make the listing return an empty list at once.
    reset();
    return listThroughCatalogue(paths);
}

void UninstallOperation::queryApplications(const AppList& apps)
{
    const auto stopping = stopScope();
    QElapsedTimer timer;
    timer.start();
    // These applications come from the caller, so the records are made with a plain copy, and a
    // vendor group is merged before the member joins its list.
    scan(apps, false, false);
    logInterval(timer);
}

void UninstallOperation::queryUninstallApplications(const QStringList& paths)
{
    const auto stopping = stopScope();
    QElapsedTimer timer;
    timer.start();
    // The catalogue and the installed applications the rules weigh read each
    // bundle once for this scan; the next scan reads them anew.
    const Platform::Bundle::ReadOnce bundles;
    const AppList apps = listThroughCatalogue(paths);
    scan(apps, true, true);
    logInterval(timer);
}

void UninstallOperation::releaseEarlierCatalogue() { AppOperation::shared().releaseRetired(); }

bool UninstallOperation::askScanDetail(AppUninstallEntity& record)
{
    const auto d = answering(AppsOp::AppsScanDetail);
    // Without a delegate that answers, the result is false and the leftover scan is skipped.
    return d && d->appsScanDetail(record.self<AppUninstallEntity>());
}

qint64 UninstallOperation::rowOf(const AppUninstallEntity& record) const
{
    std::lock_guard lock(m_stateLock);
    for (qsizetype i = 0; i < m_uninstallApplist.size(); ++i) {
        if (m_uninstallApplist.at(i).get() == &record)
            return i;
    }
    // A record not yet listed gets the row it will take when appended. groupByVendor() merges a
    // new group before it appends it: with 5 rows listed, a notice from that merge carries row 5,
    // and the group then lands at index 5.
    return m_uninstallApplist.size();
}

void UninstallOperation::appendRecord(const std::shared_ptr<AppUninstallEntity>& record)
{
    std::lock_guard lock(m_stateLock);
    m_uninstallApplist.append(record);
}

void UninstallOperation::scan(const AppList& apps, bool appendBeforeMerge, bool justListed)
{
    // Returns before anything is cleared, so an empty request leaves the previous records in place
    // and sends neither the start nor the completed notice.
    if (apps.isEmpty()) {
        if (const auto d = answering(AppsOp::AppsScanNoItem))
            d->appsScanNoItem();
        return;
    }
    if (const auto d = answering(AppsOp::AppsScanStart))
        d->appsScanStart();
    {
        std::lock_guard lock(m_stateLock);
        m_uninstallApplist.clear();
        m_dict.clear();
    }
    beginRun(apps.size());
    // One reading of the Library for every record of this run.
    const LeftoverListing::Scope listing;

    // Records are copied many at a time; the run keeps the listing's order and
    // ends before the first application a stop left uncopied.
    std::vector<std::shared_ptr<AppUninstallEntity>> copies(size_t(apps.size()));
    // Bytes rather than a vector of bool, whose packed bits would make writes to neighbouring
    // entries from different threads collide. Each k writes to its own slot, so no lock is needed.
    std::vector<char> uncopied(size_t(apps.size()), 0);
    // Set before the copies, which only read the originals: a list may name one twice.
    for (const auto& app : apps) {
        if (app)
            app->setMCopyClass(&AppUninstallEntity::create);
    }
    QThread* const caller = QThread::currentThread();
    Platform::Dispatch::apply(apps.size(), 0, [&](long long k) {
        const auto& app = apps.at(k);
        if (isStop()) {
            uncopied[size_t(k)] = 1;
            return;
        }
        if (!app)
            return;
        // Records listed a moment ago keep what their listing read of each bundle.
        auto record = std::dynamic_pointer_cast<AppUninstallEntity>(justListed ? app->copyAsRead() : app->copy());
        // The cast fails for a copy of another class. Its slot stays null and is passed over,
        // unlike an uncopied slot, which ends the list.
        if (!record)
            return;
        // Qt lets an object be moved only from the thread it currently belongs to, so this happens
        // here on the pool thread that made the copy and not after the parallel part.
        record->moveToThread(caller); // as if made here
        record->setHandler(this);
        record->setScanDelegate(this);
        record->setRemoveDelegate(this);
        record->setCheckState(CheckState::Off);
        // Must start false, or the loop below would count the record without scanning it.
        record->setTraversed(false);
        record->setExecutablesSizedLater(m_sizesLater);
        record->setLeftoversSizedLater(m_sizesLater);
        copies[size_t(k)] = std::move(record);
    });
    // For slots A, null, C, uncopied, E the run gets A and C: the null is skipped, and E is left
    // out although it was copied, so the list stays an unbroken start of the request.
    UninstallEntityList records;
    for (size_t k = 0; k < copies.size() && !uncopied[k]; ++k) {
        if (copies[k])
            records.append(copies[k]);
    }

    // Lives for one scan, so groups of an earlier scan receive no new members.
    VendorGroupTable groups;
    for (const auto& record : std::as_const(records)) {
        if (!waitWhilePaused())
            break;
        if (!record->traversed())
            scanRecord(record, groups, appendBeforeMerge);
        // Every application counts once, also a member whose scan stopped
        // short of its completion and one another record had taken.
        settleRecord(record);
        if (isStop())
            break;
    }
    // Sent after a stop as well, so a delegate told of the start can rely on hearing the end.
    if (const auto d = answering(AppsOp::AppsScanCompleted))
        d->appsScanCompleted();
}

void UninstallOperation::scanRecord(
    const std::shared_ptr<AppUninstallEntity>& record, VendorGroupTable& groups, bool appendBeforeMerge)
{
    // Has to come first: grouping looks at the executables this call gathers.
    record->startQueryBinaryDetails();
    bool isMember = false;
    // A stopped record is not listed, and a member is shown through its group instead of on a row
    // of its own.
    if (!groupByVendor(record, groups, appendBeforeMerge, isMember) || isMember)
        return;
    if (askScanDetail(*record))
        record->startQueryOtherDetails();
    // Appended after the leftover stage and before the notice, so the row reported below is the
    // record's real place in the list.
    appendRecord(record);
    if (const auto d = answering(AppsOp::AppScanCompletedOfRow))
        d->appScanCompleted(record, rowOf(*record));
}

// Tests the identifier against each entry of the filter, whose key names the group in the table
// and whose value is the group's name. The loop does not end at a match, so an identifier that
// belongs to two entries joins both groups. A true result says the scan may go on; whether the
// record was taken is told by isMember alone.
bool UninstallOperation::groupByVendor(
    const std::shared_ptr<AppUninstallEntity>& record, VendorGroupTable& groups, bool appendBeforeMerge, bool& isMember)
{
    const QVariantMap filter = AppOperation::shared().groupFilter();
    const QString identifier = record->appBundleIdentifer();
    for (auto it = filter.cbegin(); it != filter.cend(); ++it) {
        if (!waitWhilePaused())
            return false;
        if (VendorGroup::isNeverGrouped(identifier))
            return true;
        const QString groupName = it.value().toString();
        if (!VendorGroup::belongsTo(identifier, it.key(), groupName))
            continue;
        // Set before the test for executables, so that scanRecord() does not list a vendor
        // application without executables on a row of its own.
        isMember = true;
        // A vendor application without executables is shown nowhere.
        if (record->itemsOfType(ItemType::Executables).isEmpty())
            continue;
        std::shared_ptr<AppUninstallEntity> group = groups.value(it.key());
        if (group) {
            // The merge is handed a callback that announces the group's row. With
            // appendBeforeMerge, a delegate that hears it finds the new member already in the
            // group.
            if (appendBeforeMerge)
                VendorGroup::addMember(*group, record);
            mergeToGroup(*group, *record);
            if (!appendBeforeMerge)
                VendorGroup::addMember(*group, record);
            continue;
        }
        group = VendorGroup::makeGroup(it.key(), groupName, this);
        groups.insert(it.key(), group);
        // The record that opens the group becomes its first member here; later ones are added by
        // addMember() in the branch above.
        group->setSubAppCache(std::make_shared<UninstallEntityList>(UninstallEntityList { record }));
        mergeToGroup(*group, *record);
        if (askScanDetail(*record))
            record->startQueryOtherDetails();
        appendRecord(group);
    }
    return true;
}

void UninstallOperation::mergeToGroup(AppUninstallEntity& group, AppUninstallEntity& app)
{
    // The row is looked up when the notice is sent, not when the merge begins, because the list
    // may have grown or been sorted in between.
    VendorGroup::merge(group, app, [this, &group] {
        if (const auto d = answering(AppsOp::AppScanCompletedOfRow))
            d->appScanCompleted(group.self<AppUninstallEntity>(), rowOf(group));
    });
}

// --- the records' scan callbacks ---

bool UninstallOperation::queryStopState() { return !waitWhilePaused(); }

void UninstallOperation::appScanStart(AppUninstallEntity* record)
{
    const auto shared = record ? record->self<AppUninstallEntity>() : nullptr;
    // The typed empty pointer selects the overload that takes an item; the one below takes a
    // number.
    if (const auto d = answering(AppsOp::AppsScanWithItem))
        d->appsScan(shared, std::shared_ptr<AppItem>());
    if (const auto d = answering(AppsOp::AppsScanWithProgress))
        d->appsScan(shared, progress());
}

void UninstallOperation::appScaning(AppUninstallEntity* record, double part)
{
    // A loop's reports come through progressSink; this one looks everything up each time.
    std::shared_ptr<AppsDelegate> d;
    // Delegate and finished state are read under one lock, so both belong to the same moment.
    bool finished = false;
    {
        std::lock_guard lock(m_stateLock);
        d = heldDelegateLocked();
        finished = m_finished.contains(record);
    }
    if (!d || !d->answers(AppsOp::AppsScanWithProgress))
        return;
    std::shared_ptr<AppUninstallEntity> owned;
    // Going through the weak pointer yields null for a record that no shared pointer owns, where
    // asking for a shared pointer directly would throw.
    if (record)
        owned = std::static_pointer_cast<AppUninstallEntity>(record->weak_from_this().lock());
    // A finished record already counts as a whole one. With 4 records and 1 finished, a late
    // report of 1.0 from it would otherwise show 2 / 4 instead of 1 / 4.
    d->appsScan(owned, progress(finished ? 0 : part));
}

// The returned sink keeps the record, and a shared delegate, alive for as long as it exists. It
// also keeps the finished state it read here, so it belongs to one loop and should be dropped
// before the record completes; used later, its part would be added on top of the whole record.
AppScanProtocol::ProgressSink UninstallOperation::progressSink(AppUninstallEntity* record)
{
    // The delegate, the record and whether it is finished are looked up once for the loop,
    // so each report reads atomics only; a delegate set meanwhile takes the locked way.
    std::shared_ptr<AppsDelegate> held;
    GuardedPointer<AppsDelegate> guarded;
    bool finished = false;
    quint64 generation = 0;
    {
        std::lock_guard lock(m_stateLock);
        if (m_delegateIsShared)
            held = m_sharedDelegate.lock();
        else
            guarded = m_delegate;
        finished = m_finished.contains(record);
        generation = m_delegateGeneration;
    }
    std::shared_ptr<AppUninstallEntity> owned;
    if (record)
        owned = std::static_pointer_cast<AppUninstallEntity>(record->weak_from_this().lock());
    return [this, record, held, guarded, owned, finished, generation](double part) {
        // A sink made at generation 3 sees 4 after the next setDelegate() and from then on reports
        // through appScaning(), which looks up the current delegate.
        if (m_delegateGeneration.load(std::memory_order_acquire) != generation) {
            appScaning(record, part);
            return;
        }
        // One set by pointer that is a QObject is forgotten when destroyed.
        AppsDelegate* d = held ? held.get() : guarded.get();
        if (d && d->answers(AppsOp::AppsScanWithProgress))
            d->appsScan(owned, progress(finished ? 0 : part));
    };
}

void UninstallOperation::appScanCompleted(AppUninstallEntity* record)
{
    // Counted before the notice, so the value includes this record: when the second of 4
    // completes, the delegate gets 0.5.
    finishRecord(record);
    if (const auto d = answering(AppsOp::AppsScanWithProgress))
        d->appsScan(record ? record->self<AppUninstallEntity>() : nullptr, progress());
}

bool UninstallOperation::appScanDetail(AppUninstallEntity* record) { return record && askScanDetail(*record); }

void UninstallOperation::appScaning(AppUninstallEntity* record, const std::shared_ptr<AppItem>& item)
{
    if (const auto d = answering(AppsOp::AppsScanWithItem))
        d->appsScan(record ? record->self<AppUninstallEntity>() : nullptr, item);
}

void UninstallOperation::appScanItem(qint64 itemType, const std::shared_ptr<AppItem>& item)
{
    const auto d = answering(AppsOp::AppsScanItem);
    if (!d || !item)
        return;
    const QString key = QString::number(itemType);
    // Measured before the lock: the size of a folder may take a while.
    const quint64 size = item->totalSize();
    quint64 running = 0;
    {
        std::lock_guard lock(m_stateLock);
        // Reading and writing the sum under one lock keeps two threads from losing a size: with
        // 100 stored, items of 50 and 30 end at 180 in either order. The notices go out after the
        // unlock, so a smaller sum may arrive after a larger one.
        running = m_dict.value(key).toULongLong() + size;
        m_dict.insert(key, QVariant::fromValue(running));
    }
    d->appsScanItem({ { QStringLiteral("key"), QVariant::fromValue(itemType) },
        { QStringLiteral("name"), itemNameOfItemType(itemType) },
        { QStringLiteral("size"), QVariant::fromValue(running) } });
}

// Null when there is no delegate or when it does not also implement DataChangeDelegate. As with
// delegate(), the pointer keeps nothing alive.
DataChangeDelegate* UninstallOperation::dataChangeDelegate() { return dynamic_cast<DataChangeDelegate*>(delegate()); }

// --- removal and clearing ---

void UninstallOperation::relayRemove(
    AppsOp op, AppUninstallEntity* record, const std::shared_ptr<AppItem>& item, double part, bool ok)
{
    const auto d = answering(op);
    if (!d)
        return;
    bool finished = false;
    {
        std::lock_guard lock(m_stateLock);
        finished = m_finished.contains(record);
    }
    const auto shared = record ? record->self<AppUninstallEntity>() : nullptr;
    // The same rule as in appScaning(): a finished record adds no part of its own.
    const double value = progress(finished ? 0 : part);
    if (op == AppsOp::AppsRemove)
        d->appsRemove(shared, item, value, ok);
    else
        d->appsClear(shared, item, value, ok);
}

void UninstallOperation::appRemoveStart(AppUninstallEntity* record)
{
    relayRemove(AppsOp::AppsRemove, record, {}, 0, true);
}

void UninstallOperation::appRemoving(
    AppUninstallEntity* record, const std::shared_ptr<AppItem>& item, double part, bool result)
{
    relayRemove(AppsOp::AppsRemove, record, item, part, result);
}

void UninstallOperation::appRemoveCompleted(AppUninstallEntity* record)
{
    // The record is counted first, so the closing notice, sent with part 0, already carries its
    // full share.
    finishRecord(record);
    relayRemove(AppsOp::AppsRemove, record, {}, 0, true);
}

void UninstallOperation::appClearStart(AppUninstallEntity* record)
{
    relayRemove(AppsOp::AppsClear, record, {}, 0, true);
}

void UninstallOperation::appCleaning(
    AppUninstallEntity* record, const std::shared_ptr<AppItem>& item, double part, bool result)
{
    relayRemove(AppsOp::AppsClear, record, item, part, result);
}

void UninstallOperation::appCleanCompleted(AppUninstallEntity* record)
{
    finishRecord(record);
    relayRemove(AppsOp::AppsClear, record, {}, 0, true);
}

// An executable is quit when it is to be removed: its row is ticked, or,
// without a tree, the item itself.
static bool isTicked(const AppItem& item)
{
    const std::shared_ptr<Base> row = item.parent();
    // Only a full tick counts; a partly ticked row does not get its application quit.
    return row ? row->checkState() == CheckState::On : item.checkState() == CheckState::On;
}

// Brings paths to one spelling for comparison, so "/A/B.app/" equals "/A/B.app". Only the text is
// changed: symbolic links are not resolved.
static QString cleaned(const QString& path) { return path.isEmpty() ? path : QDir::cleanPath(path); }

bool UninstallOperation::quitRunningApps(const AppUninstallEntity& record)
{
    // Filled at the first ticked executable and reused for the rest, so a record with none ticked
    // never asks for the process list.
    std::optional<QList<Platform::Workspace::RunningApplication>> running;
    for (const auto& item : record.itemsOfType(ItemType::Executables)) {
        if (!waitWhilePaused() || m_authFailed)
            return false;
        const QString executable = cleaned(item->executablePath());
        if (!isTicked(*item) || executable.isEmpty())
            continue;
        if (!running)
            running = Platform::Workspace::runningApplications();
        // Only the processes of this very bundle: another application that
        // merely shares the name keeps running.
        const QString bundle = cleaned(item->path());
        for (const auto& app : std::as_const(*running)) {
            // The bundle is compared only when the item has a path. Otherwise an empty bundle path
            // would equal that of a process without a bundle and end an unrelated program.
            if (cleaned(app.executablePath) == executable || (!bundle.isEmpty() && cleaned(app.bundlePath) == bundle))
                Platform::Workspace::forceTerminate(app);
        }
    }
    return true;
}

// The application's own bundle is among the ticked executables.
static bool bundleChosen(const AppUninstallEntity& record)
{
    const QString path = record.appPath();
    if (path.isEmpty())
        return false;
    const AppItemList items = record.itemsOfType(ItemType::Executables);
    // The paths are compared as stored, without cleaning, and the item's own tick decides, not
    // that of its row.
    return std::any_of(items.cbegin(), items.cend(),
        [&](const auto& item) { return item->path() == path && item->checkState() == CheckState::On; });
}

static bool hasVisibleEntry(const QString& folder)
{
    const QDir dir(folder);
    // Hidden entries are listed too, because Platform::Metadata decides what is hidden, not the
    // name filter of QDir. A folder that is missing or holds only hidden entries gives false.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(names.cbegin(), names.cend(),
        [&](const QString& name) { return !Platform::Metadata::isHidden(dir.filePath(name)); });
}

void UninstallOperation::removeDetailUninstallApplications()
{
    // A failure left from an earlier run would end this one before its first record.
    m_authFailed = false;
    const auto stopping = stopScope();
    const UninstallEntityList records = uninstallApplist();
    beginRun(records.size());
    if (const auto d = answering(AppsOp::AppsRemoveStart))
        d->appsRemoveStart();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const auto& record = records.at(i);
        // The tests run in this order so that nothing is quit after a stop or a failed
        // authorisation. If the run ends at i = 2 of 5, records 2, 3 and 4 are kept, while 0 and 1
        // have already been handled.
        if (!waitWhilePaused() || m_authFailed
            || (record->checkState() != CheckState::Off && !quitRunningApps(*record))) {
            // The applications the removal ended before stay whole, and say so.
            for (qsizetype rest = i; rest < records.size(); ++rest)
                UninstallRemoval::keepTicked(*records.at(rest));
            break;
        }
        // Read before the removal, which may change the record's items and their ticks.
        const bool chosen = bundleChosen(*record);
        record->startRemoveDetails();
        // A bundle folder the removal left empty goes too, only when the bundle was chosen.
        const QString path = record->appPath();
        // Made after the removal, so it describes what is left on disk. The test for a link below
        // is needed because isDir() follows links and would accept one that points to a folder.
        const QFileInfo info(path);
        // Like every removal, it must still lie where the bundle was found.
        if (chosen && info.isDir() && !info.isSymLink() && !hasVisibleEntry(path))
            ScanGuard::removeUnder(path, record->foundInFolders(ItemType::Executables));
    }
    if (const auto d = answering(AppsOp::AppsRemoveCompleted))
        d->appsRemoveCompleted();
}

void UninstallOperation::clearDetailUninstallApplications(const QList<qint64>& itemTypes)
{
    m_authFailed = false;
    const auto stopping = stopScope();
    const UninstallEntityList records = uninstallApplist();
    beginRun(records.size());
    if (const auto d = answering(AppsOp::AppsClearStart))
        d->appsClearStart();
    // A failed item is reported and the clearing goes on with the rest.
    for (const auto& record : records) {
        // A stop takes effect between records; those not reached stay as they are. No application
        // is quit here, since clearing leaves the applications in place.
        if (!waitWhilePaused())
            break;
        record->startClearDetails(itemTypes);
    }
    if (const auto d = answering(AppsOp::AppsClearCompleted))
        d->appsClearCompleted();
}
