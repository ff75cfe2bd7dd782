/*
 * Checks what the scan of one uninstall record finds and how it reports it. Applications and
 * leftovers are laid out on disk, a catalogue gives the record for one of them, and the record is
 * asked first for its executables and then for its other items, in that order, since the second
 * stage builds on the first. A recorder set as scan delegate keeps the calls and the progress.
 * Sizing after the listing, group records and the index over the catalogue have tests of their
 * own.
 */
#include "UninstallEntityTestSupport.h"

#include "Dunmere/MacFileAccesss/AllowedAppsIndex.h"

#include "Platform/WalkContext.h"

#include "support/DiskUsage.h"
#include "support/MacTree.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace UninstallTest;

namespace {

// A tree with a short way to put an application into it; folder is the Mac folder that holds the
// bundle.
struct Mac {
    MacTree t;
    QString app(const char* name, const char* id, const char* folder = "/Applications")
    {
        MacTree::App a;
        a.name = QLatin1String(name);
        a.bundleId = QLatin1String(id);
        a.folder = QLatin1String(folder);
        return t.app(a);
    }
};

} // namespace

TEST(UninstallEntityScan, ExecutablesGatherInstallationsAndVendorFolders)
{
    Mac m;
    const QString foo = m.app("Foo", "com.acme.foo");
    const QString second = m.app("Foo", "com.acme.foo", "~/Applications");
    const QString tool = m.app("Tool", "com.vee.tool", "/Applications/Vee/Extras");
    const QString viewer = m.app("Viewer", "com.vee.viewer", "/Applications/Vee");
    Catalogue c;

    auto first = c.record(QStringLiteral("Foo"));
    first->startQueryBinaryDetails();
    // Both bundles have the same identifier, so the first record gathers the one in the home as
    // well.
    EXPECT_EQ(paths(first->itemsOfType(0)), (QStringList { foo, second }));
    // The second installation's own record finds its catalogue entry taken and keeps its bundle.
    auto later = c.record(QStringLiteral("Foo"), second);
    later->startQueryBinaryDetails();
    EXPECT_EQ(paths(later->itemsOfType(0)), QStringList { second });

    auto inVendor = c.record(QStringLiteral("Tool"));
    inVendor->startQueryBinaryDetails();
    // The tool lies one level further down, in Vee/Extras, yet viewer is found: the vendor's
    // folder is Vee, not the folder directly around the bundle.
    EXPECT_EQ(paths(inVendor->itemsOfType(0)), (QStringList { tool, viewer }));
}

TEST(UninstallEntityScan, StopDuringTheExecutablesKeepsWhatWasFound)
{
    Mac m;
    m.app("Foo", "com.acme.foo");
    Catalogue c;
    auto r = c.record(QStringLiteral("Foo"));
    StopHandler h;
    // Says stop from the first question on, so the scan ends before it has found an executable.
    h.stop = [] { return true; };
    r->setHandler(&h);
    r->queryBinaryDetails();
    // The list is not even made: a null list tells a scan that was cut short from one that ended
    // empty.
    EXPECT_FALSE(r->binariesItems()) << "no fallback to the bundle after a stop";
}

TEST(UninstallEntityScan, StagesReportOnceAndCountTenSteps)
{
    Mac m;
    m.app("Foo", "com.acme.foo");
    m.t.file(QStringLiteral("~/Library/Preferences/com.acme.foo.plist"));
    m.t.file(QStringLiteral("~/Library/Caches/com.acme.foo/x"));
    Catalogue c;
    auto r = c.record(QStringLiteral("Foo"));
    Recorder rec;
    r->setScanDelegate(&rec);
    r->startQueryBinaryDetails();
    // The executable item was reported, from its own thread, before the stage ended.
    EXPECT_EQ(rec.calls,
        (QStringList { QStringLiteral("start"), QStringLiteral("found ") + r->appPath(),
            QStringLiteral("item 0 ") + r->appPath(), QStringLiteral("completed") }));

    rec.calls.clear();
    rec.progress.clear();
    r->startQueryOtherDetails({ 3 });
    EXPECT_EQ(r->itemsOfType(3).size(), 1);
    EXPECT_FALSE(r->cacheItems()) << "caches not asked for";
    // Asked for type 3 alone, the progress ends at 0.4 while the step count still reaches 10, so
    // the end is told by the count and the completed call, not by the progress.
    EXPECT_DOUBLE_EQ(rec.progress.last(), 0.4);
    EXPECT_EQ(r->currScanItems(), 10);
    EXPECT_EQ(rec.calls.first(), QStringLiteral("start"));
    EXPECT_EQ(rec.callsStartingWith(QStringLiteral("completed")).size(), 1);

    rec.calls.clear();
    r->startQueryOtherDetails({ 10 });
    // The second scan starts its count anew; it does not go on from 10 to 20.
    EXPECT_EQ(r->currScanItems(), 10);
    EXPECT_EQ(rec.calls, (QStringList { QStringLiteral("start"), QStringLiteral("completed") }));
}

// A leftover scan reports its progress once per folder it reads, not once per entry:
// a Library of hundreds of entries brings a few dozen reports, rising to the end.
TEST(UninstallEntityScan, ProgressComesOncePerFolderNotPerEntry)
{
    Mac m;
    m.app("Foo", "com.acme.foo");
    // Makes 450 entries that belong to other applications, so one report per entry would go far
    // beyond the limit of 100 below.
    for (int i = 0; i < 150; ++i) {
        m.t.file(QStringLiteral("~/Library/Caches/com.other%1/x").arg(i));
        m.t.file(QStringLiteral("~/Library/Preferences/com.other%1.plist").arg(i));
        m.t.file(QStringLiteral("~/Library/Application Support/Other%1/x").arg(i));
    }
    m.t.file(QStringLiteral("~/Library/Caches/com.acme.foo/x"));
    Catalogue c;
    auto r = c.record(QStringLiteral("Foo"));
    Recorder rec;
    rec.detail = true;
    r->setScanDelegate(&rec);
    r->startQueryBinaryDetails();
    // Drops the reports of the executables' stage, so that the order and number below are those of
    // the leftover scan alone.
    rec.progress.clear();
    r->startQueryOtherDetails();
    EXPECT_EQ(r->itemsOfType(4).size(), 1);
    ASSERT_FALSE(rec.progress.isEmpty());
    EXPECT_LT(rec.progress.size(), 100) << "a report per entry";
    EXPECT_TRUE(std::is_sorted(rec.progress.cbegin(), rec.progress.cend()));
    EXPECT_DOUBLE_EQ(rec.progress.last(), 1.0);
}

TEST(UninstallEntityScan, ARecordWithoutExecutablesCompletesOnce)
{
    Mac m;
    Catalogue c;
    // Made by hand instead of taken from the catalogue, with an identifier but no bundle path, so
    // there is no executable to find.
    auto r = std::dynamic_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    r->setAppOpera(&c.op);
    r->setAppBundleIdentifer(QStringLiteral("com.gone.app"));
    Recorder rec;
    r->setScanDelegate(&rec);
    // Without details the first stage is the whole scan and must complete it; with them the
    // completion must come from the two stages together, and still only once.
    for (bool detail : { false, true }) {
        rec.calls.clear();
        rec.detail = detail;
        r->startQueryBinaryDetails();
        if (detail)
            r->startQueryOtherDetails();
        EXPECT_EQ(rec.callsStartingWith(QStringLiteral("completed")).size(), 1) << detail;
        EXPECT_EQ(r->currScanItems(), 10);
    }
}

TEST(UninstallEntityScan, SavedStateByIdentifierOrName)
{
    Mac m;
    m.app("Foo", "com.acme.foo");
    // The first two match, by identifier and by name in other case. The last two only contain
    // them: "foobar" goes on after the identifier and "MyFoo" begins before the name.
    for (const char* f : { "com.acme.foo.savedState", "FOO", "com.acme.foobar.savedState", "MyFoo" })
        m.t.folder(QStringLiteral("~/Library/Saved Application State/") + QLatin1String(f));
    Catalogue c;
    auto r = c.record(QStringLiteral("Foo"));
    r->startQueryBinaryDetails();
    r->querySavedStateItems();
    const QString folder = m.t.path(QStringLiteral("~/Library/Saved Application State/"));
    EXPECT_EQ(paths(r->itemsOfType(1)),
        (QStringList { folder + QStringLiteral("FOO"), folder + QStringLiteral("com.acme.foo.savedState") }));
}

// Listed before their sizes, the leftovers are those a sized scan finds; a stop leaves their
// sizes pending, and once sized each equals du, and those ticked before count their sizes
// in the selection.
TEST(UninstallEntityScan, LeftoversListedBeforeTheirSizesAreSizedToDuAfter)
{
    Mac m;
    m.app("Foo", "com.acme.foo");
    m.t.sizedFile(QStringLiteral("~/Library/Caches/com.acme.foo/blob"), 50000);
    m.t.sizedFile(QStringLiteral("~/Library/Application Support/Foo/data"), 20000);
    m.t.sizedFile(QStringLiteral("~/Library/Logs/Foo/run.log"), 9000);
    m.t.file(QStringLiteral("~/Library/Preferences/com.acme.foo.plist"), "<plist/>");
    Catalogue c;
    // Scanned with sizes at once, as the measure for the record that is sized later.
    auto sized = c.record(QStringLiteral("Foo"));
    sized->startQueryBinaryDetails();
    sized->startQueryOtherDetails();
    auto r = c.record(QStringLiteral("Foo"));
    // Has to be set before the scan, which otherwise sizes each leftover as it finds it.
    r->setLeftoversSizedLater(true);
    r->startQueryBinaryDetails();
    r->startQueryOtherDetails();
    EXPECT_TRUE(r->leftoverSizesPending());
    for (qint64 type = 1; type <= 10; ++type)
        EXPECT_EQ(paths(r->itemsOfType(type)), paths(sized->itemsOfType(type))) << type;
    // Makes sure that the comparison above was not one of empty lists.
    EXPECT_EQ(paths(r->itemsOfType(ItemType::Caches)).size(), 1);

    int32_t stop = 1;
    {
        // The stop holds only within these braces, so the sizing further down runs without it.
        const Platform::WalkContext::Scope stopped({ &stop, nullptr, nullptr });
        EXPECT_FALSE(r->sizeLeftovers());
    }
    EXPECT_TRUE(r->leftoverSizesPending());

    // Ticked while the sizes are still missing, so selectedSize() is right in the end only if the
    // sizes that come later are carried into the selection.
    r->buildItemNodesWithCheckState(CheckState::On);
    int told = 0;
    EXPECT_TRUE(r->sizeLeftovers([&](const std::shared_ptr<AppItem>&) { ++told; }));
    EXPECT_FALSE(r->leftoverSizesPending());
    // Called once the sizes are known; the totals of the nodes and of the selection are read only
    // after it.
    r->settleLeftoverSizes();
    quint64 total = 0;
    int listed = 0;
    for (const auto& node : r->bindingItems()) {
        for (const auto& row : node->childs()) {
            const auto item = std::dynamic_pointer_cast<AppItem>(row->bindingItem());
            ASSERT_TRUE(item);
            EXPECT_EQ(item->totalSize(), duBytes(item->path())) << qPrintable(item->path());
            total += duBytes(item->path());
            ++listed;
        }
    }
    EXPECT_EQ(told, listed);
    EXPECT_EQ(r->totalSize(), total);
    EXPECT_EQ(r->selectedSize(), total);
}

TEST(UninstallEntityScan, GroupRecordRelaysItsMembersAndFindsItsOtherItems)
{
    Mac m;
    const QString suite = m.app("Adobe Suite", "com.adobe.suite");
    m.app("Adobe Photo", "com.adobe.photo");
    // Not part of the group, so it stays installed, and the folder Adobe Shared around it must not
    // be offered although its name matches.
    m.app("Adobe Reader", "com.adobe.reader", "/Applications/Adobe Shared");
    m.t.file(QStringLiteral("/Applications/Adobe Stuff/readme"));
    m.t.file(QStringLiteral("/Applications/Other Stuff/readme"));
    Catalogue c;
    auto group = std::dynamic_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    group->setAppOpera(&c.op);
    group->setAppBundleIdentifer(QStringLiteral("com.adobe.suite"));
    group->setAppPath(suite);
    auto a = c.record(QStringLiteral("Adobe Suite"));
    auto b = c.record(QStringLiteral("Adobe Photo"));
    group->setSubAppCache(std::make_shared<UninstallEntityList>(UninstallEntityList { a, b }));
    a->startQueryBinaryDetails();
    b->startQueryBinaryDetails();
    // Both lists are dereferenced, so the members' executables must have been scanned before.
    group->setBinariesItems(std::make_shared<AppItemList>(*a->binariesItems() + *b->binariesItems()));

    Recorder rec;
    group->setScanDelegate(&rec);
    group->startQueryOtherDetails();
    // The group has made itself the delegate of its member, which is how the member's progress
    // reaches rec below.
    EXPECT_EQ(a->scanDelegate(), group.get());
    // Its own folder and the Adobe entries of the Applications folders that are
    // neither applications nor hold one that stays installed.
    EXPECT_EQ(paths(group->itemsOfType(10)),
        (QStringList { m.t.path(QStringLiteral("/Applications/Adobe Stuff")), suite + QStringLiteral("/Contents") }));
    EXPECT_TRUE(group->itemsOfType(3).isEmpty()) << "a group scans only its other items";

    rec.progress.clear();
    a->startQueryOtherDetails();
    ASSERT_FALSE(rec.progress.isEmpty());
    EXPECT_DOUBLE_EQ(rec.progress.first(), 0.0);
    // With two members each has half of the range, so a full scan of the first one runs from 0 to
    // 0.5.
    EXPECT_DOUBLE_EQ(rec.progress.last(), 0.5);
    EXPECT_LE(*std::max_element(rec.progress.cbegin(), rec.progress.cend()), 0.5);
}

TEST(UninstallEntityScan, CatalogueIndexFollowsAppendsAndClears)
{
    // Paths are kept only for bundles that exist.
    QTemporaryDir top;
    const auto app = [&top](const char* path, const char* identifier) {
        const QString rooted = top.path() + QString::fromLatin1(path);
        QDir().mkpath(rooted);
        auto a = std::make_shared<AppEntity>();
        a->setAppPath(rooted);
        a->setAppBundleIdentifer(QString::fromLatin1(identifier));
        return a;
    };
    AllowedAppsIndex index;
    AllowedAppsIndex::Apps apps { app("/A/Foo.app", "com.foo"), app("/A/Foobar.app", "com.bar"),
        app("/A/Suite/One.app", "com.one") };
    const QString none;
    // Foobar.app begins like the path asked for but lies beside it, so only position 0 is found.
    EXPECT_EQ(index.positions(apps, nullptr, top.path() + QStringLiteral("/A/Foo.app"), none), (QList<qsizetype> { 0 }))
        << "a name that only starts alike is not below";
    // Path and identifier are asked together and either is enough: com.foo gives 0, and One.app
    // below Suite gives 2.
    EXPECT_EQ(index.positions(apps, nullptr, top.path() + QStringLiteral("/A/Suite"), QStringLiteral("com.foo")),
        (QList<qsizetype> { 0, 2 }));
    EXPECT_EQ(index.positions(apps, apps[1].get(), none, none), (QList<qsizetype> { 1 }));
    EXPECT_TRUE(index.positions(apps, nullptr, none, none).isEmpty());

    // Appended later: found by the next question, in catalogue order.
    apps.append(app("/U/Foo.app", "com.foo"));
    apps.append(app("/A/Suite/Two.app", "com.two"));
    // Foo.app in /U is found by its identifier at 3 and Two.app by its folder at 4. No
    // invalidate() is needed, since the list has only grown.
    EXPECT_EQ(index.positions(apps, nullptr, top.path() + QStringLiteral("/A/Suite"), QStringLiteral("com.foo")),
        (QList<qsizetype> { 0, 2, 3, 4 }));

    // Cleared and filled anew to the same length: nothing of the old list is found.
    apps = { app("/B/Foo.app", "com.new"), app("/B/Two.app", "com.two"), app("/B/x.app", "x"), app("/B/y.app", "y"),
        app("/B/z.app", "z") };
    // The new list has five entries like the old one, so its length does not show the change and
    // the index must be told.
    index.invalidate();
    EXPECT_TRUE(
        index.positions(apps, nullptr, top.path() + QStringLiteral("/A/Suite"), QStringLiteral("com.foo")).isEmpty());
    // Position 0 is found by its path and 1 by its identifier, so the index has been filled again
    // from the new list.
    EXPECT_EQ(index.positions(apps, nullptr, top.path() + QStringLiteral("/B/Foo.app"), QStringLiteral("com.two")),
        (QList<qsizetype> { 0, 1 }));
}
