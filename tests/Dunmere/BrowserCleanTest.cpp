// Scan and clean of the four browsers on real databases: every category
// listed, exactly the ticked rows gone, the unticked all still there, every
// touched database sound, and nothing beyond the ticked records touched.
#include "BrowserFixture.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/FormValueEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/InternetEntity/SavedPasswordsEntity.h"
#include "Dunmere/model/InternetEntity/SitePrefrenceEntity.h"
#include "Tessaly/TessalyDatabase.h"
#include "support/QtPrinters.h"
#include "support/SampleMac.h"

#include "Platform/HTTPCookieStorage.h"
#include "Platform/PropertyList.h"

#include <QSet>

using IAE = InternetAppEntity;

namespace {

// A database category: where its rows live and how their keys are listed.
struct RowTable {
    qint64 browser;
    IAE::Category category;
    QString (*file)(const BrowserData::Paths&);
    const char* keys; // the records' identifiers, as the scan makes them
};

// These are functions rather than constants because the profile folders are known only once a
// fixture has built its paths. Pages and downloads of Chrome and Opera share one History file, so
// two rows of kTables name the same function.
QString chromeHistory(const BrowserData::Paths& p) { return p.chromeProfile + QStringLiteral("/History"); }
QString chromeCookies(const BrowserData::Paths& p) { return p.chromeProfile + QStringLiteral("/Cookies"); }
QString chromeLogins(const BrowserData::Paths& p) { return p.chromeProfile + QStringLiteral("/Login Data"); }
QString operaHistory(const BrowserData::Paths& p) { return p.opera + QStringLiteral("/History"); }
QString operaCookies(const BrowserData::Paths& p) { return p.opera + QStringLiteral("/Cookies"); }
QString operaLogins(const BrowserData::Paths& p) { return p.opera + QStringLiteral("/Login Data"); }
QString safariHistory(const BrowserData::Paths& p) { return p.safari + QStringLiteral("/History.db"); }
QString firefoxPlaces(const BrowserData::Paths& p) { return p.firefoxProfile + QStringLiteral("/places.sqlite"); }
QString firefoxCookies(const BrowserData::Paths& p) { return p.firefoxProfile + QStringLiteral("/cookies.sqlite"); }
QString firefoxPrefs(const BrowserData::Paths& p) { return p.firefoxProfile + QStringLiteral("/content-prefs.sqlite"); }
QString firefoxForms(const BrowserData::Paths& p) { return p.firefoxProfile + QStringLiteral("/formhistory.sqlite"); }

// The queries must yield keys in the same text form as keyOf() gives for a scanned record, since
// the clean test compares the two as sets. Firefox history is keyed by visit, not by page, and a
// Firefox download by the place that carries more than one annotation. Safari's downloads and
// cookies have no row here; the clean test reads them back from the property list and the cookie
// store.
const RowTable kTables[] = {
    { IAE::Chrome, IAE::History, &chromeHistory, "select id from urls" },
    { IAE::Chrome, IAE::Download, &chromeHistory, "select id from downloads" },
    { IAE::Chrome, IAE::Cookies, &chromeCookies, "select rowid from cookies" },
    { IAE::Chrome, IAE::SavedPasswords, &chromeLogins, "select id from logins" },
    { IAE::Opera, IAE::History, &operaHistory, "select id from urls" },
    { IAE::Opera, IAE::Download, &operaHistory, "select id from downloads" },
    { IAE::Opera, IAE::Cookies, &operaCookies, "select rowid from cookies" },
    { IAE::Opera, IAE::SavedPasswords, &operaLogins, "select id from logins" },
    { IAE::Safari, IAE::History, &safariHistory, "select id from history_items" },
    { IAE::Firefox, IAE::History, &firefoxPlaces, "select id from moz_historyvisits" },
    { IAE::Firefox, IAE::Download, &firefoxPlaces,
        "select place_id from moz_annos group by place_id having count(*) > 1" },
    { IAE::Firefox, IAE::Cookies, &firefoxCookies, "select id from moz_cookies" },
    { IAE::Firefox, IAE::SitePreferences, &firefoxPrefs, "select id from settings" },
    { IAE::Firefox, IAE::FormValues, &firefoxForms, "select id from moz_formhistory" },
};

// Makes comparisons independent of the order in which a query returns its rows.
QSet<QString> asSet(const QStringList& l) { return QSet<QString>(l.cbegin(), l.cend()); }

// Guards appends to g_log, whichever thread a trace or message comes from. The clean test clears
// and reads the list without the lock, which holds only because it does so while neither sink is
// installed.
std::mutex g_logLock;
QStringList g_log;
void keepTrace(const QString& line)
{
    std::lock_guard lock(g_logLock);
    g_log.append(line);
}
// Takes in Qt's own messages of every type beside the statement traces, so one search over g_log
// covers both. While it is installed these messages are kept, not printed.
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& line) { keepTrace(line); }

} // namespace

// Digests of the whole home are taken before and after the scan, so a file changed anywhere below
// it fails the test, not only one in a browser's folder.
TEST_F(BrowserFixture, ScanListsEachCategoryOfEachBrowserAndChangesNothing)
{
    const auto before = digestsBelow(tree.home());
    scanAll();
    ASSERT_EQ(op.internetEntities().size(), 4);

    struct Expect {
        qint64 browser;
        IAE::Category category;
        int count;
    };
    // The row left in a write-ahead log is listed too; folders and a place
    // with a single annotation are not.
    const Expect expected[] = {
        { IAE::Chrome, IAE::Cache, 1 },
        { IAE::Chrome, IAE::History, 201 },
        { IAE::Chrome, IAE::Cookies, 203 },
        { IAE::Chrome, IAE::Download, 50 },
        { IAE::Chrome, IAE::Sessions, 2 },
        { IAE::Chrome, IAE::SavedPasswords, 12 },
        { IAE::Opera, IAE::Cache, 1 },
        { IAE::Opera, IAE::History, 200 },
        { IAE::Opera, IAE::Cookies, 203 },
        { IAE::Opera, IAE::Download, 50 },
        { IAE::Opera, IAE::Sessions, 2 },
        { IAE::Opera, IAE::SavedPasswords, 12 },
        { IAE::Safari, IAE::Cache, 2 },
        { IAE::Safari, IAE::History, 201 },
        { IAE::Safari, IAE::Cookies, 13 },
        { IAE::Safari, IAE::Download, 20 },
        { IAE::Safari, IAE::FormValues, 1 },
        { IAE::Firefox, IAE::Cache, 1 },
        { IAE::Firefox, IAE::History, 401 },
        { IAE::Firefox, IAE::Cookies, 200 },
        { IAE::Firefox, IAE::SitePreferences, 20 },
        { IAE::Firefox, IAE::Download, 20 },
        { IAE::Firefox, IAE::Sessions, 1 },
        { IAE::Firefox, IAE::FormValues, 200 },
    };
    for (const Expect& x : expected) {
        // Puts the browser and category numbers into a failure message, as the counts alone would
        // not tell which row failed.
        SCOPED_TRACE(QStringLiteral("browser %1 category %2").arg(x.browser).arg(x.category).toStdString());
        EXPECT_EQ(records(x.browser, x.category).size(), x.count);
    }
    // Ties the notices to the listing: the delegate must hear of as many history records as the
    // four browsers list together, 201 + 200 + 201 + 401 = 1003.
    EXPECT_EQ(recorder.count("scan", IAE::History), 201 + 200 + 201 + 401);
    // The shared store's cookies come unticked; every other record ticked.
    for (const auto& r : records(IAE::Safari, IAE::Cookies))
        EXPECT_EQ(
            r->checkState(), r->isKindOf(InternetRecordKind::SafariCookieEntity) ? CheckState::Off : CheckState::On);

    // A login shows where it is used; the stored password is never read.
    for (qint64 b : { IAE::Chrome, IAE::Opera }) {
        // The login record must carry its realm but no password, so a scan that started to fill in
        // passwordsValue() would fail here.
        for (const auto& l : records<SavedPasswordsEntity>(b, IAE::SavedPasswords)) {
            EXPECT_TRUE(l->passwordsValue().isEmpty());
            EXPECT_FALSE(l->singonRealm().isEmpty());
        }
    }
    // A scan reads copies only.
    EXPECT_EQ(changedFiles(digestsBelow(tree.home()), before).join(QLatin1Char(' ')).toStdString(), "");
    // The delegate may rely on the bracket: the start notice comes before all others and the
    // completion notice after them.
    EXPECT_EQ(recorder.lines().first(), QStringLiteral("internetScanStart"));
    EXPECT_EQ(recorder.lines().last(), QStringLiteral("internetScanComplete"));
}

// Ticks alternate records, cleans, then checks the outcome from three sides: the rows and files on
// disk, the records left in the nodes, and the notices and log lines given on the way.
TEST_F(BrowserFixture, CleanRemovesExactlyTheTickedRecordsAndKeepsEveryDatabaseSound)
{
    // The log is emptied and both sinks are installed before the scan, so what the scan writes is
    // searched for secrets as well as what the clean writes.
    g_log.clear();
    TessalyDatabase::setTraceSink(&keepTrace);
    const QtMessageHandler oldHandler = qInstallMessageHandler(&keepMessage);
    scanAll();

    // Every other database record ticked; every other file record too.
    QHash<QString, QSet<QString>> ticked, unticked; // by "browser category"
    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType())) {
            // The count restarts in each category, so the first record is always ticked; a
            // category with a single record loses it.
            int i = 0;
            for (const auto& r : records(e->browserType(), c)) {
                // Files are keyed apart from the rows of the category's table.
                const bool file = r->kind() == ScanRecordKind::FileEntity;
                // Rows of browser 1 and category 1 go under "1 1" and files of the same category
                // under "1 1 files". Without the suffix, file paths would land in the sets that
                // are compared with row keys below.
                const QString key = QStringLiteral("%1 %2%3")
                                        .arg(e->browserType())
                                        .arg(c)
                                        .arg(file ? QStringLiteral(" files") : QString());
                // Even positions are ticked and odd ones kept: of 50 downloads, 25 go and 25 stay.
                const bool keep = (i++ % 2) == 1;
                r->setCheckState(keep ? CheckState::Off : CheckState::On);
                (keep ? unticked : ticked)[key].insert(keyOf(*r));
            }
        }
    }
    // Taken after the scan, so a difference found later comes from the clean alone.
    const auto otherProfile = digestsBelow(paths.firefoxOtherProfile);
    op.removeInternetJunk();
    // Both sinks are taken out before the checks, so nothing the checks themselves run or print
    // ends up in g_log.
    qInstallMessageHandler(oldHandler);
    TessalyDatabase::setTraceSink(nullptr);

    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join(QLatin1Char('\n')).toStdString();
    for (const RowTable& t : kTables) {
        const QString key = QStringLiteral("%1 %2").arg(t.browser).arg(t.category);
        SCOPED_TRACE(key.toStdString());
        const QString file = t.file(paths);
        EXPECT_EQ(BrowserData::integrity(file), QStringLiteral("ok"));
        const QSet<QString> left = asSet(BrowserData::rows(file, t.keys));
        // Containment and not equality: a row that the scan never listed is in neither set and may
        // stay without failing this test.
        EXPECT_TRUE(left.contains(unticked.value(key))) << "an unticked row went";
        EXPECT_FALSE(left.intersects(ticked.value(key))) << "a ticked row stayed";
        // Without a ticked record the check above would pass while proving nothing.
        EXPECT_FALSE(ticked.value(key).isEmpty());
        // Only the unticked stay in the node.
        QSet<QString> inNode;
        // File records are left out because their keys were stored under the " files" key, while
        // unticked.value(key) holds rows only.
        for (const auto& r : records(t.browser, t.category)) {
            if (r->kind() != ScanRecordKind::FileEntity)
                inNode.insert(keyOf(*r));
        }
        EXPECT_EQ(inNode, unticked.value(key));
        EXPECT_EQ(recorder.count("remove", t.category) > 0, true);
    }
    // Files: ticked ones gone, unticked still there and still listed.
    for (auto it = ticked.cbegin(); it != ticked.cend(); ++it) {
        // Only the file sets are walked here; the row sets were checked against their tables
        // above.
        if (!it.key().endsWith(QLatin1String(" files")))
            continue;
        for (const QString& path : it.value())
            EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
        // value() gives an empty set when a category had no unticked file, as with a single cache
        // file, and the loop then does nothing.
        for (const QString& path : unticked.value(it.key()))
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    }
    // No orphans and no lost bookmark: Safari's visits go with their items,
    // Firefox's pages with their last visit unless bookmarked.
    EXPECT_EQ(BrowserData::rows(paths.safari + QStringLiteral("/History.db"),
                  "select count(*) from history_visits where history_item not in (select id from history_items)"),
        QStringList { QStringLiteral("0") });
    // A clean that dropped a page but left one of its visits would be counted here; a count query
    // returns exactly one row, hence the list with a single "0".
    EXPECT_EQ(BrowserData::rows(paths.firefoxProfile + QStringLiteral("/places.sqlite"),
                  "select count(*) from moz_historyvisits where place_id not in (select id from moz_places)"),
        QStringList { QStringLiteral("0") });
    // A bookmark with a null fk is not counted, because null "not in" a non-empty list is null and
    // not true.
    EXPECT_EQ(BrowserData::rows(paths.firefoxProfile + QStringLiteral("/places.sqlite"),
                  "select count(*) from moz_bookmarks where fk not in (select id from moz_places)"),
        QStringList { QStringLiteral("0") });
    // The other Firefox profile, the downloaded files and the logs of the
    // browsers' write-ahead logs: the rename left no old log to replay.
    EXPECT_EQ(
        changedFiles(digestsBelow(paths.firefoxOtherProfile), otherProfile).join(QLatin1Char(' ')).toStdString(), "");
    // The size of a missing file is 0, so a log that is gone and one that is empty both pass; only
    // a log with content fails.
    for (const QString& db : QStringList { paths.chromeProfile + QStringLiteral("/History"),
             paths.safari + QStringLiteral("/History.db"), paths.firefoxProfile + QStringLiteral("/places.sqlite") })
        EXPECT_FALSE(QFileInfo(db + QStringLiteral("-wal")).size() > 0) << db.toStdString();
    // History rows left: the side files went with them; Safari's download list lost its ticked entries.
    EXPECT_FALSE(QFileInfo::exists(paths.chromeProfile + QStringLiteral("/Visited Links")));
    EXPECT_FALSE(QFileInfo::exists(paths.opera + QStringLiteral("/History Provider Cache")));
    QSet<QString> safariDownloads;
    // A missing or unreadable list turns into an empty one through these conversions, and the
    // comparison below then fails because it expects the unticked entries.
    for (const QVariant& v : Platform::PropertyList::readResource(paths.safari + QStringLiteral("/Downloads.plist"))
                                 .toMap()
                                 .value(QStringLiteral("DownloadHistory"))
                                 .toList())
        safariDownloads.insert(v.toMap().value(QStringLiteral("DownloadEntryIdentifier")).toString());
    // The key is built from numbers: 0 is Safari and 3 the download category. If the enum values
    // changed, value() would silently give an empty set, so such literals have to follow them.
    EXPECT_EQ(safariDownloads, unticked.value(QStringLiteral("0 3")));
    QSet<QString> storeCookies;
    // The key is assembled as domain, name and path joined by "|", which must match what keyOf()
    // makes for a cookie of the shared store.
    for (const auto& c : Platform::HTTPCookieStorage::cookies())
        storeCookies.insert(c.domain + QLatin1Char('|') + c.name + QLatin1Char('|') + c.path);
    EXPECT_EQ(storeCookies, unticked.value(QStringLiteral("0 2")));
    // Fixes the number as well, so that an empty store and an empty set of unticked cookies could
    // not pass as equal.
    EXPECT_EQ(storeCookies.size(), 5);

    // Statements are traced by their text; no bound value, form value or password reaches a log.
    ASSERT_FALSE(g_log.isEmpty());
    // An empty log would make this loop pass without checking a line, which is why the assertion
    // before it stops the test. as_const keeps the loop from detaching the shared list.
    for (const QString& line : std::as_const(g_log)) {
        EXPECT_FALSE(line.contains(QLatin1String("FORMSECRET"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("SECRET-PASSWORD"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("person"))) << line.toStdString();
    }
}

// Covers two separate reasons to do nothing: records that are all unticked after a real scan, and
// ticked records handed to an operation that made no scan itself.
TEST_F(BrowserFixture, CleanWithNothingTickedOrNothingScannedTouchesNothing)
{
    scanAll();
    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType())) {
            // Set on the node rather than on each record; an entity may have no node for a
            // category, hence the test for null.
            if (auto n = e->node(c))
                n->setCheckState(CheckState::Off, true, nullptr);
        }
    }
    // This one snapshot serves both halves of the test: neither clean may change a file, so the
    // second is compared with the same digests.
    const auto before = digestsBelow(tree.home());
    op.removeInternetJunk();
    EXPECT_EQ(changedFiles(digestsBelow(tree.home()), before).join(QLatin1Char(' ')).toStdString(), "");

    // A later run that did not scan finds the copies of the earlier one and
    // leaves them where they are, though their records are ticked.
    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType())) {
            if (auto n = e->node(c))
                n->setCheckState(CheckState::On, true, nullptr);
        }
    }
    // A second operation on the same recorder. prepare() sets it up, but no query is run on it, so
    // what it has to clean comes only from the nodes lent to it below.
    InternetOperation later;
    later.setDelegate(&recorder);
    prepare(later);
    for (const auto& e : later.internetEntities()) {
        auto old = entity(e->browserType());
        // The nodes are shared, not copied: the later operation sees the very records that the
        // first one scanned and that were ticked again above.
        for (auto c : IAE::categoriesOf(e->browserType()))
            e->setNode(c, old->node(c));
    }
    // Drops the notices of the scan and of the first clean, so the counts below speak of the later
    // operation only.
    recorder.clear();
    later.removeInternetJunk();
    EXPECT_EQ(changedFiles(digestsBelow(tree.home()), before).join(QLatin1Char(' ')).toStdString(), "");
    EXPECT_EQ(recorder.count("remove", IAE::History), 0);
    // Still the whole shape of notices, closing calls included.
    EXPECT_TRUE(recorder.lines().contains(QStringLiteral("remove 1 nil")));
    EXPECT_EQ(recorder.lines().last(), QStringLiteral("internetRemoveComplete"));
    later.clearAllData();
}

// The nodes of all four browsers are passed to the query, but only Chrome's is ticked; the
// selection is read from the check state, not from which nodes are in the list.
TEST_F(BrowserFixture, OnlyTheScannedBrowsersAreCleaned)
{
    // The fixture's parts are called one by one instead of through scanAll(), because the browser
    // nodes have to be set between the preparation and the query.
    prepare(op);
    for (const auto& b : browserNodes)
        b->setCheckState(b->identify() == IAE::Chrome ? CheckState::On : CheckState::Off);
    op.queryInternetJunk(browserNodes);
    const auto opera = digestsBelow(paths.opera);
    op.removeInternetJunk();
    EXPECT_EQ(changedFiles(digestsBelow(paths.opera), opera).join(QLatin1Char(' ')).toStdString(), "");
    // The same side file is the contrast: it stays with Opera, which was not scanned, and goes
    // with Chrome, which was.
    EXPECT_TRUE(QFileInfo::exists(paths.opera + QStringLiteral("/Visited Links")));
    EXPECT_FALSE(QFileInfo::exists(paths.chromeProfile + QStringLiteral("/Visited Links")));
    EXPECT_EQ(BrowserData::integrity(paths.chromeProfile + QStringLiteral("/History")), QStringLiteral("ok"));
    // No record was unticked after the scan, and scanned pages come ticked, so the whole table has
    // to be empty.
    EXPECT_TRUE(BrowserData::rows(paths.chromeProfile + QStringLiteral("/History"), "select id from urls").isEmpty());
}

// Rows of a History table that point at a page or a download: each row's own
// key with the key of what it points at, and the row keys alone.
struct LinkedTable {
    const char* table;
    const char* withOwner; // "row key|page or download id"
    const char* keys;
    IAE::Category owner;
};
// Most rows name their owner directly, but a segment_usage row knows only its segment, so the join
// goes on to the page behind it. A chain row has no single key; its id and index are joined, and
// the two steps of download 100001 become "100001.0" and "100001.1".
const LinkedTable kLinked[] = {
    { "visits", "select id, url from visits", "select id from visits", IAE::History },
    { "keyword_search_terms", "select rowid, url_id from keyword_search_terms",
        "select rowid from keyword_search_terms", IAE::History },
    { "segments", "select id, url_id from segments", "select id from segments", IAE::History },
    { "segment_usage", "select u.id, s.url_id from segment_usage u join segments s on s.id = u.segment_id",
        "select id from segment_usage", IAE::History },
    { "downloads_url_chains", "select id || '.' || chain_index, id from downloads_url_chains",
        "select id || '.' || chain_index from downloads_url_chains", IAE::Download },
};

// Removing a page or download must take its dependent rows along, while rows of kept ones stay.
// Chrome has all the linked tables and extra rows in the log; Opera has lost most of these tables
// and must still be cleaned without a message.
TEST_F(BrowserFixture, ChromiumPagesAndDownloadsTakeTheRowsThatPointAtThem)
{
    const QString chrome = chromeHistory(paths);
    const QString opera = operaHistory(paths);
    // The latest page of Chrome lives only in the log, and so do its visit,
    // search term, segment and use, and a download with its chain.
    ASSERT_TRUE(BrowserData::leaveInWal(chrome,
        "INSERT INTO visits (id, url, visit_time) VALUES (100001, 100001, 1);"
        "INSERT INTO keyword_search_terms VALUES (2, 100001, 'In the log', 'in the log');"
        "INSERT INTO segments (id, name, url_id) VALUES (100001, 'wal', 100001);"
        "INSERT INTO segment_usage (id, segment_id, time_slot) VALUES (100001, 100001, 1);"
        "INSERT INTO downloads VALUES (100001, 'g', '/tmp/w.dmg', '/tmp/w.dmg', 1, 1, 1, 1);"
        "INSERT INTO downloads_url_chains VALUES (100001, 0, 'https://wal.example.com/w.dmg');"
        "INSERT INTO downloads_url_chains VALUES (100001, 1, 'https://wal.example.com/w2.dmg');"
        // Keys at the ends of their range, both odd and so ticked: the largest and a negative one.
        "INSERT INTO urls (id, url, title, last_visit_time) VALUES (9223372036854775807, 'https://max.example.com/',"
        " 'Max', 1);"
        "INSERT INTO visits (id, url, visit_time) VALUES (100002, 9223372036854775807, 1);"
        "INSERT INTO urls (id, url, title, last_visit_time) VALUES (-3, 'https://minus.example.com/', 'Minus', 1);"
        "INSERT INTO visits (id, url, visit_time) VALUES (100003, -3, 1);"
        "INSERT INTO downloads VALUES (9223372036854775807, 'm', '/tmp/m.dmg', '/tmp/m.dmg', 1, 1, 1, 1);"
        "INSERT INTO downloads VALUES (-3, 'n', '/tmp/n.dmg', '/tmp/n.dmg', 1, 1, 1, 1);"));
    // An older Opera without search terms, segments or address chains.
    ASSERT_TRUE(BrowserData::leaveInWal(opera,
        "DROP TABLE keyword_search_terms; DROP TABLE segment_usage; DROP TABLE segments;"
        " DROP TABLE downloads_url_chains;"));
    // Recorded before the clean, because afterwards the owner of a removed row can no longer be
    // looked up.
    QHash<QString, QList<QPair<QString, QString>>> linkedBefore; // by "browser table"
    for (const auto& [browser, file] : { std::pair { IAE::Chrome, chrome }, { IAE::Opera, opera } }) {
        for (const LinkedTable& l : kLinked) {
            // Each result has the form "row|owner": the visit of the negative page reads
            // "100003|-3" and is split into row 100003 and owner -3. For a table that Opera no
            // longer has, no rows are expected.
            for (const QString& row : BrowserData::rows(file, l.withOwner))
                linkedBefore[QStringLiteral("%1 %2").arg(browser).arg(QLatin1String(l.table))].append(
                    qMakePair(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1, 1)));
        }
    }
    // Scans only after the databases were altered, so the rows added to the log are listed and can
    // be ticked.
    scanAll();

    // Odd pages and downloads ticked, the WAL-only ones among them; nothing else.
    for (const auto& e : op.internetEntities()) {
        // Everything is unticked first, so cookies, files and the other browsers cannot add to the
        // figures and notices counted at the end.
        for (auto c : IAE::categoriesOf(e->browserType())) {
            if (auto n = e->node(c))
                n->setCheckState(CheckState::Off, true, nullptr);
        }
    }
    QHash<QString, QSet<QString>> ticked, unticked; // by "browser category"
    for (qint64 browser : { IAE::Chrome, IAE::Opera }) {
        for (auto c : { IAE::History, IAE::Download }) {
            const QString key = QStringLiteral("%1 %2").arg(browser).arg(c);
            for (const auto& r : records(browser, c)) {
                // Compared with 0 and not with 1 because the remainder keeps the sign in C++: -3 %
                // 2 is -1. The largest key, 9223372036854775807, still fits a qint64 and gives 1.
                const bool tick = keyOf(*r).toLongLong() % 2 != 0;
                r->setCheckState(tick ? CheckState::On : CheckState::Off);
                (tick ? ticked : unticked)[key].insert(keyOf(*r));
            }
        }
    }
    // Adds up totalCount() of the ticked pages before the clean, since their records leave the
    // node with it.
    quint64 chromeFigures = 0;
    for (const auto& r : records(IAE::Chrome, IAE::History))
        chromeFigures += r->checkState() == CheckState::On ? r->totalCount() : 0;
    ASSERT_GT(chromeFigures, 0u);
    // These assertions guard the premise: if the scan missed a page or download that lives only in
    // the log, or garbled a key at the end of its range, the later set comparisons could agree
    // without testing those cases.
    ASSERT_TRUE(ticked.value(QStringLiteral("1 1")).contains(QStringLiteral("100001")));
    ASSERT_TRUE(ticked.value(QStringLiteral("1 3")).contains(QStringLiteral("100001")));
    ASSERT_TRUE(ticked.value(QStringLiteral("1 1")).contains(QStringLiteral("9223372036854775807")));
    ASSERT_TRUE(ticked.value(QStringLiteral("1 1")).contains(QStringLiteral("-3")));
    ASSERT_TRUE(ticked.value(QStringLiteral("1 3")).contains(QStringLiteral("9223372036854775807")));
    ASSERT_TRUE(ticked.value(QStringLiteral("1 3")).contains(QStringLiteral("-3")));
    op.removeInternetJunk();

    EXPECT_TRUE(recorder.messages().isEmpty()) << recorder.messages().join(QLatin1Char('\n')).toStdString();
    for (const auto& [browser, file] : { std::pair { IAE::Chrome, chrome }, { IAE::Opera, opera } }) {
        SCOPED_TRACE(browser);
        EXPECT_EQ(BrowserData::integrity(file), QStringLiteral("ok"));
        // Equality this time: every page in the file must be one of the unticked, so a row the
        // scan overlooked would fail here.
        EXPECT_EQ(
            asSet(BrowserData::rows(file, "select id from urls")), unticked.value(QStringLiteral("%1 1").arg(browser)));
        EXPECT_EQ(asSet(BrowserData::rows(file, "select id from downloads")),
            unticked.value(QStringLiteral("%1 3").arg(browser)));
        for (const LinkedTable& l : kLinked) {
            SCOPED_TRACE(l.table);
            const auto before = linkedBefore.value(QStringLiteral("%1 %2").arg(browser).arg(QLatin1String(l.table)));
            // qstrcmp() is 0 for equal names, so for Opera only visits goes on to the full check;
            // the other tables were dropped and must have given no rows beforehand.
            if (browser == IAE::Opera && qstrcmp(l.table, "visits") != 0) {
                EXPECT_TRUE(before.isEmpty());
                continue;
            }
            // What pointed at a removed record went with it; all else stayed.
            const QSet<QString> removedOwners = ticked.value(QStringLiteral("%1 %2").arg(browser).arg(l.owner));
            QSet<QString> kept, went;
            // Splits the earlier rows by the fate of their owner. Visit 100002 points at the
            // largest page key, which was ticked, so it belongs to those that went.
            for (const auto& [row, owner] : before)
                (removedOwners.contains(owner) ? went : kept).insert(row);
            // Both parts must hold something, or the comparison below would not tell a clean that
            // removes all rows or none from a correct one.
            EXPECT_FALSE(went.isEmpty());
            EXPECT_FALSE(kept.isEmpty());
            EXPECT_EQ(asSet(BrowserData::rows(file, l.keys)), kept);
        }
    }
    EXPECT_FALSE(QFileInfo(chrome + QStringLiteral("-wal")).size() > 0);
    // The node keeps exactly the unticked records.
    for (qint64 browser : { IAE::Chrome, IAE::Opera }) {
        for (auto c : { IAE::History, IAE::Download }) {
            QSet<QString> inNode;
            for (const auto& r : records(browser, c))
                inNode.insert(keyOf(*r));
            // Checked against the same sets as the tables above, so the listing and the file agree
            // after the clean.
            EXPECT_EQ(inNode, unticked.value(QStringLiteral("%1 %2").arg(browser).arg(c)));
        }
    }
    // The node heard of every removed record, all of them really gone.
    const auto chromeNode = entity(IAE::Chrome)->node(IAE::History);
    // Both counters have to reach the same sum: one that fell behind would mean a record was
    // reported but not removed, or the reverse.
    EXPECT_EQ(chromeNode->deletedCount(), chromeFigures);
    EXPECT_EQ(chromeNode->realDeletedCount(), chromeFigures);
    // One notice for each ticked page of Chrome ("1 1") and Opera ("3 1"); linked rows that go
    // along with a page are not announced.
    EXPECT_EQ(recorder.count("remove", IAE::History),
        ticked.value(QStringLiteral("1 1")).size() + ticked.value(QStringLiteral("3 1")).size());
}

// Here the database refuses a deletion without an error. The clean must find out what really went,
// both when a whole table is cleared and when only some rows are.
TEST_F(BrowserFixture, APageItsDatabaseKeepsStaysListedWhetherAllOrSomeAreTicked)
{
    // A trigger of the file keeps page 3 from going, in Chrome's history and in Opera's.
    for (const QString& file : { chromeHistory(paths), operaHistory(paths) })
        ASSERT_TRUE(BrowserData::leaveInWal(
            file, "CREATE TRIGGER keep BEFORE DELETE ON urls WHEN old.id = 3 BEGIN SELECT RAISE(IGNORE); END;"));
    scanAll();
    for (const auto& e : op.internetEntities()) {
        for (auto c : IAE::categoriesOf(e->browserType())) {
            if (auto n = e->node(c))
                n->setCheckState(CheckState::Off, true, nullptr);
        }
    }
    // Every Chrome page ticked, so its table goes whole; every odd Opera page.
    QHash<qint64, QSet<QString>> ticked, kept;
    for (qint64 browser : { IAE::Chrome, IAE::Opera }) {
        for (const auto& r : records(browser, IAE::History)) {
            // Chrome's pages are all ticked and Opera's only when the key is odd; key 3 is odd, so
            // the protected page is ticked in both.
            const bool tick = browser == IAE::Chrome || keyOf(*r).toLongLong() % 2 != 0;
            r->setCheckState(tick ? CheckState::On : CheckState::Off);
            (tick ? ticked : kept)[browser].insert(keyOf(*r));
        }
        ASSERT_TRUE(ticked[browser].contains(QStringLiteral("3")));
        // Page 3 is put in both sets: ticked, yet expected to stay. Chrome's kept set therefore
        // holds nothing but "3".
        kept[browser].insert(QStringLiteral("3"));
    }
    op.removeInternetJunk();

    for (qint64 browser : { IAE::Chrome, IAE::Opera }) {
        SCOPED_TRACE(browser);
        const QString file = browser == IAE::Chrome ? chromeHistory(paths) : operaHistory(paths);
        EXPECT_EQ(BrowserData::integrity(file), QStringLiteral("ok"));
        EXPECT_EQ(asSet(BrowserData::rows(file, "select id from urls")), kept[browser]);
        // The page the file kept is still listed and still ticked; the others went.
        QSet<QString> inNode;
        // A record taken from the node merely because its removal was asked for would be missing
        // here, though its row is still in the file.
        for (const auto& r : records(browser, IAE::History)) {
            inNode.insert(keyOf(*r));
            if (keyOf(*r) == QLatin1String("3")) {
                EXPECT_EQ(r->checkState(), CheckState::On);
            }
        }
        EXPECT_EQ(inNode, kept[browser]);
        // One less than was ticked, as page 3 did not go: a count taken from the request instead
        // of the outcome would be too high by one.
        EXPECT_EQ(entity(browser)->node(IAE::History)->realDeletedCount(), quint64(ticked[browser].size() - 1));
    }
}

// Without History.db the history comes from History.plist. The clean has to write that file again
// with fewer entries, keeping its order, its format and its other keys.
TEST_F(BrowserFixture, SafariOlderHistoryListLosesOnlyItsTickedEntries)
{
    // The side files go along with the database, so no trace of the newer history is left beside
    // the list.
    QFile::remove(paths.safari + QStringLiteral("/History.db"));
    QFile::remove(paths.safari + QStringLiteral("/History.db-wal"));
    QFile::remove(paths.safari + QStringLiteral("/History.db-shm"));
    QVariantList entries;
    for (int i = 1; i <= 30; ++i)
        entries.append(QVariantMap { { QString(), QStringLiteral("https://old%1.example.com/").arg(i) },
            { QStringLiteral("lastVisitedDate"), QStringLiteral("7000000%1.5").arg(i) } });
    tree.plist(QStringLiteral("~/Library/Safari/History.plist"),
        QVariantMap { { QStringLiteral("WebHistoryDates"), entries }, { QStringLiteral("WebHistoryFileVersion"), 1 } },
        true);
    scanAll();
    auto history = records<HistoryEntity>(IAE::Safari, IAE::History);
    ASSERT_EQ(history.size(), 30);
    QStringList kept;
    for (int i = 0; i < history.size(); ++i) {
        // Positions 0, 3, 6 and so on to 27 are ticked, so 10 of the 30 entries go and 20 stay.
        history[i]->setCheckState(i % 3 == 0 ? CheckState::On : CheckState::Off);
        if (i % 3 != 0)
            kept.append(history[i]->url());
    }
    op.removeInternetJunk();
    // Starts as Xml so that the check for Binary below can pass only if the read has set it.
    Platform::PropertyList::Format format = Platform::PropertyList::Format::Xml;
    const QVariantMap after
        = Platform::PropertyList::readResource(paths.safari + QStringLiteral("/History.plist"), &format).toMap();
    EXPECT_EQ(format, Platform::PropertyList::Format::Binary);
    QStringList left;
    for (const QVariant& v : after.value(QStringLiteral("WebHistoryDates")).toList())
        left.append(v.toMap().value(QString()).toString());
    // Lists and not sets: the remaining entries must also keep their order, which here is the
    // order in which the scan listed them.
    EXPECT_EQ(left, kept);
    // A key beside the history list must survive the rewrite of the file.
    EXPECT_EQ(after.value(QStringLiteral("WebHistoryFileVersion")).toInt(), 1);
}

// Runs the whole path on the sample Mac without the fixture, so the setup, the preparation of the
// entities and the tidying up at the end are all done here by hand.
TEST(SampleMacBrowsers, EveryBrowserOfTheSampleScansAndCleansSoundly)
{
    MacTree tree;
    for (const auto& [name, id] :
        { std::pair { "Safari", "com.apple.Safari" }, { "Google Chrome", "com.google.Chrome" },
            { "Firefox", "org.mozilla.firefox" }, { "Opera", "com.operasoftware.Opera" } }) {
        MacTree::App a;
        a.name = QLatin1String(name);
        a.bundleId = QLatin1String(id);
        // The four application bundles are put in the tree before queryAllInternetApps() runs,
        // which has to find exactly four browsers.
        tree.app(a);
    }
    SampleMac::buildBrowsers(tree);
    ScannerText home(dev_file_home_domain_key, tree.home());
    QTemporaryDir work;
    // The cache folder belongs to a process-wide object and points into a temporary directory that
    // vanishes with this test, so it is set back at the end.
    RuntimeVar::shared().setCacheFolderPath(work.path());
    forgetFirefoxProfile();
    const QString support = tree.path(QStringLiteral("~/Library/Application Support/"));
    // Taken before the scan, so the comparison at the end covers both scan and clean for the
    // profile that is not in use.
    const auto otherProfile = digestsBelow(support + QStringLiteral("Firefox/Profiles/x7c2m0pd.dev-edition"));

    BrowserRecorder recorder;
    InternetOperation op;
    op.setDelegate(&recorder);
    op.queryAllInternetApps();
    ASSERT_EQ(op.internetEntities().size(), 4);
    QList<std::shared_ptr<BaseNode>> nodes;
    for (const auto& e : op.internetEntities()) {
        // Each category gets a node of its own before the query, which has to have somewhere to
        // put its records.
        for (auto c : IAE::categoriesOf(e->browserType()))
            e->setNode(c, InterJunkNode::create());
        auto b = std::make_shared<ScanNode>();
        // The identifier links this node to its browser, and the ticked state selects it for the
        // scan.
        b->setIdentify(e->browserType());
        b->setCheckState(CheckState::On);
        nodes.append(b);
    }
    op.queryInternetJunk(nodes);
    // Each browser shows its history, the rows of the write-ahead logs among them.
    EXPECT_EQ(recorder.count("scan", IAE::History), 6 + 6 + 5 + 120);
    EXPECT_EQ(recorder.count("scan", IAE::Download), 1 + 1 + 1 + 30);
    op.removeInternetJunk();
    EXPECT_TRUE(recorder.messages().isEmpty());

    // One history database for each browser; each must still pass the integrity check after its
    // rows were removed.
    for (const QString& db : QStringList { support + QStringLiteral("Google/Chrome/Default/History"),
             support + QStringLiteral("com.operasoftware.Opera/History"),
             tree.path(QStringLiteral("~/Library/Safari/History.db")),
             support + QStringLiteral("Firefox/Profiles/k3x9q2lw.default/places.sqlite") }) {
        EXPECT_EQ(BrowserData::integrity(db), QStringLiteral("ok")) << db.toStdString();
    }
    EXPECT_TRUE(
        BrowserData::rows(support + QStringLiteral("Google/Chrome/Default/History"), "select id from urls").isEmpty());
    // The bookmarked page stays though all its visits went.
    EXPECT_EQ(BrowserData::rows(support + QStringLiteral("Firefox/Profiles/k3x9q2lw.default/places.sqlite"),
                  "select id from moz_places where id = 1"),
        QStringList { QStringLiteral("1") });
    EXPECT_EQ(
        changedFiles(digestsBelow(support + QStringLiteral("Firefox/Profiles/x7c2m0pd.dev-edition")), otherProfile)
            .join(QLatin1Char(' '))
            .toStdString(),
        "");
    // Clears the operation while the cache folder is still set, and only then resets the shared
    // state, so later tests start without this test's path and Firefox profile.
    op.clearAllData();
    RuntimeVar::shared().setCacheFolderPath(QString());
    forgetFirefoxProfile();
}
