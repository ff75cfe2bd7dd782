// Browser profiles of the sample Mac: Safari, Chrome, Firefox and Opera, with
// real SQLite databases shaped like the browsers' own, some of their latest
// changes still in write-ahead logs.
#include "support/BrowserData.h"
#include "support/MacTree.h"
#include "support/SampleMac.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>

namespace SampleMac {

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Clock values of the three browsers for a moment some minutes before the reference time.
double safariTime(int minutesAgo) // seconds since 2001-01-01
{
    // 978307200 is the Unix time of 2001-01-01 UTC, so subtracting it moves the count to Safari's
    // epoch. The added quarter second gives the REAL column a true fraction, so a reader that
    // treats visit_time as a whole number shows up. Five minutes ago comes out as the reference
    // seconds less 300, plus 0.25.
    return double(referenceTime().toSecsSinceEpoch() - 978307200 - minutesAgo * 60) + 0.25;
}
// A negative argument gives a moment after the reference time; the cookie rows use this for expiry
// dates.
qint64 chromeTime(int minutesAgo) // microseconds since 1601-01-01
{
    // 11644473600 is the number of seconds from 1601-01-01 to 1970-01-01. It is added before
    // scaling to microseconds, and the sum stays in 64 bits: about 1.3e10 seconds times 1e6 is
    // 1.3e16, far beyond a 32-bit int.
    return (referenceTime().toSecsSinceEpoch() + 11644473600LL - minutesAgo * 60LL) * 1000000LL;
}
qint64 firefoxTime(int minutesAgo) // microseconds since 1970-01-01
{
    // Same unit as chromeTime() but without the shift to 1601, so the two values for one visit
    // differ by exactly 11644473600 * 1000000.
    return (referenceTime().toSecsSinceEpoch() - minutesAgo * 60LL) * 1000000LL;
}

// One page visit that each browser function turns into its own row format, so the three histories
// describe the same browsing.
struct Visit {
    // Must be unique within kVisits, since Safari's history_items table declares url UNIQUE and a
    // duplicate would make the whole database() call fail.
    const char* url;
    const char* title;
    // Stored as the page's visit count only; the builders still write a single visit row per page,
    // so the count and the number of visit rows differ on purpose of the table, not by row
    // generation.
    int visits;
    // Counted back from referenceTime(), in minutes; the clock functions convert it to each
    // browser's epoch and unit.
    int minutesAgo;
};

// The order matters. The builders number the rows from 1 and other tables point at those numbers:
// Chrome's search term uses row 4 (the search page), Firefox's download notes use row 3 (the
// Notely page) and its bookmark uses row 1. Safari's session and top site use indexes 0 and 4
// directly. Add new visits at the end, or update these references too.
const Visit kVisits[] = {
    { "https://www.example.com/", "Example Domain", 12, 5 },
    { "https://news.example.org/world/2024/03/harbor-opens", "Harbor opens to visitors", 2, 40 },
    { "https://docs.brightloom.com/notely/shortcuts", "Notely shortcuts \u2013 Brightloom", 4, 180 },
    { "https://search.example.net/?q=clean+mac+caches", "clean mac caches - Search", 1, 600 },
    { "https://mail.example.com/inbox", "Inbox (3)", 31, 1440 },
};

// Fills two row lists in one pass over kVisits, writes them with the history schema, then adds the
// property lists, cookies and caches that sit beside the history. buildBrowsers() later adds one
// more row to this History.db, so the file has to exist by then.
void safari(MacTree& t)
{
    const QString dir = QStringLiteral("~/Library/Safari/");
    QList<QVariantList> items, visits;
    // Ids are given explicitly instead of being left to AUTOINCREMENT, because the visit rows must
    // name their page in history_item.
    int id = 0;
    for (const Visit& v : kVisits) {
        ++id;
        const QString url = s(v.url);
        items.append({ id, url, QUrl(url).host().section(QLatin1Char('.'), -2, -2), v.visits, QByteArray("\x00\x01", 2),
            0, v.visits * 10 });
        // The first value is the id of the page just appended. The visit's own id is not among the
        // filled columns, so SQLite assigns it.
        visits.append({ id, safariTime(v.minutesAgo), s(v.title), 1, 0 });
    }
    // The tables are filled in list order, pages before the visits that refer to them. Each NOT
    // NULL column without a default appears in the column lists, so a column added that way to the
    // schema needs a value in the rows as well.
    database(t.path(dir + QStringLiteral("History.db")),
        "CREATE TABLE history_items (id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE,"
        " domain_expansion TEXT NULL, visit_count INTEGER NOT NULL, daily_visit_counts BLOB NOT NULL,"
        " weekly_visit_counts BLOB NULL, autocomplete_triggers BLOB NULL,"
        " should_recompute_derived_visit_counts INTEGER NOT NULL, visit_count_score INTEGER NOT NULL,"
        " status_code INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE history_visits (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " history_item INTEGER NOT NULL REFERENCES history_items(id) ON DELETE CASCADE,"
        " visit_time REAL NOT NULL, title TEXT NULL, load_successful BOOLEAN NOT NULL DEFAULT 1,"
        " http_non_get BOOLEAN NOT NULL DEFAULT 0, synthesized BOOLEAN NOT NULL DEFAULT 0,"
        " redirect_source INTEGER NULL UNIQUE, redirect_destination INTEGER NULL UNIQUE,"
        " origin INTEGER NOT NULL DEFAULT 0, generation INTEGER NOT NULL DEFAULT 0,"
        " attributes INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE metadata (key TEXT NOT NULL UNIQUE, value);"
        "CREATE INDEX history_visits__last_visit ON history_visits (history_item);"
        "INSERT INTO metadata VALUES ('version', 10);",
        { { "history_items",
              "id, url, domain_expansion, visit_count, daily_visit_counts, should_recompute_derived_visit_counts,"
              " visit_count_score",
              items },
            { "history_visits", "history_item, visit_time, title, load_successful, http_non_get", visits } });

    // The bytes received equal the total, so the entry reads as a finished download. The path is
    // stored as "~/..." text inside the property list and is not passed through t.path().
    t.plist(dir + QStringLiteral("Downloads.plist"),
        QVariantMap { { QStringLiteral("DownloadHistory"),
            QVariantList { QVariantMap { { QStringLiteral("DownloadEntryURL"),
                                             QStringLiteral("https://downloads.brightloom.com/Pixelmint-2.0.3.dmg") },
                { QStringLiteral("DownloadEntryPath"), QStringLiteral("~/Downloads/Pixelmint-2.0.3.dmg") },
                { QStringLiteral("DownloadEntryProgressBytesSoFar"), qlonglong(524288) },
                { QStringLiteral("DownloadEntryProgressTotalToLoad"), qlonglong(524288) },
                { QStringLiteral("DownloadEntryIdentifier"),
                    QStringLiteral("0B5E9A2C-6D1F-4C83-A7E4-3F2B1C0D9E8A") } } } } },
        true);
    // The single open tab is visit 0, the most recent one at five minutes ago, so the session
    // agrees with the history.
    t.plist(dir + QStringLiteral("LastSession.plist"),
        QVariantMap { { QStringLiteral("SessionVersion"), QStringLiteral("1.0") },
            { QStringLiteral("SessionWindows"),
                QVariantList { QVariantMap { { QStringLiteral("TabStates"),
                    QVariantList { QVariantMap { { QStringLiteral("TabURL"), s(kVisits[0].url) },
                        { QStringLiteral("TabTitle"), s(kVisits[0].title) } } } } } } } },
        true);
    // Visit 4 is used because it has the highest count in kVisits, 31.
    t.plist(dir + QStringLiteral("TopSites.plist"),
        QVariantMap { { QStringLiteral("TopSites"),
            QVariantList { QVariantMap { { QStringLiteral("TopSiteURLString"), s(kVisits[4].url) },
                { QStringLiteral("TopSiteTitle"), s(kVisits[4].title) } } } } },
        true);
    t.sizedFile(dir + QStringLiteral("Form Values"), 4 * 1024);
    // The explicit length of 8 keeps the zero bytes after "cook"; without it the array would stop
    // after four characters. With the 120 filler bytes the file holds 128 bytes.
    t.file(QStringLiteral("~/Library/Cookies/Cookies.binarycookies"),
        QByteArray("cook\x00\x00\x00\x02", 8) + QByteArray(120, '\x01'));
    // The time stamp is written out as text so that the column's CURRENT_TIMESTAMP default does
    // not apply, which would make the content differ from run to run. The request key is the first
    // visit's address, tying the cache entry to the history.
    database(t.path(QStringLiteral("~/Library/Caches/com.apple.Safari/Cache.db")),
        "CREATE TABLE cfurl_cache_response(entry_ID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, version INTEGER,"
        " hash_value INTEGER, storage_policy INTEGER, request_key TEXT UNIQUE, time_stamp NOT NULL"
        " DEFAULT CURRENT_TIMESTAMP, partition TEXT);",
        { { "cfurl_cache_response", "version, hash_value, storage_policy, request_key, time_stamp",
            { { 0, 1871263, 0, s(kVisits[0].url), QStringLiteral("2024-03-18 09:25:00") } } } });
    t.sizedFile(
        QStringLiteral("~/Library/Caches/com.apple.Safari/WebKitCache/Version 16/Records/A1B2C3/Resource/0F1E2D3C"),
        300 * 1024);
    t.plist(QStringLiteral("~/Library/Preferences/com.apple.Safari.plist"),
        QVariantMap { { QStringLiteral("HomePage"), s(kVisits[0].url) } }, true);
}

// Writes one profile, Default, as several separate databases plus JSON files and caches. Ids, the
// extension folder name and the profile name are repeated across these files and have to agree.
void chrome(MacTree& t)
{
    const QString root = QStringLiteral("~/Library/Application Support/Google/Chrome/");
    const QString profile = root + QStringLiteral("Default/");
    QList<QVariantList> urls, visits;
    int id = 0;
    for (const Visit& v : kVisits) {
        ++id;
        // Only the first page gets a typed count (3); the others have 0, so both kinds of page are
        // present.
        urls.append({ id, s(v.url), s(v.title), v.visits, id == 1 ? 3 : 0, chromeTime(v.minutesAgo), 0 });
        // Each page has one visit, so the same number serves as the visit's id and as the page it
        // points to.
        visits.append({ id, id, chromeTime(v.minutesAgo), 0, 805306368, 0 });
    }
    // The download is recorded with the path as seen on the Mac, /Users/<user>/Downloads/..., not
    // the host path of the sample tree. Code that reads it has to map it back into the tree to
    // find the file.
    const QString macDownload = QStringLiteral("/Users/") + t.user() + QStringLiteral("/Downloads/Pixelmint-2.0.3.dmg");
    // The tables are linked by number. Download 1 owns the address in downloads_url_chains with id
    // 1, and the search term points at url_id 4, the page whose query is the same words. The
    // download starts 300 minutes ago and ends 299 minutes ago, with all 524288 bytes received.
    database(t.path(profile + QStringLiteral("History")),
        "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
        "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR,"
        " visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL,"
        " last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);"
        "CREATE TABLE visits(id INTEGER PRIMARY KEY, url INTEGER NOT NULL, visit_time INTEGER NOT NULL,"
        " from_visit INTEGER, transition INTEGER DEFAULT 0 NOT NULL, segment_id INTEGER,"
        " visit_duration INTEGER DEFAULT 0 NOT NULL);"
        "CREATE TABLE downloads(id INTEGER PRIMARY KEY, guid VARCHAR NOT NULL, current_path LONGVARCHAR NOT NULL,"
        " target_path LONGVARCHAR NOT NULL, start_time INTEGER NOT NULL, received_bytes INTEGER NOT NULL,"
        " total_bytes INTEGER NOT NULL, state INTEGER NOT NULL, end_time INTEGER NOT NULL, opened INTEGER NOT NULL,"
        " referrer VARCHAR NOT NULL, tab_url VARCHAR NOT NULL, mime_type VARCHAR(255) NOT NULL);"
        "CREATE TABLE downloads_url_chains(id INTEGER NOT NULL, chain_index INTEGER NOT NULL,"
        " url LONGVARCHAR NOT NULL, PRIMARY KEY (id, chain_index));"
        "CREATE TABLE keyword_search_terms(keyword_id INTEGER NOT NULL, url_id INTEGER NOT NULL,"
        " term LONGVARCHAR NOT NULL, normalized_term LONGVARCHAR NOT NULL);"
        "CREATE INDEX urls_url_index ON urls (url);"
        "INSERT INTO meta VALUES ('version', '63'), ('last_compatible_version', '16');",
        { { "urls", "id, url, title, visit_count, typed_count, last_visit_time, hidden", urls },
            { "visits", "id, url, visit_time, from_visit, transition, segment_id", visits },
            { "downloads",
                "id, guid, current_path, target_path, start_time, received_bytes, total_bytes, state, end_time,"
                " opened, referrer, tab_url, mime_type",
                { { 1, QStringLiteral("8c2f0e5a-1b7d-4e39-9a64-0f5d3c2b1a09"), macDownload, macDownload,
                    chromeTime(300), 524288, 524288, 1, chromeTime(299), 0,
                    QStringLiteral("https://www.brightloom.com/pixelmint"),
                    QStringLiteral("https://www.brightloom.com/pixelmint"),
                    QStringLiteral("application/x-apple-diskimage") } } },
            { "downloads_url_chains", "id, chain_index, url",
                { { 1, 0, QStringLiteral("https://downloads.brightloom.com/Pixelmint-2.0.3.dmg") } } },
            { "keyword_search_terms", "keyword_id, url_id, term, normalized_term",
                { { 2, 4, QStringLiteral("clean mac caches"), QStringLiteral("clean mac caches") } } } });

    // The null QStrings for top_frame_site_key and value are stored as empty text, not NULL, which
    // these NOT NULL columns require. The cookie's content is in the encrypted_value blob instead.
    // Negative minutes put the expiry ahead of the reference time: -43200 is 30 days and -525600
    // is 365 days.
    database(t.path(profile + QStringLiteral("Cookies")),
        "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
        "CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL,"
        " top_frame_site_key TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL,"
        " encrypted_value BLOB NOT NULL, path TEXT NOT NULL, expires_utc INTEGER NOT NULL,"
        " is_secure INTEGER NOT NULL, is_httponly INTEGER NOT NULL, last_access_utc INTEGER NOT NULL,"
        " has_expires INTEGER NOT NULL, is_persistent INTEGER NOT NULL, priority INTEGER NOT NULL,"
        " samesite INTEGER NOT NULL, source_scheme INTEGER NOT NULL, source_port INTEGER NOT NULL,"
        " last_update_utc INTEGER NOT NULL,"
        " UNIQUE (host_key, top_frame_site_key, name, path, source_scheme, source_port));"
        "INSERT INTO meta VALUES ('version', '21'), ('last_compatible_version', '21');",
        { { "cookies",
            "creation_utc, host_key, top_frame_site_key, name, value, encrypted_value, path, expires_utc,"
            " is_secure, is_httponly, last_access_utc, has_expires, is_persistent, priority, samesite,"
            " source_scheme, source_port, last_update_utc",
            { { chromeTime(2000), QStringLiteral(".example.com"), QString(), QStringLiteral("session"), QString(),
                  QByteArray("v10\x8a\x11\x42", 6), QStringLiteral("/"), chromeTime(-43200), 1, 1, chromeTime(5), 1, 1,
                  1, 0, 2, 443, chromeTime(2000) },
                { chromeTime(900), QStringLiteral("news.example.org"), QString(), QStringLiteral("consent"), QString(),
                    QByteArray("v10\x01\x02\x03", 6), QStringLiteral("/"), chromeTime(-525600), 1, 0, chromeTime(40), 1,
                    1, 1, 1, 2, 443, chromeTime(900) } } } });

    // The password is bound as a blob of exactly 5 bytes. The id column is left out, so SQLite
    // numbers the row itself.
    database(t.path(profile + QStringLiteral("Login Data")),
        "CREATE TABLE logins (origin_url VARCHAR NOT NULL, action_url VARCHAR, username_element VARCHAR,"
        " username_value VARCHAR, password_element VARCHAR, password_value BLOB, signon_realm VARCHAR NOT NULL,"
        " date_created INTEGER NOT NULL, blacklisted_by_user INTEGER NOT NULL, scheme INTEGER NOT NULL,"
        " times_used INTEGER, id INTEGER PRIMARY KEY AUTOINCREMENT);",
        { { "logins",
            "origin_url, action_url, username_element, username_value, password_element, password_value,"
            " signon_realm, date_created, blacklisted_by_user, scheme, times_used",
            { { QStringLiteral("https://mail.example.com/login"), QStringLiteral("https://mail.example.com/session"),
                QStringLiteral("user"), QStringLiteral("demo"), QStringLiteral("pass"), QByteArray("v10\x5a\x6b", 5),
                QStringLiteral("https://mail.example.com/"), chromeTime(30000), 0, 0, 14 } } } });

    // Unlike the other Chrome tables, these dates are plain seconds since 1970: 1709251200 is
    // 2024-03-01 00:00 UTC and 1710754200 is 2024-03-18 09:30 UTC. They are fixed numbers, so they
    // do not follow a change to referenceTime().
    database(t.path(profile + QStringLiteral("Web Data")),
        "CREATE TABLE autofill (name VARCHAR, value VARCHAR, value_lower VARCHAR, date_created INTEGER DEFAULT 0,"
        " date_last_used INTEGER DEFAULT 0, count INTEGER DEFAULT 1, PRIMARY KEY (name, value));",
        { { "autofill", "name, value, value_lower, date_created, date_last_used, count",
            { { QStringLiteral("email"), QStringLiteral("demo@example.com"), QStringLiteral("demo@example.com"),
                1709251200, 1710754200, 6 } } } });

    // The extension id and the version folder 1.4.2_0 named here must match the folder that holds
    // manifest.json and background.js below, or the settings would point at an extension that is
    // not on disk.
    t.file(profile + QStringLiteral("Preferences"),
        "{\"profile\":{\"name\":\"Person 1\",\"exit_type\":\"Normal\"},"
        "\"extensions\":{\"settings\":{\"hkdmnabpcbfgiopkglgdkcmkfnlgkpaj\":{\"state\":1,"
        "\"path\":\"hkdmnabpcbfgiopkglgdkcmkfnlgkpaj/1.4.2_0\"}}}}\n");
    // Names Default as the known and last used profile, the same folder that profile points to.
    t.file(root + QStringLiteral("Local State"),
        "{\"profile\":{\"info_cache\":{\"Default\":{\"name\":\"Person 1\"}},\"last_used\":\"Default\"}}\n");
    t.file(profile + QStringLiteral("Extensions/hkdmnabpcbfgiopkglgdkcmkfnlgkpaj/1.4.2_0/manifest.json"),
        "{\n  \"manifest_version\": 3,\n  \"name\": \"Tab Tidy\",\n  \"version\": \"1.4.2\",\n"
        "  \"description\": \"Groups and sleeps idle tabs.\"\n}\n");
    t.sizedFile(
        profile + QStringLiteral("Extensions/hkdmnabpcbfgiopkglgdkcmkfnlgkpaj/1.4.2_0/background.js"), 9 * 1024);
    // Cache files are spread over two places, inside the profile and under ~/Library/Caches, so a
    // scan that covers just one of them finds only part of the data.
    t.sizedFile(profile + QStringLiteral("Cache/Cache_Data/f_000a1b"), 700 * 1024);
    t.sizedFile(profile + QStringLiteral("Cache/Cache_Data/index"), 24 * 1024);
    t.sizedFile(profile + QStringLiteral("Code Cache/js/2f4e1c0b9a8d7e6f_0"), 200 * 1024);
    t.sizedFile(QStringLiteral("~/Library/Caches/Google/Chrome/Default/Cache/Cache_Data/f_000c2d"), 900 * 1024);
    t.plist(QStringLiteral("~/Library/Preferences/com.google.Chrome.plist"),
        QVariantMap { { QStringLiteral("LastRunAppBundlePath"), QStringLiteral("/Applications/Google Chrome.app") } },
        true);
}

// Writes the profile list first, then the full default profile. The list also names a second
// profile, dev-edition, whose folder is filled by buildBrowsers().
void firefox(MacTree& t)
{
    const QString root = QStringLiteral("~/Library/Application Support/Firefox/");
    const QString profile = root + QStringLiteral("Profiles/k3x9q2lw.default/");
    // IsRelative=1 makes each Path relative to the folder of this file, so
    // Profiles/k3x9q2lw.default is the same folder as profile above. Renaming a profile means
    // changing it here, in installs.ini, in the cache path and, for the second one, in
    // buildBrowsers().
    t.file(root + QStringLiteral("profiles.ini"),
        "[Install2656FF1E876E9973]\nDefault=Profiles/k3x9q2lw.default\nLocked=1\n\n"
        "[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/k3x9q2lw.default\nDefault=1\n\n"
        "[Profile1]\nName=dev-edition\nIsRelative=1\nPath=Profiles/x7c2m0pd.dev-edition\n\n"
        "[General]\nStartWithLastProfile=1\nVersion=2\n");
    t.file(root + QStringLiteral("installs.ini"), "[2656FF1E876E9973]\nDefault=Profiles/k3x9q2lw.default\nLocked=1\n");

    QList<QVariantList> places, visits;
    int id = 0;
    for (const Visit& v : kVisits) {
        ++id;
        const QString url = s(v.url);
        QString revHost = QUrl(url).host();
        std::reverse(revHost.begin(), revHost.end());
        // The explicit QString() around the sum matters when string concatenation is built lazily,
        // as its result would then not be a QString that fits a QVariant. The guid comes out 12
        // characters long, such as gUiD1abcdefg, and is unique through the id. Frecency is 100 per
        // visit, 1200 for the first page.
        places.append({ id, url, s(v.title), QString(revHost + QLatin1Char('.')), v.visits, 0, id == 1 ? 1 : 0,
            v.visits * 100, firefoxTime(v.minutesAgo), QStringLiteral("gUiD%1abcdefg").arg(id) });
        // The place id equals the visit id, and from_visit 0 means no earlier visit led here.
        visits.append({ id, 0, id, firefoxTime(v.minutesAgo), 1 });
    }
    // The download is kept as two annotations on place 3, one with the file name and one with its
    // file URI, told apart by attribute ids 1 and 2. The bookmarks form a chain: root 1, menu 2
    // inside it, and bookmark 3 inside the menu, whose fk points at place 1. A history clean that
    // removes place 1 would leave that bookmark pointing nowhere.
    database(t.path(profile + QStringLiteral("places.sqlite")),
        "CREATE TABLE moz_origins (id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL,"
        " frecency INTEGER NOT NULL, UNIQUE (prefix, host));"
        "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,"
        " rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL,"
        " typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER,"
        " guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL,"
        " description TEXT, preview_image_url TEXT, origin_id INTEGER REFERENCES moz_origins(id));"
        "CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER,"
        " visit_date INTEGER, visit_type INTEGER, session INTEGER, source INTEGER DEFAULT 0 NOT NULL,"
        " triggeringPlaceId INTEGER);"
        "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,"
        " parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT,"
        " dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0,"
        " syncChangeCounter INTEGER NOT NULL DEFAULT 1);"
        "CREATE TABLE moz_anno_attributes (id INTEGER PRIMARY KEY, name VARCHAR(32) UNIQUE NOT NULL);"
        "CREATE TABLE moz_annos (id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL, anno_attribute_id INTEGER,"
        " content LONGVARCHAR, flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0, type INTEGER DEFAULT 0,"
        " dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);"
        "CREATE INDEX moz_places_url_hashindex ON moz_places (url_hash);"
        "PRAGMA user_version = 75;",
        { { "moz_places", "id, url, title, rev_host, visit_count, hidden, typed, frecency, last_visit_date, guid",
              places },
            { "moz_historyvisits", "id, from_visit, place_id, visit_date, visit_type", visits },
            { "moz_anno_attributes", "id, name",
                { { 1, QStringLiteral("downloads/destinationFileName") },
                    { 2, QStringLiteral("downloads/destinationFileURI") } } },
            { "moz_annos", "place_id, anno_attribute_id, content",
                { { 3, 1, QStringLiteral("Notely-4.2.1.zip") },
                    { 3, 2,
                        QString(QStringLiteral("file:///Users/") + t.user()
                            + QStringLiteral("/Downloads/Notely-4.2.1.zip")) } } },
            { "moz_bookmarks", "id, type, fk, parent, position, title, dateAdded, lastModified, guid",
                { { 1, 2, QVariant(), 0, 0, QString(), firefoxTime(50000), firefoxTime(50000),
                      QStringLiteral("root________") },
                    { 2, 2, QVariant(), 1, 0, QStringLiteral("menu"), firefoxTime(50000), firefoxTime(50000),
                        QStringLiteral("menu________") },
                    { 3, 1, 1, 2, 0, QStringLiteral("Example"), firefoxTime(7000), firefoxTime(7000),
                        QStringLiteral("bMk1abcdefgh") } } } });

    // Units differ within a row: expiry is in seconds since 1970, while lastAccessed and
    // creationTime are in microseconds. The two expiry values are 2025-03-18 and 2026-03-18, both
    // 09:30 UTC.
    database(t.path(profile + QStringLiteral("cookies.sqlite")),
        "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, baseDomain TEXT, originAttributes TEXT NOT NULL DEFAULT '',"
        " name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER,"
        " creationTime INTEGER, isSecure INTEGER, isHttpOnly INTEGER, inBrowserElement INTEGER DEFAULT 0,"
        " sameSite INTEGER DEFAULT 0, rawSameSite INTEGER DEFAULT 0, schemeMap INTEGER DEFAULT 0,"
        " CONSTRAINT moz_uniqueid UNIQUE (name, host, path, originAttributes));"
        "PRAGMA user_version = 12;",
        { { "moz_cookies",
            "baseDomain, name, value, host, path, expiry, lastAccessed, creationTime, isSecure, isHttpOnly",
            { { QStringLiteral("example.com"), QStringLiteral("sid"), QStringLiteral("a81f3c"),
                  QStringLiteral(".example.com"), QStringLiteral("/"), 1742290200, firefoxTime(5), firefoxTime(3000), 1,
                  1 },
                { QStringLiteral("brightloom.com"), QStringLiteral("prefs"), QStringLiteral("dark"),
                    QStringLiteral("docs.brightloom.com"), QStringLiteral("/"), 1773826200, firefoxTime(180),
                    firefoxTime(180), 1, 0 } } } });

    // Three tables describe one setting: the prefs row joins group 1 (the site) with setting 1
    // (the zoom). The value 1.2 is a double and is bound as one, and the BLOB column keeps it as a
    // number.
    database(t.path(profile + QStringLiteral("content-prefs.sqlite")),
        "CREATE TABLE groups (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
        "CREATE TABLE settings (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
        "CREATE TABLE prefs (id INTEGER PRIMARY KEY, groupID INTEGER REFERENCES groups(id),"
        " settingID INTEGER NOT NULL REFERENCES settings(id), value BLOB, timestamp INTEGER NOT NULL DEFAULT 0);",
        { { "groups", "id, name", { { 1, QStringLiteral("docs.brightloom.com") } } },
            { "settings", "id, name", { { 1, QStringLiteral("browser.content.full-zoom") } } },
            { "prefs", "groupID, settingID, value", { { 1, 1, 1.2 } } } });

    // The value was last used 600 minutes ago, the same moment as the search page in kVisits, so
    // form data and history tell one story.
    database(t.path(profile + QStringLiteral("formhistory.sqlite")),
        "CREATE TABLE moz_formhistory (id INTEGER PRIMARY KEY, fieldname TEXT NOT NULL, value TEXT NOT NULL,"
        " timesUsed INTEGER, firstUsed INTEGER, lastUsed INTEGER, guid TEXT);",
        { { "moz_formhistory", "fieldname, value, timesUsed, firstUsed, lastUsed, guid",
            { { QStringLiteral("q"), QStringLiteral("clean mac caches"), 2, firefoxTime(9000), firefoxTime(600),
                QStringLiteral("fH1abcdefghi") } } } });

    t.file(profile + QStringLiteral("prefs.js"),
        "// Mozilla User Preferences\nuser_pref(\"browser.startup.homepage\", \"https://www.example.com/\");\n");
    // The add-on id here is also the name of the .xpi file written next; both have to change
    // together.
    t.file(profile + QStringLiteral("extensions.json"),
        "{\"schemaVersion\":35,\"addons\":[{\"id\":\"tabtidy@example.org\",\"version\":\"1.4.2\","
        "\"type\":\"extension\",\"active\":true,\"defaultLocale\":{\"name\":\"Tab Tidy\"}}]}\n");
    t.sizedFile(profile + QStringLiteral("extensions/tabtidy@example.org.xpi"), 30 * 1024);
    t.sizedFile(profile + QStringLiteral("sessionstore.jsonlz4"), 6 * 1024);
    t.sizedFile(QStringLiteral("~/Library/Caches/Firefox/Profiles/k3x9q2lw.default/cache2/entries/"
                               "0A1B2C3D4E5F60718293A4B5C6D7E8F901234567"),
        500 * 1024);
    t.plist(QStringLiteral("~/Library/Preferences/org.mozilla.firefox.plist"),
        QVariantMap { { QStringLiteral("NSNavLastRootDirectory"), QStringLiteral("~/Downloads") } }, true);
}

} // namespace

// Starts from an empty file, runs the schema and all rows in one transaction, and reports success
// only if every step including the close worked. After a failure the transaction is never
// committed, so no tables or rows are kept, though the file itself may remain.
bool database(const QString& hostPath, const char* schema, const QList<Table>& tables)
{
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    // An old file has to go first, since CREATE TABLE fails when the table already exists.
    QFile::remove(hostPath);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(
            QFile::encodeName(hostPath).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must still be closed.
        // Closing a null handle does nothing.
        sqlite3_close(db);
        return false;
    }
    // The schema may hold many statements separated by semicolons, as sqlite3_exec runs them in
    // turn. It must not begin or commit a transaction itself, because it already runs inside this
    // one.
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const Table& table : tables) {
        // After the first failure the remaining tables are skipped, and a table without rows needs
        // no statement.
        if (!ok || table.rows.isEmpty())
            continue;
        // One more than the number of commas: "a, b, c" has two, so three columns. Names
        // containing a comma would break the count.
        const int columns = int(QByteArray(table.columns).count(',')) + 1;
        // Table and column names cannot be bound as parameters, so they are put into the statement
        // text and must be fixed identifiers. For three columns the result ends in "VALUES
        // (?,?,?)".
        QByteArray sql = QByteArray("INSERT INTO ") + table.name + " (" + table.columns + ") VALUES (?";
        sql += QByteArray(",?").repeated(columns - 1) + ")";
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK;
        for (const QVariantList& row : table.rows) {
            // Catches both a failed prepare, before the null statement is used, and a row whose
            // length differs from the column list. A short row would otherwise read past its end
            // or keep the previous row's values.
            if (!ok || row.size() != columns) {
                ok = false;
                break;
            }
            for (int i = 0; i < columns; ++i) {
                const QVariant& v = row[i];
                switch (v.typeId()) {
                case QMetaType::UnknownType:
                    // An empty QVariant() becomes SQL NULL, as for the fk of the bookmark folders.
                    // Parameters are numbered from 1, hence i + 1 here and below.
                    sqlite3_bind_null(st, i + 1);
                    break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Bool:
                    // Booleans share this path and are stored as 0 or 1.
                    sqlite3_bind_int64(st, i + 1, v.toLongLong());
                    break;
                case QMetaType::Double:
                    sqlite3_bind_double(st, i + 1, v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because b
                    // is gone before the statement is stepped. The size is passed along so zero
                    // bytes inside the blob survive.
                    sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    // Strings and any type not listed above are stored as text. A null QString is
                    // still a string here, so it becomes empty text and not NULL.
                    const QByteArray text = v.toString().toUtf8();
                    sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                }
                }
            }
            // An insert is complete when the step returns SQLITE_DONE; a broken UNIQUE or NOT NULL
            // rule returns something else and stops the loop. The reset makes the statement ready
            // for the next row's values.
            ok = sqlite3_step(st) == SQLITE_DONE && sqlite3_reset(st) == SQLITE_OK;
        }
        // Runs on the failure path too, where a null statement is accepted. A statement left open
        // would make sqlite3_close() refuse with SQLITE_BUSY.
        sqlite3_finalize(st);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The close stands first in the condition so that it runs even when ok is already false.
    // Closing with the transaction still open rolls it back.
    return sqlite3_close(db) == SQLITE_OK && ok;
}

// The order matters: database() deletes and rewrites its file, so the rows left in the write-ahead
// logs can be added only after safari() and chrome() have made their History databases.
void buildBrowsers(MacTree& t)
{
    safari(t);
    chrome(t);
    firefox(t);
    // Opera keeps Chrome's tables directly in its own folder.
    BrowserData::chromium(
        t.path(QStringLiteral("~/Library/Application Support/com.operasoftware.Opera")), 120, t.user());
    t.sizedFile(QStringLiteral("~/Library/Caches/com.operasoftware.Opera/Cache/Cache_Data/f_0001a3"), 600 * 1024);
    // A second Firefox profile, not the default one: a clean leaves it alone.
    BrowserData::firefoxProfile(
        t, t.path(QStringLiteral("~/Library/Application Support/Firefox/Profiles/x7c2m0pd.dev-edition")), 40);
    // The browsers' latest visits, not yet folded into their files.
    BrowserData::leaveInWal(t.path(QStringLiteral("~/Library/Application Support/Google/Chrome/Default/History")),
        "INSERT INTO urls (url, title, visit_count, last_visit_time) VALUES "
        "('https://news.example.org/world/latest', 'Latest', 1, 13350000000000000)");
    // The address is not in kVisits, as the UNIQUE url column would reject a repeat. Like the
    // earlier rows, it sets each required column that has no default, and x'0001' is the same
    // two-byte blob.
    BrowserData::leaveInWal(t.path(QStringLiteral("~/Library/Safari/History.db")),
        "INSERT INTO history_items (url, domain_expansion, visit_count, daily_visit_counts,"
        " should_recompute_derived_visit_counts, visit_count_score) VALUES"
        " ('https://news.example.org/world/latest', 'example', 1, x'0001', 0, 10)");
}

} // namespace SampleMac
