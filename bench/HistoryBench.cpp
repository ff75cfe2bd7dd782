// Times clearing a large Chrome history through the engine (scan of the
// browser, then the clean of every history record, copy and put-back of the
// database included) against a plain SQLite DELETE of the same rows on a fresh
// copy of the file that is then renamed over the original.
//
//   HistoryBench WORKDIR [URLS]
//
// Makes WORKDIR/root with Chrome installed and a History database of URLS
// pages (100,000 by default), two visits each, and the segments, segment use
// and search terms that point at them, in Chrome's own tables.
#include "Dunmere/MacFileAccesss/InternetOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/InterJunkNode.h"
#include "Dunmere/model/ScanNode.h"
#include "Dunmere/model/app/InternetAppEntity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "BenchSupport.h"
#include "WorkFolder.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>

namespace {

// Measures how long the engine takes to clear a synthetic Chrome history, with plain SQLite as the
// yardstick. The database is built once and kept as a pristine file; each timed run starts from a
// new copy of it, so no run inherits the deletions of the one before. Three plain runs come first,
// then three engine runs, each a scan followed by a clean. The lowest times are kept, wall clock
// and CPU apart, and printed as ratios. The exit code rests on the rows left and the number of
// entries listed, not on speed.
const char* kSchema = "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
                      "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR,"
                      " visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL,"
                      " last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);"
                      "CREATE TABLE visits(id INTEGER PRIMARY KEY, url INTEGER NOT NULL, visit_time INTEGER NOT NULL,"
                      " from_visit INTEGER, transition INTEGER DEFAULT 0 NOT NULL, segment_id INTEGER,"
                      " visit_duration INTEGER DEFAULT 0 NOT NULL);"
                      "CREATE TABLE keyword_search_terms (keyword_id INTEGER NOT NULL, url_id INTEGER NOT NULL,"
                      " term LONGVARCHAR NOT NULL, normalized_term LONGVARCHAR NOT NULL);"
                      "CREATE TABLE segments (id INTEGER PRIMARY KEY, name VARCHAR, url_id INTEGER NON NULL);"
                      "CREATE TABLE segment_usage (id INTEGER PRIMARY KEY, segment_id INTEGER NOT NULL,"
                      " time_slot INTEGER NOT NULL, visit_count INTEGER DEFAULT 0 NOT NULL);"
                      "CREATE TABLE downloads(id INTEGER PRIMARY KEY, guid VARCHAR NOT NULL,"
                      " current_path LONGVARCHAR NOT NULL, target_path LONGVARCHAR NOT NULL,"
                      " start_time INTEGER NOT NULL, received_bytes INTEGER NOT NULL, total_bytes INTEGER NOT NULL,"
                      " state INTEGER NOT NULL);"
                      "CREATE TABLE downloads_url_chains(id INTEGER NOT NULL, chain_index INTEGER NOT NULL,"
                      " url LONGVARCHAR NOT NULL, PRIMARY KEY (id, chain_index));"
                      "CREATE INDEX visits_url_index ON visits (url);"
                      "CREATE INDEX visits_from_index ON visits (from_visit);"
                      "CREATE INDEX visits_time_index ON visits (visit_time);"
                      "CREATE INDEX urls_url_index ON urls (url);"
                      "CREATE INDEX segments_name ON segments(name);"
                      "CREATE INDEX segments_url_id ON segments(url_id);"
                      "CREATE INDEX segment_usage_time_slot_segment_id ON segment_usage(time_slot, segment_id);"
                      "CREATE INDEX segments_usage_seg_id ON segment_usage(segment_id);"
                      "CREATE INDEX keyword_search_terms_index1 ON keyword_search_terms (keyword_id, normalized_term);"
                      "CREATE INDEX keyword_search_terms_index2 ON keyword_search_terms (url_id);"
                      "CREATE INDEX keyword_search_terms_index3 ON keyword_search_terms (term);"
                      "INSERT INTO meta VALUES ('version', '63');";

// sqlite3_exec runs the statements of the string in turn and stops at the first error, so one call
// can carry a whole schema or a whole transaction. The error text is dropped; callers get only
// success or failure.
bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool makeHistory(const QString& path, int urls)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    // Schema and rows share one transaction. Without it each INSERT would be a commit of its own,
    // with its own journal and sync, and a large history would take far longer to make.
    bool ok = exec(db, "BEGIN") && exec(db, kSchema);
    sqlite3_stmt* u = nullptr;
    sqlite3_stmt* v = nullptr;
    sqlite3_stmt* s = nullptr;
    sqlite3_stmt* su = nullptr;
    sqlite3_stmt* k = nullptr;
    // The chain stops at the first statement that fails to prepare; the pointers after it stay
    // null, which the finalize loop below accepts.
    ok = ok
        && sqlite3_prepare_v2(db,
               "INSERT INTO urls (id, url, title, visit_count, last_visit_time) VALUES (?, ?, ?, 2, ?)", -1, &u,
               nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(
               db, "INSERT INTO visits (id, url, visit_time, segment_id) VALUES (?, ?, ?, ?)", -1, &v, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(db, "INSERT INTO segments (id, name, url_id) VALUES (?, ?, ?)", -1, &s, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(
               db, "INSERT INTO segment_usage (segment_id, time_slot, visit_count) VALUES (?, ?, 1)", -1, &su, nullptr)
            == SQLITE_OK
        && sqlite3_prepare_v2(db, "INSERT INTO keyword_search_terms VALUES (2, ?, ?, ?)", -1, &k, nullptr) == SQLITE_OK;
    char text[128];
    for (int i = 1; ok && i <= urls; ++i) {
        // Times rise by 1000 from page to page, and a page's two visits take t and t + 1, so no
        // two visits share a time.
        const long long t = 13350000000000000LL + 1000LL * i;
        // The pages are spread over 997 host names, while the page number keeps each URL distinct:
        // i = 1000 gives site3, page/1000 and q=7000.
        snprintf(text, sizeof text, "https://site%d.example.com/page/%d?q=%d", i % 997, i, i * 7);
        sqlite3_bind_int(u, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the string at once. This is needed because text is
        // overwritten with the title before the statement is stepped.
        sqlite3_bind_text(u, 2, text, -1, SQLITE_TRANSIENT);
        snprintf(text, sizeof text, "Page %d of site %d", i, i % 997);
        sqlite3_bind_text(u, 3, text, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(u, 4, t);
        ok = sqlite3_step(u) == SQLITE_DONE;
        // A stepped statement must be reset before it can be bound again for the next page. The
        // reset keeps the old bindings.
        sqlite3_reset(u);
        // One segment for every fifth page, used on two days.
        const int segment = i % 5 == 0 ? i / 5 : 0;
        // Zero stands for no segment, so real ids start at 1: page 5 gets segment 1, page 10
        // segment 2, and pages 6 to 9 none.
        if (segment) {
            snprintf(text, sizeof text, "http://site%d.example.com/", i % 997);
            sqlite3_bind_int(s, 1, segment);
            sqlite3_bind_text(s, 2, text, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, i);
            ok = ok && sqlite3_step(s) == SQLITE_DONE;
            sqlite3_reset(s);
            for (int day = 0; day < 2; ++day) {
                sqlite3_bind_int(su, 1, segment);
                // The two usage rows of a segment lie 86400 apart, so they differ in time_slot.
                // Their id is not bound, and SQLite assigns it.
                sqlite3_bind_int64(su, 2, 13350000000LL + day * 86400LL);
                ok = ok && sqlite3_step(su) == SQLITE_DONE;
                sqlite3_reset(su);
            }
        }
        for (int n = 0; n < 2; ++n) {
            // Two consecutive ids per page, without gaps or clashes: page 1 has visits 1 and 2,
            // page 2 has 3 and 4, page 100,000 has 199,999 and 200,000.
            sqlite3_bind_int(v, 1, 2 * i - 1 + n);
            sqlite3_bind_int(v, 2, i);
            sqlite3_bind_int64(v, 3, t + n);
            // The null has to be bound explicitly, because bindings survive sqlite3_reset: without
            // it the visits of page 6 would still carry the segment of page 5.
            if (segment)
                sqlite3_bind_int(v, 4, segment);
            else
                sqlite3_bind_null(v, 4);
            ok = ok && sqlite3_step(v) == SQLITE_DONE;
            sqlite3_reset(v);
        }
        // Every tenth page gets a search term. The keyword id is a literal 2 in the SQL, so the
        // first parameter is url_id, followed by the term and its lower-case form.
        if (i % 10 == 0) {
            snprintf(text, sizeof text, "Term %d", i);
            sqlite3_bind_int(k, 1, i);
            sqlite3_bind_text(k, 2, text, -1, SQLITE_TRANSIENT);
            snprintf(text, sizeof text, "term %d", i);
            sqlite3_bind_text(k, 3, text, -1, SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(k) == SQLITE_DONE;
            sqlite3_reset(k);
        }
    }
    // Statements go before the connection, since sqlite3_close refuses to close while any are
    // open. Finalizing a null statement does nothing, so this also serves when only some were
    // prepared.
    for (sqlite3_stmt* st : { u, v, s, su, k })
        sqlite3_finalize(st);
    // Commits only if every step succeeded. Otherwise the transaction is still open at the close,
    // and SQLite rolls it back.
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// Returns the first column of the first row, or -1 if the file can't be opened or the query fails,
// so that a failure is not taken for an empty table.
long long count(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    long long n = -1;
    // Read-only, so a missing file is an error here instead of being created empty.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    // Also reached when the open failed: SQLite usually hands out a connection even then, and it
    // has to be released. A null one is ignored.
    sqlite3_close(db);
    return n;
}

// The pristine database back in the profile, as a file of its own.
bool restore(const QString& pristine, const QString& history)
{
    // QFile::copy refuses to overwrite, so the used database has to go first.
    QFile::remove(history);
    // A journal left beside the old database could be taken for that of the new one, and SQLite
    // would roll its pages back into the fresh copy.
    QFile::remove(history + QStringLiteral("-journal"));
    return QFile::copy(pristine, history);
}

// What a plain user of sqlite3 does: a fresh copy, one DELETE per table, the copy renamed over the file.
bool plainDelete(const QString& history, const QString& copy)
{
    // Clears the copy of an earlier run that stopped before the rename, as QFile::copy would fail
    // on it.
    QFile::remove(copy);
    if (!QFile::copy(history, copy))
        return false;
    sqlite3* db = nullptr;
    // All five deletes form one transaction, hence one commit. With no WHERE clause, SQLite can
    // empty a table without visiting its rows one by one, which makes this a demanding yardstick.
    bool ok = sqlite3_open(QFile::encodeName(copy).constData(), &db) == SQLITE_OK
        && exec(db,
            "BEGIN; DELETE FROM keyword_search_terms; DELETE FROM segment_usage; DELETE FROM segments;"
            " DELETE FROM visits; DELETE FROM urls; COMMIT;");
    sqlite3_close(db);
    // The rename comes after the close, when the copy is complete, and is skipped if a delete
    // failed, leaving the original in place. std::rename replaces an existing target, which
    // QFile::rename would not do.
    return ok && std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(history).constData()) == 0;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The process's CPU time (user and system): the shared machine's load and disk make wall times noisy.
double cpuSeconds()
{
    timespec t {};
    // This clock adds up all threads of the process, so work the engine hands to other threads is
    // counted too and CPU time can exceed wall time.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

// Returns 2 for a missing argument, 1 if the set-up or a check fails, and 0 if the last engine run
// listed every page and left no page or visit.
int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: HistoryBench WORKDIR [URLS]\n");
        return 2;
    }
    const std::string work = bench::absoluteFolder(argv[1]);
    // Counts only when the pristine database is made. A later run in the same WORKDIR reuses that
    // file whatever number is given; delete it to change the size.
    const int urls = argc > 2 ? atoi(argv[2]) : 100000;
    const std::string root = work + "/root";
    const std::string home = root + "/Users/bench";
    // Set before the application object and any engine call, and with overwriting on, so that
    // values inherited from the shell don't win over the bench's tree.
    setenv("MACOS_ROOT", root.c_str(), 1);
    setenv("MACOS_HOME", home.c_str(), 1);
    QCoreApplication app(argc, argv);

    const QString w = QString::fromStdString(work);
    const QString bundle = QString::fromStdString(root) + QStringLiteral("/Applications/Google Chrome.app/Contents");
    QDir().mkpath(bundle + QStringLiteral("/MacOS"));
    QFile plist(bundle + QStringLiteral("/Info.plist"));
    if (!plist.open(QIODevice::WriteOnly))
        return 1;
    plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>CFBundleIdentifier</key><string>com.google.Chrome</string>"
                "<key>CFBundleName</key><string>Google Chrome</string>"
                "<key>CFBundleExecutable</key><string>Google Chrome</string></dict></plist>\n");
    // Flushes the buffered text to disk, so that the search for browsers below reads a complete
    // plist.
    plist.close();
    const QString profile
        = QString::fromStdString(home) + QStringLiteral("/Library/Application Support/Google/Chrome/Default");
    QDir().mkpath(profile);
    const QString history = profile + QStringLiteral("/History");
    // Kept outside root, away from the profile that gets cleaned.
    const QString pristine = w + QStringLiteral("/History.pristine");
    QDir().mkpath(w + QStringLiteral("/engine"));
    bench::useScanFolders(work, home);
    RuntimeVar::shared().setCacheFolderPath(w + QStringLiteral("/engine"));

    if (!QFile::exists(pristine)) {
        printf("making a History of %d pages\n", urls);
        if (!makeHistory(pristine, urls)) {
            fprintf(stderr, "making the history failed\n");
            return 1;
        }
    }
    // Read from the file, not taken from the argument, because the database may stem from an
    // earlier run with another size.
    const long long pages = count(pristine, "SELECT count(*) FROM urls");
    const long long visits = count(pristine, "SELECT count(*) FROM visits");

    const int runs = 3;
    double plain = 1e9, plainCpu = 1e9;
    for (int i = 0; i < runs; ++i) {
        if (!restore(pristine, history))
            return 1;
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        if (!plainDelete(history, w + QStringLiteral("/History.copy")))
            return 1;
        // Wall and CPU minimums are taken independently and may come from different runs. The
        // restore is outside both timers; the copy made by plainDelete is inside, as it is part of
        // the work compared.
        plainCpu = std::min(plainCpu, cpuSeconds() - c0);
        plain = std::min(plain, seconds(t0));
    }

    double bestTotal = 1e9, bestScan = 0, bestRemoval = 0;
    double bestCpu = 1e9, bestScanCpu = 0, bestRemovalCpu = 0;
    long long left = -1, listed = 0;
    for (int i = 0; i < runs; ++i) {
        if (!restore(pristine, history))
            return 1;
        InternetOperation op;
        op.queryAllInternetApps();
        QList<std::shared_ptr<BaseNode>> browsers;
        std::shared_ptr<InternetAppEntity> chrome;
        for (const auto& e : op.internetEntities()) {
            // Every browser found gets a node for each of its categories before the scan. This
            // happens ahead of the timers, so the set-up does not count.
            for (auto c : InternetAppEntity::categoriesOf(e->browserType())) {
                auto n = InterJunkNode::create();
                n->setBrowser(e->browserType());
                n->setNodeType(c);
                e->setNode(c, n);
            }
            auto b = std::make_shared<ScanNode>();
            b->setIdentify(e->browserType());
            // Only Chrome is ticked; any other browser found is passed along switched off.
            b->setCheckState(e->browserType() == InternetAppEntity::Chrome ? CheckState::On : CheckState::Off);
            browsers.append(b);
            if (e->browserType() == InternetAppEntity::Chrome)
                chrome = e;
        }
        // Stops here if the bundle written above was not recognised, since chrome is dereferenced
        // after the scan.
        if (!chrome) {
            fprintf(stderr, "Chrome is not installed in the bench's tree\n");
            return 1;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpuSeconds();
        op.queryInternetJunk(browsers);
        const double scan = seconds(t0);
        const double scanCpu = cpuSeconds() - c0;
        // Taken after the scan and before the removal, between the two pairs of timer readings, so
        // it adds to neither.
        listed = qint64(chrome->internetHistory()->totalCount());
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = cpuSeconds();
        op.removeInternetJunk();
        const double removal = seconds(t1);
        const double removalCpu = cpuSeconds() - c1;
        // count opens the file anew by its path, so it sees the database now in the profile even
        // if the clean put a different file there.
        left = count(history, "SELECT count(*) FROM urls") + count(history, "SELECT count(*) FROM visits");
        // Scan and clean are kept as a pair from the run with the lowest sum, so that the printed
        // parts add up to the printed total. Of 0.30 + 0.50 and 0.25 + 0.60 the first pair stays,
        // though its scan is slower.
        if (scan + removal < bestTotal) {
            bestTotal = scan + removal;
            bestScan = scan;
            bestRemoval = removal;
        }
        if (scanCpu + removalCpu < bestCpu) {
            bestCpu = scanCpu + removalCpu;
            bestScanCpu = scanCpu;
            bestRemovalCpu = removalCpu;
        }
        op.clearAllData();
    }

    printf("Chrome History                 %lld pages, %lld visits, %lld listed\n", pages, visits, listed);
    printf("                               wall      CPU\n");
    printf("plain DELETE on a fresh copy   %.3f s   %.3f s\n", plain, plainCpu);
    printf("engine scan                    %.3f s   %.3f s\n", bestScan, bestScanCpu);
    printf("engine clean of the history    %.3f s   %.3f s\n", bestRemoval, bestRemovalCpu);
    // The ratio divides the engine's scan and clean by the plain delete: 0.55 s against 0.50 s
    // prints 1.10. The target is only printed; missing it does not change the exit code.
    printf("scan + clean                   %.3f s   %.3f s  ratio %.2f wall, %.2f CPU (target <= 1.2)\n", bestTotal,
        bestCpu, bestTotal / plain, bestCpu / plainCpu);
    if (left != 0)
        fprintf(stderr, "%lld rows left after the clean\n", left);
    // The scan is expected to list one entry per page, not per visit: 100,000 for the default
    // database, which holds 200,000 visits.
    return left == 0 && listed == pages ? 0 : 1;
}
