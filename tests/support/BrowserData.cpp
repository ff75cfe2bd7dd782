/*
 * Writes into a MacTree the data of four browsers, as SQLite databases, property lists, a cookie
 * file and plain filler files, and reads databases back for a test's checks. build works in order:
 * the applications, then each browser's files, then leaveInWal on some of the databases, which
 * must exist by then since it creates none. The row makers share one numbering across tables, so
 * that visits, segments and download addresses point at rows that exist. paths and the Firefox and
 * Safari writers spell their folders separately, so a folder renamed in one must be renamed in the
 * other.
 */
#include "support/BrowserData.h"

#include "support/MacTree.h"
#include "support/SampleMac.h"

#include "Platform/HTTPCookieStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <functional>

namespace BrowserData {

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// The folder is made first, because opening a QFile for writing creates the file but none of its
// parent folders.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Calls row for 1 up to n, both included; n of 0 gives an empty table. The row makers run before
// it returns, so they may hold references to the caller's variables.
QList<QVariantList> numbered(int n, const std::function<QVariantList(int)>& row)
{
    QList<QVariantList> out;
    for (int i = 1; i <= n; ++i)
        out.append(row(i));
    return out;
}

// Spreads the pages over 37 hosts, site0 to site36, while the page number keeps each address
// distinct: 1 and 38 share site1 but are page/1 and page/38. Safari's history_items needs that, as
// its url column is UNIQUE.
QString site(int i) { return QStringLiteral("https://site%1.example.com/page/%2").arg(i % 37).arg(i); }

} // namespace

// Chrome's and Opera's tables (the columns the cleaner reads and a few beside).
void chromium(const QString& folder, int rows, const QString& user)
{
    // Each table comes as a name, a column list and rows whose values must follow the order of
    // that list. Columns left out get their default or NULL, so a NOT NULL column without a
    // default has to be listed.
    SampleMac::database(folder + QStringLiteral("/History"),
        "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
        "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR,"
        " visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL,"
        " last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);"
        "CREATE TABLE visits(id INTEGER PRIMARY KEY, url INTEGER NOT NULL, visit_time INTEGER NOT NULL,"
        " from_visit INTEGER, transition INTEGER DEFAULT 0 NOT NULL, segment_id INTEGER);"
        "CREATE TABLE segments (id INTEGER PRIMARY KEY, name VARCHAR, url_id INTEGER NON NULL);"
        "CREATE TABLE segment_usage (id INTEGER PRIMARY KEY, segment_id INTEGER NOT NULL,"
        " time_slot INTEGER NOT NULL, visit_count INTEGER DEFAULT 0 NOT NULL);"
        "CREATE TABLE downloads(id INTEGER PRIMARY KEY, guid VARCHAR NOT NULL, current_path LONGVARCHAR NOT NULL,"
        " target_path LONGVARCHAR NOT NULL, start_time INTEGER NOT NULL, received_bytes INTEGER NOT NULL,"
        " total_bytes INTEGER NOT NULL, state INTEGER NOT NULL);"
        "CREATE TABLE downloads_url_chains(id INTEGER NOT NULL, chain_index INTEGER NOT NULL,"
        " url LONGVARCHAR NOT NULL, PRIMARY KEY (id, chain_index));"
        "CREATE TABLE keyword_search_terms (keyword_id INTEGER NOT NULL, url_id INTEGER NOT NULL,"
        " term LONGVARCHAR NOT NULL, normalized_term LONGVARCHAR NOT NULL);"
        "CREATE INDEX visits_url_index ON visits (url);"
        "CREATE INDEX visits_time_index ON visits (visit_time);"
        "CREATE INDEX segments_name ON segments(name);"
        "CREATE INDEX segments_url_id ON segments(url_id);"
        "CREATE INDEX segment_usage_time_slot_segment_id ON segment_usage(time_slot, segment_id);"
        "CREATE INDEX segments_usage_seg_id ON segment_usage(segment_id);"
        "CREATE INDEX keyword_search_terms_index1 ON keyword_search_terms (keyword_id, normalized_term);"
        "CREATE INDEX keyword_search_terms_index2 ON keyword_search_terms (url_id);"
        "CREATE INDEX keyword_search_terms_index3 ON keyword_search_terms (term);"
        "INSERT INTO meta VALUES ('version', '63');",
        { { "urls", "id, url, title, visit_count, last_visit_time",
              numbered(rows,
                  [](int i) {
                      return QVariantList { i, site(i), QStringLiteral("Page %1").arg(i), i % 5 + 1,
                          13350000000000000LL + i };
                  }) },
            { "visits", "id, url, visit_time, segment_id",
                numbered(rows * 2,
                    [rows](int i) {
                        // There are twice as many visits as urls, going round the urls two times:
                        // with 30 rows, visits 1 and 31 both belong to url 1. The segment has the
                        // url's number, since segment i is made for url i below.
                        return QVariantList { i, (i - 1) % rows + 1, 13350000000000000LL + i, (i - 1) % rows + 1 };
                    }) },
            { "segments", "id, name, url_id",
                numbered(rows,
                    [](int i) {
                        return QVariantList { i, QStringLiteral("seg%1").arg(i), i };
                    }) },
            { "segment_usage", "id, segment_id, time_slot, visit_count",
                numbered(rows,
                    [](int i) {
                        return QVariantList { i, i, 1700000000 + i, 1 };
                    }) },
            { "keyword_search_terms", "keyword_id, url_id, term, normalized_term",
                numbered(rows / 3,
                    [](int i) {
                        // One term for every third url: 30 rows give 10 terms, on urls 3, 6 and so
                        // on up to 30. The division rounds down, so i * 3 never passes rows.
                        return QVariantList { 2, i * 3, QStringLiteral("Term %1").arg(i),
                            QStringLiteral("term %1").arg(i) };
                    }) },
            { "downloads", "id, guid, current_path, target_path, start_time, received_bytes, total_bytes, state",
                numbered(rows / 4,
                    [&user](int i) {
                        const QString p = QStringLiteral("/Users/%1/Downloads/file%2.dmg").arg(user).arg(i);
                        return QVariantList { i, QStringLiteral("guid-%1").arg(i), p, p, 13350000000000000LL + i, 1024,
                            1024, 1 };
                    }) },
            { "downloads_url_chains", "id, chain_index, url", numbered(rows / 4, [](int i) {
                 // The id is that of the download above, and link 0 is the whole chain. Both lists
                 // are rows / 4 long, so each download has its address.
                 return QVariantList { i, 0, QStringLiteral("https://dl.example.com/file%1.dmg").arg(i) };
             }) } });
    SampleMac::database(folder + QStringLiteral("/Cookies"),
        "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
        "CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, name TEXT NOT NULL,"
        " value TEXT NOT NULL, encrypted_value BLOB NOT NULL, path TEXT NOT NULL, expires_utc INTEGER NOT NULL,"
        " UNIQUE (host_key, name, path));",
        { { "cookies", "creation_utc, host_key, name, value, encrypted_value, path, expires_utc",
            numbered(rows, [](int i) {
                // Host and name both carry the row's number, which keeps (host_key, name, path)
                // unique as the table demands.
                return QVariantList { 13350000000000000LL + i, QStringLiteral(".host%1.example.org").arg(i),
                    QStringLiteral("c%1").arg(i), QString(), QByteArray("v10\x01", 4), QStringLiteral("/"), 0 };
            }) } });
    SampleMac::database(folder + QStringLiteral("/Login Data"),
        "CREATE TABLE logins (origin_url VARCHAR NOT NULL, action_url VARCHAR, username_element VARCHAR,"
        " username_value VARCHAR, password_element VARCHAR, password_value BLOB, signon_realm VARCHAR NOT NULL,"
        " date_created INTEGER NOT NULL, blacklisted_by_user INTEGER NOT NULL, scheme INTEGER NOT NULL,"
        " id INTEGER PRIMARY KEY AUTOINCREMENT);",
        { { "logins",
            "origin_url, action_url, username_element, username_value, password_element, password_value,"
            " signon_realm, date_created, blacklisted_by_user, scheme",
            numbered(12, [](int i) {
                // There are twelve logins whatever rows is. Rows 3, 6, 9 and 12 have no
                // username_element, so readers meet both cases. The password text is numbered,
                // SECRET-PASSWORD-1 to SECRET-PASSWORD-12, and can be searched for in a file's
                // bytes. SQLite assigns the id, which is not listed.
                return QVariantList { QStringLiteral("https://login%1.example.com/").arg(i),
                    QStringLiteral("https://login%1.example.com/session").arg(i),
                    i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("user")), QStringLiteral("person%1").arg(i),
                    QStringLiteral("pass"), QByteArray(QByteArray("SECRET-PASSWORD-") + QByteArray::number(i)),
                    QStringLiteral("https://login%1.example.com/").arg(i), 13350000000000000LL, 0, 0 };
            }) } });
    for (int i = 0; i < 3; ++i)
        writeFile(folder + QStringLiteral("/Local Storage/https_site%1.example.com_0.localstorage").arg(i),
            QByteArray(512, 'l'));
    QDir().mkpath(folder + QStringLiteral("/Local Storage/leveldb"));
    writeFile(folder + QStringLiteral("/Current Session"), QByteArray(2048, 's'));
    writeFile(folder + QStringLiteral("/Last Session"), QByteArray(1024, 's'));
    QDir().mkpath(folder + QStringLiteral("/Sessions"));
    for (const char* side : { "History Provider Cache", "Visited Links", "Top Sites", "Current Tabs", "Last Tabs" })
        writeFile(folder + QLatin1Char('/') + QLatin1String(side), QByteArray(256, 'h'));
}

// A Firefox profile's databases and session files.
void firefoxProfile(const MacTree& t, const QString& profile, int rows)
{
    // A download is a pair of annotations on one place, attribute 1 for the file name and 2 for
    // its address. With 30 rows, places 1 to 3 get the pairs with ids 1 to 6, and place 30 gets
    // the lone id 7.
    QList<QVariantList> annos;
    int annoId = 0;
    for (int p = 1; p <= rows / 10; ++p) {
        annos.append({ ++annoId, p, 1, QStringLiteral("file%1.zip").arg(p) });
        annos.append({ ++annoId, p, 2, QStringLiteral("file:///Users/%1/Downloads/file%2.zip").arg(t.user()).arg(p) });
    }
    annos.append({ ++annoId, rows, 1, QStringLiteral("single.zip") }); // one annotation: no download
    SampleMac::database(profile + QStringLiteral("/places.sqlite"),
        "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,"
        " rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL,"
        " frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, guid TEXT);"
        "CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER,"
        " visit_date INTEGER, visit_type INTEGER, session INTEGER);"
        "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,"
        " parent INTEGER, position INTEGER, title LONGVARCHAR, dateAdded INTEGER, lastModified INTEGER, guid TEXT);"
        "CREATE TABLE moz_anno_attributes (id INTEGER PRIMARY KEY, name VARCHAR(32) UNIQUE NOT NULL);"
        "CREATE TABLE moz_annos (id INTEGER PRIMARY KEY, place_id INTEGER NOT NULL,"
        " anno_attribute_id INTEGER, content LONGVARCHAR, flags INTEGER DEFAULT 0, expiration INTEGER DEFAULT 0,"
        " type INTEGER DEFAULT 0, dateAdded INTEGER DEFAULT 0, lastModified INTEGER DEFAULT 0);",
        { { "moz_places", "id, url, title, visit_count, last_visit_date",
              numbered(rows,
                  [](int i) {
                      return QVariantList { i, site(i), QStringLiteral("P%1").arg(i), 2, 1700000000000000LL + i };
                  }) },
            { "moz_historyvisits", "id, place_id, visit_date, visit_type",
                numbered(rows * 2,
                    [rows](int i) {
                        // Goes round the places twice: with 30 rows, visits 1 and 31 belong to
                        // place 1. That agrees with the visit_count of 2 given to each place.
                        return QVariantList { i, (i - 1) % rows + 1, 1700000000000000LL + i, 1 };
                    }) },
            { "moz_bookmarks", "id, type, fk, parent, position, title",
                numbered(10,
                    [](int i) {
                        // Ten bookmarks, on places 3, 6 and so on up to 30 through fk. Their
                        // number does not follow rows, so all ten point at an existing place only
                        // when rows is at least 30.
                        return QVariantList { i, 1, i * 3, 0, i, QStringLiteral("B%1").arg(i) };
                    }) },
            { "moz_anno_attributes", "id, name",
                { { 1, QStringLiteral("downloads/destinationFileName") },
                    { 2, QStringLiteral("downloads/destinationFileURI") } } },
            { "moz_annos", "id, place_id, anno_attribute_id, content", annos } });
    SampleMac::database(profile + QStringLiteral("/cookies.sqlite"),
        "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, baseDomain TEXT, originAttributes TEXT NOT NULL DEFAULT "
        "'',"
        " name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, creationTime INTEGER,"
        " isSecure INTEGER, isHttpOnly INTEGER);",
        { { "moz_cookies", "id, baseDomain, name, value, host, path, expiry", numbered(rows, [](int i) {
               return QVariantList { i, QStringLiteral("dom%1.example.net").arg(i), QStringLiteral("n%1").arg(i),
                   QStringLiteral("v"), QStringLiteral(".dom%1.example.net").arg(i), QStringLiteral("/"), 1900000000 };
           }) } });
    SampleMac::database(profile + QStringLiteral("/content-prefs.sqlite"),
        "CREATE TABLE groups (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
        "CREATE TABLE settings (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
        "CREATE TABLE prefs (id INTEGER PRIMARY KEY, groupID INTEGER REFERENCES groups(id),"
        " settingID INTEGER NOT NULL REFERENCES settings(id), value BLOB, timestamp INTEGER NOT NULL DEFAULT 0);",
        { { "settings", "id, name", numbered(20, [](int i) {
               // Only settings is filled; groups and prefs stay empty, so nothing refers to these
               // twenty names.
               return QVariantList { i, QStringLiteral("browser.content.full-zoom.%1").arg(i) };
           }) } });
    SampleMac::database(profile + QStringLiteral("/formhistory.sqlite"),
        "CREATE TABLE moz_formhistory (id INTEGER PRIMARY KEY, fieldname TEXT NOT NULL, value TEXT NOT NULL,"
        " timesUsed INTEGER, firstUsed INTEGER, lastUsed INTEGER, guid TEXT);",
        { { "moz_formhistory", "id, fieldname, value, timesUsed", numbered(rows, [](int i) {
               // The numbered FORMSECRET text makes each entry easy to find in the file's raw
               // bytes. timesUsed begins at 1, and build later raises it to 2 for row 1 of the
               // default profile.
               return QVariantList { i, QStringLiteral("email"), QStringLiteral("FORMSECRET-%1@example.com").arg(i),
                   1 };
           }) } });
    writeFile(profile + QStringLiteral("/sessionstore.jsonlz4"), QByteArray(4096, 'j'));
    QDir().mkpath(profile + QStringLiteral("/sessionstore-backups"));
    writeFile(profile + QStringLiteral("/sessionstore-backups/recovery.jsonlz4"), QByteArray(100, 'j'));
}

namespace {

void safari(MacTree& t, int rows)
{
    const QString dir = t.path(QStringLiteral("~/Library/Safari"));
    SampleMac::database(dir + QStringLiteral("/History.db"),
        "CREATE TABLE history_items (id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE,"
        " domain_expansion TEXT NULL, visit_count INTEGER NOT NULL);"
        "CREATE TABLE history_visits (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " history_item INTEGER NOT NULL REFERENCES history_items(id) ON DELETE CASCADE,"
        " visit_time REAL NOT NULL, title TEXT NULL);"
        "CREATE INDEX history_visits__last_visit ON history_visits (history_item);",
        { { "history_items", "id, url, visit_count",
              numbered(rows,
                  [](int i) {
                      // visit_count runs from 1 to 4 and is independent of the two visits each
                      // item gets below. The ids are written out because those visits refer to
                      // them.
                      return QVariantList { i, site(i), i % 4 + 1 };
                  }) },
            { "history_visits", "history_item, visit_time, title", numbered(rows * 2, [rows](int i) {
                 return QVariantList { (i - 1) % rows + 1, 700000000.5 + i, QStringLiteral("t%1").arg(i) };
             }) } });
    // Twenty entries, whatever rows is. Their paths are written with a tilde instead of the tree's
    // own home folder.
    QVariantList downloads;
    for (int i = 1; i <= 20; ++i)
        downloads.append(QVariantMap { { QStringLiteral("DownloadEntryIdentifier"), QStringLiteral("ID-%1").arg(i) },
            { QStringLiteral("DownloadEntryPath"), QStringLiteral("~/Downloads/item%1.zip").arg(i) },
            { QStringLiteral("DownloadEntryURL"), QStringLiteral("https://dl.example.com/item%1.zip").arg(i) } });
    t.plist(QStringLiteral("~/Library/Safari/Downloads.plist"),
        QVariantMap { { QStringLiteral("DownloadHistory"), downloads } }, true);
    t.sizedFile(QStringLiteral("~/Library/Safari/Form Values"), 4096);
    // The values go in by position, so their order must follow the fields of HTTPCookie. The file
    // comes from HTTPCookieStorage's own encoder, so a reader tested with it is checked against
    // that encoder's idea of the format.
    QList<Platform::HTTPCookie> cookies;
    for (int i = 1; i <= 10; ++i)
        cookies.append({ QStringLiteral(".shop%1.example.com").arg(i), QStringLiteral("cart"), QStringLiteral("/"),
            QStringLiteral("v%1").arg(i), 800000000.0 + i, 700000000.0, 1 });
    t.file(QStringLiteral("~/Library/Cookies/Cookies.binarycookies"), Platform::HTTPCookieStorage::encode(cookies));
    for (int i = 0; i < 3; ++i)
        t.sizedFile(
            QStringLiteral("~/Library/Safari/LocalStorage/https_site%1.example.com_0.localstorage").arg(i), 300);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.Safari/Cache.db"), 8192);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.Safari/WebKitCache/Records/A1/Resource/0F1E"), 4096);
}

void firefox(MacTree& t, int rows)
{
    // Both paths are relative, so a reader has to join them to the Firefox folder. The folder
    // names must match the list below and those in paths, or profiles.ini would name profiles
    // without data.
    t.file(QStringLiteral("~/Library/Application Support/Firefox/profiles.ini"),
        "[Profile0]\nName=default-release\nIsRelative=1\nPath=Profiles/k3x9q2lw.default-release\nDefault=1\n\n"
        "[Profile1]\nName=work\nIsRelative=1\nPath=Profiles/a8d1f0zz.work\n\n"
        "[General]\nStartWithLastProfile=1\nVersion=2\n");
    const QString base = t.path(QStringLiteral("~/Library/Application Support/Firefox/Profiles/"));
    for (const QString& profile :
        QStringList { base + QStringLiteral("k3x9q2lw.default-release"), base + QStringLiteral("a8d1f0zz.work") })
        firefoxProfile(t, profile, rows);
    t.sizedFile(QStringLiteral("~/Library/Caches/Firefox/Profiles/k3x9q2lw.default-release/cache2/entries/0A1B"), 8192);
}

} // namespace

Paths paths(const MacTree& t)
{
    Paths p;
    p.chromeProfile = t.path(QStringLiteral("~/Library/Application Support/Google/Chrome/Default"));
    p.opera = t.path(QStringLiteral("~/Library/Application Support/com.operasoftware.Opera"));
    p.safari = t.path(QStringLiteral("~/Library/Safari"));
    p.firefoxProfile
        = t.path(QStringLiteral("~/Library/Application Support/Firefox/Profiles/k3x9q2lw.default-release"));
    p.firefoxOtherProfile = t.path(QStringLiteral("~/Library/Application Support/Firefox/Profiles/a8d1f0zz.work"));
    return p;
}

Paths build(MacTree& t, int rows)
{
    // The first pair is spelled out to give the list its type; the others are plain braces
    // converted to it.
    for (const auto& [name, id] :
        { std::pair { "Safari", "com.apple.Safari" }, { "Google Chrome", "com.google.Chrome" },
            { "Firefox", "org.mozilla.firefox" }, { "Opera", "com.operasoftware.Opera" } }) {
        MacTree::App a;
        a.name = s(name);
        a.bundleId = s(id);
        t.app(a);
    }
    const Paths p = paths(t);
    // Chrome's data goes into the Default profile inside its folder, Opera's directly into its
    // own. The tables are the same, so one writer serves both.
    chromium(p.chromeProfile, rows, t.user());
    chromium(p.opera, rows, t.user());
    t.sizedFile(QStringLiteral("~/Library/Caches/Google/Chrome/Default/Cache/Cache_Data/f_000c2d"), 9000);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.operasoftware.Opera/Cache/f_0001"), 7000);
    safari(t, rows);
    firefox(t, rows);
    // Some of each browser's latest history lives only in its write-ahead log.
    leaveInWal(p.chromeProfile + QStringLiteral("/History"),
        "PRAGMA journal_mode=WAL; INSERT INTO urls (id, url, title, last_visit_time) VALUES (100001, "
        "'https://wal.example.com/', 'In the log', 1)");
    // The id 100001 lies above those from numbered as long as rows is 100000 or fewer, so the
    // insert meets no duplicate key. A reader that ignores the -wal file misses this row and
    // counts one too few.
    leaveInWal(p.safari + QStringLiteral("/History.db"),
        "INSERT INTO history_items (id, url, visit_count) VALUES (100001, 'https://wal.example.com/', 1)");
    leaveInWal(p.firefoxProfile + QStringLiteral("/places.sqlite"),
        "INSERT INTO moz_places (id, url, title) VALUES (100001, 'https://wal.example.com/', 'In the log');"
        "INSERT INTO moz_historyvisits (id, place_id, visit_date) VALUES (100001, 100001, 1)");
    // An update rather than an insert: the count of cookies is the same with and without the log,
    // and only lastAccessed of row 1 tells them apart.
    leaveInWal(
        p.firefoxProfile + QStringLiteral("/cookies.sqlite"), "UPDATE moz_cookies SET lastAccessed = 5 WHERE id = 1");
    leaveInWal(p.firefoxProfile + QStringLiteral("/formhistory.sqlite"),
        "UPDATE moz_formhistory SET timesUsed = 2 WHERE id = 1");
    return p;
}

// Gives one string for each row, with its columns joined by '|', so 1 and NULL read "1|NULL". A
// database that cannot be opened and a query that cannot be prepared give an empty list, just like
// a query without results. Only the first statement in sql is run.
QStringList rows(const QString& database, const char* sql)
{
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a connection even when opening fails, and that has to be closed too;
        // closing null does nothing.
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // The text belongs to SQLite and lasts only until the next step, so it is copied
                // into a QString at once. SQL NULL comes as a null pointer, an empty text as a
                // real one.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                cols.append(text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            out.append(cols.join(QLatin1Char('|')));
        }
    }
    // Reached after a failed prepare too, with st still null, which finalize accepts. The
    // statement has to go before the close, since sqlite3_close refuses while one is open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QString integrity(const QString& database)
{
    const QStringList r = rows(database, "PRAGMA integrity_check");
    // The check answers with at least one row, the word ok for a sound database, so an empty list
    // means that it could not be run.
    return r.isEmpty() ? QStringLiteral("unreadable") : r.join(QLatin1Char('\n'));
}

bool leaveInWal(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    // Without the create flag a missing database is an error, so a wrong path gives false rather
    // than a new empty file.
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // No checkpoint on close: the changes stay in the -wal file beside the database.
    int set = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &set);
    // The automatic checkpoint is switched off as well, or a large enough change would be copied
    // into the main file while still connected. WAL mode is stored in the database, so later
    // connections use the log too.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", nullptr, nullptr, nullptr);
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    // Looked at after the close, because closing the last connection normally copies the log back
    // and deletes it: content here shows that the log outlived the connection.
    return ok && QFileInfo(database + QStringLiteral("-wal")).size() > 0;
}

} // namespace BrowserData
