// Opera's caches, history, cookies and local storage, downloads, sessions and
// saved logins, all directly in Opera's folder; its tables are Chrome's.
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/PathText.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/app/InternetAppEntity.h"
#include "Tessaly/TessalyDatabase.h"
#include "Tessaly/TessalyResultSet.h"

#include "Platform/Paths.h"

namespace {

// Lists and clears Opera's data category by category, with paths built from one fixed folder under
// the home directory. Database categories are read from working copies named "History", "Cookies"
// and "Login Data", while cache, local storage and sessions come from file scanners. Deleting
// history, downloads and logins is left to the routines shared with Chrome, as is reading logins.
// History and downloads use the same copy, so the order of their removals matters.
QString inOpera(const char* name) { return InternetAppEntity::operaFolder() + QLatin1Char('/') + QLatin1String(name); }

bool isCookieRow(const FileEntity& e) { return e.isKindOf(InternetRecordKind::CookieEntity); }
// The Cookies category mixes database rows with local-storage files; this picks the files, so that
// the two removals divide the list between them.
bool isNotCookieRow(const FileEntity& e) { return !isCookieRow(e); }

} // namespace

// Only puts the path together; whether the folder exists shows when a copy is made from it.
QString InternetAppEntity::operaFolder()
{
    return Platform::homeDirectory() + QStringLiteral("/Library/Application Support/com.operasoftware.Opera");
}

void InternetAppEntity::queryAllOperaCaches()
{
    handleEntity = this;
    clearTempCache(Opera);
    queryOperaInterCache();
    queryOperaInterHistory();
    queryOperaCookies();
    queryOperaDownloadHistory();
    queryOperaSession();
    queryOperaSavedPasswords();
}

// History must come before downloads. Both change the "History" copy, and the history step adds
// its side files only if it is the one that changed it; with downloads first, the copy would
// already count as changed and the side files would be passed over.
void InternetAppEntity::removeAllOperaCache()
{
    removeOperaInterCache();
    removeOperaInterHistory();
    removeOperaCookies();
    removeOperaDownloadHistory();
    removeOperaSession();
    removeOperaSavedPasswords();
}

void InternetAppEntity::queryOperaInterCache()
{
    scanFiles(Cache, &opera_intetnet_cache, &callbackForOperaInterCache);
    scanned(Cache, nullptr);
}

void InternetAppEntity::queryOperaInterHistory()
{
    if (!getStopState() && makeCopy(QStringLiteral("History"), inOpera("History"), false)) {
        scanRows(History, QStringLiteral("History"), QStringLiteral("select id,url from urls;"),
            [](const TessalyResultSet& rs) {
                auto e = HistoryEntity::create();
                e->setCheckState(1);
                e->setBrowserType(Opera);
                // This is the id of a row in urls, so a page opened twenty times is one entry, not
                // twenty.
                e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
                e->setUrl(rs.stringForColumnIndex(1));
                e->setFileName(e->url());
                return e;
            });
    }
    scanned(History, nullptr);
}

void InternetAppEntity::queryOperaCookies()
{
    if (!getStopState() && makeCopy(QStringLiteral("Cookies"), inOpera("Cookies"), true)) {
        scanRows(Cookies, QStringLiteral("Cookies"), QStringLiteral("select rowid,host_key from cookies"),
            [](const TessalyResultSet& rs) {
                auto e = CookieEntity::create();
                e->setCheckState(1);
                e->setBroserType(Opera);
                e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
                e->setCookieName(rs.stringForColumnIndex(1));
                e->setFileName(e->cookieName());
                return e;
            });
        // Inside the condition on purpose: when the cookie database can't be copied, local storage
        // is not listed either.
        scanFiles(Cookies, &opera_cookies_cache, &callBackForOperaCookies);
    }
    scanned(Cookies, nullptr);
}

void InternetAppEntity::queryOperaDownloadHistory()
{
    if (!getStopState() && makeCopy(QStringLiteral("History"), inOpera("History"), false)) {
        scanRows(Download, QStringLiteral("History"), QStringLiteral("select id,target_path from downloads"),
            [](const TessalyResultSet& rs) {
                auto e = DownloadEntity::create();
                e->setCheckState(1);
                e->setBrowserType(Opera);
                // Must be the table's id, because the shared removal uses it for the download and
                // for its address chain alike.
                e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
                e->setFilePath(rs.stringForColumnIndex(1));
                // "/Users/a/Downloads/x.zip" is shown as "x.zip"; the full path stays in the
                // entity.
                e->setFileName(PathText::lastComponent(e->filePath()));
                return e;
            });
    }
    scanned(Download, nullptr);
}

void InternetAppEntity::queryOperaSession()
{
    scanFiles(Sessions, &opera_session_cache, &callBackForOperaSessionHistory);
    scanned(Sessions, nullptr);
}

void InternetAppEntity::queryOperaSavedPasswords()
{
    // queryLogins simply returns when no copy can be made, and the category is still closed below.
    if (!getStopState())
        queryLogins(inOpera("Login Data"));
    scanned(SavedPasswords, nullptr);
}

void InternetAppEntity::removeOperaInterCache()
{
    // The cache lies outside operaFolder(), so its path is built separately.
    if (!getStopState())
        removeFiles(Cache, { Platform::homeDirectory() + QStringLiteral("/Library/Caches/com.operasoftware.Opera") });
}

void InternetAppEntity::removeOperaInterHistory()
{
    if (getStopState())
        return;
    // Taken before the removal so that the two states can be compared. If no row left, or the copy
    // had been changed earlier, no side files are added.
    const bool changedBefore = m_copies.isChanged(QStringLiteral("History"));
    removeChromiumHistory();
    if (!changedBefore && m_copies.isChanged(QStringLiteral("History")))
        addSideFiles(
            QStringLiteral("History"), { inOpera("History Provider Cache"), inOpera("Visited Links") }, operaFolder());
}

// Rows and files are cleared in two passes with opposite filters, so no entry is handled twice and
// no file entry reaches the cast to CookieEntity.
void InternetAppEntity::removeOperaCookies()
{
    if (getStopState())
        return;
    removeRows(
        Cookies, QStringLiteral("Cookies"), true,
        [](TessalyDatabase& db, FileEntity& e) {
            return db.executeUpdate(QStringLiteral("delete from cookies where rowid = ?"),
                { static_cast<CookieEntity&>(e).identifier().toLongLong() });
        },
        &isCookieRow);
    removeFiles(Cookies, { inOpera("Local Storage") }, &isNotCookieRow);
}

void InternetAppEntity::removeOperaDownloadHistory()
{
    // After a stop the downloads stay, even if the history step has already changed the same copy.
    if (getStopState())
        return;
    removeChromiumDownloads();
}

void InternetAppEntity::removeOperaSession()
{
    // Session files lie directly in Opera's folder, so the folder itself is given and not a
    // subfolder.
    if (!getStopState())
        removeFiles(Sessions, { operaFolder() });
}

// The shared routine matches a login by its addresses and field contents, not by the rowid noted
// in the listing.
void InternetAppEntity::removeOperaSavedPasswords()
{
    if (!getStopState())
        removeLogins();
}
