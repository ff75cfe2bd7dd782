/*
 * Drives a tool page through scanning, reviewing and removing, and checks what the outline rows,
 * the selected total and the disk say at each stage. The tests that need a scan pick a block,
 * start it and wait for the Scanned step, since the results come from a worker. Rows are then read
 * into plain records, boxes are clicked with real mouse events, and the expected total is worked
 * out by subtracting the unticked rows. The removal tests compare the disk afterwards with what
 * stayed ticked. Further tests check row layout, an outline built by hand without a page, the
 * share link and the pauses asked of the worker.
 */
#include "Corvath/util/SizeText.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "ToolBoxFixture.h"

#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/model/BackupEntity.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/FixItemNode.h"
#include "Dunmere/model/app/iTunesAppEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Localization.h"
#include "Platform/URLOpener.h"
#include "RovoRodozoz/Bridge/ToolBoxBridge.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Feeds/FeedLink.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/ToolBox/ToolBoxDetailPanel.h"
#include "RovoRodozoz/ToolBox/ToolBoxResultOutline.h"
#include "support/PixelBox.h"
#include "support/SampleMac.h"
#include "support/WaitFor.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

using namespace RovoRodozoz;
using namespace RovoRodozoz::ToolBoxTest;
using Platform::AppKit::Button;

namespace {

// Looks texts up by key, so the expectations hold in whatever language the page is shown.
QString tr_(const char* key) { return Platform::localized(QLatin1String(key)); }

QString sizeText(quint64 bytes) { return SizeText::sizeText(bytes); }

// Runs the event loop a fixed ten times, so that queued work which queues more gets further turns.
// It checks no condition; a result that depends on the worker has to be awaited with waitFor.
void settle()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// sendEvent delivers directly, so the widget's own press and release handlers have run when this
// returns. Effects that travel on through queued signals or the worker may still be pending.
void clickWidget(QWidget* w)
{
    const QPointF p = QRectF(w->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w, &press);
    // The held-buttons argument is empty here because Qt describes the state after the event: on
    // release the left button is no longer down.
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(w, &release);
}

// One row of the outline as the user sees it.
struct Shown {
    // Shared ownership keeps the row's object alive as long as the record of the row.
    std::shared_ptr<QObject> item;
    qint64 level = 0;
    // Not owned, and null when the outline supplies no view for the row.
    QWidget* view = nullptr;
    QString name, size;
    // Stays null when the view is neither of the two known cell kinds, so check the row kind
    // before clicking it.
    CheckBoxButton* box = nullptr;
    QImage icon;
};

// Names, sizes and icons are copied at the time of the call, but view and box point at the live
// widgets. A box's state read later is therefore the current one, while a changed size needs a new
// call.
QList<Shown> shownRows(OutlineView* ov)
{
    QList<Shown> out;
    for (qint64 r = 0; r < ov->numberOfRows(); ++r) {
        Shown s;
        s.item = ov->itemAtRow(r);
        s.level = ov->levelForRow(r);
        s.view = ov->viewAtColumn(0, r, true);
        // The two cell classes offer their title through different accessors, hence the two
        // branches. A view of another class, or none, leaves name, size and box at their defaults.
        if (auto* g = qobject_cast<GroupCellView*>(s.view)) {
            s.name = g->tvTitle()->stringValue();
            s.size = g->sizeField()->stringValue();
            s.box = g->checkboxBtn();
            s.icon = g->imageView() ? g->imageView()->image() : QImage();
        } else if (auto* i = qobject_cast<ItemDetailCellView*>(s.view)) {
            s.name = i->textField()->stringValue();
            s.size = i->sizeField()->stringValue();
            s.box = i->checkboxBtn();
            s.icon = i->imageView() ? i->imageView()->image() : QImage();
        }
        // Appended even when no cell kind matched, so that an index in the list is also the row
        // number.
        out.append(s);
    }
    return out;
}

// Returns the first match, or null. The pointer leads into the given list, so the list must
// outlive it and must not be replaced or changed while it is in use.
const Shown* rowNamed(const QList<Shown>& rows, const QString& name)
{
    for (const Shown& s : rows)
        if (s.name == name)
            return &s;
    return nullptr;
}

// The paths of the entries whose rows stay ticked, for the whole-tree check.
QStringList tickedPaths(const AppClearEntity& record)
{
    // Only On counts: an item that is off or mixed is left out. The state is read from the model's
    // items, not from the boxes on screen.
    QStringList out;
    for (const ItemType t : AppClearEntity::categoryOrder())
        for (const auto& item : record.items(t))
            if (item->checkState() == CheckState::On)
                out.append(item->path());
    return out;
}

} // namespace

// The Xcode road through the detail panel: every record, group and entry has
// its row with the bytes it holds; unticking an entry and a whole group in the
// outline follows into the selected total, and Remove takes exactly what stays
// ticked from the disk.
TEST(ToolBoxOutline, XcodeRowsUntickedInTheOutlineStayOnDisk)
{
    ToolPage t;
    t.installXcode();
    // The sizes differ so that a wrong row shows up in the totals. These four files hold 6000 +
    // 4000 + 2500 + 3000 = 15500 bytes; unticking the caches and snap-1 takes off 10000 and leaves
    // 5500, the bytes of snap-2 and the derived data.
    const QString cache = t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 6000);
    const QString snap1 = t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/Snapshots/snap-1/data"), 4000);
    const QString snap2 = t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/Snapshots/snap-2/data"), 2500);
    const QString derived
        = t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc/Build/obj.o"), 3000);
    // Lies beside the Xcode cache but belongs to another application, so it must survive the
    // removal.
    const QString unrelated = t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.other.App/Cache.db"), 500);
    t.open();
    t.page->onBlockClick(QVariant(qint64(1)));
    t.page->onStartClick();
    // ASSERT rather than EXPECT, because the lines below read the scan's result and make no sense
    // without it.
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    ASSERT_EQ(t.page->bindData().size(), 1);
    const auto record = t.page->bindData().first();
    // Taken before a box is touched: this is the starting total from which the unticked rows are
    // subtracted later.
    const quint64 found = t.page->selectedSize();

    // Detail opens only on a scan's result.
    t.page->onDetailClick();
    ASSERT_EQ(t.page->contentShown(), t.page->detailPanel());
    ToolBoxDetailPanel* panel = t.page->detailPanel();
    EXPECT_EQ(panel->lbMainTitle()->stringValue(), tr_("Clean_Xcode"));
    EXPECT_EQ(panel->btnRemove()->title(), tr_("Button_Id15"));
    EXPECT_TRUE(panel->tvDescribe()->string().contains(sizeText(found)));
    settle();
    QList<Shown> rows = shownRows(panel->ovAppDetail());
    // One record, three groups (caches, snapshots, derived data) and four entries, two of them
    // snapshots, give at least 8 rows.
    ASSERT_GE(rows.size(), 1 + 3 + 4);
    EXPECT_EQ(rows[0].item, record);
    EXPECT_EQ(rows[0].name, record->appDisplayName());
    EXPECT_EQ(rows[0].size, sizeText(record->totalSize()));
    EXPECT_TRUE(qobject_cast<GroupCellView*>(rows[0].view));
    // Row 0 is skipped because its item is the record itself, which is not an AppItemNode.
    for (const Shown& s : rows.mid(1)) {
        auto* node = dynamic_cast<AppItemNode*>(s.item.get());
        ASSERT_TRUE(node) << s.name.toStdString();
        EXPECT_EQ(s.size, sizeText(node->totalSize())) << s.name.toStdString();
        EXPECT_EQ(s.box->state(), Button::OnState) << s.name.toStdString();
        // Level 0 is the record, level 1 a group and level 2 an entry. Both groups and entries are
        // AppItemNodes, so the level decides which cell class and which name to expect.
        if (s.level == 1) {
            EXPECT_TRUE(qobject_cast<GroupCellView*>(s.view));
            EXPECT_EQ(s.name, node->nodeName());
        } else {
            ASSERT_EQ(s.level, 2);
            EXPECT_TRUE(qobject_cast<ItemDetailCellView*>(s.view));
            // An entry's node only wraps the scanned item; the name shown comes from that item.
            const auto item = std::dynamic_pointer_cast<AppItem>(node->bindingItem());
            ASSERT_TRUE(item);
            EXPECT_EQ(s.name, item->itemName());
        }
    }
    t.shot("outline-all-ticked");

    // Untick one snapshot by its row and the caches by their group's row.
    const auto snapNode = std::find_if(rows.cbegin(), rows.cend(), [](const Shown& s) {
        // The record row fails the first cast and a row without a bound AppItem fails the second,
        // so both end as null and do not match. The entry is the snapshot folder, hence a path
        // ending in snap-1 and not in its data file.
        auto* n = dynamic_cast<AppItemNode*>(s.item.get());
        const auto item = n ? std::dynamic_pointer_cast<AppItem>(n->bindingItem()) : nullptr;
        return item && item->path().endsWith(QLatin1String("/snap-1"));
    });
    ASSERT_NE(snapNode, rows.cend());
    // Climbs from the scanned item to its entry node, and below from there to the group. The
    // group's row is then found by object identity, which needs no localized title.
    const auto cacheRow = std::dynamic_pointer_cast<ItemBase>(record->items(ItemType::Caches).value(0)->parent());
    ASSERT_TRUE(cacheRow);
    const auto cacheGroup = cacheRow->parent();
    ASSERT_TRUE(cacheGroup);
    const auto groupRow
        = std::find_if(rows.cbegin(), rows.cend(), [&](const Shown& s) { return s.item.get() == cacheGroup.get(); });
    ASSERT_NE(groupRow, rows.cend());
    // The snapshot is not part of the caches group, so the two totals do not overlap and nothing
    // is subtracted twice.
    const quint64 expected = found - static_cast<ItemBase*>(snapNode->item.get())->totalSize()
        - static_cast<ItemBase*>(groupRow->item.get())->totalSize();
    clickWidget(snapNode->box);
    clickWidget(groupRow->box);
    ASSERT_TRUE(waitFor([&] { return t.page->selectedSize() == expected; }));
    EXPECT_TRUE(panel->tvDescribe()->string().contains(sizeText(expected)));
    // Some entries below the record are on and some off, so its own box must show the mixed state.
    // The box pointer is live, so the old row list still serves here.
    EXPECT_EQ(rows[0].box->state(), Button::MixedState);
    EXPECT_EQ(snapNode->box->state(), Button::OffState);
    t.shot("outline-unticked");

    // Back shows the new total; a second Detail keeps the ticks.
    t.page->onBackClick();
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    EXPECT_TRUE(t.page->tvSelected()->string().contains(sizeText(expected)));
    t.page->onDetailClick();
    settle();
    // The row iterator points into the old list: keep its name before the list is replaced.
    const QString snapName = snapNode->name;
    rows = shownRows(panel->ovAppDetail());
    const Shown* again = rowNamed(rows, snapName);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->box->state(), Button::OffState);

    // Ticks and disk contents are both recorded before Remove is clicked; afterwards there would
    // be nothing left to compare with.
    const QStringList chosen = tickedPaths(*record);
    const auto before = entries(t.tree.root());
    clickWidget(panel->btnRemove());
    // No events are processed between the click and this check, so the step must change within the
    // click itself.
    EXPECT_EQ(t.page->step(), PageStep::Removing);
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    // Lets the worker finish before the disk is read, as reaching Done is only what the page
    // reports.
    t.page->waitForWorker();
    t.shot("outline-result");
    // Filled in by unexpected(), so that call has to come before the comparison with cleanedSize.
    quint64 lost = 0;
    EXPECT_EQ(unexpected(before, entries(t.tree.root()), chosen, lost), QStringList());
    // The cache was spared through its group's box, snap-1 through its own, and the unrelated file
    // was not part of the scan's tool.
    for (const QString& kept : { cache, snap1, unrelated })
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    for (const QString& gone : { snap2, derived })
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    EXPECT_EQ(t.page->cleanedSize(), lost) << "the result shows what the disk lost";
    // A second, separate check: the line above ties the result to the disk, this one to the total
    // promised before the removal.
    EXPECT_EQ(t.page->cleanedSize(), expected);
}

// The media tool's rows: one row per device however many backups it has, in
// the shared folder picture, entries by file name; a device unticked in the
// outline keeps all its backups.
TEST(ToolBoxOutline, MediaRowsShowDevicesAndFilesAndKeepTheUnticked)
{
    ToolPage t;
    ScannerHome home(t.tree.home());
    SampleMac::buildToolBox(t.tree);
    // The closing slash matters, since a folder name is appended directly to this path further
    // down.
    const QString backups = t.tree.path(QStringLiteral("~/Library/Application Support/MobileSync/Backup/"));
    t.open();
    t.page->onBlockClick(QVariant(qint64(0)));
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    ASSERT_EQ(t.page->contentShown(), t.page->detailPanel());
    EXPECT_EQ(t.page->detailPanel()->lbMainTitle()->stringValue(), tr_("Clean_iTunes"));
    settle();
    const QList<Shown> rows = shownRows(t.page->detailPanel()->ovAppDetail());
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_EQ(t.page->mediaData().size(), 1);
    EXPECT_EQ(rows[0].item, t.page->mediaData().first());
    EXPECT_EQ(rows[0].name, QStringLiteral("iTunes")) << "named even when no media application is installed";
    EXPECT_FALSE(rows[0].icon.isNull());
    EXPECT_TRUE(rowNamed(rows, QStringLiteral("iOS Device Backups")));
    // Counts the rows instead of using rowNamed, which stops at the first match and would hide a
    // duplicate.
    int mira = 0;
    for (const Shown& s : rows)
        mira += s.name == QLatin1String("Mira's iPhone");
    EXPECT_EQ(mira, 1) << "two backups of one device make one row";
    const Shown* device = rowNamed(rows, QStringLiteral("Mira's iPhone"));
    ASSERT_TRUE(device);
    // QImage compares by content, so an equal copy of the shared picture passes too.
    EXPECT_EQ(device->icon, RuntimeStatus::shared().looks().folderImage);
    EXPECT_EQ(device->level, 2);
    const Shown* ipad = rowNamed(rows, QStringLiteral("Studio iPad"));
    ASSERT_TRUE(ipad);
    const Shown* app = rowNamed(rows, QStringLiteral("Maps 5.2.ipa"));
    ASSERT_TRUE(app);
    EXPECT_TRUE(qobject_cast<ItemDetailCellView*>(app->view));
    EXPECT_TRUE(rowNamed(rows, QStringLiteral("Evening Radio.download")));
    t.shot("media-outline");

    // The device row's total covers both of its backups, so one subtraction accounts for the two
    // folders.
    const quint64 expected = t.page->selectedSize() - static_cast<ItemBase*>(device->item.get())->totalSize()
        - static_cast<ItemBase*>(app->item.get())->totalSize();
    clickWidget(device->box);
    clickWidget(app->box);
    ASSERT_TRUE(waitFor([&] { return t.page->selectedSize() == expected; }));
    EXPECT_EQ(device->box->state(), Button::OffState);
    // The row's node is bound to the entity that gathers the device's backups; its items give the
    // folders on disk.
    const auto* group = dynamic_cast<BackupEntity*>(static_cast<ItemNode*>(device->item.get())->bindingItem().get());
    ASSERT_TRUE(group);
    QStringList miraFolders;
    for (const auto& folder : group->items())
        miraFolders.append(folder->filePath());
    // Without exactly two paths the existence loop below could pass while checking too little, or
    // nothing.
    ASSERT_EQ(miraFolders.size(), 2);
    clickWidget(t.page->detailPanel()->btnRemove());
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.page->waitForWorker();
    for (const QString& f : miraFolders)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(
        QFileInfo::exists(t.tree.path(QStringLiteral("~/Music/iTunes/iTunes Media/Mobile Applications/Maps 5.2.ipa"))));
    // A backup, an app file and a download that stayed ticked must go. This shows that the others
    // were kept because they were unticked, not because the removal did nothing.
    EXPECT_FALSE(QFileInfo::exists(backups + QStringLiteral("00008027-001c2d3e4f506172")));
    EXPECT_FALSE(QFileInfo::exists(
        t.tree.path(QStringLiteral("~/Music/iTunes/iTunes Media/Mobile Applications/Field Notes 1.4.ipa"))));
    EXPECT_FALSE(
        QFileInfo::exists(t.tree.path(QStringLiteral("~/Music/iTunes/iTunes Media/Downloads/Evening Radio.download"))));
    EXPECT_GT(t.page->cleanedSize(), 0u);
}

// In a review list each size stands level with its row's name, and a group's tick box with its
// title: their drawn middles within a pixel; every size, a group's or an entry's, ends at one edge. The names are given
// capitals and figures only, so that their ink is the line's, without descenders.
TEST(ToolBoxOutline, ReviewRowsKeepSizesAndTickBoxesLevelWithTheirNames)
{
    ToolPage t;
    ScannerHome home(t.tree.home());
    SampleMac::buildToolBox(t.tree);
    t.open();
    t.page->onBlockClick(QVariant(qint64(0)));
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    settle();
    OutlineView* ov = t.page->detailPanel()->ovAppDetail();
    int groups = 0, sizes = 0;
    QMap<int, QStringList> sizeEnds; // right edge of each size field in the list, and whose
    // Maps the field's right edge into the outline's coordinates, because rows of different kinds
    // place the field in different parents. A field 80 wide that starts at 400 in the outline is
    // filed under 480.
    const auto sizeEnd = [&](Platform::AppKit::TextField* field, const char* kind, qint64 r) {
        sizeEnds[field->mapTo(ov, QPoint(field->width(), 0)).x()].append(
            QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(r));
    };
    for (qint64 r = 0; r < ov->numberOfRows(); ++r) {
        QWidget* view = ov->viewAtColumn(0, r, true);
        if (auto* g = qobject_cast<GroupCellView*>(view)) {
            g->tvTitle()->setStringValue(QStringLiteral("HOLD 42"));
            // The new title has to be laid out and pending events handled before the row is
            // grabbed, or the picture could show the old arrangement.
            g->layoutSubView();
            settle();
            const QImage shot = g->grab().toImage();
            const double title = inkMiddle(shot, g->tvScrollView()->geometry());
            const double box = inkMiddle(shot, g->checkboxBtn()->geometry());
            // A NaN means there is no middle to compare, so the test stops here with the row
            // number.
            ASSERT_FALSE(std::isnan(title) || std::isnan(box)) << r;
            EXPECT_NEAR(box, title, 1.0) << "group row " << r << ", " << g->height() << " high";
            ++groups;
            // A group may have no size text; then only its tick box is compared with the title.
            if (!g->sizeField()->stringValue().isEmpty()) {
                EXPECT_NEAR(inkMiddle(shot, g->sizeField()->geometry()), title, 1.0) << "group row " << r;
                sizeEnd(g->sizeField(), "group", r);
                ++sizes;
            }
        } else if (auto* i = qobject_cast<ItemDetailCellView*>(view); i && !i->sizeField()->stringValue().isEmpty()) {
            i->textField()->setStringValue(QStringLiteral("HOLD 42"));
            settle();
            const QImage shot = i->grab().toImage();
            const double name = inkMiddle(shot, i->textField()->geometry());
            const double size = inkMiddle(shot, i->sizeField()->geometry());
            ASSERT_FALSE(std::isnan(name) || std::isnan(size)) << r;
            EXPECT_NEAR(size, name, 1.0) << "row " << r << ", " << qPrintable(i->sizeField()->stringValue());
            sizeEnd(i->sizeField(), "entry", r);
            ++sizes;
        }
    }
    // Guards the loop: with no rows of a kind, its checks would not have run and the test would
    // pass for nothing.
    EXPECT_GT(groups, 0);
    EXPECT_GT(sizes, 0);
    // One key means one common edge. The lambda runs only on failure and lists the rows by edge,
    // for example "480: group 1,entry 2".
    EXPECT_EQ(sizeEnds.size(), 1) << [&] {
        QString all;
        for (auto it = sizeEnds.cbegin(); it != sizeEnds.cend(); ++it)
            all += QStringLiteral("%1: %2\n").arg(it.key()).arg(it.value().join(u','));
        return all.toStdString();
    }();
}

// Row kinds the scans do not reach on this tree: repair kinds with their
// icons (none for an unknown kind), a plain group, and objects the outline
// does not know; and the expand buttons of groups and applications.
TEST(ToolBoxOutline, RowKindsHeightsAndExpandButtons)
{
    auto record = std::static_pointer_cast<AppClearEntity>(AppClearEntity::create());
    record->setAppDisplayName(QStringLiteral("Notely"));
    // The value is a set of bits: 1 | 4 = 5 yields two repair rows, the ones titled
    // App_Fix_Title_1 and App_Fix_Title_3 in the table below.
    record->setFixItems(1 | 4);
    record->buildFixItemNodesWithCheckState(CheckState::On);
    auto unknownFix = std::make_shared<FixItemNode>();
    unknownFix->setFixType(32);
    unknownFix->setNodeName(QStringLiteral("Unknown kind"));
    auto group = std::make_shared<ItemNode>();
    group->setNodeName(QStringLiteral("Group"));
    auto leaf = std::make_shared<ItemNode>();
    leaf->setNodeName(QStringLiteral("Leaf"));
    leaf->setParent(group);
    group->addChild(leaf);
    auto stranger = std::make_shared<QObject>();

    ToolBoxResultOutline::Items roots;
    // The callback captures the list by reference, so assigning new roots and reloading is enough
    // to change the rows. The list must outlive this object.
    ToolBoxResultOutline rows([&] { return roots; });
    OutlineView ov(QRectF(0, 0, 500, 400));
    rows.attach(&ov);
    ov.reloadData();
    EXPECT_EQ(ov.numberOfRows(), 0) << "no records, no rows";

    roots = { record, unknownFix, group, stranger };
    ov.reloadData();
    // Opens the whole tree, so that the repair rows and the leaf count as rows too.
    ov.expandItem(nullptr, true);
    const QList<Shown> shown = shownRows(&ov);
    struct Expect {
        const char* cell;
        double height;
        bool icon;
    };
    const QString redundant = tr_("App_Fix_Title_1"), permission = tr_("App_Fix_Title_3");
    // Listed in display order, because the loop matches table and rows by index. The record and
    // the plain group share a cell class but differ in height, 36 against 28.
    const QList<std::pair<QString, Expect>> table {
        { QStringLiteral("Notely"), { "GroupCellView", 36, false } },
        { redundant, { "ItemDetailCellView", 36, true } },
        { permission, { "ItemDetailCellView", 36, true } },
        { QStringLiteral("Unknown kind"), { "ItemDetailCellView", 36, false } },
        { QStringLiteral("Group"), { "GroupCellView", 28, false } },
        { QStringLiteral("Leaf"), { "ItemDetailCellView", 36, false } },
    };
    // The extra row is the stranger, which has no name or cell and is checked separately below.
    ASSERT_EQ(shown.size(), table.size() + 1);
    for (qsizetype i = 0; i < table.size(); ++i) {
        const auto& [name, e] = table[i];
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(shown[i].name, name);
        ASSERT_TRUE(shown[i].view);
        // The meta-object's class name includes the namespace, so it is put in front. The
        // temporary array lives until the comparison has finished.
        EXPECT_STREQ(
            shown[i].view->metaObject()->className(), QByteArray(QByteArray("RovoRodozoz::") + e.cell).constData());
        EXPECT_EQ(rows.heightOfRowByItem(&ov, shown[i].item), e.height);
        EXPECT_EQ(!shown[i].icon.isNull(), e.icon);
    }
    // A repair record counts problems: no sizes on its rows.
    EXPECT_TRUE(shown[0].size.isEmpty());
    EXPECT_TRUE(shown[1].size.isEmpty());
    EXPECT_FALSE(shown.last().view) << "an object the outline does not know gets no row view";
    EXPECT_EQ(rows.heightOfRowByItem(&ov, stranger), 1);

    // A group's button opens and closes the group alone; an application's does nothing.
    auto* groupButton = qobject_cast<ExpandButton*>(group->expandButton());
    ASSERT_TRUE(groupButton);
    // onExpand acts on the status the button already has, so the test sets it first: 0 closes the
    // group, 1 opens it.
    groupButton->resetStatus(0);
    rows.onExpand(groupButton);
    EXPECT_FALSE(ov.isItemExpanded(group));
    EXPECT_FALSE(group->expandState());
    groupButton->resetStatus(1);
    rows.onExpand(groupButton);
    EXPECT_TRUE(ov.isItemExpanded(group));
    auto* recordButton = qobject_cast<ExpandButton*>(record->expandButton());
    ASSERT_TRUE(recordButton);
    // The same closing status as for the group, yet the record must stay open.
    recordButton->resetStatus(0);
    rows.onExpand(recordButton);
    EXPECT_TRUE(ov.isItemExpanded(record));
}

// The result's share link opens the shared address, and only a web address.
TEST(ToolBoxOutline, ShareLinkOpensOnlyWebAddresses)
{
    // Besides foreign schemes, the list holds a web scheme without a host and a host without a
    // scheme; both must be refused.
    const struct {
        const char* text;
        bool web;
    } cases[] = {
        { "https://example.org/share", true },
        { "http://example.org/a?b=c", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "mailto:someone@example.org", false },
        { "https://", false },
        { "example.org/share", false },
        { "", false },
    };
    // An empty address is how webAddress refuses a text.
    for (const auto& c : cases)
        EXPECT_EQ(!FeedLink::webAddress(QLatin1String(c.text)).isEmpty(), c.web) << c.text;

    ToolPage t;
    t.open();
    QList<QUrl> opened;
    // Records the address instead of opening a browser, and reports success.
    Platform::URLOpener::setOpenerForTesting([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    // Only the share text in the result view may open the address. The same text in the title view
    // returns true but opens nothing, and another text in the result view returns false.
    EXPECT_TRUE(t.page->textViewClickedOnLink(t.page->tvTitle(), tr_("Text_Shared"), 0));
    EXPECT_FALSE(t.page->textViewClickedOnLink(t.page->tvResult(), QStringLiteral("elsewhere"), 0));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(t.page->textViewClickedOnLink(t.page->tvResult(), tr_("Text_Shared"), 0));
    EXPECT_EQ(opened, QList<QUrl> { QUrl(tr_("Share_URL")) });
    // The opener refers to a local list, so it must be taken out before the test returns. The
    // checks since it was set are EXPECTs, which do not leave the test early.
    Platform::URLOpener::setOpenerForTesting(nullptr);
}

// The worker is held after the reports the page draws: 10 ms after a start
// and each scan progress, 50 ms after each removed entry, none after the
// report that only names the next record.
TEST(ToolBoxOutline, WorkerIsHeldAfterEachDrawnReport)
{
    ToolPage t;
    t.installXcode();
    t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 600);
    t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/Snapshots/snap-1/data"), 400);
    t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc/Build/obj.o"), 300);
    t.open();
    // Guards the list of holds, which the pacer fills from the worker while the test reads it from
    // its own thread.
    std::mutex lock;
    QList<int> holds;
    // Notes the requested pause and returns at once, so the test checks the durations without
    // waiting for them.
    t.page->bridge()->setPacer([&](int ms) {
        std::lock_guard guard(lock);
        holds.append(ms);
    });
    int removals = 0;
    // A report without an item only names the next record and is not counted. With the page as
    // context object the count runs in the page's thread and needs no lock.
    QObject::connect(t.page->bridge(), &ToolBoxBridge::itemCleared, t.page,
        [&](const auto&, const std::shared_ptr<AppItem>& item, bool) { removals += item ? 1 : 0; });
    t.page->onBlockClick(QVariant(qint64(1)));
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->waitForWorker();
    {
        // Held only within this block. Kept any longer, it would block the worker in the pacer
        // while the test waits for the worker.
        std::lock_guard guard(lock);
        EXPECT_FALSE(holds.isEmpty());
        EXPECT_TRUE(std::all_of(holds.cbegin(), holds.cend(), [](int ms) { return ms == 10; }))
            << "a scan holds 10 ms at a time";
        // Drops the scan's holds so that the counts below belong to the removal alone.
        holds.clear();
    }
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.page->waitForWorker();
    // Reports from the worker may still be queued; they must be delivered before the removals are
    // counted.
    settle();
    std::lock_guard guard(lock);
    EXPECT_GE(removals, 3);
    EXPECT_EQ(holds.count(50), removals);
    EXPECT_EQ(holds.count(10), 1) << "the clean's start";
    // With three removals the list holds 50 three times and 10 once, 4 in all. The total shows
    // that no other pause was asked for, not even for the report without an item.
    EXPECT_EQ(holds.size(), removals + 1);
}
