/*
 * Runs the reset of Xcode and Sketch from end to end: it builds a record for each application,
 * scans both and removes what is still ticked, while a page object notes the reports. The scan
 * also files saved document revisions, which a fake helper lists. Records must go through
 * queryClearApp before clearApp, since clearApp takes no argument and works on what was scanned.
 * Between the two calls a test unticks nodes, as a user would, and afterwards compares snapshots
 * of the file tree.
 */
#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/model/app/AppClearEntity.h"

#include "ToolBoxFixture.h"
#include "support/FakeHelper.h"
#include "support/MacTree.h"
#include "support/SampleMac.h"
#include "support/WalkStopAt.h"

#include <gtest/gtest.h>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kStore = QStringLiteral("/.DocumentRevisions-V100/PerUID/0/");

// Keeps the reports of both phases and lets a test step in while they run: onScan is called on
// each scan report, onClear on a clear report that has no item.
struct Page : ToolBoxDelegate {
    QList<double> scanProgress;
    QList<double> clearProgress;
    QList<QVariantMap> typeTotals;
    QStringList cleaned;
    int scanCompleted = 0;
    int clearCompleted = 0;
    std::function<void()> onClear;
    std::function<void()> onScan;
    void appsScan(const std::shared_ptr<AppClearEntity>&, double p) override
    {
        scanProgress.append(p);
        if (onScan)
            onScan();
    }
    using ToolBoxDelegate::appsScan;
    void appsScanItem(const QVariantMap& info) override { typeTotals.append(info); }
    void appsScanCompleted() override { ++scanCompleted; }
    void appsClear(
        const std::shared_ptr<AppClearEntity>& r, const std::shared_ptr<AppItem>& item, double p, bool ok) override
    {
        clearProgress.append(p);
        // Only successful removals are noted, so cleaned can be compared directly with the paths
        // that were meant to go.
        if (item && ok)
            cleaned.append(item->path());
        // A report without an item marks the start of a record, before any of its items is
        // removed.
        if (!item && onClear)
            onClear();
        (void)r;
    }
    void appsClearCompleted() override { ++clearCompleted; }
};

QStringList itemPaths(const std::shared_ptr<AppClearEntity>& r, ItemType t)
{
    QStringList out;
    for (const auto& i : r->items(t))
        out.append(i->path());
    return out;
}

} // namespace

TEST(AppClearOperation, BuildsXcodeAndSketchRecordsFromWhatIsInstalled)
{
    MacTree t;
    MacTree::App sketch;
    // Only Sketch is installed. Xcode still gets a record, marked as not installed, so what it
    // left behind can be reset too.
    sketch.name = QStringLiteral("Sketch");
    // The record is expected to take over this identifier from the application that is installed.
    sketch.bundleId = QStringLiteral("com.bohemiancoding.sketch2");
    const QString sketchPath = t.app(sketch);

    // An argument of 3 gives both records and 0 gives none. Xcode comes first, and the tests index
    // the result on that basis.
    const ClearEntityList both = AppClearOperation::buildClearApp(3);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0]->appBundleIdentifer(), QStringLiteral("com.apple.dt.Xcode"));
    EXPECT_FALSE(both[0]->installed());
    EXPECT_EQ(both[0]->scanTotalItems(), 8);
    EXPECT_EQ(both[1]->appBundleIdentifer(), QStringLiteral("com.bohemiancoding.sketch2"));
    EXPECT_TRUE(both[1]->installed());
    EXPECT_EQ(both[1]->appPath(), sketchPath);
    EXPECT_TRUE(AppClearOperation::buildClearApp(0).isEmpty());
    // A type number with no name of its own, even a negative one, falls back to "Other".
    for (const qint64 type : { qint64(15), qint64(99), qint64(-1) })
        EXPECT_EQ(AppClearOperation::itemNameOfItemType(type), QStringLiteral("Other"));
}

TEST(AppClearOperation, ScanFilesOwnRevisionsAndCleanRemovesOnlyWhatStaysTicked)
{
    MacTree t;
    FakeHelper helper;
    // A revision is assigned by its file extension: .m goes to the Xcode record and .sketch to the
    // Sketch record.
    const QString source = t.sizedFile(kStore + QStringLiteral("a/Main.m"), 3000);
    const QString design = t.sizedFile(kStore + QStringLiteral("b/Design.sketch"), 5000);
    // The extension is compared with its case, so .M belongs to neither record, and nor does a
    // file without an extension.
    t.file(kStore + QStringLiteral("c/Upper.M"));
    t.file(kStore + QStringLiteral("c/noext"));
    const QString foreign = t.file(kStore + QStringLiteral("d/Theirs.m"));
    // Another owner keeps the file out of the lists even though .m would match. Giving a file away
    // normally needs root, so an ordinary user running the test fails at this line.
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 501, 20), 0);
    t.sizedFile(QStringLiteral("~/Library/Developer/Xcode/Snapshots/snap-1/data"), 4000);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 6000);
    t.sizedFile(QStringLiteral("~/Library/Caches/BohemianCoding/Sketch/thumbs"), 2000);

    AppClearOperation op;
    auto page = std::make_shared<Page>();
    op.setDelegate(page);
    const ClearEntityList records = AppClearOperation::buildClearApp(3);
    // Besides finding the items, the scan leaves each record with a built and ticked tree: the
    // test goes on to untick nodes without building any.
    op.queryClearApp(records);

    EXPECT_EQ(itemPaths(records[0], ItemType::CacheDocuments), QStringList { source });
    EXPECT_EQ(itemPaths(records[1], ItemType::CacheDocuments), QStringList { design });
    EXPECT_EQ(page->scanCompleted, 1);
    ASSERT_FALSE(page->scanProgress.isEmpty());
    EXPECT_DOUBLE_EQ(page->scanProgress.last(), 1.0);
    // The order is checked over both records together, so progress must not start again at the
    // second one.
    EXPECT_TRUE(std::is_sorted(page->scanProgress.cbegin(), page->scanProgress.cend()));
    // The cache totals grow across both records.
    QList<quint64> cacheTotals;
    for (const QVariantMap& m : page->typeTotals) {
        // This type is reported once for each record. The size has to be a running total; a figure
        // for each record alone need not grow.
        if (m.value(QStringLiteral("key")).toLongLong() == 4)
            cacheTotals.append(m.value(QStringLiteral("size")).toULongLong());
    }
    ASSERT_EQ(cacheTotals.size(), 2);
    EXPECT_LT(cacheTotals[0], cacheTotals[1]);

    // The page keeps the Sketch revision and Xcode's snapshot.
    records[1]->items(ItemType::CacheDocuments).at(0)->parent()->setCheckState(CheckState::Off, true, nullptr);
    records[0]->items(ItemType::Snapshots).at(0)->parent()->setCheckState(CheckState::Off, true, nullptr);
    // What the scan passed over, such as the .M file and the foreign one, is not in this list, so
    // losing it would show up as an unexpected change.
    const QStringList chosen { source, t.path(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode")),
        t.path(QStringLiteral("~/Library/Caches/BohemianCoding/Sketch")) };
    const auto before = ToolBoxFixture::snapshot(t.root());
    op.clearApp();
    quint64 lost = 0;
    EXPECT_EQ(ToolBoxFixture::unexpected(before, ToolBoxFixture::snapshot(t.root()), chosen, lost), QStringList());
    EXPECT_EQ(records[0]->realDeletedSize() + records[1]->realDeletedSize(), lost);
    QStringList cleaned = page->cleaned;
    // Both lists are sorted because the order of removal is not part of this check.
    cleaned.sort();
    QStringList expected = chosen;
    expected.sort();
    EXPECT_EQ(cleaned, expected);
    EXPECT_DOUBLE_EQ(page->clearProgress.last(), 1.0);
    EXPECT_EQ(page->clearCompleted, 1);
}

// A revision document that became a package after the helper listed it is measured by a
// walk; one whose walk a Stop cut short has no size and is not listed, neither at the
// helper's figure nor at a part of its size.
TEST(AppClearOperation, ADocumentWhoseMeasureAStopCutIsNotListed)
{
    MacTree t;
    FakeHelper helper;
    const QString source = t.sizedFile(kStore + QStringLiteral("a/Main.m"), 3000);
    AppClearOperation op;
    auto page = std::make_shared<Page>();
    op.setDelegate(page);
    // Declared after op, which the callback refers to, so it is destroyed before the operation
    // goes.
    WalkStopAt stopping([&] { op.stop(); });
    // The document's progress comes just before its measure.
    bool swapped = false;
    // The swap happens on the first scan report only: std::exchange returns the old value and sets
    // the flag, so later calls leave at once.
    page->onScan = [&] {
        if (std::exchange(swapped, true))
            return;
        // The file gives way to a folder of the same name, so the path the helper listed now names
        // a package whose size needs a walk.
        ASSERT_TRUE(QFile::remove(source));
        // With 60 files the walk is long enough for a stop at the twentieth test to fall inside
        // it.
        for (int i = 0; i < 60; ++i)
            t.sizedFile(kStore + QStringLiteral("a/Main.m/f%1").arg(i), 100);
        stopping.reset(20);
    };
    const ClearEntityList records = AppClearOperation::buildClearApp(3);
    op.queryClearApp(records);
    // Makes sure the stop really came during the walk; without this the empty list below could
    // have another cause.
    EXPECT_GE(stopping.tests(), 20) << "the stop came inside the measure";
    EXPECT_EQ(itemPaths(records[0], ItemType::CacheDocuments), QStringList());
}

TEST(AppClearOperation, StopDuringTheCleanSkipsLaterRecordsAndStillCompletes)
{
    MacTree t;
    const QString xcodeCache = t.file(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"));
    const QString sketchCache = t.file(QStringLiteral("~/Library/Caches/com.bohemiancoding.sketch3/Cache.db"));
    AppClearOperation op;
    auto page = std::make_shared<Page>();
    op.setDelegate(page);
    const ClearEntityList records = AppClearOperation::buildClearApp(3);
    op.queryClearApp(records);
    int starts = 0;
    page->onClear = [&] {
        // The second start is Sketch's, and the stop comes before any of its items is touched.
        // Xcode's record is done by then, so its cache is gone and Sketch's remains.
        if (++starts == 2)
            op.stop();
    };
    op.clearApp();
    EXPECT_FALSE(QFileInfo::exists(xcodeCache));
    EXPECT_TRUE(QFileInfo::exists(sketchCache));
    EXPECT_EQ(page->clearCompleted, 1);
}

TEST(AppClearOperation, TheSampleMacResetLosesExactlyWhatStaysTicked)
{
    MacTree t;
    ASSERT_TRUE(SampleMac::build(t.root(), t.user()));
    FakeHelper helper;
    AppClearOperation op;
    const ClearEntityList records = AppClearOperation::buildClearApp(3);
    op.queryClearApp(records);
    ASSERT_EQ(records.size(), 2);
    // These checks keep the rest from passing on nothing: a category without items could neither
    // be kept nor be lost.
    for (const ItemType type : { ItemType::CacheDocuments, ItemType::Archives, ItemType::DerivedData,
             ItemType::Snapshots, ItemType::SavedState, ItemType::Caches, ItemType::RunningLogs })
        EXPECT_FALSE(records[0]->items(type).isEmpty()) << typeNumber(type);
    EXPECT_FALSE(records[1]->items(ItemType::CrashLogs).isEmpty());
    EXPECT_FALSE(records[1]->items(ItemType::CacheDocuments).isEmpty());

    // Keep Xcode's derived data; everything else that was found goes.
    for (const auto& node : records[0]->bindingItems()) {
        // Switching a category node off unticks all the items below it, so the loop that follows
        // no longer finds them On.
        if (node->nodeType() == typeNumber(ItemType::DerivedData))
            node->setCheckState(CheckState::Off, true, nullptr);
    }
    QStringList chosen;
    for (const auto& r : records) {
        for (const ItemType type : AppClearEntity::categoryOrder()) {
            for (const auto& item : r->items(type)) {
                // The expected losses are read from the items after the unticking and before the
                // removal, which drops them from the record.
                if (item->checkState() == CheckState::On)
                    chosen.append(item->path());
            }
        }
    }
    const auto before = ToolBoxFixture::snapshot(t.root());
    op.clearApp();
    quint64 lost = 0;
    EXPECT_EQ(ToolBoxFixture::unexpected(before, ToolBoxFixture::snapshot(t.root()), chosen, lost), QStringList());
    EXPECT_EQ(records[0]->realDeletedSize() + records[1]->realDeletedSize(), lost);
}

// The helper lists the revision store as root, by its path: only where no one but
// root could change what that path names. A Mac root anyone may write could have
// the store swapped for a link to any user's files as the helper lists it.
TEST(AppClearOperation, TheRevisionStoreIsListedOnlyWhereNoOneButRootCanChangeItsPath)
{
    // With 0755 only the owner may write to the root folder, with 0777 anyone may. The trace
    // prints the mode in decimal, as 493 or 511.
    for (const mode_t rootMode : { mode_t(0755), mode_t(0777) }) {
        SCOPED_TRACE(rootMode);
        MacTree t;
        FakeHelper helper;
        // The mode is set explicitly, so the outcome does not depend on the umask the test runs
        // under.
        ASSERT_EQ(::chmod(QFile::encodeName(t.root()).constData(), rootMode), 0);
        const QString source = t.sizedFile(kStore + QStringLiteral("a/Main.m"), 3000);
        AppClearOperation op;
        op.setDelegate(std::make_shared<Page>());
        const ClearEntityList records = AppClearOperation::buildClearApp(1);
        op.queryClearApp(records);
        const bool held = rootMode == 0755;
        // With the open root the command must not even be sent; ignoring its answer afterwards
        // would not be enough.
        EXPECT_EQ(helper.commands().contains(17), held);
        EXPECT_EQ(itemPaths(records[0], ItemType::CacheDocuments), held ? QStringList { source } : QStringList());
    }
}
