/*
 * Scans an application with its leftovers on a made-up Mac, runs a removal or a clearing, and
 * checks the disk, the item lists, the tree of rows and the recorded calls against each other. The
 * first two tests go through the applications of UninstallFixture; most of the others use Small, a
 * single application with four leftovers. In both the order is the same: build the tree, scan,
 * attach the Recorder, build the ticked nodes, then start. A removal ends at the first refused
 * item, while a clearing reports it and goes on.
 */
#include "UninstallEntityTestSupport.h"

#include "support/MacTree.h"
#include "support/UninstallFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace UninstallTest;

// Removing one application with everything ticked takes exactly its bundle
// and its leftovers; every other file of the Mac stays as it was.
TEST(OrderedRemoval, RemovingOneApplicationChangesNothingElse)
{
    // The names come from a fixture that is gone when the lambda returns, so it never stands
    // beside the fresh one that each round of the loop builds.
    const QStringList names = [] {
        UninstallFixture f;
        QStringList n;
        for (const auto& a : f.apps())
            n.append(a.name);
        return n;
    }();
    for (const QString& name : names) {
        UninstallFixture f;
        Catalogue c;
        const auto r = c.scanned(name);
        ASSERT_TRUE(r) << qPrintable(name);
        Recorder rec;
        r->setRemoveDelegate(&rec);
        r->buildItemNodesWithCheckState(CheckState::On);
        const QStringList guidsBefore = f.dockGuids();
        // Taken after the scan and just before the removal, so that only the removal's own changes
        // can show in the comparison.
        const QMap<QString, QByteArray> before = f.snapshot();
        r->startRemoveDetails();

        const QMap<qint64, QStringList> mine = f.leftovers(name);
        const QDir root(f.tree().root());
        QMap<QString, QByteArray> expected;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QString path = root.filePath(it.key());
            bool gone = false;
            for (auto t = mine.cbegin(); t != mine.cend() && !gone; ++t) {
                // Category 9 is the Dock information. It is edited inside the Dock's list, so its
                // paths must not count as files that vanished.
                if (t.key() == 9)
                    continue;
                // The slash keeps the match to whole path parts: a leftover ".../Foo" covers
                // ".../Foo/x" but not ".../Foobar".
                for (const QString& p : t.value())
                    gone = gone || path == p || path.startsWith(p + QLatin1Char('/'));
            }
            if (!gone)
                expected.insert(it.key(), it.value());
        }
        QMap<QString, QByteArray> after = f.snapshot();
        const QString dock = root.relativeFilePath(f.dockPlist());
        // The Dock's list is rewritten, so its bytes differ even when the edit is right. It is
        // checked by its tiles and then dropped from both maps before they are compared.
        if (mine.contains(9)) {
            // The Dock lost exactly this application's tiles.
            QStringList guids = guidsBefore;
            guids.removeAll(name == QLatin1String("Pixel") ? QStringLiteral("101") : QStringLiteral("102"));
            EXPECT_EQ(f.dockGuids(), guids) << qPrintable(name);
            after.remove(dock);
            expected.remove(dock);
        }
        EXPECT_EQ(after, expected) << qPrintable(name);
        // A recorded call ends in 1 for success or 0 for failure, as in "removing <path> 0"; the
        // pattern keeps the failures, and there must be none.
        EXPECT_TRUE(rec.callsStartingWith(QStringLiteral("removing"))
                        .filter(QRegularExpression(QStringLiteral(" 0$")))
                        .isEmpty())
            << qPrintable(name);
        EXPECT_TRUE(r->bindingItems().isEmpty()) << qPrintable(name);
        EXPECT_EQ(rec.calls.last(), QStringLiteral("remove completed"));
    }
}

// Items go category by category in the fixed order: executables, saved
// state to libraries, other, and the Dock information last.
TEST(OrderedRemoval, CategoriesGoInTheirFixedOrder)
{
    // A category's place in this list is its rank. Category 10 has rank 9 and category 9 has rank
    // 10, the one spot where rank and number part.
    const QList<qint64> order { 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9 };
    const QStringList names = [] {
        UninstallFixture f;
        QStringList n;
        for (const auto& a : f.apps())
            n.append(a.name);
        return n;
    }();
    // Gathered over all the applications, since a single one need not have items in each category
    // checked at the end.
    QSet<qint64> seen;
    for (const QString& name : names) {
        UninstallFixture f;
        Catalogue c;
        const auto r = c.scanned(name);
        ASSERT_TRUE(r) << qPrintable(name);
        // One item of the other category, beside the applications.
        AppItemList others = r->itemsOfType(10);
        others.append(AppItem::withPath(f.tree().file(QStringLiteral("/Applications/%1 notes.txt").arg(name))));
        // Set before the nodes are built, so that the added note is ticked along with the rest.
        r->setOtherItems(std::make_shared<AppItemList>(others));
        // A Dock tile names the bundle's own path: a path may stand in two categories.
        QMultiHash<QString, qint64> typesOf;
        // The map has to be filled before the removal, because removed items leave their lists.
        for (qint64 t = 0; t <= 10; ++t) {
            for (const auto& item : r->itemsOfType(t))
                typesOf.insert(item->path(), t);
        }
        Recorder rec;
        r->setRemoveDelegate(&rec);
        r->buildItemNodesWithCheckState(CheckState::On);
        r->startRemoveDetails();
        qsizetype last = 0;
        for (const QString& call : rec.callsStartingWith(QStringLiteral("removing "))) {
            // Cuts the path out of the call: mid(9) drops "removing " and chopped(2) the blank and
            // result digit, so "removing /a/b 1" gives "/a/b".
            const QList<qint64> types = typesOf.values(call.mid(9).chopped(2));
            ASSERT_FALSE(types.isEmpty()) << qPrintable(call);
            // Picks the lowest rank that does not step back behind the last one. A path in
            // categories 0 and 9 has ranks 0 and 10: at the start it counts as 0, and once last
            // has reached 9 it counts as 10. If no rank fits, it stays -1 and the check below
            // fails.
            qsizetype rank = -1;
            for (const qint64 t : types) {
                const qsizetype at = order.indexOf(t);
                if (at >= last && (rank < 0 || at < rank))
                    rank = at;
            }
            EXPECT_GE(rank, last) << qPrintable(name) << " " << qPrintable(call);
            last = std::max(last, rank);
            seen.insert(order.value(rank));
        }
    }
    // The fixture reaches the places where the order is not the numeric one.
    for (const qint64 t : { 0, 8, 9, 10 })
        EXPECT_TRUE(seen.contains(t)) << t;
}

namespace {

// Foo with a cache by its name and one in its vendor's folder "Zeta", saved
// state and a log.
struct Small {
    MacTree t;
    Catalogue* c = nullptr;
    std::shared_ptr<AppUninstallEntity> r;
    Recorder rec;
    Small()
    {
        MacTree::App a;
        a.name = QStringLiteral("Foo");
        a.bundleId = QStringLiteral("com.zeta.foo");
        t.app(a);
        // The two caches land in category 4, the saved state in 1 and the log in 7; the bundle
        // itself is category 0. The tests below address the items by these numbers.
        for (const char* f : { "~/Library/Caches/Foo/x", "~/Library/Caches/Zeta/Foo/x",
                 "~/Library/Saved Application State/com.zeta.foo.savedState/x", "~/Library/Logs/Foo.log" })
            t.file(QLatin1String(f));
    }
    // Has to run before r is used, which is null until then. Files a test wants found must be
    // planted earlier, and changes made after this call play the part of a disk that moved on
    // since the scan.
    void scan(Catalogue& catalogue)
    {
        c = &catalogue;
        r = catalogue.scanned(QStringLiteral("Foo"));
        r->setRemoveDelegate(&rec);
        r->buildItemNodesWithCheckState(CheckState::On);
    }
    bool exists(const char* mac) { return QFileInfo::exists(t.path(QLatin1String(mac))); }
    // Gives the number of rows under a category, or -1 when the category has no node, so an
    // emptied node that stayed behind (0) can be told from one that was taken out.
    qint64 nodeOf(qint64 type)
    {
        const auto nodes = r->bindingItems();
        const auto n = std::find_if(nodes.cbegin(), nodes.cend(), [&](const auto& x) { return x->nodeType() == type; });
        return n == nodes.cend() ? -1 : (*n)->childs().size();
    }
};

} // namespace

// A folder on the way to a leftover that became a link after the scan: the
// leftover is refused, what the link leads to stays, and the failure ends
// the run; what was removed before leaves the tree all the same.
TEST(OrderedRemoval, RefusesALinkOnTheWayAndEndsTheRunThere)
{
    Small s;
    Catalogue c;
    s.scan(c);
    // Both caches must have been found while Zeta was still a real folder; otherwise the swap
    // below would test nothing.
    ASSERT_EQ(s.r->itemsOfType(4).size(), 2);
    const QString outside = s.t.file(QStringLiteral("/elsewhere/Foo/keep"), "precious");
    // The real folder has to make room for a link of the same name. The scanned path
    // Caches/Zeta/Foo then leads to /elsewhere/Foo, so a removal that trusted the path would take
    // "keep" with it.
    QDir(s.t.path(QStringLiteral("~/Library/Caches/Zeta"))).removeRecursively();
    s.t.symlink(QStringLiteral("~/Library/Caches/Zeta"), s.t.path(QStringLiteral("/elsewhere")));

    s.r->startRemoveDetails();
    EXPECT_TRUE(QFileInfo::exists(outside));
    // This cache was removed before the refused one was reached, which shows that the run had
    // begun its category.
    EXPECT_FALSE(s.exists("~/Library/Caches/Foo"));
    EXPECT_TRUE(s.rec.authFailed);
    EXPECT_TRUE(s.exists("~/Library/Logs/Foo.log")) << "no category after the failure";
    // The refused item stays in its list, still under the path it was scanned with.
    EXPECT_EQ(paths(s.r->itemsOfType(4)), QStringList { s.t.path(QStringLiteral("~/Library/Caches/Zeta/Foo")) });
    EXPECT_EQ(s.nodeOf(4), 1) << "the failed row stays, the removed one left";
    EXPECT_EQ(s.nodeOf(1), -1) << "an emptied category leaves the tree";
    // The closing call arrives after a failed run as well, so a listener can rely on it.
    EXPECT_EQ(s.rec.calls.last(), QStringLiteral("remove completed"));
    for (double p : s.rec.progress)
        EXPECT_LE(p, 1.0);
}

TEST(OrderedRemoval, StopAndUntickedItems)
{
    Small s;
    Catalogue c;
    s.scan(c);
    // Unticked and mixed items are not touched.
    s.r->itemsOfType(0).first()->setCheckState(CheckState::Off);
    // Mixed is not a weaker On: the log must survive both runs below.
    s.r->itemsOfType(7).first()->setCheckState(CheckState::Mixed);
    StopHandler h;
    // Says stop as soon as one removal is on record. With the bundle unticked that first removal
    // is the saved state in category 1, so category 4 is not begun.
    h.stop = [&] { return !s.rec.callsStartingWith(QStringLiteral("removing")).isEmpty(); };
    s.r->setHandler(&h);
    s.r->startRemoveDetails();
    EXPECT_TRUE(QFileInfo::exists(s.r->appPath()));
    EXPECT_FALSE(s.exists("~/Library/Saved Application State/com.zeta.foo.savedState"));
    EXPECT_TRUE(s.exists("~/Library/Caches/Foo")) << "stopped before the caches";
    EXPECT_EQ(s.rec.calls,
        (QStringList { QStringLiteral("remove start"),
            QStringLiteral("removing %1 1")
                .arg(s.t.path(QStringLiteral("~/Library/Saved Application State/com.zeta.foo.savedState"))),
            QStringLiteral("remove completed") }));

    // The second run works on the same entity and ticks: it takes the caches the first one did not
    // reach, while the bundle and the log are still held back by their states.
    s.r->setHandler(nullptr);
    s.rec.calls.clear();
    s.r->startRemoveDetails();
    EXPECT_TRUE(QFileInfo::exists(s.r->appPath()));
    EXPECT_TRUE(s.exists("~/Library/Logs/Foo.log"));
    EXPECT_FALSE(s.exists("~/Library/Caches/Foo"));
}

TEST(OrderedRemoval, ClearingTakesTheListedCategoriesInTheirOrder)
{
    Small s;
    // Gives the cache some weight before the scan, so that the progress has real sizes to work
    // with.
    s.t.file(QStringLiteral("~/Library/Caches/Foo/x"), QByteArray(8192, 'x'));
    Catalogue c;
    s.scan(c);
    // The last item of the category is the cache in Zeta's folder, which is checked below to have
    // stayed.
    s.r->itemsOfType(4).last()->setCheckState(CheckState::Off);
    // The bundle is ticked and category 0 is listed, yet clearing leaves it alone, and 10 brings
    // no call here. The rest goes as listed, 7, 4, 1: log, cache, saved state, and not by rising
    // number.
    s.r->startClearDetails({ 0, 7, 10, 4, 1 });
    const QStringList cleaned = s.rec.callsStartingWith(QStringLiteral("cleaning"));
    // Must stop the test on a wrong count, since the next lines index into the list.
    ASSERT_EQ(cleaned.size(), 3);
    EXPECT_TRUE(cleaned[0].contains(QLatin1String("Foo.log")));
    EXPECT_TRUE(cleaned[1].contains(QLatin1String("Caches/Foo")));
    EXPECT_TRUE(cleaned[2].contains(QLatin1String("savedState")));
    EXPECT_TRUE(QFileInfo::exists(s.r->appPath()));
    EXPECT_TRUE(s.exists("~/Library/Caches/Zeta/Foo"));
    // The denominator is the listed categories' full size: a partly ticked one ends below 1.
    EXPECT_LT(s.rec.progress.last(), 1.0);
    EXPECT_EQ(s.rec.calls.first(), QStringLiteral("clear start"));
    EXPECT_EQ(s.rec.calls.last(), QStringLiteral("clear completed"));
}

TEST(OrderedRemoval, MissingItemsCountAsRemovedAndNothingTickedHasSize)
{
    MacTree t;
    auto r = std::dynamic_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    AppItemList gone;
    // The paths are only named, not created, so the items point at nothing and have no size to
    // share out.
    for (const char* p : { "~/Library/Caches/gone1", "~/Library/Caches/gone2" }) {
        auto i = std::make_shared<AppItem>();
        i->setPath(t.path(QLatin1String(p)));
        gone.append(i);
    }
    r->setCacheItems(std::make_shared<AppItemList>(gone));
    r->buildItemNodesWithCheckState(CheckState::On);
    Recorder rec;
    r->setRemoveDelegate(&rec);
    r->startRemoveDetails();
    EXPECT_EQ(
        rec.callsStartingWith(QStringLiteral("removing")).filter(QRegularExpression(QStringLiteral(" 1$"))).size(), 2);
    // With a total of zero, a share by size would be 0 divided by 0; each item is expected to
    // report a full 1.0 instead.
    EXPECT_EQ(rec.progress, (QList<double> { 1.0, 1.0 }));
    // Items already missing are not left behind as failures: list and node empty out as after a
    // real removal.
    EXPECT_TRUE(r->itemsOfType(4).isEmpty());
    EXPECT_TRUE(r->bindingItems().isEmpty());
}

// Clearing leftovers of an application that stays: a refused item is reported
// as failed and the clearing goes on with the rest.
TEST(OrderedRemoval, ClearingGoesOnAfterAFailedItemAndReportsIt)
{
    Small s;
    Catalogue c;
    s.scan(c);
    ASSERT_EQ(s.r->itemsOfType(4).size(), 2);
    const QString outside = s.t.file(QStringLiteral("/elsewhere/Foo/keep"), "precious");
    QDir(s.t.path(QStringLiteral("~/Library/Caches/Zeta"))).removeRecursively();
    s.t.symlink(QStringLiteral("~/Library/Caches/Zeta"), s.t.path(QStringLiteral("/elsewhere")));

    // The same swapped folder that ends a removal. Here category 7 comes after the failure in 4,
    // so the missing log proves that the run went on.
    s.r->startClearDetails({ 4, 7 });
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_FALSE(s.exists("~/Library/Caches/Foo"));
    EXPECT_FALSE(s.exists("~/Library/Logs/Foo.log")) << "the category after the failure is cleared too";
    const QStringList cleaned = s.rec.callsStartingWith(QStringLiteral("cleaning"));
    // The refusal shows as a 0 behind the item's path; authFailed, which the removal raises in
    // this situation, stays unset.
    EXPECT_TRUE(
        cleaned.contains(QStringLiteral("cleaning %1 0").arg(s.t.path(QStringLiteral("~/Library/Caches/Zeta/Foo")))))
        << qPrintable(cleaned.join(QLatin1Char('\n')));
    EXPECT_FALSE(s.rec.authFailed);
    EXPECT_EQ(s.rec.calls.last(), QStringLiteral("clear completed"));
}
