/*
 * Checks how AppOperation edits the Dock's property list. It reads the file once and hands out a
 * pointer to its own dictionary, which the caller changes. The sync then reads the file again,
 * applies only the tile changes to what is there now and ends the Dock process. Without an earlier
 * read, or with a file it cannot use, it writes nothing and returns false.
 */
#include "Dunmere/MacFileAccesss/AppOperation.h"

#include "support/AppFixtures.h"
#include "support/FakeDock.h"
#include "support/QtPrinters.h"

#include "Platform/PropertyList.h"

#include <gtest/gtest.h>

namespace PL = Platform::PropertyList;
using AppFixtures::dockTile;

namespace {

struct DockFixture {
    MacTree t;
    // The initializer calls t.path(), so t has to stay declared before plist.
    QString plist = t.path(QStringLiteral("~/Library/Preferences/com.apple.dock.plist"));
    QVariantMap tile(const char* guid, const char* name)
    {
        return dockTile(QLatin1String(guid), t.path(QStringLiteral("/Applications/%1.app").arg(QLatin1String(name))),
            QStringLiteral("com.v.") + QLatin1String(name));
    }
    // An absent key gives an empty list, because an invalid QVariant converts to one.
    QStringList guids(const QVariantMap& dock, const char* key = "persistent-apps")
    {
        QStringList g;
        for (const QVariant& v : dock.value(QLatin1String(key)).toList())
            g.append(v.toMap().value(QStringLiteral("GUID")).toString());
        return g;
    }
};

} // namespace

TEST(AppDock, ReadsOnceAndWritesOnlyTheTileChangesIntoTheCurrentFile)
{
    DockFixture f;
    AppOperation op;
    // The failed read is not remembered: once the file exists, the same operation reads it below.
    EXPECT_EQ(op.getAppDockIconItems(), nullptr) << "no file yet";

    const QVariantMap original = {
        { QStringLiteral("persistent-apps"), QVariantList { f.tile("1", "Foo"), f.tile("2", "Bar") } },
        { QStringLiteral("persistent-others"), QVariantList {} },
        { QStringLiteral("tilesize"), 48 },
    };
    PL::writeResource(f.plist, original, PL::Format::Binary);
    // The pointer leads to the operation's own dictionary, so an edit made through it is what the
    // sync later compares with the tiles it had read.
    QVariantMap* dock = op.getAppDockIconItems();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(f.guids(*dock), (QStringList { QStringLiteral("1"), QStringLiteral("2") }));

    // The user changes the Dock meanwhile: a new tile and a new size.
    QVariantMap changed = original;
    changed.insert(
        QStringLiteral("persistent-apps"), QVariantList { f.tile("1", "Foo"), f.tile("2", "Bar"), f.tile("3", "New") });
    changed.insert(QStringLiteral("tilesize"), 64);
    PL::writeResource(f.plist, changed, PL::Format::Binary);

    // Our uninstall takes Foo's tile out of what it read.
    QVariantList apps = dock->value(QStringLiteral("persistent-apps")).toList();
    apps.removeFirst();
    dock->insert(QStringLiteral("persistent-apps"), apps);

    FakeDock runningDock(f.t);
    // The process has to be running before the sync, or there would be nothing to end.
    const pid_t dockPid = runningDock.start();
    ASSERT_GT(dockPid, 0);
    // Tiles 1 and 2 were read and 2 was left, so the change is "remove 1". Applied to the current
    // 1, 2, 3 it gives 2, 3, and the tile size stays at the newer 64.
    EXPECT_TRUE(op.syncAppDockIconItems());
    // Starts as Xml, so a result of Binary can only come from the file itself.
    PL::Format format = PL::Format::Xml;
    const QVariantMap written = PL::readResource(f.plist, &format).toMap();
    EXPECT_EQ(format, PL::Format::Binary);
    EXPECT_EQ(f.guids(written), (QStringList { QStringLiteral("2"), QStringLiteral("3") }));
    EXPECT_EQ(written.value(QStringLiteral("tilesize")).toInt(), 64);
    // The Dock is asked to quit by its own process, so it starts again on the new file.
    EXPECT_TRUE(FakeDock::endedBySignal(dockPid));
}

TEST(AppDock, NeverWritesWhatWasNotReadOrCannotBeReadNow)
{
    DockFixture f;
    AppOperation op;
    EXPECT_FALSE(op.syncAppDockIconItems()) << "never read";
    EXPECT_FALSE(QFileInfo::exists(f.plist));

    PL::writeResource(f.plist,
        QVariantMap { { QStringLiteral("persistent-apps"), QVariantList { f.tile("1", "Foo") } } }, PL::Format::Binary);
    QVariantMap* dock = op.getAppDockIconItems();
    ASSERT_NE(dock, nullptr);
    // Leaves a real change waiting, so a refusal below is due to the file and not to there being
    // nothing to write.
    dock->insert(QStringLiteral("persistent-apps"), QVariantList {});

    const struct {
        const char* name;
        QByteArray content;
    } unreadable[] = { { "garbage", QByteArray("not a property list") }, { "empty", QByteArray() },
        { "array", PL::toData(QVariantList { 1 }, PL::Format::Binary) },
        { "empty dictionary", PL::toData(QVariantMap {}, PL::Format::Binary) } };
    for (const auto& u : unreadable) {
        f.t.file(QStringLiteral("~/Library/Preferences/com.apple.dock.plist"), u.content);
        EXPECT_FALSE(op.syncAppDockIconItems()) << u.name;
        QFile file(f.plist);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so even rewriting the same data in another form would fail.
        EXPECT_EQ(file.readAll(), u.content) << u.name << " left as it was";
    }

    // After clearAllData the dictionary stays, empty, without reading the file again.
    op.clearAllData();
    ASSERT_NE(op.getAppDockIconItems(), nullptr);
    EXPECT_TRUE(op.getAppDockIconItems()->isEmpty());
}
