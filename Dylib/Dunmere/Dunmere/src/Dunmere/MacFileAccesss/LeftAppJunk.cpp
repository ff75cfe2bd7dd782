/*
 * Builds a list of removed applications whose files remain, scans them for leftovers and later
 * removes what stayed ticked. A full scan takes the server's records first and then adds
 * identifiers read from preference and saved-state names, so a server record wins over a local
 * find of the same identifier. A record gets this object as its scan and remove delegate; its
 * reports come back through the protocol methods, which pass them on with m_currIndex and
 * m_totalCount turned into one progress. m_listLock guards the list, the delegate and the two
 * pointer sets, and is released before the delegate is called.
 */
#include "Dunmere/MacFileAccesss/LeftAppJunk.h"
#include "Corvath/util/Locked.h"
#include "Corvath/util/ShownProgress.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/app/AppItem.h"
#include "Platform/Metadata.h"
#include "Platform/Paths.h"
#include "Platform/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace {

using AppsOp = AppsDelegate::Op;

// The leftover categories of a removed application: all but its login items.
const QList<qint64> kLeftoverTypes = { 1, 2, 3, 4, 5, 7, 8, 9, 10 };

// The one stored key read alone: the whole attribute set (owner names, kind,
// every stored key) costs a dozen calls per candidate.
bool isInvisible(const QString& path)
{
    // A file without the attribute counts as visible.
    const QVariant v = Platform::Metadata::value(path, QStringLiteral("kMDItemFSInvisible"));
    return v.isValid() && v.toLongLong() != 0;
}

// An absolute macOS path with nothing to resolve: no "..", ".", doubled or trailing "/".
bool isCleanAbsolute(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return false;
    // The leading "/" is cut off first, or the first part would be empty and refuse every path.
    // "/a//b" splits into "a", "" and "b" and is refused for the empty part; "/" alone leaves one
    // empty part and is refused too.
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    for (const QString& p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    return true;
}

// Something is there, a link counting as itself.
bool isOnDisk(const QString& hostPath)
{
    struct stat st { };
    return !hostPath.isEmpty() && ::lstat(QFile::encodeName(hostPath).constData(), &st) == 0;
}

// What an item stands for is on the disk now. A Dock tile names its target,
// as the Dock wrote it: a macOS path or the path itself.
bool isPresent(const AppUninstallEntity& record, const std::shared_ptr<AppItem>& item)
{
    const QString path = item->path();
    const AppItemList tiles = record.itemsOfType(ItemType::DockInfo);
    // The tile is recognised by being the same object, not by an equal path, so another item with
    // the same path does not get the second lookup through rooted().
    const bool tile = std::any_of(tiles.cbegin(), tiles.cend(), [&](const auto& t) { return t == item; });
    return isOnDisk(path) || (tile && path.startsWith(QLatin1Char('/')) && isOnDisk(Platform::rooted(path)));
}

} // namespace

LeftAppJunk::LeftAppJunk() = default;

AppOperation* LeftAppJunk::catalogue()
{
    // A catalogue that was set wins. Otherwise one is listed on the first call and kept, so scans
    // of single records share it until queryAppLeftItems drops it.
    if (m_appOpera)
        return m_appOpera;
    if (!m_ownCatalogue) {
        m_ownCatalogue = std::make_unique<AppOperation>();
        m_ownCatalogue->getAllAllowUninstallApps({});
    }
    return m_ownCatalogue.get();
}
LeftAppJunk::~LeftAppJunk() = default;

LeftAppJunk& LeftAppJunk::shared()
{
    static LeftAppJunk instance;
    return instance;
}

AppsDelegate* LeftAppJunk::delegate() const
{
    std::lock_guard lock(m_listLock);
    return m_delegate.get();
}

void LeftAppJunk::setDelegate(AppsDelegate* d)
{
    std::lock_guard lock(m_listLock);
    m_delegate.set(d);
    // Raised under the same lock as the pointer is set, so progressSink, which copies both under
    // that lock, holds a generation that belongs to its delegate.
    ++m_delegateGeneration;
}

LeftEntityList LeftAppJunk::leftAppList() const { return Locked::read(m_listLock, m_leftAppList); }

void LeftAppJunk::setLeftAppList(const LeftEntityList& list) { Locked::write(m_listLock, m_leftAppList, list); }

void LeftAppJunk::appendLeft(const std::shared_ptr<AppLeftEntity>& record)
{
    std::lock_guard lock(m_listLock);
    m_leftAppList.append(record);
}

std::shared_ptr<AppsDelegate> LeftAppJunk::answering(AppsOp op) const
{
    // Null means there is no delegate or it does not take this report, so callers test once and
    // skip. The lock is already free again here, which lets a delegate read the list from within
    // its callback.
    AppsDelegate* d = delegate();
    if (!d || !d->answers(op))
        return nullptr;
    // The deleter does nothing: the pointer is shared in form only and does not keep the delegate
    // alive.
    return std::shared_ptr<AppsDelegate>(d, [](AppsDelegate*) {});
}

double LeftAppJunk::progress(double part) const
{
    const double total = double(m_totalCount);
    // Until the number of records is known the progress stays at 0, and nothing is divided by
    // zero.
    if (!(total > 0))
        return 0.0;
    // With 4 records, 1 of them finished and a shown part of 0.5, the result is (1 + 0.5) / 4 =
    // 0.375.
    const double p = shownProgress(part);
    return std::clamp((double(m_currIndex) + p) / total, 0.0, 1.0);
}

std::shared_ptr<AppUninstallEntity> LeftAppJunk::shared(AppUninstallEntity* record) const
{
    return record ? record->self<AppUninstallEntity>() : nullptr;
}

// ---- checks ----

bool LeftAppJunk::isWellFormedIdentifier(const QString& identifier)
{
    // Needs at least two components and no empty one: "com.maker" passes, "maker" and "com..maker"
    // do not.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)+$"));
    return identifier.size() <= 255 && form.match(identifier).hasMatch();
}

bool LeftAppJunk::acceptServerRecord(const AppFile& f, QString* reason)
{
    // Writes the reason when the caller wants one and gives false, so each test below can end in a
    // single return.
    auto refuse = [reason](const char* why) {
        if (reason)
            *reason = QLatin1String(why);
        return false;
    };
    if (!isWellFormedIdentifier(f.appBundleIdentifer))
        return refuse("identifier is not well formed");
    if (f.appBundleIdentifer.startsWith(QLatin1String("com.apple."), Qt::CaseInsensitive))
        return refuse("system identifier");
    if (isOwnIdentifier(f.appBundleIdentifer))
        return refuse("our own identifier");
    // The name steers the rules that match files by name.
    if (f.appName.contains(QLatin1Char('/')) || f.appName == QLatin1String(".") || f.appName == QLatin1String("..")
        || f.appName.contains(QChar(0)) || f.appName.trimmed().size() < 2)
        return refuse("name is no plain name");
    // The three paths may be empty, which passes; a path that is given must be clean, since the
    // tests below and the scan build on it.
    for (const QString* p : { &f.appPath, &f.executablePath, &f.appIconCachePath })
        if (!p->isEmpty() && !isCleanAbsolute(*p))
            return refuse("path is not clean and absolute");
    if (!f.appPath.isEmpty()) {
        if (!f.appPath.endsWith(QLatin1String(".app")))
            return refuse("path is no application bundle");
        if (QFileInfo::exists(Platform::rooted(f.appPath)))
            return refuse("application still there");
    }
    // Asked even when the path test passed or there was no path: the application may have been
    // moved and still answer to its identifier.
    if (!AppOperation::pathForAppWithIdentifier(f.appBundleIdentifer).isEmpty())
        return refuse("application still installed");
    return true;
}

bool LeftAppJunk::isOwnIdentifier(const QString& identifier)
{
    // This application and the maker's other tools keep their settings while they are in use.
    return identifier.compare(Platform::UserDefaults::standard().domain(), Qt::CaseInsensitive) == 0
        || identifier.startsWith(QLatin1String("com.zidezozi."), Qt::CaseInsensitive);
}

bool LeftAppJunk::isInstalled(const QString& identifier) const
{
    QString id = identifier;
    // Drops one component at a time, so that a helper's file counts as belonging to its installed
    // application. "com.maker.app.helper" is looked up whole, then as "com.maker.app"; the next
    // step, "com.maker", has only two components and ends the search with false. A two-component
    // identifier is looked up once, as it stands.
    for (;;) {
        if (!AppOperation::pathForAppWithIdentifier(id).isEmpty())
            return true;
        const QString shorter = identifierByRemovingLast(id);
        if (shorter == id || shorter.split(QLatin1Char('.')).size() < 3)
            return false;
        id = shorter;
    }
}

QString LeftAppJunk::identifierByRemovingLast(const QString& identifier)
{
    const int dot = identifier.lastIndexOf(QLatin1Char('.'));
    // Without a dot the identifier comes back unchanged, which isInstalled takes as its sign to
    // stop.
    return dot < 0 ? identifier : identifier.left(dot);
}

bool LeftAppJunk::acceptCandidate(const QString& identifier, const LeftEntityList& candidates) const
{
    if (isOwnIdentifier(identifier))
        return false;
    // The vendor groups keep their products together; their leftovers are not hunted here.
    QString group = identifier;
    // Cuts the identifier down to its first two components: "com.maker.app.helper" becomes
    // "com.maker".
    while (group.split(QLatin1Char('.')).size() >= 3)
        group = identifierByRemovingLast(group);
    // An identifier that had just two components was not shortened above and gives up its last one
    // here, so "com.maker" is compared as "com".
    if (group == identifier && group.contains(QLatin1Char('.')))
        group = identifierByRemovingLast(group);
    // Only the rules are needed, so the shared instance serves when no catalogue is set; going
    // through catalogue() would list the installed applications first.
    const QVariantMap groups = (m_appOpera ? m_appOpera : &AppOperation::shared())->groupFilter();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        if (group.startsWith(it.key()))
            return false;
    if (isInstalled(identifier))
        return false;
    // Two lists are compared: what this search has found so far, and what is already listed, such
    // as the server's records of the same pass. Either match passes the identifier over.
    if (AppLeftEntity::hasSameBundleIdntifier(identifier, candidates))
        return false;
    if (AppLeftEntity::hasSameBundleIdntifier(identifier, leftAppList()))
        return false;
    return true;
}

// ---- candidates ----

void LeftAppJunk::queryBinariesItems()
{
    const auto stopping = stopScope();
    const QString home = Platform::homeDirectory();
    // Both folders are listed through real folders from the home: reached
    // through a link, another user's names would become candidates.
    const QString preferencesFolder = home + QStringLiteral("/Library/Preferences");
    const QString savedStatesFolder = home + QStringLiteral("/Library/Saved Application State");
    const QList<DescriptorWalk::ListedEntry> preferences = DescriptorWalk::listedEntries(preferencesFolder);
    const QList<DescriptorWalk::ListedEntry> savedStates = DescriptorWalk::listedEntries(savedStatesFolder);
    LeftEntityList candidates;
    for (const DescriptorWalk::ListedEntry& x : preferences) {
        if (!waitWhilePaused())
            break;
        const QFileInfo name(x.name);
        // A link or a folder with a matching name is passed over, as the entry's type must be that
        // of a regular file.
        if (name.suffix().toLower() != QLatin1String("plist") || x.type != S_IFREG)
            continue;
        // Cuts at the last dot only: "com.maker.app.plist" gives "com.maker.app", where baseName()
        // would stop at "com".
        const QString id = name.completeBaseName();
        // The tests on the text come first and the hidden flag last, because that one reads the
        // file's metadata from the disk.
        if (id.contains(QLatin1String("com.apple")) || id.split(QLatin1Char('.')).size() < 2
            || !isWellFormedIdentifier(id) || isInvisible(preferencesFolder + QLatin1Char('/') + x.name))
            continue;
        if (!acceptCandidate(id, candidates))
            continue;
        candidates.append(AppLeftEntity::fromIdentifier(id));
    }
    for (const DescriptorWalk::ListedEntry& x : savedStates) {
        if (!waitWhilePaused())
            break;
        if (x.type != S_IFDIR || !x.name.endsWith(QLatin1String(".savedState")))
            continue;
        if (isInvisible(savedStatesFolder + QLatin1Char('/') + x.name))
            continue;
        QString id = x.name;
        id.remove(QLatin1String(".savedState"));
        if (id.split(QLatin1Char('.')).size() < 2 || !isWellFormedIdentifier(id))
            continue;
        // The list already holds the finds from the preferences, so an application with both a
        // preference file and a saved state is taken once.
        if (!acceptCandidate(id, candidates))
            continue;
        candidates.append(AppLeftEntity::fromIdentifier(id));
    }
    // A rule set without these keys gives an empty list, and then no candidate is ignored. The
    // identifiers are compared whole and with case.
    const QStringList ignored = (m_appOpera ? m_appOpera : &AppOperation::shared())
                                    ->specialFilter()
                                    .value(QStringLiteral("LeftOverElement"))
                                    .toMap()
                                    .value(QStringLiteral("IgnoreLeftOver"))
                                    .toStringList();
    for (const auto& c : candidates)
        if (!ignored.contains(c->appBundleIdentifer()))
            appendLeft(c);
}

// ---- scan ----

bool LeftAppJunk::scanRecord(const std::shared_ptr<AppLeftEntity>& record)
{
    // The catalogue and the delegates are set before the queries start, since the scan uses the
    // catalogue and its reports come back through the delegate.
    record->setAppOpera(catalogue());
    record->setScanDelegate(this);
    record->setRemoveDelegate(this);
    record->startQueryBinaryDetails();
    record->startQueryOtherDetails(kLeftoverTypes);
    // The application is gone: its executables are never offered, whatever
    // turned up since the server's word.
    if (record->binariesItems())
        record->setBinariesItems(nullptr);
    // Only what is there now is offered: a Dock tile of the gone bundle names nothing on the disk.
    for (qint64 type = 0; type < kRecordItemTypeCount; ++type) {
        // A type's list is replaced only if something was dropped from it, and by null when
        // nothing is left. This has to come before the count and the nodes below, or vanished
        // items would be counted and shown.
        const AppItemList items = record->itemsOfType(type);
        AppItemList present;
        for (const auto& item : items)
            if (isPresent(*record, item))
                present.append(item);
        if (present.size() != items.size())
            record->setItemArray(type, present.isEmpty() ? nullptr : std::make_shared<AppItemList>(present));
    }
    // False makes the callers report the record as one without leftovers and keep it off the list.
    if (record->getLeftItemCount() < 1)
        return false;
    // The whole result starts ticked; the screen may untick before the removal.
    record->buildItemNodesWithCheckState(CheckState::On);
    record->setCheckState(CheckState::On, true, nullptr);
    return true;
}

void LeftAppJunk::queryAppLeftItems(const AppFileList& appFiles)
{
    // Held for the whole pass, as in the other long runs of this class.
    const auto stopping = stopScope();
    m_currIndex = 0;
    m_totalCount = 0;
    {
        std::lock_guard lock(m_listLock);
        // The set holds bare addresses. A record of this pass may get the address of one freed
        // since the last pass, and if that were still in the set its end would not be counted.
        m_finished.clear();
    }
    // The installed applications as they are now.
    m_ownCatalogue.reset();
    if (const auto d = answering(AppsOp::AppsScanStart))
        d->appsScanStart();
    // Emptied before the records come in, so the search for duplicates below sees those of this
    // pass alone.
    setLeftAppList({});
    for (const auto& file : appFiles) {
        if (!waitWhilePaused())
            break;
        if (!file || !acceptServerRecord(*file))
            continue;
        // The first of several server records with the same identifier is kept.
        if (AppLeftEntity::hasSameBundleIdntifier(file->appBundleIdentifer, leftAppList()))
            continue;
        appendLeft(AppLeftEntity::fromServerRecord(*file));
    }
    // Runs after the server's records are listed, because acceptCandidate compares its finds with
    // them.
    queryBinariesItems();
    // The loop works on a copy, so the list can be read or changed from a callback while a scan
    // runs.
    const LeftEntityList records = leftAppList();
    // An empty pass is told as such and still goes on to the completed report, so the delegate
    // gets an end for its start.
    if (records.isEmpty()) {
        if (const auto d = answering(AppsOp::AppsJunkScanNoItem))
            d->appsJunkScanNoItem();
    }
    // Set only now that both sources are in; earlier the progress would have been measured against
    // an unfinished total.
    m_totalCount = records.size();
    QSet<const AppLeftEntity*> dropped;
    for (const auto& e : records) {
        if (!waitWhilePaused())
            break;
        if (e->traversed())
            continue;
        e->setCheckState(CheckState::On);
        if (!scanRecord(e)) {
            // Only noted here and taken off the list after the loop. The copy in records keeps the
            // dropped ones alive until then, so their addresses stay unique.
            dropped.insert(e.get());
            if (const auto d = answering(AppsOp::AppsJunkNoLeft))
                d->appsJunkNoLeft(e);
        } else if (const auto d = answering(AppsOp::AppsScanWithItem)) {
            // A null item stands for the record as a whole, against the reports that carry a
            // single find.
            d->appsScan(std::static_pointer_cast<AppUninstallEntity>(e), nullptr);
        }
    }
    {
        std::lock_guard lock(m_listLock);
        // Takes the dropped records out of the present list instead of writing the copy back,
        // which would undo a clearByPath or an append made during the scan.
        m_leftAppList.erase(std::remove_if(m_leftAppList.begin(), m_leftAppList.end(),
                                [&](const auto& e) { return dropped.contains(e.get()); }),
            m_leftAppList.end());
    }
    if (const auto d = answering(AppsOp::AppsScanCompleted))
        d->appsScanCompleted();
}

// Scans a single server record and leaves the rest of the list as it was. Null means refused or
// without leftovers; only the second is told to the delegate. The record is appended after its
// scan, so the list does not show it half done.
std::shared_ptr<AppLeftEntity> LeftAppJunk::queryAppLeft(const AppFile& appFile)
{
    if (!acceptServerRecord(appFile))
        return nullptr;
    auto e = AppLeftEntity::fromServerRecord(appFile);
    e->setAppSize(appFile.appSize);
    if (scanRecord(e)) {
        appendLeft(e);
        return e;
    }
    if (const auto d = answering(AppsOp::AppsJunkNoLeft))
        d->appsJunkNoLeft(e);
    return nullptr;
}

void LeftAppJunk::clearByPath(const QStringList& paths)
{
    // Takes records off the list only; their files stay on the disk.
    std::lock_guard lock(m_listLock);
    m_leftAppList.erase(std::remove_if(m_leftAppList.begin(), m_leftAppList.end(),
                            [&](const auto& e) { return paths.contains(e->leftAppPath()); }),
        m_leftAppList.end());
}

// ---- removal ----

void LeftAppJunk::removeAppLeftItems()
{
    const auto stopping = stopScope();
    m_currIndex = 0;
    {
        std::lock_guard lock(m_listLock);
        m_finished.clear();
    }
    if (const auto d = answering(AppsOp::AppsRemoveStart))
        d->appsRemoveStart();
    LeftEntityList ticked;
    // A partly ticked record is taken as well, since anything but Off counts; what goes from it is
    // decided by the record's own removal.
    for (const auto& e : leftAppList())
        if (e->checkState() != CheckState::Off)
            ticked.append(e);
    m_totalCount = ticked.size();
    // Must run before the first removal: appRemoving measures each result against this snapshot,
    // and an item missing from it is not reported as removed.
    notePresent(ticked);
    for (const auto& e : ticked) {
        if (!waitWhilePaused())
            break;
        // Set again although the scan did so, as a record may have come in through setLeftAppList
        // without being scanned here.
        e->setRemoveDelegate(this);
        e->startRemoveDetails();
        // A record with a leftAppPath that has nothing left is told as cleared; one without that
        // path ends without this report.
        if (!e->leftAppPath().isEmpty() && e->getLeftItemCount() < 1)
            if (const auto d = answering(AppsOp::AppsJunkNoLeft))
                d->appsJunkNoLeft(e);
    }
    if (const auto d = answering(AppsOp::AppsRemoveCompleted))
        d->appsRemoveCompleted();
}

void LeftAppJunk::removeAppLeft(const std::shared_ptr<AppLeftEntity>& record)
{
    // A null record returns before the start report, so the delegate hears neither a start nor an
    // end.
    if (!record)
        return;
    const auto stopping = stopScope();
    m_currIndex = 0;
    if (const auto d = answering(AppsOp::AppsRemoveStart))
        d->appsRemoveStart();
    m_totalCount = 1;
    // The snapshot of an earlier removal is replaced, so it covers the items of this record alone.
    notePresent({ record });
    record->setRemoveDelegate(this);
    record->startRemoveDetails();
    if (!record->leftAppPath().isEmpty() && record->getLeftItemCount() < 1)
        if (const auto d = answering(AppsOp::AppsJunkNoLeft))
            d->appsJunkNoLeft(record);
    if (const auto d = answering(AppsOp::AppsRemoveCompleted))
        d->appsRemoveCompleted();
}

// ---- the records' reports ----

bool LeftAppJunk::answers(AppScanProtocol::Op op) const
{
    using S = AppScanProtocol::Op;
    return op == S::QueryStopState || op == S::AppScanStart || op == S::AppScaningWithProgress
        || op == S::AppScaningWithItem || op == S::AppScanCompleted || op == S::AppScanDetail;
}

bool LeftAppJunk::answers(AppRemoveProtocol::Op op) const
{
    using R = AppRemoveProtocol::Op;
    return op == R::AppRemoveStart || op == R::AppRemoving || op == R::AppRemoveCompleted;
}

// The same test as in the loops above, so a stop ends the scan inside a record as well as the pass
// around it.
bool LeftAppJunk::queryStopState() { return !waitWhilePaused(); }

void LeftAppJunk::appScanStart(AppUninstallEntity* record)
{
    const auto e = shared(record);
    // Two reports through two overloads: the null item announces the record, then the number sets
    // the progress to where this record begins.
    if (const auto d = answering(AppsOp::AppsScanWithItem))
        d->appsScan(e, nullptr);
    if (const auto d = answering(AppsOp::AppsScanWithProgress))
        d->appsScan(e, progress());
}

void LeftAppJunk::appScaning(AppUninstallEntity* record, double p)
{
    if (const auto d = answering(AppsOp::AppsScanWithProgress))
        d->appsScan(shared(record), progress(p));
}

AppScanProtocol::ProgressSink LeftAppJunk::progressSink(AppUninstallEntity* record)
{
    // Looked up once for the loop, so each report reads atomics only; a delegate set
    // meanwhile takes the locked way.
    GuardedPointer<AppsDelegate> guarded;
    quint64 generation = 0;
    {
        std::lock_guard lock(m_listLock);
        guarded = m_delegate;
        generation = m_delegateGeneration;
    }
    // The sink owns a share of the record, so the record lives as long as the sink. It holds this
    // object by bare pointer and must not outlive it.
    return [this, record, guarded, owned = shared(record), generation](double p) {
        if (m_delegateGeneration.load(std::memory_order_acquire) != generation) {
            appScaning(record, p);
            return;
        }
        // The guarded pointer is read anew on each call, since a QObject delegate may have been
        // destroyed without a new one being set, which leaves the generation unchanged.
        if (AppsDelegate* d = guarded.get(); d && d->answers(AppsOp::AppsScanWithProgress))
            d->appsScan(owned, progress(p));
    };
}

void LeftAppJunk::appScaning(AppUninstallEntity* record, const std::shared_ptr<AppItem>& item)
{
    if (const auto d = answering(AppsOp::AppsScanWithItem))
        d->appsScan(shared(record), item);
}

void LeftAppJunk::appScanCompleted(AppUninstallEntity* record)
{
    // A record reports its end after its executables and after its leftovers:
    // it counts once, so the progress never passes 1.
    bool first = false;
    {
        std::lock_guard lock(m_listLock);
        // With two records and two ends from each, counting every end would show 2 / 2 after the
        // first record alone; the set makes that 1 / 2. A null record is not counted.
        if (record && !m_finished.contains(record)) {
            m_finished.insert(record);
            first = true;
        }
    }
    if (first)
        ++m_currIndex;
    if (const auto d = answering(AppsOp::AppsScanWithProgress))
        d->appsScan(shared(record), progress());
}

bool LeftAppJunk::appScanDetail(AppUninstallEntity* record)
{
    const auto d = answering(AppsOp::AppsScanDetail);
    // Without a delegate that takes this question the answer is false.
    return d && d->appsScanDetail(shared(record));
}

void LeftAppJunk::appRemoveStart(AppUninstallEntity* record)
{
    // The null item marks a report about the whole record; its end is told in the same form, with
    // the progress moved on.
    if (const auto d = answering(AppsOp::AppsRemove))
        d->appsRemove(shared(record), nullptr, progress(), true);
}

void LeftAppJunk::notePresent(const LeftEntityList& records)
{
    QSet<const AppItem*> present;
    for (const auto& e : records)
        for (qint64 type = 0; type < kRecordItemTypeCount; ++type)
            for (const auto& item : e->itemsOfType(type))
                if (isPresent(*e, item))
                    present.insert(item.get());
    // The disk is checked before the lock is taken, so other threads do not wait for it, and the
    // finished set then replaces the old one in one step.
    std::lock_guard lock(m_listLock);
    m_presentAtRemoval = std::move(present);
}

void LeftAppJunk::appRemoving(AppUninstallEntity* record, const std::shared_ptr<AppItem>& item, double p, bool result)
{
    // Removed is what was there when the removal began and is gone now.
    bool removed = result;
    // A reported failure stays a failure; only a success is checked. An item that was already gone
    // at the start, or is still there now, turns into false, so it is not shown as removed.
    if (removed && item && record) {
        bool wasThere = false;
        {
            std::lock_guard lock(m_listLock);
            wasThere = m_presentAtRemoval.contains(item.get());
        }
        removed = wasThere && !isPresent(*record, item);
    }
    if (const auto d = answering(AppsOp::AppsRemove))
        d->appsRemove(shared(record), item, progress(p), removed);
}

void LeftAppJunk::appRemoveCompleted(AppUninstallEntity* record)
{
    // Counts each call, without the set used for scans, so this relies on one end for each record.
    // With two ticked records the first end shows 1 / 2 = 0.5.
    ++m_currIndex;
    if (const auto d = answering(AppsOp::AppsRemove))
        d->appsRemove(shared(record), nullptr, progress(), true);
}
