/*
 * Drives the reset pages and the uninstaller's listing against a sample Mac built in a tree of its
 * own. The three page tests share one path: click a tile by its number, start, wait for the scan,
 * fix the list of ticked paths, take a snapshot of the tree, clean, and compare the tree with the
 * snapshot. The snapshot must come after the last change of ticks and before the clean, because
 * the difference between the two listings gives the bytes lost that the page's own figures are
 * held to. The last test needs no page and asks the listing directly.
 */
#include "RovoRodozoz/PageKit/PageStep.h"
#include "ToolBoxFixture.h"

#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/model/BackupEntity.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/iTunesAppEntity.h"
#include "support/FakeHelper.h"
#include "support/SampleMac.h"
#include "support/ScannerHome.h"
#include "support/WaitFor.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace RovoRodozoz;
using namespace RovoRodozoz::ToolBoxTest;

namespace {

// The found paths of a record, by category.
QMap<ItemType, QStringList> foundPaths(const AppClearEntity& record, bool tickedOnly)
{
    // A key is made only when a path is appended, so a category without a matching path is absent
    // and value() gives an empty list for it.
    QMap<ItemType, QStringList> out;
    for (const ItemType type : AppClearEntity::categoryOrder()) {
        for (const auto& item : record.items(type)) {
            // Only a full On counts as ticked; with tickedOnly false the state is not looked at.
            if (!tickedOnly || item->checkState() == CheckState::On)
                out[type].append(item->path());
        }
    }
    return out;
}

// Unticks a row as its box does.
void untick(const std::shared_ptr<Base>& row)
{
    // One list goes through both calls, so the state has to be set before the notification that is
    // handed the list.
    RefreshList changed;
    row->setCheckState(CheckState::Off, true, &changed);
    row->notifyCheckStateChanged(CheckState::Off, &changed);
}

} // namespace

// The Sketch tile on the whole sample Mac: its installation is found, its data
// where the reset looks, and the clean takes exactly what stays ticked.
TEST(ToolBoxSampleMac, SketchResetRemovesExactlyTheTickedData)
{
    ToolPage t;
    ASSERT_TRUE(SampleMac::build(t.tree.root(), t.tree.user()));
    FakeHelper helper;
    t.open();
    // The tile is named by a 64-bit number inside the variant: 2 is Sketch, 1 is Xcode and 0 is
    // the media data.
    t.page->onBlockClick(QVariant(qint64(2)));
    EXPECT_TRUE(t.alerts.isEmpty()) << t.alerts.join(QLatin1Char(',')).toStdString();
    t.page->onStartClick();
    // The scan's end is waited for, and a timeout stops the test here, because the record read
    // next exists only after a scan.
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    ASSERT_EQ(t.page->bindData().size(), 1);
    const auto record = t.page->bindData().first();
    EXPECT_EQ(record->appBundleIdentifer(), QStringLiteral("com.bohemiancoding.sketch3"));
    // The path ends in a slash, so the names below are appended as they are.
    const QString caches = t.tree.path(QStringLiteral("~/Library/Caches/"));
    QStringList found;
    for (const ItemType type : AppClearEntity::categoryOrder()) {
        for (const auto& item : record->items(type))
            found.append(item->path());
    }
    // These paths must be among those found, in whichever category; further finds do not fail the
    // test.
    for (const QString& p : QStringList { caches + QStringLiteral("com.bohemiancoding.sketch3"),
             caches + QStringLiteral("BohemianCoding/Sketch"),
             t.tree.path(QStringLiteral("~/Library/Saved Application State/com.bohemiancoding.sketch3.savedState")),
             t.tree.path(QStringLiteral("~/Library/Logs/Sketch.log")) })
        EXPECT_TRUE(found.contains(p)) << p.toStdString();
    // Equal sizes show that everything found starts out ticked.
    EXPECT_EQ(t.page->selectedSize(), t.page->scannedSize());

    // The crash reports stay.
    for (const auto& node : record->bindingItems()) {
        // The group is unticked with no list of changed rows and no notification, which is why the
        // page is told by dataChanged() afterwards.
        if (node->nodeType() == typeNumber(ItemType::CrashLogs))
            node->setCheckState(CheckState::Off, true, nullptr);
    }
    t.page->dataChanged();
    // The choice is read back from the single items, not from the groups, so it holds what the
    // unticked group left ticked beneath it.
    QStringList chosen;
    for (const ItemType type : AppClearEntity::categoryOrder()) {
        for (const auto& item : record->items(type)) {
            if (item->checkState() == CheckState::On)
                chosen.append(item->path());
        }
    }
    // With nothing chosen, a clean that did nothing could pass the comparison below.
    EXPECT_FALSE(chosen.isEmpty());
    const auto before = entries(t.tree.root());
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    // Reaching Done is not taken as the end of the work: the worker is waited for too, so that the
    // second listing sees a disk at rest.
    t.page->waitForWorker();
    t.shot("sketch-5-result");
    quint64 lost = 0;
    // Gives the changes that the chosen paths do not explain, and fills lost, which the next check
    // relies on.
    EXPECT_EQ(unexpected(before, entries(t.tree.root()), chosen, lost), QStringList());
    EXPECT_EQ(t.page->cleanedSize(), lost) << "the result shows what the disk lost";
    // The reset takes the data of the application and leaves the program itself in place.
    EXPECT_TRUE(QFileInfo::exists(t.tree.path(QStringLiteral("/Applications/Sketch.app/Contents/MacOS/Sketch"))));
}

// The Xcode tile on the whole sample Mac: Xcode is found installed, every
// category of its data where the reset looks; a whole category and one entry
// stay unticked, and the clean takes exactly the rest.
TEST(ToolBoxSampleMac, XcodeResetRemovesExactlyTheTickedData)
{
    ToolPage t;
    ASSERT_TRUE(SampleMac::build(t.tree.root(), t.tree.user()));
    FakeHelper helper;
    t.open();
    t.page->onBlockClick(QVariant(qint64(1)));
    EXPECT_TRUE(t.alerts.isEmpty()) << t.alerts.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(t.page->contentShown(), t.page->dragPanel());
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    ASSERT_EQ(t.page->bindData().size(), 1);
    const auto record = t.page->bindData().first();
    EXPECT_EQ(record->appBundleIdentifer(), QStringLiteral("com.apple.dt.Xcode"));
    // Both sides are resolved first, so a link somewhere in either path makes no difference.
    EXPECT_EQ(QFileInfo(record->appPath()).canonicalFilePath(),
        QFileInfo(t.tree.path(QStringLiteral("/Applications/Xcode.app"))).canonicalFilePath());

    const QString dev = t.tree.path(QStringLiteral("~/Library/Developer/Xcode/"));
    const QMap<ItemType, QStringList> found = foundPaths(*record, false);
    // The order matters to the code below: entry 0 is the archive that is kept and entry 1 the one
    // that must go.
    const struct {
        ItemType type;
        QString path;
    } expected[] = {
        { ItemType::Archives, dev + QStringLiteral("Archives/2026-11-02/Notely 11-2-26, 10.14.xcarchive") },
        { ItemType::Archives, dev + QStringLiteral("Archives/2026-11-02/Notely 11-2-26, 16.40.xcarchive") },
        { ItemType::DerivedData, dev + QStringLiteral("DerivedData/MyTool-hzqvabcdefgh") },
        { ItemType::Snapshots, dev + QStringLiteral("Snapshots/Notely-2026-11-02") },
        { ItemType::SavedState,
            t.tree.path(QStringLiteral("~/Library/Saved Application State/com.apple.dt.Xcode.savedState")) },
        { ItemType::Caches, t.tree.path(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode")) },
    };
    // Each path is looked up under its own category, so a path found but filed under another
    // category fails as well.
    for (const auto& e : expected)
        EXPECT_TRUE(found.value(e.type).contains(e.path)) << typeNumber(e.type) << " " << e.path.toStdString() << "\n"
                                                          << found.value(e.type).join(QLatin1Char('\n')).toStdString();
    // Sketch's data and the other developer folders are no Xcode data.
    for (const QStringList& paths : found) {
        for (const QString& p : paths) {
            EXPECT_FALSE(p.contains(QLatin1String("sketch3"), Qt::CaseInsensitive)) << p.toStdString();
            EXPECT_FALSE(p.contains(QLatin1String("iOS DeviceSupport"))) << p.toStdString();
        }
    }
    EXPECT_EQ(t.page->selectedSize(), t.page->scannedSize());
    t.shot("xcode-3-scanned");

    // The snapshots stay as a group, and one of the two archives by its row,
    // as the outline's boxes untick them.
    const QString keptArchive = expected[0].path;
    for (const auto& node : record->bindingItems()) {
        if (node->nodeType() == typeNumber(ItemType::Snapshots))
            untick(node);
    }
    for (const auto& item : record->items(ItemType::Archives)) {
        if (item->path() == keptArchive) {
            // The box belongs to the row above the item, so the row is what gets unticked; an item
            // without such a row ends the test.
            const auto row = std::dynamic_pointer_cast<Base>(item->parent());
            ASSERT_TRUE(row);
            untick(row);
        }
    }
    // The selected size is polled, since it may follow the unticking with a delay.
    ASSERT_TRUE(waitFor([&] { return t.page->selectedSize() < t.page->scannedSize(); }));
    QStringList chosen;
    for (const QStringList& paths : foundPaths(*record, true))
        chosen += paths;
    // One archive out and its neighbour still in shows that unticking a row does not spread to the
    // rest of its group.
    EXPECT_FALSE(chosen.contains(keptArchive));
    EXPECT_TRUE(chosen.contains(expected[1].path));
    const auto before = entries(t.tree.root());
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.page->waitForWorker();
    t.shot("xcode-5-result");
    quint64 lost = 0;
    EXPECT_EQ(unexpected(before, entries(t.tree.root()), chosen, lost), QStringList());
    // Rules out that the sizes below agree merely because both are zero.
    EXPECT_GT(lost, 0u);
    EXPECT_EQ(t.page->cleanedSize(), lost) << "the result shows what the disk lost";
    EXPECT_TRUE(QFileInfo::exists(t.tree.path(QStringLiteral("/Applications/Xcode.app/Contents/MacOS/Xcode"))));
}

// The media data tile on the whole sample Mac, everything ticked: what the
// review selects, what the result says was removed and what left the disk are
// one figure, each removed folder's own entry counted; each review row is what
// its own item frees.
TEST(ToolBoxSampleMac, MediaDataSelectedIsRemovedIsWhatLeft)
{
    ToolPage t;
    ASSERT_TRUE(SampleMac::build(t.tree.root(), t.tree.user()));
    ScannerHome home(t.tree.home());
    FakeHelper helper;
    t.open();
    t.page->onBlockClick(QVariant(qint64(0)));
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    ASSERT_EQ(t.page->mediaData().size(), 1);
    const auto record = t.page->mediaData().first();
    QStringList chosen;
    int folders = 0;
    // Notes the path as chosen and compares the size shown in the row with the space taken on
    // disk. A file counts its own blocks; a folder counts its own entry plus each entry below it.
    const auto rowFrees = [&](const QString& path, quint64 shown) {
        chosen.append(path);
        struct stat st { };
        // lstat measures a link itself and not its target. A failure here leaves only the lambda,
        // and the test goes on with the next row.
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        // st_blocks counts units of 512 bytes whatever the block size of the volume, so 8 blocks
        // are 4096 bytes.
        quint64 du = quint64(st.st_blocks) * 512;
        if (S_ISDIR(st.st_mode)) {
            ++folders;
            for (const quint64 bytes : entries(path))
                du += bytes;
        }
        EXPECT_EQ(shown, du) << path.toStdString();
    };
    for (const auto& group : record->iosBackups())
        for (const auto& folder : group->items())
            rowFrees(folder->filePath(), quint64(folder->size()));
    for (const qint64 kind : { 2, 4, 8, 16, 32 })
        for (const auto& file : record->files(kind))
            rowFrees(file->filePath(), quint64(file->size()));
    // Without a single folder the branch that adds up entries would go untested.
    ASSERT_GT(folders, 0) << "the sample's backups are folders";
    // Kept in a variable before the clean, so that the figure shown during the review can be
    // compared with the loss afterwards.
    const quint64 selected = t.page->selectedSize();
    EXPECT_EQ(selected, t.page->scannedSize());

    const auto before = entries(t.tree.root());
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.page->waitForWorker();
    t.shot("media-5-result");
    quint64 lost = 0;
    EXPECT_EQ(unexpected(before, entries(t.tree.root()), chosen, lost), QStringList());
    EXPECT_EQ(selected, lost) << "selected is what left the disk";
    EXPECT_EQ(t.page->cleanedSize(), lost) << "removed is what left the disk";
}

// Xcode is Apple's: the installed-application listing of the uninstaller
// leaves it out (the system-application filter), as it leaves out Safari,
// while Sketch beside it is offered.
TEST(ToolBoxSampleMac, XcodeIsNeverOfferedForUninstall)
{
    MacTree tree;
    ASSERT_TRUE(SampleMac::build(tree.root(), tree.user()));
    AppOperation op;
    QStringList listed;
    // Checked right after the call without waiting, so the listing has to deliver its records and
    // its completion before it returns.
    bool completed = false;
    op.queryAllInstalledApps(
        {}, [&](const std::shared_ptr<AppUninstallEntity>& r) { listed.append(r->appBundleIdentifer()); },
        [&] { completed = true; });
    ASSERT_TRUE(completed);
    // The positive check gives the two negative ones their weight: an empty listing would satisfy
    // those alone.
    EXPECT_TRUE(listed.contains(QStringLiteral("com.bohemiancoding.sketch3")))
        << listed.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("com.apple.dt.Xcode")));
    EXPECT_FALSE(listed.contains(QStringLiteral("com.apple.Safari")));

    // The same operation is asked a second way, and both answers have to leave Xcode out.
    QStringList allowed;
    for (const auto& app : op.getAllAllowUninstallApps({}))
        allowed.append(app->appBundleIdentifer());
    EXPECT_TRUE(allowed.contains(QStringLiteral("com.bohemiancoding.sketch3")));
    EXPECT_FALSE(allowed.contains(QStringLiteral("com.apple.dt.Xcode")));
}
