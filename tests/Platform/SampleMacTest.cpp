/*
 * Checks that the tree laid down by SampleMac::build holds together when read back: application
 * bundles, what a removed application leaves behind, browser databases and the Dock's tiles. The
 * tree is built once and shared by the tests, which only read it. Bundles and property lists are
 * read through the Platform code, while small helpers here read Mach-O headers and SQLite tables
 * directly, as a second view of the same files.
 */
#include "support/SampleMac.h"
#include "Platform/Bundle.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <set>

namespace PL = Platform::PropertyList;

namespace {

// The tree is held in static members because gtest makes a new fixture object for each test. A
// test must not change it, or those run later would see the change.
class SampleMacTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        tree = new MacTree(QStringLiteral("demo"));
        built = SampleMac::build(tree->root(), tree->user());
    }
    static void TearDownTestSuite()
    {
        delete tree;
        tree = nullptr;
    }
    // A failed assertion here keeps the test body from running, so a failed build is reported as
    // such and not as a series of missing files.
    void SetUp() override { ASSERT_TRUE(built); }

    static MacTree* tree;
    static bool built;
};
MacTree* SampleMacTest::tree = nullptr;
bool SampleMacTest::built = false;

// Searches the folders at every depth and gives the paths of bundles that are not inside another.
// A.app/Contents/B.app holds ".app/" and is left out, while A.app itself comes without a trailing
// slash and stays.
QStringList bundlesIn(const QStringList& folders)
{
    QStringList out;
    for (const QString& f : folders) {
        QDirIterator it(f, { QStringLiteral("*.app") }, QDir::Dirs, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (!p.contains(QStringLiteral(".app/")))
                out.append(p);
        }
    }
    return out;
}

// Architectures named by a Mach-O file's header: thin or universal.
std::set<quint32> architectures(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(4096);
    // Eight bytes cover the magic and the word after it, which is the CPU type in a thin file and
    // the number of entries in a universal one.
    if (head.size() < 8)
        return {};
    const quint32 le = qFromLittleEndian<quint32>(head.constData());
    if (le == 0xFEEDFACF || le == 0xFEEDFACE)
        return { qFromLittleEndian<quint32>(head.constData() + 4) };
    std::set<quint32> out;
    // The universal header is big-endian whatever the byte order of the code it holds, unlike the
    // thin headers accepted above.
    if (qFromBigEndian<quint32>(head.constData()) == 0xCAFEBABE) {
        const quint32 n = qFromBigEndian<quint32>(head.constData() + 4);
        // Entries of 20 bytes start at offset 8, each opening with its CPU type. The second
        // condition keeps an overlong count inside the bytes read: with 4096 of them the last
        // entry is i = 204, whose type ends at 4092.
        for (quint32 i = 0; i < n && 8 + i * 20 + 4 <= quint32(head.size()); ++i)
            out.insert(qFromBigEndian<quint32>(head.constData() + 8 + i * 20));
    }
    return out;
}

// Gives -1 when the file, the table or the query fails, so that 0 means a table that is there but
// empty. The table name goes into the SQL as it stands, since a name cannot be bound as a
// parameter.
qlonglong rowCount(const QString& path, const char* table)
{
    sqlite3* db = nullptr;
    qlonglong n = -1;
    // Opening read-only without the create flag makes a missing file an error instead of a new
    // empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QByteArray("SELECT count(*) FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        // Finalizing comes before closing, as SQLite refuses to close a connection with a live
        // statement. A null statement, left by a failed prepare, is accepted.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

} // namespace

TEST_F(SampleMacTest, ApplicationsAreRealBundles)
{
    const QStringList apps = bundlesIn(
        { Platform::rooted(QStringLiteral("/Applications")), Platform::rooted(QStringLiteral("/System/Applications")),
            Platform::homeDirectory() + QStringLiteral("/Applications") });
    ASSERT_GE(apps.size(), 8);
    std::set<QString> ids;
    std::set<std::set<quint32>> archs;
    std::set<PL::Format> formats;
    QStringList vendors;
    for (const QString& path : apps) {
        SCOPED_TRACE(path.toStdString());
        const Platform::Bundle b(path);
        EXPECT_FALSE(b.bundleIdentifier().isEmpty());
        // The second member is false when the identifier was already in the set, so two bundles
        // sharing one fail here.
        EXPECT_TRUE(ids.insert(b.bundleIdentifier()).second);
        EXPECT_EQ(
            b.objectForInfoDictionaryKey(QStringLiteral("CFBundlePackageType")), QVariant(QStringLiteral("APPL")));
        ASSERT_FALSE(b.executablePath().isEmpty());
        EXPECT_TRUE(QFileInfo(b.executablePath()).isExecutable());
        archs.insert(architectures(b.executablePath()));
        // Starts as a format the expected set below lacks, so a list whose read leaves it
        // untouched shows up there.
        PL::Format f = PL::Format::OpenStep;
        PL::readResource(path + QStringLiteral("/Contents/Info.plist"), &f);
        formats.insert(f);
        // Keeps the first two parts of the identifier, such as com.brightloom, once for each
        // application, so that repeats can be counted.
        vendors.append(b.bundleIdentifier().section(QLatin1Char('.'), 0, 1));
    }
    // Each element is the whole set of one executable, so a universal file does not stand in for a
    // thin one.
    EXPECT_EQ(archs.count({ 0x01000007 }), 1u); // thin x86_64
    EXPECT_EQ(archs.count({ 0x01000007, 0x0100000C }), 1u); // universal
    EXPECT_EQ(archs.count({ 7 }), 1u); // i386 only
    EXPECT_EQ(formats, (std::set<PL::Format> { PL::Format::Xml, PL::Format::Binary }));
    EXPECT_GE(vendors.count(QStringLiteral("com.brightloom")), 2);
    // A sandboxed one has its container.
    EXPECT_TRUE(
        QFileInfo(Platform::homeDirectory() + QStringLiteral("/Library/Containers/com.harborline.Tidewave/Data"))
            .isDir());
}

TEST_F(SampleMacTest, LeftoversOfAGoneApplication)
{
    const QString lib = Platform::homeDirectory() + QStringLiteral("/Library/");
    EXPECT_FALSE(QFileInfo::exists(Platform::rooted(QStringLiteral("/Applications/Glimmerpad.app"))));
    for (const char* p : { "Application Support/Glimmerpad", "Preferences/com.vantaglow.Glimmerpad.plist",
             "Caches/com.vantaglow.Glimmerpad", "Saved Application State/com.vantaglow.Glimmerpad.savedState",
             "LaunchAgents/com.vantaglow.Glimmerpad.agent.plist" })
        EXPECT_TRUE(QFileInfo::exists(lib + QString::fromLatin1(p))) << p;

    // Crash reports carry the system's own names.
    const QRegularExpression name(
        QStringLiteral("^([A-Za-z ]+)_\\d{4}-\\d{2}-\\d{2}-\\d{6}_demos-MacBook-Pro\\.crash$"));
    const QStringList reports = QDir(lib + QStringLiteral("Logs/DiagnosticReports")).entryList(QDir::Files);
    ASSERT_FALSE(reports.isEmpty());
    for (const QString& r : reports)
        EXPECT_TRUE(name.match(r).hasMatch()) << r.toStdString();
    EXPECT_TRUE(reports.filter(QStringLiteral("Glimmerpad_")).size() > 0);
}

TEST_F(SampleMacTest, BrowserDatabasesOpen)
{
    const QString support = Platform::homeDirectory() + QStringLiteral("/Library/Application Support/");
    QSettings ini(support + QStringLiteral("Firefox/profiles.ini"), QSettings::IniFormat);
    // The profile's folder is taken from the ini file, as Firefox itself finds it, so the database
    // paths below also prove that the entry leads somewhere.
    const QString profile = ini.value(QStringLiteral("Profile0/Path")).toString();
    ASSERT_FALSE(profile.isEmpty());
    const QString firefox = support + QStringLiteral("Firefox/") + profile + QLatin1Char('/');
    const QString chrome = support + QStringLiteral("Google/Chrome/Default/");
    const struct {
        QString path;
        const char* table;
    } dbs[] = {
        { Platform::homeDirectory() + QStringLiteral("/Library/Safari/History.db"), "history_visits" },
        { chrome + QStringLiteral("History"), "urls" },
        { chrome + QStringLiteral("History"), "downloads" },
        { chrome + QStringLiteral("Cookies"), "cookies" },
        { chrome + QStringLiteral("Login Data"), "logins" },
        { firefox + QStringLiteral("places.sqlite"), "moz_historyvisits" },
        { firefox + QStringLiteral("cookies.sqlite"), "moz_cookies" },
        { firefox + QStringLiteral("formhistory.sqlite"), "moz_formhistory" },
    };
    // Asking for more than 0 rejects both an empty table and the -1 of a failed open or query.
    for (const auto& d : dbs)
        EXPECT_GT(rowCount(d.path, d.table), 0) << d.path.toStdString() << ' ' << d.table;
}

TEST_F(SampleMacTest, DockTilesPointAtApplications)
{
    const QVariantMap dock = PL::readResourceDictionary(
        Platform::homeDirectory() + QStringLiteral("/Library/Preferences/com.apple.dock.plist"));
    const QVariantList tiles = dock.value(QStringLiteral("persistent-apps")).toList();
    ASSERT_FALSE(tiles.isEmpty());
    QStringList missing;
    for (const QVariant& tile : tiles) {
        // A missing key at any level gives an empty map and in the end an empty string, which the
        // check of the ending below catches.
        const QString url = tile.toMap()
                                .value(QStringLiteral("tile-data"))
                                .toMap()
                                .value(QStringLiteral("file-data"))
                                .toMap()
                                .value(QStringLiteral("_CFURLString"))
                                .toString();
        const QString macPath = QUrl(url).toLocalFile();
        ASSERT_TRUE(macPath.endsWith(QStringLiteral(".app/"))) << url.toStdString();
        // The URL's path is a Mac path, so it is rooted in the tree before the bundle is opened.
        // The last slash is cut for the name, as QFileInfo sees no file name after it:
        // /Applications/Foo.app/ gives Foo.
        if (Platform::Bundle(Platform::rooted(macPath)).executablePath().isEmpty())
            missing.append(QFileInfo(macPath.chopped(1)).completeBaseName());
    }
    // Only the tile of the removed application is left dangling.
    EXPECT_EQ(missing, QStringList { QStringLiteral("Glimmerpad") });

    const QVariantMap version = PL::readResourceDictionary(
        Platform::rooted(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")));
    EXPECT_EQ(version.value(QStringLiteral("ProductVersion")), QVariant(QStringLiteral("13.6.4")));
}
