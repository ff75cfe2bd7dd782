/*
 * Checks which launch jobs and Dock tiles an application's record finds on a planted Mac, and what
 * removing a tile does to the Dock's preferences. Mac plants the bundles and reads or rewrites the
 * Dock's tile list; a Catalogue supplies the records. A record taken with record() has its
 * binaries queried before a match is called, while one from scanned() is ready to use. The Dock
 * tests change the preferences between two reads, so that working from a stale copy would show.
 */
#include "UninstallEntityTestSupport.h"

#include "support/AppFixtures.h"
#include "support/MacTree.h"

#include "Platform/PropertyList.h"

#include <gtest/gtest.h>

using namespace UninstallTest;
namespace PL = Platform::PropertyList;

namespace {

struct Mac {
    MacTree t;
    QString app(const char* name, const char* id)
    {
        MacTree::App a;
        a.name = QLatin1String(name);
        a.bundleId = QLatin1String(id);
        return t.app(a);
    }
    QString dock() { return t.path(QStringLiteral("~/Library/Preferences/com.apple.dock.plist")); }
    // The file is written with this one key, so a call replaces the whole tile list and does not
    // add to it.
    void writeDock(const QVariantList& apps)
    {
        PL::writeResource(dock(), QVariantMap { { QStringLiteral("persistent-apps"), apps } }, PL::Format::Binary);
    }
    // Keeps the order of the tiles; one without a GUID gives an empty string, so the number of
    // tiles still shows.
    QStringList guids()
    {
        QStringList g;
        for (const QVariant& v : PL::readResource(dock()).toMap().value(QStringLiteral("persistent-apps")).toList())
            g.append(v.toMap().value(QStringLiteral("GUID")).toString());
        return g;
    }
};

} // namespace

TEST(LoginItemLeftovers, TwoApplicationsOfAGroupListEachJobOnce)
{
    Mac m;
    m.app("Foo", "com.vendor.foo");
    m.app("Bar", "com.vendor.bar");
    // The last of the four must stay out: com.vendorx begins with the letters of com.vendor, but
    // not as a whole word.
    for (const char* f :
        { "/Library/LaunchAgents/com.vendor.agent.plist", "~/Library/LaunchAgents/com.vendor.updater.plist",
            "/System/Library/LaunchAgents/com.vendor.foo.helper.plist", "/Library/LaunchDaemons/com.vendorx.plist" })
        m.t.file(QLatin1String(f));
    Catalogue c;
    auto foo = c.record(QStringLiteral("Foo"));
    auto bar = c.record(QStringLiteral("Bar"));
    foo->startQueryBinaryDetails();
    bar->startQueryBinaryDetails();
    // Both bundles are executables of one record, so the vendor's jobs are its own.
    foo->binariesItems()->append(bar->itemsOfType(0));
    Recorder rec;
    foo->setScanDelegate(&rec);
    foo->matchLoginItemsWithAllRulesInPath();
    EXPECT_EQ(paths(foo->itemsOfType(6)),
        (QStringList { m.t.path(QStringLiteral("/Library/LaunchAgents/com.vendor.agent.plist")),
            m.t.path(QStringLiteral("/System/Library/LaunchAgents/com.vendor.foo.helper.plist")),
            m.t.path(QStringLiteral("~/Library/LaunchAgents/com.vendor.updater.plist")) }));
    // Foo and Bar both lead to the vendor's jobs, so a notice for each find, not each job, would
    // give more than three.
    EXPECT_EQ(rec.callsStartingWith(QStringLiteral("item 6 ")).size(), 3);
}

TEST(LoginItemLeftovers, DockTilesOfAnApplication)
{
    Mac m;
    const QString foo = m.app("Foo", "com.acme.foo");
    QVariantMap noTarget = AppFixtures::dockTile(QStringLiteral("3"), foo, QStringLiteral("com.acme.foo"));
    // insert() replaces the value under tile-data, so tile 3 keeps the matching identifier but
    // names no file. Tile 4 fails the other way: it has a file, but its identifier differs in
    // case, which counts here.
    noTarget.insert(QStringLiteral("tile-data"),
        QVariantMap { { QStringLiteral("bundle-identifier"), QStringLiteral("com.acme.foo") } });
    m.writeDock({ AppFixtures::dockTile(QStringLiteral("1"), foo, QStringLiteral("com.acme.foo")),
        AppFixtures::dockTile(QStringLiteral("2"), foo, QStringLiteral("com.acme.foo")), noTarget,
        AppFixtures::dockTile(QStringLiteral("4"), foo, QStringLiteral("COM.ACME.FOO")) });
    Catalogue c;
    // A copy of the Dock read before the tiles were added does not hide them.
    const QVariantList current = PL::readResource(m.dock()).toMap().value(QStringLiteral("persistent-apps")).toList();
    m.writeDock({});
    // This read sees an empty Dock and the four tiles return only afterwards, so the match finds
    // tiles 1 and 2 only if it reads the file again.
    c.op.getAppDockIconItems();
    m.writeDock(current);
    auto r = c.record(QStringLiteral("Foo"));
    r->startQueryBinaryDetails();
    r->matchDockItemsWithAllRulesInPath();
    const AppItemList tiles = r->itemsOfType(9);
    ASSERT_EQ(tiles.size(), 2) << "two tiles of it; none without a target or of another identifier";
    EXPECT_EQ(tiles[0]->identify(), 1);
    EXPECT_EQ(tiles[1]->identify(), 2);
    EXPECT_EQ(tiles[0]->path(), foo);
    EXPECT_EQ(tiles[0]->itemName(), QStringLiteral("Foo"));
}

// The tiles go from the Dock's preferences as they are at removal time, not
// from the copy read at scan time: a tile the user added meanwhile stays.
TEST(LoginItemLeftovers, DockRemovalWritesIntoTheCurrentPreferences)
{
    Mac m;
    const QString foo = m.app("Foo", "com.acme.foo");
    const QString bar = m.app("Bar", "com.acme.bar");
    const QVariantMap fooTile = AppFixtures::dockTile(QStringLiteral("1"), foo, QStringLiteral("com.acme.foo"));
    const QVariantMap barTile = AppFixtures::dockTile(QStringLiteral("2"), bar, QStringLiteral("com.acme.bar"));
    m.writeDock({ fooTile, barTile });
    Catalogue c;
    auto r = c.scanned(QStringLiteral("Foo"));
    ASSERT_EQ(r->itemsOfType(9).size(), 1);
    // Tile 5 arrives after the scan. Writing back the scanned list without tile 1 would leave only
    // 2; the expected result is 2 and 5.
    m.writeDock({ fooTile, barTile, AppFixtures::dockTile(QStringLiteral("5"), bar, QStringLiteral("com.acme.new")) });

    r->buildItemNodesWithCheckState(CheckState::Off);
    // Ticked after the nodes are built, because building them sets the check state to Off.
    r->itemsOfType(9).first()->setCheckState(CheckState::On);
    Recorder rec;
    r->setRemoveDelegate(&rec);
    r->startRemoveDetails();
    EXPECT_EQ(m.guids(), (QStringList { QStringLiteral("2"), QStringLiteral("5") }));
    EXPECT_EQ(
        rec.callsStartingWith(QStringLiteral("removing")), QStringList { QStringLiteral("removing %1 1").arg(foo) });
    EXPECT_TRUE(QFileInfo::exists(foo)) << "only the tile was ticked";

    // A Dock that cannot be read now keeps its tile and the removal says so, without ending the run.
    auto again = c.scanned(QStringLiteral("Bar"));
    again->buildItemNodesWithCheckState(CheckState::On);
    // Spoiled only after the scan, so that Bar's tile is already listed and the failure falls to
    // the removal.
    m.t.file(QStringLiteral("~/Library/Preferences/com.apple.dock.plist"), "garbage");
    again->setRemoveDelegate(&rec);
    rec.calls.clear();
    again->startRemoveDetails();
    // The closing 0 marks a failed removal, where Foo's tile gave 1. One is expected: tile 5 also
    // points at Bar but carries com.acme.new, so only tile 2 is Bar's.
    EXPECT_TRUE(rec.callsStartingWith(QStringLiteral("removing %1 0").arg(bar)).size() == 1);
    EXPECT_FALSE(rec.authFailed) << "a Dock tile is no authorisation failure";
}
