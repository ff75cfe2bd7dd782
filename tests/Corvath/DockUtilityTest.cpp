#include "Corvath/util/DockUtility.h"

#include "support/MacTree.h"

#include "Platform/AliasRecord.h"
#include "Platform/PropertyList.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the environment of the test.
extern char** environ;

namespace PL = Platform::PropertyList;

namespace {

// Builds one tile in the form that the preferences store. The type tells how to read the location:
// 15 goes with a file URL, 0 with a plain path.
QVariantMap fileTile(const QString& url, int type, const QString& label, const QString& identifier = {})
{
    QVariantMap data { { QStringLiteral("file-label"), label },
        { QStringLiteral("file-data"),
            QVariantMap { { QStringLiteral("_CFURLString"), url }, { QStringLiteral("_CFURLStringType"), type } } } };
    // Without an identifier the key is left out altogether. The Foo tiles rely on this: removal by
    // identifier must still find them, though their tiles do not carry one.
    if (!identifier.isEmpty())
        data.insert(QStringLiteral("bundle-identifier"), identifier);
    return { { QStringLiteral("tile-type"), QStringLiteral("file-tile") }, { QStringLiteral("tile-data"), data } };
}

// Describes an application for MacTree. The folder matters because two copies of Foo share a name
// and an identifier and differ only in where they are.
MacTree::App app(const char* name, const char* id, const char* folder = "/Applications")
{
    MacTree::App a;
    a.name = QString::fromLatin1(name);
    a.bundleId = QString::fromLatin1(id);
    a.folder = QString::fromLatin1(folder);
    return a;
}

QVariantMap spacer() { return { { QStringLiteral("tile-type"), QStringLiteral("spacer-tile") } }; }

QString tilePathOf(const QVariant& tile)
{
    const QVariantMap fd
        = tile.toMap().value(QStringLiteral("tile-data")).toMap().value(QStringLiteral("file-data")).toMap();
    const QString text = fd.value(QStringLiteral("_CFURLString")).toString();
    return fd.value(QStringLiteral("_CFURLStringType")).toInt() == 15 ? QUrl(text).path() : text;
}

// Gives each test its own tree and a preferences file with four application tiles and one folder
// tile. The readers below go back to the file on every call, so a test sees what was really
// written.
class DockEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.app(app("Foo", "com.example.foo"));
        tree.app(app("Foo", "com.example.foo", "/Users/tester/Applications"));
        tree.app(app("Bar", "com.example.bar"));
        tree.folder(QStringLiteral("~/Downloads"));
        tree.plist(QStringLiteral("/System/Library/CoreServices/Dock.app/Contents/Info.plist"),
            QVariantMap { { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.apple.dock") },
                { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.10") } });
        // The tiles differ on purpose: Foo as a URL with a trailing slash, a second Foo as a plain
        // path, Bar with its identifier, and a spacer without any file. Their order counts, since
        // the tests compare the remaining tiles in sequence.
        write({ fileTile(QStringLiteral("file:///Applications/Foo.app/"), 15, QStringLiteral("Foo")),
                  fileTile(QStringLiteral("/Users/tester/Applications/Foo.app"), 0, QStringLiteral("Foo copy")),
                  fileTile(QStringLiteral("file:///Applications/Bar.app/"), 15, QStringLiteral("Bar"),
                      QStringLiteral("com.example.bar")),
                  spacer() },
            { fileTile(QStringLiteral("file:///Users/tester/Downloads/"), 15, QStringLiteral("Downloads")) });
    }

    // Replaces the whole file, not just the two lists. The orientation key is there so that a test
    // can tell whether an edit keeps settings it has no business with.
    void write(const QVariantList& apps, const QVariantList& others)
    {
        tree.plist(QStringLiteral("~/Library/Preferences/com.apple.dock.plist"),
            QVariantMap { { QStringLiteral("persistent-apps"), apps }, { QStringLiteral("persistent-others"), others },
                { QStringLiteral("orientation"), QStringLiteral("bottom") } },
            true);
    }
    QVariantMap domain() const { return PL::readResourceDictionary(prefs()); }
    QVariantList section(const char* name) const { return domain().value(QLatin1String(name)).toList(); }
    QString prefs() const { return tree.path(QStringLiteral("~/Library/Preferences/com.apple.dock.plist")); }
    QByteArray bytes() const
    {
        QFile f(prefs());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    MacTree tree;
};

} // namespace

TEST_F(DockEdit, AddReplacesTrailingSlashTileAndDuplicates)
{
    // Raw bytes are compared instead of parsed values, so a needless rewrite that alters the file
    // in any way shows up too.
    const QByteArray before = bytes();
    // Already there (same path ignoring case): nothing changes.
    write(section("persistent-apps") << fileTile(QStringLiteral("/applications/bar.app"), 0, QStringLiteral("x")),
        section("persistent-others"));
    const QByteArray withBar = bytes();
    // Finding the item already present counts as success, so the result is true although the file
    // stays as it was.
    EXPECT_TRUE(DockUtility::addTileWithItemAtPath(QStringLiteral("/Applications/Bar.app"), 0));
    EXPECT_EQ(bytes(), withBar);
    // Keeps the first four tiles and so drops the fifth, added above. The byte check after it
    // proves that the file is back to its starting state before the next part.
    write(section("persistent-apps").mid(0, 4), section("persistent-others"));
    EXPECT_EQ(bytes(), before);

    // Traced through: of Foo, Foo copy, Bar and the spacer, the option removes both Foo tiles, and
    // one new Foo goes to the end. Three tiles are left, and the spacer shows up as the empty
    // path.
    ASSERT_TRUE(
        DockUtility::addTileWithItemAtPath(QStringLiteral("/Applications/Foo.app"), DockUtility::kAddNoDuplicate));
    const QVariantList apps = section("persistent-apps");
    QStringList paths;
    for (const QVariant& t : apps)
        paths << tilePathOf(t);
    // The trailing-slash tile and the other copy with the same identifier went; one new tile at the end.
    EXPECT_EQ(paths,
        (QStringList { QStringLiteral("/Applications/Bar.app/"), QString(), QStringLiteral("/Applications/Foo.app") }));
    const QVariantMap added = apps.last().toMap();
    const QVariantMap data = added.value(QStringLiteral("tile-data")).toMap();
    EXPECT_EQ(added.value(QStringLiteral("tile-type")).toString(), QStringLiteral("file-tile"));
    EXPECT_EQ(data.value(QStringLiteral("file-label")).toString(), QStringLiteral("Foo"));
    EXPECT_EQ(data.value(QStringLiteral("bundle-identifier")).toString(), QStringLiteral("com.example.foo"));
    EXPECT_EQ(data.value(QStringLiteral("file-type")).toInt(), 41);
    EXPECT_EQ(data.value(QStringLiteral("dock-extra")).toBool(), false);
    EXPECT_GT(data.value(QStringLiteral("file-mod-date")).toLongLong(), 0);
    // The new tile names its file twice, as a URL and as an alias record. Both must lead to the
    // same path, and the URL here has no trailing slash, unlike the tile it replaced.
    const QVariantMap fd = data.value(QStringLiteral("file-data")).toMap();
    EXPECT_EQ(fd.value(QStringLiteral("_CFURLStringType")).toInt(), 15);
    EXPECT_EQ(fd.value(QStringLiteral("_CFURLString")).toString(), QStringLiteral("file:///Applications/Foo.app"));
    EXPECT_EQ(Platform::AliasRecord::pathOf(fd.value(QStringLiteral("_CFURLAliasData")).toByteArray()),
        QStringLiteral("/Applications/Foo.app"));
    EXPECT_EQ(domain().value(QStringLiteral("orientation")).toString(), QStringLiteral("bottom"));

    // A folder goes to the others as a directory tile.
    ASSERT_TRUE(DockUtility::addTileWithItemAtPath(QStringLiteral("/Users/tester/Applications"), 0));
    EXPECT_EQ(section("persistent-others").last().toMap().value(QStringLiteral("tile-type")).toString(),
        QStringLiteral("directory-tile"));
}

TEST_F(DockEdit, RefusalsLeaveTheDomainAlone)
{
    const QByteArray before = bytes();
    // These calls fail for different reasons: a relative path, an application that does not exist,
    // the usage option, and a section other than the two persistent ones.
    EXPECT_FALSE(DockUtility::addTileWithItemAtPath(QStringLiteral("Applications/Foo.app"), 0));
    EXPECT_FALSE(DockUtility::addTileWithItemAtPath(QStringLiteral("/Applications/Gone.app"), 0));
    EXPECT_FALSE(DockUtility::addTileWithItemAtPath(QStringLiteral("/Applications/Foo.app"), DockUtility::kAddUsage));
    EXPECT_FALSE(
        DockUtility::addTileToSection(QStringLiteral("recent-apps"), QStringLiteral("/Applications/Foo.app"), 0));
    EXPECT_FALSE(DockUtility::removeTileWithItemAtPath(QStringLiteral("Foo"), DockUtility::kRemoveUsage));
    EXPECT_FALSE(DockUtility::removeTileWithItemAtPath(QString(), 0));
    // Removing an item that has no tile is not a refusal. It succeeds with nothing to do, and the
    // byte check below holds for it as well.
    EXPECT_TRUE(DockUtility::removeTileWithItemAtPath(QStringLiteral("/Applications/Nothing.app"), 0));
    EXPECT_EQ(bytes(), before);
}

TEST_F(DockEdit, RemoveByPathLabelIdentifierAndPattern)
{
    const QByteArray before = bytes();
    // With options 0 the item is taken as a path, compared ignoring case, or as a label. A pattern
    // has to match the whole text: "Foo.*" takes Foo and Foo copy, while "Fo" takes nothing. The
    // spacer has no label, so each expected list ends in an empty entry after the last bar.
    const struct {
        const char* item;
        int options;
        const char* appsLeft;
        int othersLeft;
    } cases[] = {
        { "/APPLICATIONS/FOO.APP", 0, "Foo copy|Bar|", 1 },
        { "Downloads", 0, "Foo|Foo copy|Bar|", 0 },
        { "com.example.foo", DockUtility::kRemoveByBundleIdentifier, "Bar|", 1 },
        { "Foo.*", DockUtility::kRemoveRegex, "Bar|", 1 },
        { "Fo", DockUtility::kRemoveRegex, "Foo|Foo copy|Bar|", 1 },
        { "Bar", 0, "Foo|Foo copy|", 1 },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(DockUtility::removeTileWithItemAtPath(QString::fromLatin1(c.item), c.options)) << c.item;
        QStringList labels;
        for (const QVariant& t : section("persistent-apps"))
            labels
                << t.toMap().value(QStringLiteral("tile-data")).toMap().value(QStringLiteral("file-label")).toString();
        EXPECT_EQ(labels.join(QLatin1Char('|')), QString::fromLatin1(c.appsLeft)) << c.item;
        EXPECT_EQ(section("persistent-others").size(), c.othersLeft) << c.item;
        // Puts the original bytes back so that every row starts from the same tiles. The file
        // object closes at the end of the loop body, which gets the bytes to disk before the next
        // removal reads them.
        QFile f(prefs());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
}

TEST(DockProcess, QuitRelaunchStopResume)
{
    MacTree tree;
    // Without a Dock the three calls answer differently: no process is 0, quitting has succeeded
    // already, and resuming fails because there is nothing to resume.
    EXPECT_EQ(DockUtility::findDockPID(), 0);
    EXPECT_TRUE(DockUtility::quitAndStopDockProcess()); // no Dock: nothing to do
    EXPECT_FALSE(DockUtility::resumeAndKillDockProcess());

    const QString bundle = tree.app(app("Dock", "com.apple.dock", "/System/Library/CoreServices"));
    const QString exe = bundle + QStringLiteral("/Contents/MacOS/Dock");
    // QFile::copy does not overwrite, so a file already at this path has to go first. The copy of
    // sleep then gives a harmless process whose executable lies where the Dock's would.
    QFile::remove(exe);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
    const QByteArray exeBytes = QFile::encodeName(exe);

    auto spawn = [&] {
        char* argv[] = { const_cast<char*>(exeBytes.constData()), const_cast<char*>("60"), nullptr };
        pid_t pid = 0;
        return posix_spawn(&pid, exeBytes.constData(), nullptr, nullptr, argv, environ) == 0 ? pid : pid_t(0);
    };
    // Stands for the service manager: the Dock comes back when it ends.
    std::atomic<pid_t> current { spawn() };
    ASSERT_GT(current.load(), 0);
    // The waits follow the steps of the test in order. The first returns when the Dock quits and
    // also reaps it, so no zombie stays behind. Then a new process starts, the WUNTRACED wait
    // returns once that one is stopped, and the last wait returns when it has ended.
    std::thread keeper([&] {
        int status = 0;
        waitpid(current.load(), &status, 0);
        current = spawn();
        waitpid(current.load(), &status, WUNTRACED); // stopped
        waitpid(current.load(), &status, 0); // ended
    });
    // The new process may not be visible under its own path at once, so this tries up to 200 times
    // at 10 ms, about two seconds, before the check below decides.
    for (int i = 0; i < 200 && DockUtility::findDockPID() != current.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int64_t first = DockUtility::findDockPID();
    ASSERT_EQ(first, current.load());

    // The interval is kept by DockUtility and outlives this test, which is why it is set to 500 at
    // the end. The short value keeps the wait for the relaunch brief.
    DockUtility::setRelaunchPollInterval(20);
    ASSERT_TRUE(DockUtility::quitAndStopDockProcess());
    const int64_t second = DockUtility::findDockPID();
    // A different id shows that the call waited for the relaunched process instead of returning
    // when the first one quit.
    EXPECT_NE(second, first);
    EXPECT_TRUE(DockUtility::resumeAndKillDockProcess());
    // Returns only after the second process has ended, so it also confirms that the resume and
    // kill took effect.
    keeper.join();
    DockUtility::setRelaunchPollInterval(500);
}
