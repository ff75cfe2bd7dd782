// Safari's caches, history (database or the older property list), local
// storage, download list and form values.
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Corvath/util/PathText.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/InternetEntity/CookieStoreSaving.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/FormValueEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/InternetEntity/SafariCookieEntity.h"
#include "Dunmere/model/ItemSize.h"
#include "Dunmere/model/app/InternetAppEntity.h"
#include "Tessaly/TessalyDatabase.h"
#include "Tessaly/TessalyResultSet.h"

#include "Platform/HTTPCookieStorage.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString inSafari(const char* name)
{
    return InternetAppEntity::safariFolder() + QLatin1Char('/') + QLatin1String(name);
}

// These names belong to the working copies, and the query and remove methods find a copy again by
// the same constant. The name in Safari's folder is given separately to makeCopy.
const QString kHistoryDb = QStringLiteral("History.db");
const QString kHistoryPlist = QStringLiteral("History.plist");
// The working copy is called Download.plist while Safari's own file is Downloads.plist, so the two
// names must not be swapped for one another.
const QString kDownloads = QStringLiteral("Download.plist");

// The Cookies category holds two sorts of record: cookies from the shared store and files found by
// scanFiles. Removal handles them in different ways, and this pair of tests splits them.
bool isStoreCookie(const FileEntity& e) { return e.isKindOf(InternetRecordKind::SafariCookieEntity); }
bool isNotStoreCookie(const FileEntity& e) { return !isStoreCookie(e); }

} // namespace

QString InternetAppEntity::safariFolder() { return Platform::homeDirectory() + QStringLiteral("/Library/Safari"); }

void InternetAppEntity::queryAllSafariCaches()
{
    // The cache and cookie scans take plain function pointers, which carry no object, so
    // handleEntity is set before any of them starts.
    handleEntity = this;
    clearTempCache(Safari);
    querySafariInterCache();
    querySafariInterHistory();
    querySafariCookies();
    querySafariDownload();
    querySafariFormValues();
}

// Each step looks at the stop state for itself, so a stop between two steps leaves the earlier
// categories processed and the later ones untouched.
void InternetAppEntity::removeAllSafariCaches()
{
    removeSafariInternetCache();
    removeSafariInternetHistory();
    removeSafariCookies();
    removeSafariDownload();
    removeSafariFormValues();
}

void InternetAppEntity::querySafariInterCache()
{
    scanFiles(Cache, &safari_internet_cache, &callBackForSafariInterCache);
    scanned(Cache, nullptr);
}

void InternetAppEntity::querySafariInterHistory()
{
    // Without a History.db the older property list is read instead. That method sends its own
    // closing scanned(History, nullptr), so returning here keeps the notice from going out twice.
    if (!QFileInfo::exists(inSafari("History.db"))) {
        querySafariInterPlistHistory();
        return;
    }
    if (!getStopState() && makeCopy(kHistoryDb, inSafari("History.db"), true)) {
        // Listed as its count; the pages are made only when the list is opened.
        scanCounted(History, kHistoryDb, QStringLiteral("select count(*) from history_items"),
            QStringLiteral("select id,url from history_items"), [](const TessalyResultSet& rs) {
                auto e = HistoryEntity::create();
                e->setCheckState(CheckState::On);
                e->setBrowserType(Safari);
                // The row id is the record's key and, as decimal text, its identifier: id 42 gives
                // key 42 and identifier "42". Removal works on the same id column, so the order of
                // the selected columns must match the indexes read here.
                e->setKey(rs.longLongIntForColumnIndex(0));
                e->setIdentifier(QString::number(e->key()));
                e->setUrl(rs.stringForColumnIndex(1));
                e->setFileName(e->url());
                return e;
            });
    }
    scanned(History, nullptr);
}

void InternetAppEntity::querySafariInterPlistHistory()
{
    if (!getStopState()
        && makeCopy(kHistoryPlist, inSafari("History.plist"), true, BrowserWorkingCopies::Kind::PlainFile)) {
        ownCopy(History, kHistoryPlist);
        // A copy that can't be read becomes empty bytes, and a missing or mistyped value turns
        // into an empty map or list. The loop then has nothing to walk and the category still
        // closes normally.
        const QVariantList entries
            = Platform::PropertyList::fromData(m_copies.read(kHistoryPlist).value_or(QByteArray()))
                  .toMap()
                  .value(QStringLiteral("WebHistoryDates"))
                  .toList();
        for (const QVariant& v : entries) {
            if (getStopState())
                break;
            const QVariantMap entry = v.toMap();
            auto e = HistoryEntity::create();
            e->setCheckState(CheckState::On);
            e->setBrowserType(Safari);
            // The visit date serves as the identifier, since the property list gives no row id.
            // removeSafariPlistInternetHistory compares this same text with the file's entries, so
            // both must read the same field in the same way.
            e->setIdentifier(entry.value(QStringLiteral("lastVisitedDate")).toString());
            e->setUrl(entry.value(QString()).toString());
            e->setFileName(e->url());
            adopt(History, e);
            scanned(History, e);
        }
    }
    scanned(History, nullptr);
}

void InternetAppEntity::querySafariCookies()
{
    // The shared store's cookies are listed unticked: the user picks them.
    QList<Platform::HTTPCookie> listed;
    // After a stop the list stays empty, and noteStoreBytes then returns without measuring.
    if (!getStopState()) {
        listed = Platform::HTTPCookieStorage::cookies();
        for (const Platform::HTTPCookie& cookie : std::as_const(listed)) {
            if (getStopState())
                break;
            auto e = SafariCookieEntity::create();
            e->setBroserType(m_browserType);
            e->setCookieName(cookie.domain);
            // The domain alone would not tell two cookies of one site apart, so name and path are
            // joined to it: example.com, sid and / give "example.com|sid|/".
            e->setIdentifier(cookie.domain + QLatin1Char('|') + cookie.name + QLatin1Char('|') + cookie.path);
            // The whole cookie is kept on the record because removeSafariCookies hands these
            // objects back to the store for deletion.
            e->setHttpCookie(cookie);
            e->setFileName(cookie.domain);
            adopt(Cookies, e);
            scanned(Cookies, e);
        }
    }
    noteStoreBytes(listed);
    scanFiles(Cookies, &safari_cookies_cache, &callBackForSafariCookies);
    scanned(Cookies, nullptr);
}

void InternetAppEntity::noteStoreBytes(const QList<Platform::HTTPCookie>& listed)
{
    auto n = node(Cookies);
    const QString folder = RuntimeVar::shared().cacheFolderPath();
    // No saving is recorded without a node to hold it, a listed cookie to weigh or a folder for
    // the trial file. The stop state is asked here and passed on below as a function, so the
    // measuring can ask again while it runs.
    if (!n || listed.isEmpty() || getStopState() || folder.isEmpty())
        return;
    // The store is rewritten without the cookies that go: what it holds less
    // what the store of those kept takes, as a file written beside our working
    // copies measures.
    const quint64 now = ItemSize::measure(Platform::HTTPCookieStorage::storePath()).value_or(0);
    n->setRecordsSaving(CookieStoreSaving::measure(listed, now, folder, [this] { return getStopState(); }));
}

void InternetAppEntity::querySafariDownload()
{
    const QString home = Platform::homeDirectory();
    if (!getStopState() && RuntimeVar::shared().cacheFolder()
        && makeCopy(kDownloads, inSafari("Downloads.plist"), true, BrowserWorkingCopies::Kind::PlainFile)) {
        ownCopy(Download, kDownloads);
        const QVariantList entries = Platform::PropertyList::fromData(m_copies.read(kDownloads).value_or(QByteArray()))
                                         .toMap()
                                         .value(QStringLiteral("DownloadHistory"))
                                         .toList();
        for (const QVariant& v : entries) {
            if (getStopState())
                break;
            const QVariantMap entry = v.toMap();
            QString path = entry.value(QStringLiteral("DownloadEntryPath")).toString();
            // A leading tilde is replaced by the home folder: with home /Users/ann,
            // "~/Downloads/a.zip" becomes "/Users/ann/Downloads/a.zip", and the row is then named
            // "a.zip".
            if (path.startsWith(QLatin1Char('~')))
                path = home + path.mid(1);
            auto e = DownloadEntity::create();
            e->setCheckState(CheckState::On);
            e->setBrowserType(Safari);
            e->setIdentifier(entry.value(QStringLiteral("DownloadEntryIdentifier")).toString());
            e->setFilePath(path);
            e->setFileName(PathText::lastComponent(path));
            adopt(Download, e);
            scanned(Download, e);
        }
    }
    scanned(Download, nullptr);
}

void InternetAppEntity::querySafariFormValues()
{
    const QString path = inSafari("Form Values");
    const QFileInfo info(path);
    // Only a file the user may remove, in a Safari folder reached through real
    // folders from the home: one behind a link, or another user's, is neither
    // offered nor counted.
    const auto offered = [&] {
        // The file is looked up relative to the opened folder's descriptor and not by its full
        // path, so the check concerns the very folder that was opened. With AT_SYMLINK_NOFOLLOW a
        // link is examined itself and fails the regular file test.
        const DescriptorWalk::Folder folder = DescriptorWalk::openListedFolder(safariFolder());
        struct stat st { };
        return folder.isOpen() && ::fstatat(folder.fd(), "Form Values", &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode) && Platform::mayClean(st.st_uid, Platform::userId());
    };
    // Stopped, not offered and not measurable all end as an empty optional, so one test below
    // covers the three cases.
    const std::optional<quint64> size
        = !getStopState() && offered() ? GeneralUtility::sizeOfFileWithPath(path) : std::nullopt;
    // This asks whether a size is present, not whether it is above zero, so an empty file of 0
    // bytes is still listed.
    if (size) {
        auto e = FormValueEntity::create();
        e->setCheckState(CheckState::On);
        e->setFilePath(path);
        e->setFileName(info.fileName());
        e->setSize(qint64(*size));
        e->setTotalSize(quint64(e->size()));
        e->setIsFileType(true);
        adopt(FormValues, e);
        scanned(FormValues, e);
    }
    scanned(FormValues, nullptr);
}

void InternetAppEntity::removeSafariInternetCache()
{
    if (getStopState())
        return;
    const QString home = Platform::homeDirectory();
    removeFiles(Cache,
        { home + QStringLiteral("/Library/Caches/Metadata/Safari"),
            home + QStringLiteral("/Library/Caches/com.apple.Safari") });
}

void InternetAppEntity::removeSafariInternetHistory()
{
    if (getStopState())
        return;
    // The route follows the working copies held, not what Safari's folder contains now. With no
    // database copy the property list method takes over, and it returns at once when it has no
    // copy either.
    if (!m_copies.has(kHistoryDb)) {
        removeSafariPlistInternetHistory();
        return;
    }
    // A page's visits go with it.
    removeRowSet(History, kHistoryDb, QStringLiteral("history_items"), QStringLiteral("id"),
        { { { QStringLiteral("history_visits") }, QStringLiteral("ticked(history_item)") } }, &historyKeyOf);
}

void InternetAppEntity::removeSafariPlistInternetHistory()
{
    if (!m_copies.has(kHistoryPlist))
        return;
    // The edit is made on the working copy, read afresh here. Without readable contents there is
    // nothing to rewrite, so the method leaves with no outcome recorded.
    const std::optional<QByteArray> copy = m_copies.read(kHistoryPlist);
    if (!copy)
        return;
    Platform::PropertyList::Format format = Platform::PropertyList::Format::Binary;
    QVariantMap root = Platform::PropertyList::fromData(*copy, &format).toMap();
    const QVariantList entries = root.value(QStringLiteral("WebHistoryDates")).toList();
    QSet<QString> ticked;
    QHash<QString, std::shared_ptr<FileEntity>> byKey;
    // Both history queries put HistoryEntity records in this category, which is what the unchecked
    // cast relies on. The map leads from an entry's key back to its record when the outcomes are
    // written.
    for (const auto& r : tickedRecords(History)) {
        const QString key = static_cast<HistoryEntity&>(*r).identifier();
        ticked.insert(key);
        byKey.insert(key, r);
    }
    QVariantList kept;
    QSet<QString> removed;
    // Once set, the flag stays set and the rest of the entries are kept. The loop must not break
    // instead, as the entries not yet visited would be missing from the new list: with A, B and C
    // ticked and a stop after A, the file is written with B and C.
    bool stopped = false;
    for (const QVariant& v : entries) {
        stopped = stopped || getStopState();
        const QString key = v.toMap().value(QStringLiteral("lastVisitedDate")).toString();
        if (!stopped && ticked.contains(key)) {
            removed.insert(key);
            continue;
        }
        kept.append(v);
    }
    if (removed.isEmpty())
        return;
    // Only this one value of the root is replaced, so the other keys read from the copy are
    // written back with it.
    root.insert(QStringLiteral("WebHistoryDates"), kept);
    const QByteArray data = Platform::PropertyList::toData(root, Platform::PropertyList::Format::Binary);
    // Empty data means there is nothing valid to store, so the copy is left alone. It is marked as
    // changed only after a successful write.
    const bool written = !data.isEmpty() && m_copies.write(kHistoryPlist, data);
    if (written)
        m_copies.markChanged(kHistoryPlist);
    Outcome& out = outcome(History);
    // Each removed key gets one outcome, and it carries the result of the write, so a failed write
    // is not reported as a removal.
    for (const QString& key : std::as_const(removed))
        out.items.append(Pending { byKey.value(key), kHistoryPlist, written });
}

void InternetAppEntity::removeSafariCookies()
{
    if (getStopState())
        return;
    QList<std::shared_ptr<FileEntity>> chosen;
    QList<Platform::HTTPCookie> cookies;
    for (const auto& r : tickedRecords(Cookies)) {
        // Files listed under Cookies are passed over here and left to removeFiles below. The test
        // also makes the cast to SafariCookieEntity valid.
        if (!isStoreCookie(*r))
            continue;
        chosen.append(r);
        cookies.append(static_cast<SafariCookieEntity&>(*r).httpCookie());
    }
    // With no store cookie ticked the store is not rewritten, but the LocalStorage files below are
    // still dealt with.
    if (!chosen.isEmpty()) {
        // One rewrite of the store for all of them; each is gone only when it succeeded.
        const QString store = Platform::HTTPCookieStorage::storePath();
        // A failed first measure counts as 0 and a failed second one as equal to the first, so
        // neither reports freed space. The comparison also protects the unsigned subtraction:
        // 12288 before and 8192 after reports 4096.
        const quint64 before = ItemSize::measure(store).value_or(0);
        const bool ok = Platform::HTTPCookieStorage::deleteCookies(cookies);
        // The store rewritten smaller gives back what its records held: the row's own.
        const quint64 after = ItemSize::measure(store).value_or(before);
        if (ok && before > after)
            tellFreed(Cookies, before - after);
        Outcome& out = outcome(Cookies);
        for (const auto& r : std::as_const(chosen))
            out.items.append(Pending { r, QString(), ok });
    }
    // The filter keeps the store cookies, already settled above, out of the file removal.
    removeFiles(Cookies, { inSafari("LocalStorage") }, &isNotStoreCookie);
}

void InternetAppEntity::removeSafariDownload()
{
    if (getStopState() || !m_copies.has(kDownloads))
        return;
    const std::optional<QByteArray> copy = m_copies.read(kDownloads);
    if (!copy)
        return;
    QVariantMap root = Platform::PropertyList::fromData(*copy).toMap();
    const QVariantList entries = root.value(QStringLiteral("DownloadHistory")).toList();
    // An entry goes with the first record of its identifier, when that one is ticked.
    QHash<QString, std::shared_ptr<FileEntity>> first;
    // Children are walked in order and a known identifier is not replaced. If two records share
    // one and only the second is ticked, the entry therefore stays in the list.
    if (auto n = node(Download)) {
        for (const auto& child : n->childs()) {
            auto e = std::dynamic_pointer_cast<DownloadEntity>(child);
            if (e && !first.contains(e->identifier()))
                first.insert(e->identifier(), e);
        }
    }
    QVariantList kept;
    QList<std::shared_ptr<FileEntity>> removed;
    bool stopped = false;
    for (const QVariant& v : entries) {
        stopped = stopped || getStopState();
        // An entry without a listed record gives a null match and is kept. As in the history list,
        // a stop keeps the remaining entries instead of ending the loop.
        const auto match = first.value(v.toMap().value(QStringLiteral("DownloadEntryIdentifier")).toString());
        if (!stopped && match && match->checkState() == CheckState::On) {
            // Several entries may lead to the same record; all of them go, but the record is noted
            // once so that it gets a single outcome.
            if (!removed.contains(match))
                removed.append(match);
            continue;
        }
        kept.append(v);
    }
    if (removed.isEmpty())
        return;
    root.insert(QStringLiteral("DownloadHistory"), kept);
    const QByteArray data = Platform::PropertyList::toData(root, Platform::PropertyList::Format::Binary);
    // The outcomes below carry this flag, so records whose entries could not be written out are
    // passed on as not removed.
    const bool written = !data.isEmpty() && m_copies.write(kDownloads, data);
    if (written)
        m_copies.markChanged(kDownloads);
    Outcome& out = outcome(Download);
    for (const auto& r : std::as_const(removed))
        out.items.append(Pending { r, kDownloads, written });
}

void InternetAppEntity::removeSafariFormValues()
{
    // The folder given is the parent of the Form Values file that querySafariFormValues lists.
    if (!getStopState())
        removeFiles(FormValues, { safariFolder() });
}
