// The database wrapper: no file made by opening, values always bound, the
// trace naming statements only, and copies that carry the write-ahead log.
#include "Tessaly/TessalyDatabase.h"
#include "Tessaly/TessalyResultSet.h"
#include "support/BrowserData.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/SampleMac.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>
#include <link.h>
#include <mutex>

namespace {

// Guards appends to g_trace. The trace test clears the list before it installs the sink and reads
// it after removing the sink, so it does not take the lock itself.
std::mutex g_lock;
QStringList g_trace;
// A plain function because the sink is handed over as a function address, which is also why the
// lines go to a global.
void keep(const QString& line)
{
    std::lock_guard lock(g_lock);
    g_trace.append(line);
}

// gtest builds a new fixture for each test, so a test may delete rows or add triggers without the
// next one seeing it.
class TessalyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("t.sqlite"));
        // The three notes are NULL, empty text and "x", so a reader that confuses NULL with empty
        // text gives a different answer for rows 1 and 2.
        ASSERT_TRUE(SampleMac::database(path, "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, note TEXT);",
            { { "items", "id, name, note",
                { { 1, QStringLiteral("one"), QVariant() }, { 2, QStringLiteral("two"), QStringLiteral("") },
                    { 3, QStringLiteral("three"), QStringLiteral("x") } } } }));
    }
    // Removes the folder when the fixture goes, and with it the database, its copies and any log
    // beside them.
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(TessalyTest, OpeningNeverMakesADatabase)
{
    const QString missing = dir.filePath(QStringLiteral("missing.sqlite"));
    // Kept after the failed opens, because the last checks of this test run statements on this
    // same unopened connection.
    auto db = TessalyDatabase::databaseWithPath(missing);
    EXPECT_FALSE(db->open());
    EXPECT_FALSE(db->openReadOnly());
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Nor does a file that is no database open as one.
    const QString text = dir.filePath(QStringLiteral("text"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // SQLite itself does not look at a file's header until it first needs the content, so a
    // refusal at open() means the content was read by then.
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(TessalyDatabase::databaseWithPath(text)->open());
    EXPECT_EQ(QFileInfo(text).size(), 4096);
    // A connection that did not open answers nothing.
    EXPECT_FALSE(db->executeQuery(QStringLiteral("select 1"))->next());
    EXPECT_FALSE(db->executeUpdate(QStringLiteral("delete from items")));
}

TEST_F(TessalyTest, ValuesAreBoundAndReadBack)
{
    auto db = TessalyDatabase::databaseWithPath(path);
    ASSERT_TRUE(db->open());
    // The insert below and the ten in the loop have the same text, so they can share one prepared
    // statement. A value left bound from an earlier run would then show up as a wrong name.
    db->setShouldCacheStatements(true);
    // A hostile value is only ever a value.
    const QString hostile = QStringLiteral("x'); DROP TABLE items; --");
    EXPECT_TRUE(db->executeUpdate(QStringLiteral("insert into items (id, name) values (?, ?)"), { 4, hostile }));
    // A QVariantMap is ordered by key, id before note, while the statement names :note first.
    // Binding by position instead of by name would swap the two values.
    EXPECT_TRUE(db->executeUpdate(QStringLiteral("update items set note = :note where id = :id"),
        QVariantMap { { QStringLiteral("id"), 4 }, { QStringLiteral("note"), QStringLiteral("n") } }));
    // The same cached statement again, with other values.
    for (int id = 10; id < 20; ++id)
        EXPECT_TRUE(db->executeUpdate(QStringLiteral("insert into items (id, name) values (?, ?)"), { id, QString() }));
    // Wrong number of values, a missing name or a bad statement: false, nothing done.
    EXPECT_FALSE(db->executeUpdate(QStringLiteral("delete from items where id = ?"), QVariantList {}));
    // SQLite takes an unbound parameter as NULL, so this delete would run, match no row and report
    // success. The false has to come from comparing names with values.
    EXPECT_FALSE(db->executeUpdate(QStringLiteral("delete from items where id = :id"), QVariantMap {}));
    EXPECT_FALSE(db->executeUpdate(QStringLiteral("delete from nowhere")));
    // A failed query still returns a result set that can be dereferenced; it simply has no rows.
    EXPECT_FALSE(db->executeQuery(QStringLiteral("select * from nowhere"))->next());
    EXPECT_FALSE(db->tableExists(QStringLiteral("nowhere")));
    EXPECT_TRUE(db->tableExists(QStringLiteral("ITEMS")));
    // Pasted between quotes in a lookup, this name would make the condition true for any table. As
    // a value it matches none.
    EXPECT_FALSE(db->tableExists(QStringLiteral("items' OR '1'='1")));

    auto rs = db->executeQuery(QStringLiteral("select id, name, note from items where id <= ? order by id"), { 4 });
    QStringList seen;
    while (rs->next()) {
        // A NULL column has to come back as a null QString and empty text as a non-null one: row 1
        // prints "1 one NULL", row 2 prints "2 two " with nothing after the space.
        const QString note = rs->stringForColumnIndex(2);
        seen.append(QStringLiteral("%1 %2 %3")
                        .arg(rs->longLongIntForColumnIndex(0))
                        .arg(rs->stringForColumnIndex(1), note.isNull() ? QStringLiteral("NULL") : note));
        // The column was selected as id and is asked for as ID, so lookup by name must ignore
        // case.
        EXPECT_EQ(rs->intForColumn(QStringLiteral("ID")), rs->longForColumnIndex(0));
    }
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("1 one NULL"), QStringLiteral("2 two "), QStringLiteral("3 three x"),
            QStringLiteral("4 ") + hostile + QStringLiteral(" n") }));
    // Three rows from SetUp, the one with id 4 and ids 10 to 19 make 14. The refused deletes took
    // none.
    EXPECT_EQ(BrowserData::rows(path, "select count(*) from items"), QStringList { QStringLiteral("14") });
    // The ten rows of the loop were given a null QString, which must be stored as NULL and not as
    // empty text.
    EXPECT_EQ(
        BrowserData::rows(path, "select count(*) from items where name is null"), QStringList { QStringLiteral("10") });
}

TEST_F(TessalyTest, RolledBackTransactionLeavesNothing)
{
    auto db = TessalyDatabase::databaseWithPath(path);
    ASSERT_TRUE(db->open());
    ASSERT_TRUE(db->beginTransaction());
    EXPECT_TRUE(db->inTransaction());
    EXPECT_TRUE(db->executeUpdate(QStringLiteral("delete from items")));
    EXPECT_EQ(db->changes(), 3);
    EXPECT_TRUE(db->rollback());
    EXPECT_FALSE(db->inTransaction());
    // A transaction left open is rolled back at close.
    ASSERT_TRUE(db->beginTransaction());
    EXPECT_TRUE(db->executeUpdate(QStringLiteral("delete from items where id = 1")));
    // Closes with the second transaction still open. Had the delete been committed, row 1 would be
    // missing from the list read below.
    db->close();
    EXPECT_EQ(BrowserData::rows(path, "select id from items"),
        (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
}

TEST_F(TessalyTest, TraceNamesTheStatementNeverAValue)
{
    // The list is global to the process, so lines from an earlier run would upset the count.
    g_trace.clear();
    TessalyDatabase::setTraceSink(&keep);
    {
        // The inner scope destroys the connection while the sink is still set, so anything traced
        // during its teardown is caught too.
        auto db = TessalyDatabase::databaseWithPath(path);
        ASSERT_TRUE(db->open());
        db->setTraceExecution(true);
        db->setShouldCacheStatements(true);
        // Positional values, named values and a query follow in turn. Each bound value contains
        // "secret", so one search of the trace covers all three.
        db->executeUpdate(
            QStringLiteral("update items set note = ? where id = ?"), { QStringLiteral("hunter2-secret"), 1 });
        db->executeUpdate(QStringLiteral("update items set note = :v where id = 2"),
            QVariantMap { { QStringLiteral("v"), QStringLiteral("card-4111-secret") } });
        db->executeQuery(QStringLiteral("select * from items where note = ?"), { QStringLiteral("query-secret") })
            ->next();
        // The delete after this must leave no line, which keeps the total at three: two updates
        // and one query.
        db->setTraceExecution(false);
        db->executeUpdate(QStringLiteral("delete from items where id = 3"));
    }
    TessalyDatabase::setTraceSink(nullptr);
    const QString all = g_trace.join(QLatin1Char('\n'));
    EXPECT_EQ(g_trace.size(), 3) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("update items set note = ? where id = ?")));
    EXPECT_TRUE(all.contains(QLatin1String(":v")));
    EXPECT_FALSE(all.contains(QLatin1String("secret"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QLatin1String("delete")));
}

TEST_F(TessalyTest, BackupCarriesTheWriteAheadLogAndLeavesTheSourceAlone)
{
    // Row 99 must be in the log and not yet in the main file; a copy of the main file alone would
    // lack it.
    ASSERT_TRUE(BrowserData::leaveInWal(path, "INSERT INTO items (id, name) VALUES (99, 'only in the log')"));
    QFile main(path);
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    const QByteArray mainBefore = main.readAll();
    main.close();
    const QString copy = dir.filePath(QStringLiteral("copy.sqlite"));
    ASSERT_TRUE(TessalyDatabase::backupDatabase(path, copy));
    EXPECT_EQ(BrowserData::rows(copy, "select name from items where id = 99"),
        QStringList { QStringLiteral("only in the log") });
    EXPECT_EQ(BrowserData::integrity(copy), QStringLiteral("ok"));
    // QFileInfo gives size 0 for a file that does not exist, so either no log or an empty one
    // passes. The copy must be complete in its main file.
    EXPECT_FALSE(QFileInfo(copy + QStringLiteral("-wal")).size() > 0);
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    EXPECT_EQ(main.readAll(), mainBefore);
    // A checkpoint would move the log's pages into the main file. Unchanged bytes there and a log
    // that still has content show that the backup caused none.
    EXPECT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    // Nothing to copy: nothing left behind.
    const QString none = dir.filePath(QStringLiteral("none.sqlite"));
    EXPECT_FALSE(TessalyDatabase::backupDatabase(dir.filePath(QStringLiteral("absent")), none));
    EXPECT_FALSE(QFileInfo::exists(none));
}

TEST_F(TessalyTest, IntegerTestAnswersAsInDoesForEveryKindOfValue)
{
    // A trigger of the file that would call the function, made before it exists.
    auto db = TessalyDatabase::databaseWithPath(path);
    ASSERT_TRUE(db->open());
    // SQLite does not look up functions in a trigger's body when the trigger is created, so this
    // succeeds although held is not there yet.
    ASSERT_TRUE(
        db->executeUpdate(QStringLiteral("CREATE TRIGGER gone AFTER DELETE ON items BEGIN SELECT held(old.id); END")));
    // Both ends of the 64-bit range are keys, so a conversion that wraps or clamps would hit one
    // by mistake.
    const QList<qint64> keys { std::numeric_limits<qint64>::min(), -3, 0, 5, 7, std::numeric_limits<qint64>::max() };
    ASSERT_TRUE(db->makeIntegerTest(QStringLiteral("held"), [keys](qint64 k) { return keys.contains(k); }));
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("CREATE TEMP TABLE k (id INTEGER PRIMARY KEY)")));
    for (qint64 k : keys)
        ASSERT_TRUE(db->executeUpdate(QStringLiteral("INSERT INTO k VALUES (?)"), { k }));
    // Every storage class, the edges of the integers and of the reals that
    // equal them, and text that reads as a number or does not; each in a
    // column of each affinity.
    ASSERT_TRUE(db->executeUpdate(QStringLiteral("CREATE TEMP TABLE v (i INTEGER, r REAL, t TEXT, n NUMERIC, b)")));
    // As a double, 9223372036854775807.0 rounds up to 9223372036854775808, one past the largest
    // key, while -9223372036854775808.0 is exact and equals the smallest.
    const char* values[] = { "NULL", "5", "6", "-3", "-4", "0", "5.0", "5.5", "-3.0", "1e300", "-1e300",
        "9223372036854775807", "-9223372036854775808", "9223372036854775806", "9223372036854775807.0",
        "-9223372036854775808.0", "9.3e18", "'5'", "' 5 '", "'5.0'", "'5e0'", "'5abc'", "'abc'", "''", "'-3'", "'0x5'",
        "'9223372036854775807'", "'9223372036854775808'", "x'05'", "x'35'", "x''" };
    // Values are pasted in as literals so that SQLite picks the storage class, and each column's
    // affinity then acts on it: '5' becomes an integer in i, a real in r, and stays text in t and
    // b.
    for (const char* v : values)
        ASSERT_TRUE(
            db->executeUpdate(QStringLiteral("INSERT INTO v VALUES (%1, %1, %1, %1, %1)").arg(QLatin1String(v))))
            << v;
    for (const char* column : { "i", "r", "t", "n", "b" }) {
        SCOPED_TRACE(column);
        // Selects only the rows where the two answers differ. IN gives NULL for a NULL operand,
        // which coalesce turns into 0, so held must answer 0 there. IS NOT also reports a NULL
        // from held, which a plain <> would drop.
        auto rs = db->executeQuery(QStringLiteral("SELECT quote(%1), held(%1), coalesce(%1 IN (SELECT id FROM k), 0)"
                                                  " FROM v WHERE held(%1) IS NOT coalesce(%1 IN (SELECT id FROM k), 0)")
                                       .arg(QLatin1String(column)));
        while (rs->next())
            ADD_FAILURE() << rs->stringForColumnIndex(0).toStdString() << ": held " << rs->longLongIntForColumnIndex(1)
                          << ", IN " << rs->longLongIntForColumnIndex(2);
        // The loop above passes on no rows, even if its query failed to run. A count above zero
        // shows that held works in this column and does say yes.
        auto count
            = db->executeQuery(QStringLiteral("SELECT count(*) FROM v WHERE held(%1)").arg(QLatin1String(column)));
        ASSERT_TRUE(count->next());
        EXPECT_GT(count->longLongIntForColumnIndex(0), 0);
    }
    // Never a value of the file's own: its trigger cannot call the function,
    // and the deletion that would fire it fails whole.
    EXPECT_FALSE(db->executeUpdate(QStringLiteral("DELETE FROM items WHERE id = 1")));
    db->close();
    EXPECT_EQ(BrowserData::rows(path, "select id from items"),
        (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") }));
}

// In the home the copy is made new in a folder reached through real folders,
// and the database is read through the door for a user's file: a link at
// either name or a linked folder on either way is refused, and nothing is
// read or written where it leads.
TEST(TessalyBackup, NeverThroughALinkAtEitherEnd)
{
    MacTree tree;
    const auto make = [](const QString& at, const QString& name) {
        return SampleMac::database(at, "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT);",
            { { "items", "id, name", { { 1, name } } } });
    };
    const QString source = tree.path(QStringLiteral("~/Library/Data/t.sqlite"));
    tree.folder(QStringLiteral("~/Library/Data"));
    // The two databases differ in their one name, "hers" here and "another's" in the linked one,
    // so the copy's content tells which was read.
    ASSERT_TRUE(make(source, QStringLiteral("hers")));
    const QString elsewhere = tree.folder(QStringLiteral("/Users/Shared/elsewhere"));
    const QString other = elsewhere + QStringLiteral("/other.sqlite");
    ASSERT_TRUE(make(other, QStringLiteral("another's")));
    // Leads to a valid database, so following the link would give a successful copy and fail the
    // case.
    tree.symlink(QStringLiteral("~/Library/Data/linked.sqlite"), other);
    tree.symlink(QStringLiteral("~/Library/Linked"), elsewhere);
    // Points to a name that does not exist yet. Writing through it would create new.sqlite in the
    // other folder, where the listing at the end would show it.
    tree.symlink(QStringLiteral("~/Library/Data/out.sqlite"), elsewhere + QStringLiteral("/new.sqlite"));
    tree.file(QStringLiteral("~/Library/Data/taken.sqlite"), "already here");
    // File names are appended directly to this, so it has to keep its final slash.
    const QString data = tree.path(QStringLiteral("~/Library/Data/"));
    const struct {
        const char* what;
        QString from, to;
        bool copied;
    } cases[] = {
        { "a link at the copy's name", source, data + QStringLiteral("out.sqlite"), false },
        { "a linked folder on the copy's way", source, tree.path(QStringLiteral("~/Library/Linked/new.sqlite")),
            false },
        { "a file at the copy's name", source, data + QStringLiteral("taken.sqlite"), false },
        { "a link at the database's name", data + QStringLiteral("linked.sqlite"), data + QStringLiteral("1.sqlite"),
            false },
        { "a linked folder on the database's way", tree.path(QStringLiteral("~/Library/Linked/other.sqlite")),
            data + QStringLiteral("2.sqlite"), false },
        { "plain", source, data + QStringLiteral("copy.sqlite"), true },
    };
    // The plain case uses the same source and folder as the refused ones, so their refusals cannot
    // be blamed on an unusable source.
    for (const auto& c : cases) {
        EXPECT_EQ(TessalyDatabase::backupDatabase(c.from, c.to), c.copied) << c.what;
    }
    for (const char* none : { "1.sqlite", "2.sqlite" })
        EXPECT_FALSE(QFileInfo::exists(data + QLatin1String(none))) << none;
    EXPECT_EQ(BrowserData::rows(data + QStringLiteral("copy.sqlite"), "select name from items"),
        QStringList { QStringLiteral("hers") });
    // Hidden entries are listed as well, so a journal, log or temporary file left beside
    // other.sqlite would also fail this.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("other.sqlite") });
    QFile taken(data + QStringLiteral("taken.sqlite"));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_TRUE(taken.readAll() == "already here");
}

// SQLite is opened with the first database: no library of ours has the loader
// bring it in and bind it at the program's start (the tests link it themselves).
TEST(TessalyDatabase, NoLibraryOfOursLoadsSqliteAtStart)
{
    struct Seen {
        // Cleaned so that it compares as a prefix with the loader's names, cleaned the same way
        // below. The final slash keeps out a sibling folder whose name merely starts with lib.
        QString ourFolder = QDir::cleanPath(QStringLiteral(RRZ_BIN_DIR "/../lib")) + QLatin1Char('/');
        QStringList ours, needing;
    } seen;
    // The callback must be a plain function pointer, so the lambda captures nothing and gets its
    // state through the data argument. Returning 0 goes on to the next loaded object; another
    // value would end the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& s = *static_cast<Seen*>(data);
            const QString name = QDir::cleanPath(QString::fromLocal8Bit(info->dlpi_name));
            if (!name.startsWith(s.ourFolder))
                return 0;
            s.ours.append(name);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
                    continue;
                // p_vaddr is relative to where the object was loaded, so the load address is added
                // to reach the table in memory.
                const auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                const char* strings = nullptr;
                // A first pass only for the string table: DT_NEEDED entries hold offsets into it
                // and may come before it.
                for (const ElfW(Dyn)* d = dyn; d->d_tag != DT_NULL; ++d) {
                    // With a load address of 0x7000, a value of 0x500 is still an offset and
                    // becomes 0x7500, while 0x7500 is used as it stands.
                    if (d->d_tag == DT_STRTAB) // the loader has already added the load address, or not
                        strings = reinterpret_cast<const char*>(
                            d->d_un.d_ptr < info->dlpi_addr ? info->dlpi_addr + d->d_un.d_ptr : d->d_un.d_ptr);
                }
                for (const ElfW(Dyn)* d = dyn; strings && d->d_tag != DT_NULL; ++d) {
                    // Compared by prefix, so a name with a version suffix such as libsqlite3.so.0
                    // matches too.
                    if (d->d_tag == DT_NEEDED && QByteArray(strings + d->d_un.d_val).startsWith("libsqlite3"))
                        s.needing.append(name);
                }
            }
            return 0;
        },
        &seen);
    // Without a minimum, a wrong folder would match no library and the next check would pass
    // having looked at nothing.
    EXPECT_GE(seen.ours.size(), 5) << qPrintable(seen.ourFolder);
    EXPECT_TRUE(seen.needing.isEmpty()) << qPrintable(seen.needing.join(QLatin1Char(' ')));
}
