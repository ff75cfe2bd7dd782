/*
 * Scans and empties one reset record against a small Mac-like file tree, then checks which items
 * it lists, what it deletes and what it reports. A test lays out files, makes a record whose
 * handler and both delegates are the same recorder, runs the scan, builds the item tree, unticks
 * what is to be kept and starts the removal. That order matters, because the tree is built from
 * the found items and the removal goes by the ticks. Most checks compare exact lists of paths, so
 * an extra item fails as surely as a lost one.
 */
#include "Dunmere/model/app/AppClearEntity.h"
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/BaseOperation.h"

#include "ToolBoxFixture.h"
#include "support/MacTree.h"

#include <gtest/gtest.h>

namespace {

// The leading ~ is resolved by MacTree, so a path built from kDev goes through path() before it is
// compared with the path of an item.
const QString kDev = QStringLiteral("~/Library/Developer/Xcode/");

// Serves as handler, scan delegate and clear delegate at once, so one object holds what a record
// reports. Both answers() overloads say yes whatever operation they are asked about.
struct Recorder : BaseOperation, AppClearScanProtocol, AppClearProtocol {
    QList<double> scanProgress;
    QList<QPair<qint64, QString>> found;
    QList<QPair<double, bool>> cleaned;
    int completed = 0;
    std::function<bool()> stop;
    bool answers(AppClearScanProtocol::Op) const override { return true; }
    bool answers(AppClearProtocol::Op) const override { return true; }
    // An unset stop function counts as "do not stop". It is tested before the call because calling
    // an empty std::function throws std::bad_function_call.
    bool queryStopState() override { return stop && stop(); }
    // Overriding one appScaning overload hides the others of that name, so the using-declaration
    // after it makes them visible again.
    void appScaning(AppClearEntity*, double p) override { scanProgress.append(p); }
    using AppClearScanProtocol::appScaning;
    void appScanItem(qint64 t, const std::shared_ptr<AppItem>& item) override { found.append({ t, item->itemName() }); }
    void appScanCompleted(AppClearEntity*) override { ++completed; }
    // A failed removal is recorded too, with ok false, so the length of the list counts attempts
    // and not successes.
    void appCleaning(AppClearEntity*, const std::shared_ptr<AppItem>&, double p, bool ok) override
    {
        cleaned.append({ p, ok });
    }
};

// The record is given the address of r, so the Recorder has to outlive it; the tests declare the
// Recorder first, which destroys it after the record. The steps value is the divisor of the scan
// progress: with 8, the end of the fourth step reports 4 / 8 = 0.5.
std::shared_ptr<AppClearEntity> record(Recorder& r, const char* name, const char* id, const char* domain, int steps)
{
    auto e = std::make_shared<AppClearEntity>();
    e->setAppName(QLatin1String(name));
    e->setAppDisplayName(QLatin1String(name));
    e->setAppBundleIdentifer(QLatin1String(id));
    e->setAppDomain(QLatin1String(domain));
    // The cast keeps only eight bits, so a steps value above 255 would wrap round; the tests pass
    // 5 or 8.
    e->setScanTotalItems(quint8(steps));
    e->setHandler(&r);
    e->setScanDelegate(&r);
    e->setClearDelegate(&r);
    return e;
}

// Keeps the order in which the record holds its items, so comparing the result checks that order
// as well.
QStringList paths(const AppClearEntity::ItemList& items)
{
    QStringList out;
    for (const auto& i : items)
        out.append(i->path());
    return out;
}

// An Xcode developer folder and the usual places, with a neighbour's data beside it.
struct XcodeMac {
    MacTree t;
    XcodeMac()
    {
        // The item expected for an archive is the .xcarchive folder, not the file inside it. The
        // sizes differ from item to item, so a byte total that took one for another would not add
        // up.
        t.sizedFile(kDev + QStringLiteral("Archives/2026-11-02/Foo 1.xcarchive/Info.plist"), 3000);
        t.sizedFile(kDev + QStringLiteral("Archives/2026-11-02/Bar.xcarchive/Info.plist"), 5000);
        // Inside a dated folder .DS_Store is listed along with the archives, while the one
        // directly under Archives is not.
        t.file(kDev + QStringLiteral("Archives/2026-11-02/.DS_Store"));
        t.folder(kDev + QStringLiteral("Archives/2026-10-01"));
        t.file(kDev + QStringLiteral("Archives/notes.txt"), "keep");
        t.file(kDev + QStringLiteral("Archives/.DS_Store"));
        t.sizedFile(
            kDev + QStringLiteral("DerivedData/MyTool-hzqv/Build/Products/Release/MyTool.app/Contents/MacOS/MyTool"),
            9000);
        // With no built product here, the name falls back to the folder name up to its first
        // hyphen: My-Tool-abcd gives "My", not "My-Tool".
        t.sizedFile(kDev + QStringLiteral("DerivedData/My-Tool-abcd/Index/data"), 7000);
        t.sizedFile(kDev + QStringLiteral("Snapshots/snap-1/data"), 4000);
        t.sizedFile(QStringLiteral("~/Library/Saved Application State/com.apple.dt.Xcode.savedState/data.data"), 100);
        t.file(QStringLiteral("~/Library/Saved Application State/com.other.app.savedState/data.data"));
        t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 6000);
        t.file(QStringLiteral("~/Library/Caches/com.other.app/Cache.db"));
        // The name differs in case from the application name "Xcode" and goes on after it, yet it
        // is expected among the logs.
        t.sizedFile(QStringLiteral("/Library/Logs/xcodebuild.log"), 2000);
        t.file(QStringLiteral("/Library/Logs/Other.log"));
        // The file name equals the last part of the com.apple domain, but it must turn up neither
        // in the crash logs nor in the running logs.
        t.file(QStringLiteral("~/Library/Logs/DiagnosticReport/apple"));
    }
};

} // namespace

TEST(AppClearEntity, XcodeScanFindsEachCategoryAndReportsItsSteps)
{
    XcodeMac m;
    Recorder r;
    auto x = record(r, "Xcode", "com.apple.dt.Xcode", "com.apple", 8);
    // The scan has ended when this call returns, so the results are read straight away without
    // waiting.
    x->startQueryDetails();

    const QString archives = m.t.path(kDev + QStringLiteral("Archives/"));
    struct Case {
        ItemType type;
        QStringList paths;
    };
    // The expected lists are in name order by character code: ".DS_Store" comes before "Bar", and
    // "My-Tool" before "MyTool" because a hyphen sorts below a letter. The empty CrashLogs row is
    // a check in its own right.
    const Case cases[] = {
        { ItemType::Archives,
            { archives + QStringLiteral("2026-11-02/.DS_Store"), archives + QStringLiteral("2026-11-02/Bar.xcarchive"),
                archives + QStringLiteral("2026-11-02/Foo 1.xcarchive") } },
        { ItemType::DerivedData,
            { m.t.path(kDev + QStringLiteral("DerivedData/My-Tool-abcd")),
                m.t.path(kDev + QStringLiteral("DerivedData/MyTool-hzqv")) } },
        { ItemType::Snapshots, { m.t.path(kDev + QStringLiteral("Snapshots/snap-1")) } },
        { ItemType::SavedState,
            { m.t.path(QStringLiteral("~/Library/Saved Application State/com.apple.dt.Xcode.savedState")) } },
        { ItemType::Caches, { m.t.path(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode")) } },
        { ItemType::CrashLogs, {} },
        { ItemType::RunningLogs, { m.t.path(QStringLiteral("/Library/Logs/xcodebuild.log")) } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths(x->items(c.type)), c.paths) << typeNumber(c.type);

    // Derived data is named after the built product, else after the project.
    EXPECT_EQ(x->derivedDataItems().at(0)->itemName(), QStringLiteral("My"));
    EXPECT_EQ(x->derivedDataItems().at(1)->itemName(), QStringLiteral("MyTool.app"));
    // The empty dated folder goes; a plain file among the archives stays untouched.
    EXPECT_FALSE(QFileInfo::exists(archives + QStringLiteral("2026-10-01")));
    EXPECT_TRUE(QFileInfo::exists(archives + QStringLiteral("notes.txt")));

    // Only a lower bound is set on the number of reports, since a step may report once for each
    // folder entry it looks at.
    ASSERT_GE(r.scanProgress.size(), 7);
    EXPECT_TRUE(r.scanProgress.contains(4.0 / 8.0));
    EXPECT_DOUBLE_EQ(r.scanProgress.last(), 1.0);
    // Neighbours may be equal but may not fall, so progress can pause and never runs backwards.
    for (qsizetype i = 1; i < r.scanProgress.size(); ++i)
        EXPECT_GE(r.scanProgress[i], r.scanProgress[i - 1]);
    EXPECT_EQ(r.completed, 1);
}

TEST(AppClearEntity, SketchRulesUseVendorFolderContainerAndReports)
{
    MacTree t;
    t.file(QStringLiteral("~/Library/Caches/BohemianCoding/Sketch/a"));
    // Another product in the same vendor folder: only the Sketch subfolder is Sketch's, so
    // BohemianCoding as a whole must not be listed.
    t.file(QStringLiteral("~/Library/Caches/BohemianCoding/Other/a"));
    t.file(QStringLiteral("~/Library/Caches/com.bohemiancoding.sketch3/b"));
    // For a container the entries inside its Caches folder are listed, here thumbs, and not the
    // Caches folder itself.
    t.file(QStringLiteral("~/Library/Containers/com.bohemiancoding.sketch3/Data/Library/Caches/thumbs/c"));
    t.file(QStringLiteral("~/Library/Application Support/CrashReporter/Sketch_2026-11-02_host.crash"));
    t.file(QStringLiteral("~/Library/Application Support/CrashReporter/Other_2026.crash"));
    t.file(QStringLiteral("~/Library/Saved Application State/com.bohemiancoding.sketch3.savedState/d"));
    t.file(QStringLiteral("~/Library/Logs/Sketch.log"));
    Recorder r;
    auto s = record(r, "Sketch", "com.bohemiancoding.sketch3", "com.bohemiancoding", 5);
    s->startQueryDetails();

    // The container's entry follows the two found in the user's Caches folder.
    EXPECT_EQ(paths(s->cacheItems()),
        (QStringList { t.path(QStringLiteral("~/Library/Caches/BohemianCoding/Sketch")),
            t.path(QStringLiteral("~/Library/Caches/com.bohemiancoding.sketch3")),
            t.path(QStringLiteral("~/Library/Containers/com.bohemiancoding.sketch3/Data/Library/Caches/thumbs")) }));
    EXPECT_EQ(paths(s->crashItems()),
        QStringList {
            t.path(QStringLiteral("~/Library/Application Support/CrashReporter/Sketch_2026-11-02_host.crash")) });
    EXPECT_EQ(paths(s->savedStateItems()),
        QStringList {
            t.path(QStringLiteral("~/Library/Saved Application State/com.bohemiancoding.sketch3.savedState")) });
    EXPECT_EQ(paths(s->logItems()), QStringList { t.path(QStringLiteral("~/Library/Logs/Sketch.log")) });
    EXPECT_TRUE(s->archiveItems().isEmpty()) << "only Xcode looks at the developer folder";
}

// An application's container whose caches are a link into the documents: the
// documents are not the application's caches.
TEST(AppClearEntity, ContainerCachesReachedThroughALinkAreNotListed)
{
    MacTree t;
    t.file(QStringLiteral("~/Documents/Thesis/chapter1.tex"));
    t.folder(QStringLiteral("~/Library/Containers/com.bohemiancoding.sketch3/Data/Library"));
    // The first argument is the link and the second its target. Were the link followed,
    // ~/Documents/Thesis would be listed as a cache and could then be removed.
    t.symlink(QStringLiteral("~/Library/Containers/com.bohemiancoding.sketch3/Data/Library/Caches"),
        t.path(QStringLiteral("~/Documents")));
    Recorder r;
    auto s = record(r, "Sketch", "com.bohemiancoding.sketch3", "com.bohemiancoding", 5);
    s->startQueryDetails();
    EXPECT_EQ(paths(s->cacheItems()), QStringList());
}

TEST(AppClearEntity, RemovalTakesExactlyTheTickedItemsAndCountsTheirBytes)
{
    XcodeMac m;
    Recorder r;
    auto x = record(r, "Xcode", "com.apple.dt.Xcode", "com.apple", 8);
    x->startQueryDetails();
    // The tree is made from the items already found, so it has to be built after the scan and
    // before any tick is set.
    x->buildItemNodesWithCheckState(CheckState::On);
    x->setCheckState(CheckState::On, true, nullptr);
    // Keep one archive and the whole log category.
    const auto keptArchive = x->archiveItems().at(1);
    // The parent of an item is its own node in the tree. Switching that node off unticks this
    // archive alone; the other two archive items are still removed.
    keptArchive->parent()->setCheckState(CheckState::Off, true, nullptr);
    for (const auto& node : x->bindingItems()) {
        if (node->nodeType() == typeNumber(ItemType::RunningLogs))
            node->setCheckState(CheckState::Off, true, nullptr);
    }
    QStringList ticked;
    // The ticked paths are collected before the removal, because removed items leave the arrays
    // and could not be asked for their path afterwards.
    for (const ItemType t : AppClearEntity::categoryOrder()) {
        for (const auto& item : x->items(t)) {
            if (item->checkState() == CheckState::On)
                ticked.append(item->path());
        }
    }
    const auto before = ToolBoxFixture::snapshot(m.t.root());
    x->startRemoveDetails();
    quint64 lost = 0;
    // Compares the tree before and after: a change outside the ticked paths would be returned in
    // the list, and the bytes that really went are stored in lost. The record's own figure is then
    // held against that independent count.
    EXPECT_EQ(ToolBoxFixture::unexpected(before, ToolBoxFixture::snapshot(m.t.root()), ticked, lost), QStringList());
    EXPECT_EQ(x->realDeletedSize(), lost);
    EXPECT_EQ(x->realDeletedCount(), quint64(ticked.size()));
    EXPECT_EQ(r.cleaned.size(), ticked.size());
    EXPECT_DOUBLE_EQ(r.cleaned.last().first, 1.0);

    // Removed items leave the arrays and the tree; kept ones stay ticked as they were.
    EXPECT_EQ(paths(x->archiveItems()), QStringList { keptArchive->path() });
    EXPECT_EQ(x->logItems().size(), 1);
    EXPECT_TRUE(x->cacheItems().isEmpty());
    QList<qint64> nodeTypes;
    for (const auto& node : x->bindingItems())
        nodeTypes.append(node->nodeType());
    // Two category nodes remain, for the kept archive and the kept log; a category whose items
    // have all gone loses its node. The order is that of the tree, not of the numbers.
    EXPECT_EQ(nodeTypes, (QList<qint64> { 11, 7 }));
}

TEST(AppClearEntity, FailedLastRemovalStillPrunesTheRemovedOnesAndTouchesNothingElse)
{
    MacTree t;
    const QString a = t.sizedFile(QStringLiteral("~/Library/Caches/Foo/a"), 4096);
    const QString outside = t.file(QStringLiteral("/private/canary/victim"), "canary");
    t.symlink(QStringLiteral("~/Library/Caches/swapped"), t.path(QStringLiteral("/private/canary")));
    Recorder r;
    auto f = record(r, "Foo", "com.acme.foo", "com.acme", 5);
    // The second item now lies behind a link: its removal must be refused.
    f->setItems(ItemType::Caches,
        { AppItem::withPath(t.path(QStringLiteral("~/Library/Caches/Foo"))),
            AppItem::withPath(t.path(QStringLiteral("~/Library/Caches/swapped/victim"))) });
    f->buildItemNodesWithCheckState(CheckState::On);
    f->startRemoveDetails();

    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_TRUE(QFileInfo::exists(outside));
    ASSERT_EQ(r.cleaned.size(), 2);
    EXPECT_TRUE(r.cleaned[0].second);
    EXPECT_FALSE(r.cleaned[1].second);
    // The refused item stays filed, and its category node keeps exactly one child, although the
    // pruning follows a failure.
    EXPECT_EQ(paths(f->cacheItems()), QStringList { t.path(QStringLiteral("~/Library/Caches/swapped/victim")) });
    ASSERT_EQ(f->bindingItems().size(), 1);
    EXPECT_EQ(f->bindingItems().at(0)->childs().size(), 1);
    // deletedCount includes the refused item, while realDeletedCount counts only what has gone: 2
    // against 1.
    EXPECT_EQ(f->deletedCount(), 2u);
    EXPECT_EQ(f->realDeletedCount(), 1u);
}

TEST(AppClearEntity, NothingButEmptyItemsTickedReportsWholeProgressAndAStopEndsEarly)
{
    MacTree t;
    // Neither file is given any content, so a progress worked out as a share of bytes would be
    // zero over zero. The first report is expected to be 1.0 already, with one item still to go.
    t.file(QStringLiteral("~/Library/Caches/Foo"));
    t.file(QStringLiteral("~/Library/Logs/Foo.log"));
    Recorder r;
    auto f = record(r, "Foo", "com.acme.foo", "com.acme", 5);
    f->startQueryDetails();
    f->buildItemNodesWithCheckState(CheckState::On);
    f->startRemoveDetails();
    ASSERT_EQ(r.cleaned.size(), 2);
    EXPECT_DOUBLE_EQ(r.cleaned[0].first, 1.0);
    EXPECT_TRUE(f->bindingItems().isEmpty());

    // A stop before the scan: nothing is looked at, and completion is still told.
    t.file(QStringLiteral("~/Library/Caches/Foo"));
    Recorder stopped;
    stopped.stop = [] { return true; };
    auto g = record(stopped, "Foo", "com.acme.foo", "com.acme", 5);
    g->startQueryDetails();
    EXPECT_TRUE(g->cacheItems().isEmpty());
    EXPECT_EQ(stopped.completed, 1);
}

// A copy is a new reset record over the same found items: what one files the
// other sees; its tree, kinds, counters and delegates start afresh.
TEST(AppClearEntity, CopySharesTheFoundItemsAndNothingElse)
{
    MacTree t;
    const QString cache = t.file(QStringLiteral("~/Library/Caches/com.bohemiancoding.sketch3/b"));
    const QString log = t.file(QStringLiteral("~/Library/Logs/Sketch.log"));
    Recorder r;
    auto a = record(r, "Sketch", "com.bohemiancoding.sketch3", "com.bohemiancoding", 5);
    a->setAppPath(QStringLiteral("/Applications/Sketch.app"));
    a->setInstalled(true);
    a->setIdentify(2);
    // Only the caches are matched, so the log is on disk but not yet filed. That lets the test
    // file it through the copy and look for it in the original.
    a->matchCachesWithAllRulesInPath();
    a->buildItemNodesWithCheckState(CheckState::On);
    a->setFixItems(4);
    // The qualified name calls the one-argument setter of AppEntity directly, past whatever
    // AppClearEntity declares under the same name.
    a->AppEntity::setCheckState(CheckState::On);
    a->setMCopyClass(&AppEntity::create); // not a reset record: the copy stays one

    // The cast gives null if the copy is not a reset record, which is what following the copy
    // class set above would lead to.
    const auto c = std::dynamic_pointer_cast<AppClearEntity>(a->copy());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->appName(), QStringLiteral("Sketch"));
    EXPECT_EQ(c->appBundleIdentifer(), a->appBundleIdentifer());
    EXPECT_EQ(c->appPath(), a->appPath());
    EXPECT_EQ(c->checkState(), CheckState::On);
    EXPECT_TRUE(c->appDomain().isEmpty());
    EXPECT_FALSE(c->installed());
    // Compared with a newly made record, so the default value is not repeated here.
    EXPECT_EQ(c->identify(), AppClearEntity().identify());
    EXPECT_EQ(c->fixItems(), 0);
    EXPECT_EQ(c->scanDelegate(), nullptr);
    EXPECT_EQ(c->scanTotalItems(), 5);
    EXPECT_TRUE(c->bindingItems().isEmpty()) << "no tree until it builds its own";
    EXPECT_EQ(c->totalCount(), 0u);

    // The item is the folder named after the bundle identifier, hence the path of the directory
    // that holds the file.
    EXPECT_EQ(paths(c->cacheItems()), QStringList { QFileInfo(cache).path() });
    auto item = std::make_shared<AppItem>();
    item->setPath(log);
    c->fileItem(ItemType::RunningLogs, item, false);
    EXPECT_EQ(paths(a->logItems()), QStringList { log });
    a->setUnOpenPreferenceItems({ log });
    EXPECT_EQ(c->unOpenPreferenceItems(), QStringList { log });
    // Clearing the copy empties the item arrays it shares, so the original loses its found items
    // as well, while its tree still has nodes.
    c->clearAllData();
    EXPECT_TRUE(a->cacheItems().isEmpty());
    EXPECT_FALSE(a->bindingItems().isEmpty()) << "the tree is the record's own";
}

// A private cache folder, once the catalogue names one, is searched by name
// like the user's caches, counted in the progress, and its items removed only there.
TEST(AppClearEntity, PrivateCacheFolderIsSearchedByNameWhenTheCatalogueNamesOne)
{
    MacTree t;
    t.sizedFile(QStringLiteral("~/Library/Caches/com.bohemiancoding.sketch3/a"), 100);
    const QString priv = t.path(QStringLiteral("/private/var/folders/zz/x1/C"));
    t.sizedFile(QStringLiteral("/private/var/folders/zz/x1/C/com.bohemiancoding.sketch3/b"), 100);
    t.sizedFile(QStringLiteral("/private/var/folders/zz/x1/C/Sketch/c"), 100);
    const QString other = t.sizedFile(QStringLiteral("/private/var/folders/zz/x1/C/com.other.app/d"), 100);
    Recorder r;
    auto s = record(r, "Sketch", "com.bohemiancoding.sketch3", "com.bohemiancoding", 5);
    s->matchCachesWithAllRulesInPath();
    // The private folder already holds matching entries on disk, so a single result shows that it
    // is not searched until it is named.
    EXPECT_EQ(paths(s->cacheItems()).size(), 1) << "the catalogue names no folder of its own";

    // The shared AppOperation outlives this test, so the folder is set for this scope only. The
    // destructor resets it even when an ASSERT below returns early.
    struct Named {
        Named(const QString& f) { AppOperation::shared().setPrivateCacheFolder(f); }
        ~Named() { AppOperation::shared().setPrivateCacheFolder(QString()); }
    } named(priv);
    r.scanProgress.clear();
    // The second run on the same record must not list the user's cache again: one item before,
    // three after, not four.
    s->matchCachesWithAllRulesInPath();
    EXPECT_EQ(paths(s->cacheItems()),
        (QStringList { t.path(QStringLiteral("~/Library/Caches/com.bohemiancoding.sketch3")),
            priv + QStringLiteral("/Sketch"), priv + QStringLiteral("/com.bohemiancoding.sketch3") }));
    // One report per entry of both folders (1 + 3), the last at the end of the step.
    ASSERT_EQ(r.scanProgress.size(), 4);
    EXPECT_DOUBLE_EQ(r.scanProgress.last(), 1.0 / 5.0);

    s->buildItemNodesWithCheckState(CheckState::On);
    s->startRemoveDetails();
    EXPECT_TRUE(s->cacheItems().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(priv + QStringLiteral("/Sketch")));
    EXPECT_TRUE(QFileInfo::exists(other));
}
