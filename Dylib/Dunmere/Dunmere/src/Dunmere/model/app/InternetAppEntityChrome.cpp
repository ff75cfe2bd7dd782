// Chrome's caches, history, cookies and local storage, downloads, sessions and
// saved logins of the default profile; and the saved-logins scan Opera shares.
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/PathText.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/InternetEntity/SavedPasswordsEntity.h"
#include "Dunmere/model/app/InternetAppEntity.h"
#include "Tessaly/TessalyDatabase.h"
#include "Tessaly/TessalyResultSet.h"

#include "Platform/Paths.h"

#include <QFileInfo>

namespace {

// Gives the host path of a file or folder inside the default Chrome profile. The name is read as
// Latin-1 and must not start with a slash, since one is added here: "Cookies" becomes
// ".../Google/Chrome/Default/Cookies".
QString inProfile(const char* name)
{
    return InternetAppEntity::chromeProfileFolder() + QLatin1Char('/') + QLatin1String(name);
}

// The Cookies category mixes two kinds of record: rows of the cookie database and local-storage
// files. This test must come before any cast to CookieEntity, because a file record has no row
// behind it.
bool isCookieRow(const FileEntity& e) { return e.isKindOf(InternetRecordKind::CookieEntity); }
bool isNotCookieRow(const FileEntity& e) { return !isCookieRow(e); }

} // namespace

// Names only the profile called Default, so what other Chrome profiles hold is neither scanned nor
// cleaned through this path. No slash at the end; callers add their own.
QString InternetAppEntity::chromeProfileFolder()
{
    return Platform::homeDirectory() + QStringLiteral("/Library/Application Support/Google/Chrome/Default");
}

void InternetAppEntity::queryAllChromeCaches()
{
    // The file scanners take plain function pointers that carry no object, so their callbacks find
    // this record through the thread-local. It has to be set on the thread that runs the scans,
    // before the first scanFiles.
    handleEntity = this;
    // Must come before the first makeCopy, because it drops the copies and empties the working
    // sub-folder the scans below fill.
    clearTempCache(Chrome);
    queryChromeInternentCache();
    queryChromeInternetHistory();
    queryChromeCookies();
    queryChromeDownloadHistory();
    queryChromeSessions();
    queryChromeSavedPasswords();
}

// The row removals here edit working copies only; putting those copies back and settling the
// records is a separate, later step. History must stay ahead of downloads: both edit the "History"
// copy, and the history step queues its side files only when it is the one that changed that copy
// first.
void InternetAppEntity::removeAllChromeCaches()
{
    removeChromeInternetCache();
    removeChromeInternetHistory();
    removeChromeCookies();
    removeChromeDownloadHistory();
    removeChromeSessions();
    removeChromeSavedPasswords();
}

void InternetAppEntity::queryChromeInternentCache()
{
    scanFiles(Cache, &chrome_internet_cache, &callBackForChromeInterCache);
    // A null record ends the category. The other scans below do the same outside their stop and
    // copy checks, so a category is closed even when nothing could be read.
    scanned(Cache, nullptr);
}

void InternetAppEntity::queryChromeInternetHistory()
{
    if (!getStopState() && makeCopy(QStringLiteral("History"), inProfile("History"), false)) {
        scanRows(History, QStringLiteral("History"), QStringLiteral("select id,url from urls"),
            [](const TessalyResultSet& rs) {
                auto e = HistoryEntity::create();
                e->setCheckState(1);
                e->setBrowserType(Chrome);
                // The urls id is kept as text and turned back into a number for the removal: page
                // 42 is stored as "42" and matched as 42 again.
                e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
                e->setUrl(rs.stringForColumnIndex(1));
                e->setFileName(e->url());
                return e;
            });
    }
    scanned(History, nullptr);
}

void InternetAppEntity::queryChromeCookies()
{
    // The local-storage entries are listed only beside a cookie database.
    if (!getStopState() && makeCopy(QStringLiteral("Cookies"), inProfile("Cookies"), true)) {
        scanRows(Cookies, QStringLiteral("Cookies"), QStringLiteral("select rowid,host_key from cookies"),
            [](const TessalyResultSet& rs) {
                auto e = CookieEntity::create();
                e->setCheckState(1);
                e->setBroserType(Chrome);
                // The rowid is what the removal deletes by, so it holds only for the working copy
                // it was read from. Two cookies of one host give two records with the same shown
                // name, told apart by this number alone.
                e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
                e->setCookieName(rs.stringForColumnIndex(1));
                e->setFileName(e->cookieName());
                return e;
            });
        scanFiles(Cookies, &chrome_cookies_cache, &callBackForChromeCookies);
    }
    scanned(Cookies, nullptr);
}

void InternetAppEntity::queryChromeDownloadHistory()
{
    // The list lives in the history database; its copy is the history scan's.
    if (!getStopState() && makeCopy(QStringLiteral("History"), inProfile("History"), false)) {
        scanRows(Download, QStringLiteral("History"), QStringLiteral("select rowid,target_path from downloads"),
            [](const TessalyResultSet& rs) {
                auto e = DownloadEntity::create();
                e->setCheckState(1);
                e->setBrowserType(Chrome);
                // The removal compares this rowid with downloads.id. The two are the same number
                // only because id is that table's integer primary key.
                e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
                e->setFilePath(rs.stringForColumnIndex(1));
                // Only the last part of the target path is shown: "/Users/me/Downloads/a.zip" is
                // listed as "a.zip", while the full path stays in the record.
                e->setFileName(PathText::lastComponent(e->filePath()));
                return e;
            });
    }
    scanned(Download, nullptr);
}

void InternetAppEntity::queryChromeSessions()
{
    scanFiles(Sessions, &chrome_session_cache, &callBackForChromeSessionHistory);
    scanned(Sessions, nullptr);
}

void InternetAppEntity::queryChromeSavedPasswords()
{
    if (!getStopState())
        queryLogins(inProfile("Login Data"));
    scanned(SavedPasswords, nullptr);
}

void InternetAppEntity::queryLogins(const QString& original)
{
    // A journal left beside the file is SQLite's to settle; the copy comes through
    // SQLite, so a missing journal is no reason to list nothing.
    if (!makeCopy(QStringLiteral("Login Data"), original, false))
        return;
    // The stored password is never selected: it is not ours to read.
    scanRows(SavedPasswords, QStringLiteral("Login Data"),
        QStringLiteral("select rowid,origin_url,action_url,username_element,username_value,password_element,"
                       "signon_realm from logins"),
        [this](const TessalyResultSet& rs) {
            auto e = SavedPasswordsEntity::create();
            e->setCheckState(1);
            // Kept for the record only; removeLogins finds the row by its field values, not by
            // this number.
            e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
            e->setOriginUrl(rs.stringForColumnIndex(1));
            e->setActionUrl(rs.stringForColumnIndex(2));
            e->setUserNameEle(rs.stringForColumnIndex(3));
            e->setUserNameValue(rs.stringForColumnIndex(4));
            // This is the name of the form's password field, not the password. It is needed later
            // as part of the match that deletes the row.
            e->setPasswordsEle(rs.stringForColumnIndex(5));
            e->setPasswordsValue(QString());
            e->setSingonRealm(rs.stringForColumnIndex(6));
            // Shown: where the login is used, never who or what.
            e->setFileName(e->singonRealm());
            e->setName(e->actionUrl());
            return e;
        });
}

void InternetAppEntity::removeChromeInternetCache()
{
    if (!getStopState())
        removeFiles(Cache, { Platform::homeDirectory() + QStringLiteral("/Library/Caches/Google/Chrome") });
}

void InternetAppEntity::removeChromeInternetHistory()
{
    if (getStopState())
        return;
    // Taken before the removal so that a change made by this step can be told from an earlier one
    // to the same copy.
    const bool changedBefore = m_copies.isChanged(QStringLiteral("History"));
    removeChromiumHistory();
    // The pages' traces elsewhere go only with rows that really left.
    if (!changedBefore && m_copies.isChanged(QStringLiteral("History"))) {
        QStringList sides;
        for (const char* n : { "Archieved History", "Archived History", "Current Tabs", "History Provider Cache",
                 "Top Sites", "Last Tabs", "Visited Links" })
            sides.append(inProfile(n));
        // Nothing is deleted here. The paths are tied to the "History" copy and wait until it is
        // back in place.
        addSideFiles(QStringLiteral("History"), sides, chromeProfileFolder());
    }
}

void InternetAppEntity::removeChromeCookies()
{
    if (getStopState())
        return;
    // Only database rows may reach the lambda, which casts each record to CookieEntity; the filter
    // passed last guarantees that. The local-storage files of the same category are left to
    // removeFiles below, with the opposite filter.
    removeRows(
        Cookies, QStringLiteral("Cookies"), true,
        [](TessalyDatabase& db, FileEntity& e) {
            return db.executeUpdate(QStringLiteral("delete from cookies where rowid = ?"),
                { static_cast<CookieEntity&>(e).identifier().toLongLong() });
        },
        &isCookieRow);
    removeFiles(Cookies, { inProfile("Local Storage") }, &isNotCookieRow);
}

void InternetAppEntity::removeChromeDownloadHistory()
{
    if (getStopState())
        return;
    removeChromiumDownloads();
}

void InternetAppEntity::removeChromeSessions()
{
    if (!getStopState())
        removeFiles(Sessions, { chromeProfileFolder() });
}

void InternetAppEntity::removeChromeSavedPasswords()
{
    if (!getStopState())
        removeLogins();
}

// The order of the linked deletes matters. Usage rows are found through segments, so they go while
// the segments still exist; the other way round the subquery would come back empty and leave them
// orphaned. With page 7 ticked and segment 3 pointing to it, usage rows of segment 3 go first,
// then segment 3, then the visits whose url is 7, a column that holds the page's id and not its
// address. A table set is skipped when one of its tables is missing, which is why the first entry
// names segments too.
void InternetAppEntity::removeChromiumHistory()
{
    // A page's visits, its search terms and its segments with their use go with it.
    removeRowSet(History, QStringLiteral("History"), QStringLiteral("urls"), QStringLiteral("id"),
        {
            { { QStringLiteral("segment_usage"), QStringLiteral("segments") },
                QStringLiteral(
                    "segment_id IN (SELECT id FROM segments WHERE url_id IN (SELECT id FROM temp.ticked))") },
            { { QStringLiteral("segments") }, QStringLiteral("url_id IN (SELECT id FROM temp.ticked)") },
            { { QStringLiteral("visits") }, QStringLiteral("url IN (SELECT id FROM temp.ticked)") },
            { { QStringLiteral("keyword_search_terms") }, QStringLiteral("url_id IN (SELECT id FROM temp.ticked)") },
        },
        [](const FileEntity& e) { return static_cast<const HistoryEntity&>(e).identifier().toLongLong(); });
}

// Works on the "History" copy, the same one the page removal edits, so both sets of changes go
// back together. Chain rows carry the download's own id: a download 5 reached through two
// redirects has several rows with id 5, and one statement takes them all.
void InternetAppEntity::removeChromiumDownloads()
{
    // Each download with its address chain.
    removeRowSet(Download, QStringLiteral("History"), QStringLiteral("downloads"), QStringLiteral("id"),
        { { { QStringLiteral("downloads_url_chains") }, QStringLiteral("id IN (SELECT id FROM temp.ticked)") } },
        [](const FileEntity& e) { return static_cast<const DownloadEntity&>(e).identifier().toLongLong(); });
}

// A login is identified by five values together, so rows that agree in all five go at once. The
// action address is not part of the match. The bound values must stay in the order of the question
// marks.
void InternetAppEntity::removeLogins()
{
    removeRows(SavedPasswords, QStringLiteral("Login Data"), true, [](TessalyDatabase& db, FileEntity& e) {
        const auto& l = static_cast<SavedPasswordsEntity&>(e);
        // "is" so that a field the browser left empty (NULL) still matches.
        return db.executeUpdate(QStringLiteral("delete from logins where origin_url is ? and username_element is ? and "
                                               "username_value is ? and password_element is ? and signon_realm is ?"),
            { l.originUrl(), l.userNameEle(), l.userNameValue(), l.passwordsEle(), l.singonRealm() });
    });
}
