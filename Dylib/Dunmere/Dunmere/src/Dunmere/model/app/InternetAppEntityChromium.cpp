// The Chromium browsers' caches, history, cookies and local storage,
// downloads, sessions and saved logins: Chrome's default profile and Opera's
// folder hold the same files and tables, so one routine serves both.
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/PathText.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/InternetEntity/SavedPasswordsEntity.h"
#include "Dunmere/model/ItemSize.h"
#include "Dunmere/model/app/InternetAppEntity.h"
#include "Tessaly/TessalyDatabase.h"
#include "Tessaly/TessalyResultSet.h"

#include "Platform/Paths.h"

namespace {

bool isCookieRow(const FileEntity& e) { return e.isKindOf(InternetRecordKind::CookieEntity); }
bool isNotCookieRow(const FileEntity& e) { return !isCookieRow(e); }

} // namespace

QString InternetAppEntity::chromeProfileFolder()
{
    return Platform::homeDirectory() + QStringLiteral("/Library/Application Support/Google/Chrome/Default");
}

QString InternetAppEntity::operaFolder()
{
    return Platform::homeDirectory() + QStringLiteral("/Library/Application Support/com.operasoftware.Opera");
}

InternetAppEntity::ChromiumProfile InternetAppEntity::chromeProfile()
{
    return { Chrome, chromeProfileFolder(), Platform::homeDirectory() + QStringLiteral("/Library/Caches/Google/Chrome"),
        &chrome_internet_cache, &callBackForChromeInterCache, &chrome_cookies_cache, &callBackForChromeCookies,
        &chrome_session_cache, &callBackForChromeSessionHistory, QStringLiteral("select id,url from urls"),
        QStringLiteral("select rowid,target_path from downloads"),
        { "Archieved History", "Archived History", "Current Tabs", "History Provider Cache", "Top Sites", "Last Tabs",
            "Visited Links" } };
}

InternetAppEntity::ChromiumProfile InternetAppEntity::operaProfile()
{
    return { Opera, operaFolder(),
        Platform::homeDirectory() + QStringLiteral("/Library/Caches/com.operasoftware.Opera"), &opera_intetnet_cache,
        &callbackForOperaInterCache, &opera_cookies_cache, &callBackForOperaCookies, &opera_session_cache,
        &callBackForOperaSessionHistory, QStringLiteral("select id,url from urls;"),
        QStringLiteral("select id,target_path from downloads"), { "History Provider Cache", "Visited Links" } };
}

void InternetAppEntity::queryAllChromeCaches() { queryChromiumProfile(chromeProfile()); }
void InternetAppEntity::removeAllChromeCaches() { removeChromiumProfile(chromeProfile()); }
void InternetAppEntity::queryAllOperaCaches() { queryChromiumProfile(operaProfile()); }
void InternetAppEntity::removeAllOperaCache() { removeChromiumProfile(operaProfile()); }

void InternetAppEntity::queryChromiumProfile(const ChromiumProfile& p)
{
    handleEntity = this;
    clearTempCache(p.browser);
    const BrowserType browser = p.browser;

    scanFiles(Cache, p.cacheScan, p.cacheFound);
    scanned(Cache, nullptr);

    if (!getStopState() && makeCopy(QStringLiteral("History"), p.in("History"), false)) {
        // A history holds a hundred thousand pages: listed as their count, each
        // page made only when the list is opened, and cleaned whole with one DELETE.
        scanCounted(History, QStringLiteral("History"), QStringLiteral("select count(*) from urls"), p.historySql,
            [browser](const TessalyResultSet& rs) {
                auto e = HistoryEntity::create();
                e->setCheckState(CheckState::On);
                e->setBrowserType(browser);
                e->setKey(rs.longLongIntForColumnIndex(0));
                e->setUrl(rs.stringForColumnIndex(1));
                e->setFilePath(e->url());
                e->setFileName(e->url());
                return e;
            });
        // The files beside it that go with its pages count with it.
        quint64 sides = 0;
        for (const char* n : p.historySides)
            sides += ItemSize::measure(p.in(n)).value_or(0);
        m_sideFileBytes.insert(QStringLiteral("History"), sides);
    }
    scanned(History, nullptr);

    // The local-storage entries are listed only beside a cookie database.
    if (!getStopState() && makeCopy(QStringLiteral("Cookies"), p.in("Cookies"), true)) {
        scanRows(Cookies, QStringLiteral("Cookies"), QStringLiteral("select rowid,host_key from cookies"),
            [browser](const TessalyResultSet& rs) {
                auto e = CookieEntity::create();
                e->setCheckState(CheckState::On);
                e->setBroserType(browser);
                e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
                e->setCookieName(rs.stringForColumnIndex(1));
                e->setFileName(e->cookieName());
                return e;
            });
        scanFiles(Cookies, p.cookiesScan, p.cookiesFound);
    }
    scanned(Cookies, nullptr);

    // The list lives in the history database; its copy is the history scan's.
    if (!getStopState() && makeCopy(QStringLiteral("History"), p.in("History"), false)) {
        scanRows(Download, QStringLiteral("History"), p.downloadsSql, [browser](const TessalyResultSet& rs) {
            auto e = DownloadEntity::create();
            e->setCheckState(CheckState::On);
            e->setBrowserType(browser);
            e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
            e->setFilePath(rs.stringForColumnIndex(1));
            e->setFileName(PathText::lastComponent(e->filePath()));
            return e;
        });
    }
    scanned(Download, nullptr);

    scanFiles(Sessions, p.sessionScan, p.sessionFound);
    scanned(Sessions, nullptr);

    if (!getStopState())
        queryLogins(p.in("Login Data"));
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
            e->setCheckState(CheckState::On);
            e->setIdentifier(QString::number(rs.longLongIntForColumnIndex(0)));
            e->setOriginUrl(rs.stringForColumnIndex(1));
            e->setActionUrl(rs.stringForColumnIndex(2));
            e->setUserNameEle(rs.stringForColumnIndex(3));
            e->setUserNameValue(rs.stringForColumnIndex(4));
            e->setPasswordsEle(rs.stringForColumnIndex(5));
            e->setPasswordsValue(QString());
            e->setSingonRealm(rs.stringForColumnIndex(6));
            // Shown: where the login is used, never who or what.
            e->setFileName(e->singonRealm());
            e->setName(e->actionUrl());
            return e;
        });
}

void InternetAppEntity::removeChromiumProfile(const ChromiumProfile& p)
{
    if (!getStopState())
        removeFiles(Cache, { p.cacheFolder });

    if (!getStopState()) {
        const bool changedBefore = m_copies.isChanged(QStringLiteral("History"));
        removeChromiumHistory();
        // The pages' traces elsewhere go only with rows that really left.
        if (!changedBefore && m_copies.isChanged(QStringLiteral("History"))) {
            QStringList sides;
            for (const char* n : p.historySides)
                sides.append(p.in(n));
            addSideFiles(QStringLiteral("History"), sides, p.folder);
        }
    }

    if (!getStopState()) {
        removeRows(
            Cookies, QStringLiteral("Cookies"), true,
            [](TessalyDatabase& db, FileEntity& e) {
                return db.executeUpdate(QStringLiteral("delete from cookies where rowid = ?"),
                    { static_cast<CookieEntity&>(e).identifier().toLongLong() });
            },
            &isCookieRow);
        removeFiles(Cookies, { p.in("Local Storage") }, &isNotCookieRow);
    }

    if (!getStopState())
        removeChromiumDownloads();
    if (!getStopState())
        removeFiles(Sessions, { p.folder });
    if (!getStopState())
        removeLogins();
}
void InternetAppEntity::removeChromiumHistory()
{
    // A page's visits, its search terms and its segments with their use go with it.
    removeRowSet(History, QStringLiteral("History"), QStringLiteral("urls"), QStringLiteral("id"),
        {
            { { QStringLiteral("segment_usage"), QStringLiteral("segments") },
                QStringLiteral("segment_id IN (SELECT id FROM segments WHERE ticked(url_id))") },
            { { QStringLiteral("segments") }, QStringLiteral("ticked(url_id)") },
            { { QStringLiteral("visits") }, QStringLiteral("ticked(url)") },
            { { QStringLiteral("keyword_search_terms") }, QStringLiteral("ticked(url_id)") },
        },
        &historyKeyOf);
}

void InternetAppEntity::removeChromiumDownloads()
{
    // Each download with its address chain.
    removeRowSet(Download, QStringLiteral("History"), QStringLiteral("downloads"), QStringLiteral("id"),
        { { { QStringLiteral("downloads_url_chains") }, QStringLiteral("ticked(id)") } },
        [](const FileEntity& e) { return static_cast<const DownloadEntity&>(e).identifier().toLongLong(); });
}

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
