/*
 * Scans and cleans the browsing data of one browser, category by category. queryCaches fills each
 * category's node with file records, with rows read from working copies of the browser's
 * databases, or with a bare count whose rows are made on demand. removeCaches first deletes ticked
 * files and edits the copies, then puts the changed copies back over the browser's files, and last
 * settles each record by what really happened. These phases share m_outcomes, m_counted and
 * m_sideFiles, emptied before and after the work. A removal needs an earlier scan, something
 * ticked and a browser that is not running.
 */
#include "Dunmere/model/app/InternetAppEntity.h"
#include "Dunmere/model/app/TickedKeys.h"

#include "Corvath/mac_file/file_list.h"
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/MacFileAccesss/KeptRecords.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/ItemSize.h"
#include "Marrowfield/TextCall.h"
#include "Tessaly/TessalyDatabase.h"
#include "Tessaly/TessalyResultSet.h"

#include "Platform/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstring>

// The scanner callbacks are plain functions with no pointer to an entity, so scanFiles leaves the
// scanning one here during its call. Being thread-local, it keeps scans on different threads
// apart.
thread_local InternetAppEntity* handleEntity = nullptr;

namespace {

struct BrowserRow {
    const char* bundleIdentifier;
    const char* folder;
    const char* name;
};
// rowOf uses the browser type as the index, so the order of the rows is fixed: type 2 must find
// Firefox's row in the third place.
constexpr BrowserRow kBrowsers[] = {
    { "com.apple.Safari", "Safari", "Safari" },
    { "com.google.Chrome", "Chrome", "Chrome" },
    { "org.mozilla.firefox", "Firefox", "Firefox" },
    { "com.operasoftware.Opera", "Opera", "Opera" },
};

// Any type but 1 to 3 takes Safari's row.
const BrowserRow& rowOf(qint64 type) { return kBrowsers[(type >= 1 && type <= 3) ? type : 0]; }

} // namespace

InternetAppEntity::InternetAppEntity() = default;
InternetAppEntity::~InternetAppEntity()
{
    if (handleEntity == this)
        handleEntity = nullptr;
}

QString InternetAppEntity::bundleIdentifierOf(qint64 t) { return QLatin1String(rowOf(t).bundleIdentifier); }
QString InternetAppEntity::browserNameOf(qint64 t) { return QLatin1String(rowOf(t).name); }
QString InternetAppEntity::workingFolderNameOf(qint64 t) { return QLatin1String(rowOf(t).folder); }

QList<InternetAppEntity::Category> InternetAppEntity::categoriesOf(qint64 type)
{
    // The nodes reset by a scan, emptied by a change of browser and searched for ticks are the
    // ones listed here. A new category has to be added here as well as to the scan itself.
    switch (type) {
    case Chrome:
    case Opera:
        return { Cache, History, Cookies, Download, Sessions, FormValues, SavedPasswords };
    case Firefox:
        return { Cache, History, Cookies, Download, Sessions, FormValues, SavedPasswords, SitePreferences };
    default:
        return { Cache, History, Cookies, Download, FormValues, SavedPasswords };
    }
}

void InternetAppEntity::setBrowserType(qint64 type)
{
    // Stored before the setup, which picks the categories to empty from m_browserType and not from
    // its argument.
    m_browserType = type;
    setupWithBrowserType(type);
}

void InternetAppEntity::setupWithBrowserType(qint64 type)
{
    setAppBundleIdentifer(bundleIdentifierOf(type));
    m_isExist = !AppOperation::pathForAppWithIdentifier(appBundleIdentifer()).isEmpty();
    // Without an installed app for the identifier, the nodes keep what they held.
    if (!m_isExist)
        return;
    for (Category c : categoriesOf(m_browserType)) {
        if (auto n = node(c)) {
            // A listing can be a count with its rows still unmade or a set of finished records, so
            // both forms are dropped.
            n->setUnmadeRows(0, {});
            n->setChilds({});
        }
    }
}

std::shared_ptr<InterJunkNode> InternetAppEntity::node(Category c) const
{
    // The lock guards the slot only. The returned shared pointer keeps the node alive after the
    // lock is gone, even if setNode replaces it meanwhile.
    std::lock_guard lock(m_nodeLock);
    return m_nodes[size_t(c)];
}

void InternetAppEntity::setNode(Category c, const std::shared_ptr<InterJunkNode>& n)
{
    std::lock_guard lock(m_nodeLock);
    m_nodes[size_t(c)] = n;
}

bool InternetAppEntity::getStopState()
{
    // True once the handler's waitWhilePaused answers false; without a handler nothing can stop
    // the work. The loops ask this between items, so an item already begun is finished first.
    BaseOperation* op = handler();
    return op ? !op->waitWhilePaused() : false;
}

bool InternetAppEntity::isBrowserRunning() const
{
    // The browser's own bundle, as the registry knows it: a process counts when
    // its executable lies inside it, whatever other copy shares its identifier.
    const QString found = AppOperation::pathForAppWithIdentifier(appBundleIdentifer());
    if (found.isEmpty())
        return false;
    // Both sides are compared as canonical paths, so a bundle reached through a symbolic link
    // still matches. canonicalFilePath is empty for a path that does not exist, and then the path
    // as found is used.
    const QString bundle = QDir::cleanPath(
        QFileInfo(found).canonicalFilePath().isEmpty() ? found : QFileInfo(found).canonicalFilePath());
    for (const auto& app : Platform::Workspace::runningApplications()) {
        const QString running = QFileInfo(app.bundlePath).canonicalFilePath();
        // A running app whose bundle path does not resolve gives an empty string and is passed
        // over.
        if (!running.isEmpty() && running == bundle)
            return true;
    }
    return false;
}

namespace {

// A category's children are records of the file family; the kind tag says so without a cross cast.
FileEntity* tickedRecord(const std::shared_ptr<Base>& child)
{
    // The kind test must come before the cast, which checks nothing itself. A child in the Mixed
    // state does not count as ticked.
    if (!child || !child->isKindOf(ScanRecordKind::FileEntity) || child->checkState() != CheckState::On)
        return nullptr;
    return static_cast<FileEntity*>(child.get());
}

} // namespace

bool InternetAppEntity::hasTickedRecords() const
{
    // The first ticked record answers: no list of them is made.
    for (Category c : categoriesOf(m_browserType)) {
        const auto n = node(c);
        if (!n)
            continue;
        // Unmade rows have no records to look at, so the node's own tick speaks for all of them.
        if (n->unmadeRows() > 0 && n->checkState() == CheckState::On)
            return true;
        const RefreshList children = n->childs();
        if (std::any_of(children.cbegin(), children.cend(),
                [](const std::shared_ptr<Base>& child) { return tickedRecord(child) != nullptr; }))
            return true;
    }
    return false;
}

void InternetAppEntity::clearAllData()
{
    // The list is fixed rather than taken from categoriesOf, so nodes filled under another browser
    // type are emptied too.
    for (Category c : { Cache, History, Cookies, Download, SitePreferences, Sessions, SavedPasswords, FormValues }) {
        auto n = node(c);
        if (!n)
            continue;
        n->setUnmadeRows(0, {});
        if (!n->childs().isEmpty())
            n->setChilds({});
    }
    m_countedKinds.clear();
}

void InternetAppEntity::clearTempCache(qint64 type)
{
    // Through the working folder as it was opened, never its path: no folder
    // set, nothing to do, and never the folder we stand in.
    const auto base = RuntimeVar::shared().cacheFolder();
    const QByteArray name = QFile::encodeName(workingFolderNameOf(type));
    // The current browser's folder is held by m_copies, so it is cleared and renewed through that
    // object; another browser's folder is simply removed. Folder names are compared as well
    // because types outside 1 to 3 share Safari's row: types 0 and 7 differ, yet both mean the
    // folder "Safari".
    if (type == m_browserType || workingFolderNameOf(type) == workingFolderNameOf(m_browserType)) {
        m_copies.clear();
        if (base)
            m_copies.renew(base->fd(), name);
    } else if (base) {
        BrowserWorkingCopies::removeFolder(base->fd(), name);
    }
}

// ---- scans -----------------------------------------------------------------

QStringList InternetAppEntity::workedFilesOf(qint64 type)
{
    QString folder;
    QStringList names;
    switch (type) {
    case Chrome:
    case Opera:
        folder = type == Chrome ? chromeProfileFolder() : operaFolder();
        names = { QStringLiteral("History"), QStringLiteral("Cookies"), QStringLiteral("Login Data") };
        break;
    case Firefox:
        folder = firefoxProfileFolder();
        names = { QStringLiteral("places.sqlite"), QStringLiteral("cookies.sqlite"),
            QStringLiteral("content-prefs.sqlite"), QStringLiteral("formhistory.sqlite") };
        break;
    default:
        folder = safariFolder();
        names = { QStringLiteral("History.db"), QStringLiteral("History.plist"), QStringLiteral("Downloads.plist") };
    }
    QStringList out;
    // An empty folder must give an empty list: joined anyway, it would turn "History" into
    // "/History", a path at the root of the disk.
    if (!folder.isEmpty()) {
        for (const QString& n : std::as_const(names))
            out.append(folder + QLatin1Char('/') + n);
    }
    return out;
}

void InternetAppEntity::removeStalePutBacks() const
{
    // Called at the start of both a scan and a removal, before either one touches the browser's
    // files.
    for (const QString& file : workedFilesOf(m_browserType))
        BrowserWorkingCopies::removeStalePutBack(file);
}

void InternetAppEntity::queryCaches()
{
    if (auto* d = delegate())
        d->scanStart(m_browserType);
    if (!getStopState()) {
        // Set before the first result, so a scan stopped halfway still lets the user clean what it
        // listed.
        m_scanned = true;
        removeStalePutBacks();
        // Figures of an earlier scan must go first. noteSideBytes adds to a node's side bytes
        // instead of replacing them, and an old counted kind would point at a copy as it was in
        // that scan.
        m_copyOwners.clear();
        m_sideFileBytes.clear();
        m_countedKinds.clear();
        for (Category c : categoriesOf(m_browserType)) {
            if (auto n = node(c)) {
                n->setSideBytes(0);
                n->setRecordsSaving(nullptr);
                n->setUnmadeRows(0, {});
            }
        }
        switch (m_browserType) {
        case Chrome:
            queryAllChromeCaches();
            break;
        case Firefox:
            queryAllFirefoxCaches();
            break;
        case Opera:
            queryAllOperaCaches();
            break;
        default:
            queryAllSafariCaches();
        }
        // Has to follow the scans, since it goes through the copy owners they have registered.
        noteSideBytes();
    }
    // Sent even when the scan was stopped before it began, so each scanStart is matched by a
    // scanComplete.
    if (auto* d = delegate())
        d->scanComplete(m_browserType);
}

void InternetAppEntity::scanned(Category c, const std::shared_ptr<FileEntity>& r)
{
    InternetScanRemoveCallBack* d = delegate();
    if (!d)
        return;
    switch (c) {
    case Cache:
        d->scanningInternetJunk(r);
        break;
    case History:
        d->scanningInternetHistory(r);
        break;
    case Cookies:
        d->scanningCookies(r);
        break;
    case Download:
        d->scanningDownload(r);
        break;
    case Sessions:
        d->scanningSession(r);
        break;
    case SitePreferences:
        d->scanningSitePreference(r);
        break;
    case FormValues:
        d->scanningFormValue(r);
        break;
    case SavedPasswords:
        d->scanningSavedPasswords(r);
        break;
    }
}

void InternetAppEntity::adopt(Category c, const std::shared_ptr<FileEntity>& record)
{
    // Without a node for the category, the record gets no parent here and joins no list, though
    // scanRows still reports it to the delegate.
    if (auto n = node(c)) {
        record->setParent(n);
        n->addChild(record);
    }
}

std::shared_ptr<FileEntity> InternetAppEntity::addStatus(
    const FileStatus* status, const std::shared_ptr<InterJunkNode>& n, bool checkPermission)
{
    return addStatus(status, n, checkPermission, nullptr);
}

std::shared_ptr<FileEntity> InternetAppEntity::addStatus(const FileStatus* status,
    const std::shared_ptr<InterJunkNode>& n, bool checkPermission, bool (*additionalCheck)(const FileStatus*))
{
    // The extra check runs before the null tests below, so a filter passed here must itself cope
    // with a null status, as nameHolds does.
    if (additionalCheck && !additionalCheck(status))
        return nullptr;
    if (getStopState() || !status || !status->path || !*status->path)
        return nullptr;
    // Looks for a 'w' in the first three permission characters only: "rw-r--r--" passes, while
    // "r--rw-rw-" is refused.
    if (checkPermission && !std::memchr(status->permission, 'w', qstrnlen(status->permission, 3)))
        return nullptr;
    // Another user's entry, or one inside another user's folder, is not the user's to offer.
    if (status->kept)
        return nullptr;
    if (status->file_type == 4)
        return nullptr;
    auto e = FileEntity::create(status);
    const QString path = e->filePath();
    if (path.isEmpty() || path.contains(QLatin1String("/com.apple.Safari/Extensions/")) || !ScanGuard::mayOffer(path))
        return nullptr;
    // A size cut short by Stop is no size: such a file is not listed.
    const std::optional<quint64> size = status->has_allocated_size ? std::optional<quint64>(status->allocated_size)
                                                                   : GeneralUtility::sizeOfFileWithPath(path);
    if (!size)
        return nullptr;
    // Files are listed ticked, so a removal with no change by the user takes every one of them.
    e->setCheckState(CheckState::On);
    e->setSize(qint64(*size));
    if (n) {
        e->setParent(n);
        n->addChild(e);
    }
    return e;
}

void InternetAppEntity::scannerFound(Category c, const FileStatus* status, bool (*filter)(const FileStatus*))
{
    // An entry refused by any check gives no record, so the delegate hears nothing of it.
    if (auto e = addStatus(status, node(c), true, filter))
        scanned(c, e);
}

bool InternetAppEntity::makeCopy(
    const QString& name, const QString& original, bool replace, BrowserWorkingCopies::Kind kind)
{
    // The working folder is set up when the first copy needs it. With no cache folder available,
    // no copy is made and the caller gets false.
    if (!m_copies.isReady()) {
        const auto base = RuntimeVar::shared().cacheFolder();
        if (!base || !m_copies.renew(base->fd(), QFile::encodeName(workingFolderNameOf(m_browserType))))
            return false;
    }
    return m_copies.make(name, original, kind, replace);
}

std::shared_ptr<TessalyDatabase> InternetAppEntity::openCopy(const QString& copy)
{
    std::shared_ptr<TessalyDatabase> db = m_copies.openDatabase(copy);
    // A missing copy and one that does not open both come back as null, which callers take as
    // nothing to read or delete.
    if (!db || !db->open())
        return nullptr;
    db->setShouldCacheStatements(true);
    db->setTraceExecution(true);
    return db;
}

void InternetAppEntity::scanRows(
    Category c, const QString& copy, const QString& sql, const RowMaker& make, const QVariantList& args)
{
    auto db = openCopy(copy);
    if (!db)
        return;
    // Ownership is noted only once the copy has opened, so an unreadable copy adds no side bytes
    // to the category.
    ownCopy(c, copy);
    initSingleItemProcessCounter();
    {
        auto rs = db->executeQuery(sql, args);
        // The stop is asked before the next row is fetched, and rows already listed stay. The
        // inner block ends the result set before the database is closed.
        while (!getStopState() && rs->next()) {
            auto record = make(*rs);
            // The maker may turn a row down by returning null; such a row is neither listed nor
            // reported.
            if (!record)
                continue;
            adopt(c, record);
            scanned(c, record);
        }
    }
    db->close();
    setStasticOfType(c);
}

void InternetAppEntity::scanCounted(
    Category c, const QString& copy, const QString& countSql, const QString& rowSql, const RowMaker& make)
{
    // Lists a category as a number instead of as records. With 5000 rows, only countSql runs now
    // and no record is made; rowSql runs when the node's rows are asked for or a removal has to
    // find what was left.
    auto db = openCopy(copy);
    if (!db)
        return;
    ownCopy(c, copy);
    initSingleItemProcessCounter();
    qint64 count = 0;
    {
        auto rs = db->executeQuery(countSql);
        if (rs->next())
            count = rs->longLongIntForColumnIndex(0);
    }
    db->close();
    auto n = node(c);
    if (n && count > 0) {
        // Kept so that a removal can run the same query with the same maker. A count of zero
        // registers nothing, and countedWhole then finds no entry for the category.
        m_countedKinds.append(CountedKind { c, copy, rowSql, make });
        // The rows come from this scan's copy, while this record lives.
        const std::weak_ptr<const InternetAppEntity> me = self<const InternetAppEntity>();
        // The entity holds the node and the node is given this function, so a strong pointer
        // inside it could keep both alive for good. Once the entity is gone, the function gives no
        // rows.
        n->setUnmadeRows(quint64(count), [me, copy, rowSql, make] {
            const auto entity = me.lock();
            return entity ? entity->rowsOf(copy, rowSql, make) : QList<std::shared_ptr<ItemBase>>();
        });
        if (auto* d = delegate())
            d->scannedRecords(n, c, quint64(count));
    }
    setStasticOfType(c);
}

QList<std::shared_ptr<ItemBase>> InternetAppEntity::rowsOf(
    const QString& copy, const QString& sql, const RowMaker& make) const
{
    // Opens a connection of its own, because the rows may be asked for long after the scan has
    // closed the one it counted with.
    std::shared_ptr<TessalyDatabase> db = m_copies.openDatabase(copy);
    if (!db || !db->open())
        return {};
    auto rows = rowsOf(*db, sql, make);
    db->close();
    return rows;
}

QList<std::shared_ptr<ItemBase>> InternetAppEntity::rowsOf(
    TessalyDatabase& db, const QString& sql, const RowMaker& make) const
{
    // Reads through the caller's connection, so within a transaction it sees that transaction's
    // own deletions before they are committed.
    QList<std::shared_ptr<ItemBase>> rows;
    auto rs = db.executeQuery(sql);
    while (rs->next()) {
        if (auto record = make(*rs))
            rows.append(record);
    }
    return rows;
}

const InternetAppEntity::CountedKind* InternetAppEntity::countedWhole(Category c) const
{
    const auto n = node(c);
    // A result means the category is still a bare count and ticked as a whole, so every row is to
    // go. With unmade rows at 0, the removal goes by the single ticked records instead.
    if (!n || n->unmadeRows() == 0 || n->checkState() != CheckState::On)
        return nullptr;
    for (const CountedKind& k : m_countedKinds) {
        if (k.category == c)
            return &k;
    }
    return nullptr;
}

void InternetAppEntity::scanFiles(
    Category c, int (*scanner)(int (*)(FileStatus*, int32_t*), int32_t*), int (*callback)(FileStatus*, int32_t*))
{
    if (getStopState())
        return;
    initSingleItemProcessCounter();
    // The earlier value is put back rather than null, so a scan started from inside another one
    // hands the callbacks back to the outer entity.
    InternetAppEntity* before = handleEntity;
    handleEntity = this;
    scanner(callback, m_isStopped);
    handleEntity = before;
    setStasticOfType(c);
}

// ---- removal -----------------------------------------------------------------

InternetAppEntity::Outcome& InternetAppEntity::outcome(Category c)
{
    for (Outcome& o : m_outcomes) {
        if (o.category == c)
            return o;
    }
    // The reference returned points into the list, so adding an outcome for another category may
    // move it. Hold it only while working on one category.
    m_outcomes.append(Outcome { c, {} });
    return m_outcomes.last();
}

QList<std::shared_ptr<FileEntity>> InternetAppEntity::tickedRecords(Category c) const
{
    QList<std::shared_ptr<FileEntity>> out;
    auto n = node(c);
    if (!n)
        return out;
    // Works on a list of its own and returns owning pointers, so the records stay valid when the
    // node later loses them.
    const RefreshList children = n->childs();
    out.reserve(children.size());
    for (const auto& child : children) {
        if (tickedRecord(child))
            out.append(std::static_pointer_cast<FileEntity>(child));
    }
    return out;
}

namespace {

// What one parent is told of its settled records, summed, as each record would
// have told it: all of them deleted, the removed ones really deleted.
struct ParentFigures {
    std::shared_ptr<Base> holder;
    quint64 count = 0, size = 0, realCount = 0, realSize = 0;
    bool anyRemoved = false;
    void tell() const
    {
        // The holder is known only as a Base, so the method is called by name, with its arguments
        // wrapped as quint64.
        TextCall::send(holder.get(), "increaseDeletedCount",
            { QVariant::fromValue<quint64>(count), QVariant::fromValue<quint64>(size) });
        if (anyRemoved)
            TextCall::send(holder.get(), "increaseRealDeletedCount",
                { QVariant::fromValue<quint64>(realCount), QVariant::fromValue<quint64>(realSize) });
    }
};

void addFigures(QList<ParentFigures>& parents, FileEntity& record, bool removed)
{
    std::shared_ptr<Base> holder = record.parent();
    // A record without a parent has nobody to tell, so its figures are dropped.
    if (!holder)
        return;
    auto it = std::find_if(
        parents.begin(), parents.end(), [&holder](const ParentFigures& f) { return f.holder == holder; });
    if (it == parents.end()) {
        parents.append(ParentFigures { std::move(holder) });
        it = parents.end() - 1;
    }
    // Three records of one parent with sizes 10, 20 and 30, each counting 1, where the second
    // fails, add up to count 3 and size 60, but real count 2 and real size 40.
    const quint64 count = record.totalCount();
    const quint64 size = record.totalSize();
    it->count += count;
    it->size += size;
    if (removed) {
        it->realCount += count;
        it->realSize += size;
        it->anyRemoved = true;
    }
}

} // namespace

void InternetAppEntity::removeFiles(Category c, const QStringList& folders, bool (*only)(const FileEntity&))
{
    Outcome& out = outcome(c);
    if (auto* d = delegate())
        d->removeFilesStart(node(c));
    for (const auto& record : tickedRecords(c)) {
        // Records not reached before a stop get no outcome at all, so they stay listed and ticked.
        if (getStopState())
            break;
        if (only && !only(*record))
            continue;
        const bool ok = KeptRecords::remove(record, record->filePath(), folders);
        countDownOfType(c, 1);
        countDownSizeOfType(c, record->size());
        // A file's outcome is final: it is counted and reported at once, so what
        // is shown freed follows the disk file by file, and a file a Stop cut
        // short is told apart from those that went before it.
        QList<ParentFigures> parents;
        addFigures(parents, *record, ok);
        for (const ParentFigures& f : std::as_const(parents))
            f.tell();
        if (ok)
            removalNotice(c, record);
        // The empty copy name means that no put-back decides over this entry. The last flag marks
        // it as already told, so putBackAndSettle only takes it off the node and does not count or
        // announce it again.
        out.items.append(Pending { record, QString(), ok, true });
    }
    BrowserWorkingCopies::step("files removed");
}

void InternetAppEntity::removeRows(
    Category c, const QString& copy, bool inTransaction, const RowDelete& del, bool (*only)(const FileEntity&))
{
    Outcome& out = outcome(c);
    auto db = openCopy(copy);
    if (!db)
        return; // no copy of this scan, or it does not open: the records stay
    // Without a transaction, either because none was asked for or because it did not begin, each
    // deletion takes effect on the copy by itself and a failed record is not rolled back here.
    const bool tx = inTransaction && db->beginTransaction();
    // The outcome may already hold entries of this category from an earlier call. Only those from
    // this index on belong to the transaction below.
    const qsizetype first = out.items.size();
    qint64 removedRows = 0;
    for (const auto& record : tickedRecords(c)) {
        if (getStopState())
            break;
        if (only && !only(*record))
            continue;
        // totalChanges runs on over the life of the connection, so the difference is what this
        // record took: 12 before and 15 after means three rows.
        const qint64 before = db->totalChanges();
        bool ok = false;
        if (tx) {
            // Each record all or nothing, inside the one transaction.
            db->executeUpdate(QStringLiteral("SAVEPOINT record"));
            ok = del(*db, *record);
            // Rolling back to a savepoint undoes its changes but leaves it open, so the release
            // below is needed on both paths.
            if (!ok)
                db->executeUpdate(QStringLiteral("ROLLBACK TO record"));
            db->executeUpdate(QStringLiteral("RELEASE record"));
        } else {
            ok = del(*db, *record);
        }
        if (ok)
            removedRows += db->totalChanges() - before;
        countDownOfType(c, 1);
        countDownSizeOfType(c, 0);
        // At this point ok speaks for the copy only. Whether the browser's own file lost the row
        // is known after the put-back.
        out.items.append(Pending { record, copy, ok });
    }
    if (tx && !db->commit()) {
        // A failed commit undoes every record of this call, so each is turned to failed, and with
        // no rows removed the copy is not marked as changed.
        db->rollback();
        removedRows = 0;
        for (qsizetype i = first; i < out.items.size(); ++i)
            out.items[i].ok = false;
    }
    db->close();
    if (removedRows > 0)
        m_copies.markChanged(copy);
    BrowserWorkingCopies::step("copy edited");
}

namespace {

// Deletes the rows of table that match where. When every row matches, one
// plain DELETE lets SQLite drop the table's pages at once instead of row by
// row. The look for a row that does not match goes through the table's own
// rows when asked, not through an index of it.
bool deleteWhere(TessalyDatabase& db, const QString& table, const QString& where, bool ownRows = false)
{
    bool others = false;
    {
        // IS NOT TRUE also finds rows for which the condition is NULL. A plain NOT would miss
        // them, and the DELETE without a condition would then take rows that the one with it would
        // have kept.
        auto rs = db.executeQuery(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1%2 WHERE (%3) IS NOT TRUE)")
                                      .arg(table, ownRows ? QStringLiteral(" NOT INDEXED") : QString(), where));
        if (!rs->next())
            return false;
        others = rs->longLongIntForColumnIndex(0) != 0;
    }
    return db.executeUpdate(others ? QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where)
                                   : QStringLiteral("DELETE FROM %1").arg(table));
}

} // namespace

void InternetAppEntity::removeRowSet(Category c, const QString& copy, const QString& table, const QString& key,
    const QList<LinkedRows>& linked, qint64 (*keyOf)(const FileEntity&), const AfterRows& then)
{
    Outcome& out = outcome(c);
    auto db = openCopy(copy);
    if (!db)
        return; // no copy of this scan, or it does not open: the records stay
    // Two ways lead through this method: a whole count, which has no records and no ids, or a list
    // of ticked records with one key each.
    const CountedKind* whole = countedWhole(c);
    const QList<std::shared_ptr<FileEntity>> ticked = whole ? QList<std::shared_ptr<FileEntity>>() : tickedRecords(c);
    QList<qint64> ids;
    ids.reserve(ticked.size());
    for (const auto& record : ticked) {
        if (getStopState())
            break;
        ids.append(keyOf(*record));
    }
    // A stop may have cut the ids short, so the records are cut to the same length and records[i]
    // keeps matching ids[i]. With five ticked and a stop after two, the other three get no outcome
    // and stay.
    const QList<std::shared_ptr<FileEntity>> records = ticked.first(ids.size());
    if (records.isEmpty() && !whole) {
        db->close();
        return;
    }
    if (whole && !m_copies.isAsCopied(copy)) {
        // The browser wrote since the scan: the copy stays as read, so its rows
        // can still be listed, and the put-back says why nothing went.
        db->close();
        // Entered as failed, so settleCounted leaves the count standing. The copy is marked
        // changed even though nothing was edited, so that the put-back gives its verdict on it.
        m_counted.append(Counted { c, copy, node(c)->unmadeRows(), false, {} });
        m_copies.markChanged(copy);
        return;
    }
    // The copy is only ever read back whole by the put-back, which makes its
    // own write durable and checks it first: no sync here, and the rollback
    // log kept in memory (a copy cut short by a crash is never put back). What
    // SQLite sorts stays in memory.
    db->executeUpdate(QStringLiteral("PRAGMA synchronous = OFF"));
    db->executeUpdate(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    db->executeUpdate(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // ticked(k) answers from the keys themselves: no table of them to fill.
    const auto keys = std::make_shared<const TickedKeys>(ids);
    // The function shares ownership of the keys, so they live as long as the database can still
    // call it. For a whole count there are no ids, and every key passes.
    bool ok = db->makeIntegerTest(QStringLiteral("ticked"), [keys, all = whole != nullptr](qint64 k) {
        return all || keys->contains(k);
    }) && db->beginTransaction();
    const qint64 before = db->totalChanges();
    const auto applies = [&db](const LinkedRows& l) {
        // Every table a step names must exist, and the table in unless must not. A step that does
        // not apply is skipped without counting as a failure, so files with different sets of
        // tables can be cleaned by the same list.
        return std::all_of(l.tables.cbegin(), l.tables.cend(), [&db](const QString& t) { return db->tableExists(t); })
            && (l.unless.isEmpty() || !db->tableExists(l.unless));
    };
    const bool hasTable = db->tableExists(table);
    // These statements run ahead of every deletion, and only when the main table is there. The
    // first failure ends all further steps, since each one checks ok.
    for (const QString& sql : then.first) {
        if (!ok || !hasTable)
            break;
        ok = db->executeUpdate(sql);
    }
    // Linked rows go while the main table still has its rows, so their conditions can look them
    // up. The steps in then.after run once those rows are gone.
    for (const LinkedRows& l : linked) {
        if (!ok)
            break;
        if (applies(l))
            ok = deleteWhere(*db, l.tables.first(), l.where);
    }
    // What is still in the table after the deletion stays listed: a trigger of
    // the file may keep a row, even from a DELETE of every row.
    QSet<qint64> left;
    QList<std::shared_ptr<ItemBase>> leftRows;
    if (ok && hasTable) {
        ok = deleteWhere(*db, table, QStringLiteral("ticked(%1)").arg(key), true);
        for (const LinkedRows& l : then.after) {
            if (!ok)
                break;
            if (applies(l))
                ok = deleteWhere(*db, l.tables.first(), l.where);
        }
        if (ok && whole) {
            // A whole count has no ids to compare, so the rows that survived are made into records
            // here, while the connection is still open.
            leftRows = rowsOf(*db, whole->rowSql, whole->make);
        } else if (ok) {
            // The deletion asked for every ticked key, so whatever still answers to ticked() is a
            // row the file kept.
            auto rs = db->executeQuery(QStringLiteral("SELECT %2 FROM %1 WHERE ticked(%2)").arg(table, key));
            while (rs->next())
                left.insert(rs->longLongIntForColumnIndex(0));
        }
    }
    const qint64 removedRows = ok ? db->totalChanges() - before : 0;
    ok = ok && db->commit();
    // A failed step leaves the transaction open, and a failed commit may do so too, so the state
    // is asked before rolling back.
    if (!ok && db->inTransaction())
        db->rollback();
    db->close();
    if (whole) {
        // What stays listed is what the file kept: those rows, still ticked.
        m_counted.append(Counted { c, copy, node(c)->unmadeRows(), ok, ok ? leftRows : decltype(leftRows)() });
        if (ok && removedRows > 0)
            m_copies.markChanged(copy);
        BrowserWorkingCopies::step("copy edited");
        return;
    }
    out.items.reserve(out.items.size() + records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        countDownOfType(c, 1);
        countDownSizeOfType(c, 0);
        // If the ids were 3, 4 and 5 and row 4 was kept, records 3 and 5 succeed and 4 counts as
        // failed. When the transaction itself failed, all of them do.
        out.items.append(Pending { records[i], copy, ok && !left.contains(ids[i]) });
    }
    if (ok && removedRows > 0)
        m_copies.markChanged(copy);
    BrowserWorkingCopies::step("copy edited");
}

qint64 InternetAppEntity::historyKeyOf(const FileEntity& e)
{
    // The cast is unchecked, so this may be given history records only. Without a key the
    // identifier is read as a number, and toLongLong gives 0 for text that is not one.
    const auto& page = static_cast<const HistoryEntity&>(e);
    return page.hasKey() ? page.key() : page.identifier().toLongLong();
}

void InternetAppEntity::addSideFiles(const QString& copy, const QStringList& paths, const QString& folder)
{
    // Only noted here. The files are deleted after the put-back, when the rows they belong to have
    // left the browser's file.
    m_sideFiles.append(SideFiles { copy, paths, folder });
}

void InternetAppEntity::ownCopy(Category c, const QString& copy)
{
    // The first category to read a copy keeps it, so when two categories read the same database
    // its bytes are counted for one of them only.
    if (!m_copyOwners.contains(copy))
        m_copyOwners.insert(copy, c);
}

InternetAppEntity::Category InternetAppEntity::ownerOf(const QString& copy) const
{
    if (const auto it = m_copyOwners.constFind(copy); it != m_copyOwners.cend())
        return *it;
    // Not read by a scan of this run: the first category whose records live in it.
    for (const Counted& k : m_counted) {
        if (k.copy == copy)
            return k.category;
    }
    for (const Outcome& o : m_outcomes) {
        for (const Pending& p : o.items) {
            if (p.copy == copy)
                return o.category;
        }
    }
    // Reached when no scan, count or record names the copy.
    return History;
}

void InternetAppEntity::noteSideBytes()
{
    for (auto it = m_copyOwners.cbegin(); it != m_copyOwners.cend(); ++it) {
        auto n = node(*it);
        if (!n)
            continue;
        // A copy that would free less than nothing (a log folded into a file that grew) counts as none.
        const qint64 frees = std::max<qint64>(0, m_copies.putBackFrees(it.key()));
        // Added and not assigned, since one category may own several copies: two that free 100 and
        // 50 bytes, with 30 bytes of side files, make 180. queryCaches sets the sum to 0 before
        // each scan.
        n->setSideBytes(n->sideBytes() + quint64(frees) + m_sideFileBytes.value(it.key()));
    }
}

void InternetAppEntity::tellFreed(Category c, quint64 bytes)
{
    auto n = node(c);
    if (!n || bytes == 0)
        return;
    // No item of its own: the bytes of the row's database that left with its records.
    const QVariantList figures { QVariant::fromValue<quint64>(0), QVariant::fromValue<quint64>(bytes) };
    TextCall::send(n.get(), "increaseDeletedCount", figures);
    TextCall::send(n.get(), "increaseRealDeletedCount", figures);
}

void InternetAppEntity::removalNotice(Category c, const std::shared_ptr<FileEntity>& r)
{
    // A null record is the sign that a category is finished. It is sent once per category, after
    // the notices for its records.
    InternetScanRemoveCallBack* d = delegate();
    if (!d)
        return;
    switch (c) {
    case Cache:
        d->removingInternetJunk(r, true);
        break;
    case History:
        d->removingInternetHistory(r, true);
        break;
    case Cookies:
        d->removingCookies(r, true);
        break;
    case Download:
        d->removingDownload(r, true);
        break;
    case Sessions:
        d->removingSession(r, true);
        break;
    case SitePreferences:
        d->removingSitePreference(r, true);
        break;
    case FormValues:
        d->removingFormValue(r, true);
        break;
    case SavedPasswords:
        d->removingSavedPasswords(r, true);
        break;
    }
}

void InternetAppEntity::refuse(const QList<Category>& order, const QString& message)
{
    // The message goes out once for the browser, then each category is closed without a record so
    // the delegate is not left waiting on any of them.
    if (auto* d = delegate())
        d->removeRefused(m_browserType, message);
    for (Category c : order)
        removalNotice(c, nullptr);
}

void InternetAppEntity::putBackAndSettle(const QList<Category>& order)
{
    // Phase two: every changed copy back over the browser's file, one rename each.
    QStringList copies;
    // Each copy is gathered once, however many categories or records name it, so it is put back
    // once. Entries for files have an empty copy name and are left out.
    for (const Counted& k : std::as_const(m_counted)) {
        if (!copies.contains(k.copy))
            copies.append(k.copy);
    }
    for (const Outcome& o : std::as_const(m_outcomes)) {
        for (const Pending& p : o.items) {
            if (!p.copy.isEmpty() && !copies.contains(p.copy))
                copies.append(p.copy);
        }
    }
    QHash<QString, bool> back;
    QStringList messages;
    const QString name = browserNameOf(m_browserType);
    for (const QString& copy : std::as_const(copies)) {
        const bool changed = m_copies.isChanged(copy);
        // The put-back is handed the test itself and not the earlier answer, so it can ask again
        // whether the browser was started in the meantime.
        const BrowserWorkingCopies::Result r = m_copies.putBack(copy, name, [this] { return isBrowserRunning(); });
        back.insert(copy, r.ok());
        if (!r.ok()) {
            if (!messages.contains(r.message))
                messages.append(r.message);
            // A count whose rows live only in this copy has them made before it
            // goes, unless the copy lost them to the clean.
            for (const CountedKind& k : std::as_const(m_countedKinds)) {
                // A category whose deletion in the copy went through can no longer list its rows
                // from it. One whose own edit failed, or that only shares the copy, still can.
                const bool edited = std::any_of(m_counted.cbegin(), m_counted.cend(),
                    [&k](const Counted& done) { return done.category == k.category && done.ok; });
                if (k.copy != copy || edited)
                    continue;
                if (auto n = node(k.category))
                    n->openRows();
            }
            // Has to come after openRows, which still reads from this copy.
            m_copies.discard(copy);
            continue;
        }
        // Nothing left an unchanged copy, so no bytes are reported and its side files stay.
        if (!changed)
            continue;
        // What left with the copy's put-back: the browser's file less the copy, its log and index.
        quint64 freed = quint64(std::max<qint64>(0, r.freed));
        // Side files only go with rows that really left the browser's file.
        for (const SideFiles& s : std::as_const(m_sideFiles)) {
            if (s.copy != copy)
                continue;
            for (const QString& path : s.paths) {
                // exists() follows a link and is false when the target is missing, so the second
                // test keeps a dangling link in the removal.
                if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
                    continue;
                // Measured first, because afterwards there is nothing to measure. A size that
                // cannot be had counts as 0, and the file is still removed.
                const quint64 size = ItemSize::measure(path).value_or(0);
                if (ScanGuard::removeUnder(path, { s.folder }))
                    freed += size;
            }
        }
        tellFreed(ownerOf(copy), freed);
    }
    if (auto* d = delegate()) {
        for (const QString& m : std::as_const(messages))
            d->removeRefused(m_browserType, m);
    }

    // Phase three: each record by its real outcome, category by category; the
    // node loses its removed records in one pass.
    for (Category c : order) {
        const Outcome* settled = nullptr;
        for (const Outcome& o : std::as_const(m_outcomes)) {
            if (o.category == c)
                settled = &o;
        }
        RefreshList gone;
        QList<ParentFigures> parents;
        if (settled) {
            gone.reserve(settled->items.size());
            for (const Pending& p : settled->items) {
                // A row is gone only if it was deleted in the copy and that copy was put back; a
                // file needs only its own removal. So a refused put-back turns every row of that
                // copy into a failure.
                const bool removed = p.ok && (p.copy.isEmpty() || back.value(p.copy, false));
                if (!p.told)
                    addFigures(parents, *p.record, removed);
                if (!removed)
                    continue; // a failed record stays, still ticked
                if (!p.told)
                    removalNotice(c, p.record);
                // Files announced earlier are gathered here too, since this is where they leave
                // the node.
                gone.append(p.record);
            }
        }
        for (const ParentFigures& f : std::as_const(parents))
            f.tell();
        if (auto n = node(c))
            n->removeChilds(gone);
        // Counted categories have no Pending entries, so they are settled apart from the records,
        // before the closing notice of the category.
        for (const Counted& k : std::as_const(m_counted)) {
            if (k.category == c)
                settleCounted(k, back.value(k.copy, false));
        }
        removalNotice(c, nullptr);
    }
    // The entries own their records, so clearing the lists lets go of the removed ones.
    m_outcomes.clear();
    m_counted.clear();
    m_sideFiles.clear();
}

void InternetAppEntity::settleCounted(const Counted& k, bool back)
{
    const auto n = node(k.category);
    if (!n)
        return;
    const bool removed = k.ok && back;
    // Of 500 counted rows with 3 left, 497 are gone. The std::min keeps the unsigned subtraction
    // from wrapping when more rows are left than were counted.
    const quint64 gone = removed ? k.count - std::min<quint64>(k.count, quint64(k.left.size())) : 0;
    // The figures each row would have told: all of them cleaned, those gone really.
    TextCall::send(
        n.get(), "increaseDeletedCount", { QVariant::fromValue<quint64>(k.count), QVariant::fromValue<quint64>(0) });
    if (gone > 0) {
        TextCall::send(n.get(), "increaseRealDeletedCount",
            { QVariant::fromValue<quint64>(gone), QVariant::fromValue<quint64>(0) });
        if (auto* d = delegate())
            d->removedRecords(n, k.category, gone);
    }
    if (!removed)
        return; // the count stays, still ticked
    // The category stops being a bare count: the rows the file kept become ordinary ticked records
    // under the node, or it ends up empty when none were kept.
    n->setUnmadeRows(0, {});
    const auto me = std::static_pointer_cast<BaseNode>(n);
    RefreshList kept;
    kept.reserve(k.left.size());
    for (const auto& row : k.left) {
        row->setCheckState(CheckState::On, true, nullptr);
        row->setParent(me);
        kept.append(row);
    }
    n->setChilds(kept);
}

void InternetAppEntity::removeCaches()
{
    if (auto* d = delegate())
        d->removeStart(m_browserType);
    if (!getStopState()) {
        removeStalePutBacks();
        QList<Category> order;
        // Held and not run at once, so that the checks below can still turn the removal down
        // before anything is deleted. The order list also sets the sequence in which categories
        // are settled and announced.
        std::function<void()> removeAll;
        switch (m_browserType) {
        case Chrome:
            order = { Cache, History, Cookies, Download, Sessions, SavedPasswords };
            removeAll = [this] { removeAllChromeCaches(); };
            break;
        case Firefox:
            order = { Cache, History, Cookies, SitePreferences, Download, Sessions, FormValues };
            removeAll = [this] { removeAllFirefoxCache(); };
            break;
        case Opera:
            order = { Cache, History, Cookies, Download, Sessions, SavedPasswords };
            removeAll = [this] { removeAllOperaCache(); };
            break;
        default:
            order = { Cache, History, Cookies, Download, FormValues };
            removeAll = [this] { removeAllSafariCaches(); };
        }
        // Only what this run found and the user ticked is touched.
        if (!m_scanned || !hasTickedRecords()) {
            // Even with nothing to remove, each category gets its closing notice.
            for (Category c : order)
                removalNotice(c, nullptr);
        } else if (isBrowserRunning()) {
            refuse(
                order, QStringLiteral("%1 is running: quit %1 to clean its data.").arg(browserNameOf(m_browserType)));
        } else {
            // Entries still here from before would be put back and settled a second time.
            m_outcomes.clear();
            m_counted.clear();
            m_sideFiles.clear();
            removeAll();
            putBackAndSettle(order);
        }
    }
    // Sent on every path, whether stopped, refused or done, to match removeStart.
    if (auto* d = delegate())
        d->removeComplete(m_browserType);
}

// ---- plain callbacks ---------------------------------------------------------

namespace {
int found(InternetAppEntity::Category c, FileStatus* status, bool (*filter)(const FileStatus*) = nullptr)
{
    // With no entity at work on this thread, the entry is dropped. The result is 0 whether or not
    // it was listed.
    if (handleEntity)
        handleEntity->scannerFound(c, status, filter);
    return 0;
}

// Only the entry's own name counts: a folder on the way named "possession"
// or "sessionstore-backups.default" makes no file of it a session.
bool nameHolds(const FileStatus* status, const char* part)
{
    if (!status || !status->path || (status->file_type & 4))
        return false;
    // A file "/a/session/data.db" is judged by "data.db" and fails for "session", while
    // "/a/Current Session" passes. The name is put in lower case first, so part has to be lower
    // case itself.
    const char* slash = std::strrchr(status->path, '/');
    const char* name = slash ? slash + 1 : status->path;
    return QString::fromUtf8(name).toLower().contains(QLatin1String(part));
}
} // namespace

bool filterSessionFile(const FileStatus* status) { return nameHolds(status, "session"); }
// Narrower than the filter above: a file named "session.json" passes there but not here, while
// "sessionstore.js" passes both.
bool filterFirefoxSessionFile(const FileStatus* status) { return nameHolds(status, "sessionstore"); }

// Each callback from here on adds just its category and, for sessions, a filter. The second
// argument goes unused, because addStatus asks the entity itself whether to stop.
int callBackForSafariInterCache(FileStatus* s, int32_t*) { return found(InternetAppEntity::Cache, s); }
int callBackForSafariCookies(FileStatus* s, int32_t*) { return found(InternetAppEntity::Cookies, s); }
int callBackForChromeInterCache(FileStatus* s, int32_t*) { return found(InternetAppEntity::Cache, s); }
int callBackForChromeCookies(FileStatus* s, int32_t*) { return found(InternetAppEntity::Cookies, s); }
int callBackForChromeSessionHistory(FileStatus* s, int32_t*)
{
    return found(InternetAppEntity::Sessions, s, &filterSessionFile);
}
int callbackForFirefoxInterCache(FileStatus* s, int32_t*) { return found(InternetAppEntity::Cache, s); }
int callbackForFirefoxInterSession(FileStatus* s, int32_t*)
{
    return found(InternetAppEntity::Sessions, s, &filterFirefoxSessionFile);
}
int callbackForOperaInterCache(FileStatus* s, int32_t*) { return found(InternetAppEntity::Cache, s); }
int callBackForOperaCookies(FileStatus* s, int32_t*) { return found(InternetAppEntity::Cookies, s); }
int callBackForOperaSessionHistory(FileStatus* s, int32_t*)
{
    return found(InternetAppEntity::Sessions, s, &filterSessionFile);
}
