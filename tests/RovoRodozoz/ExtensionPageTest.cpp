/*
 * Runs the extensions page against a made-up disk tree and checks its list, totals, switches,
 * deletion and layout. The tests that switch or delete post the row's own notice with its item as
 * object, then read the outcome from the disk, from the page and from the totals RuntimeStatus
 * shares. Loading and writing finish later than the call that starts them, so checks on their
 * results wait for a condition first. A test that needs plug-ins builds its tree before the page,
 * because the page starts loading without being asked.
 */
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Extensions/ExtensionCleanViewController.h"
#include "RovoRodozoz/Lists/ExtCollectionViewItem.h"
#include "RovoRodozoz/Lists/ExtensionGroupCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Lists/PluginItem.h"
#include "RovoRodozoz/PageKit/PageStep.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"

#include "ControlStates.h"
#include "support/HeldRemoval.h"
#include "support/MacTree.h"
#include "support/SampleMac.h"
#include "support/Shots.h"
#include "support/TextFit.h"
#include "support/TreeDiff.h"
#include "support/WaitFor.h"

#include "Corvath/util/SizeText.h"
#include "Pellion/button/ExpandButton.h"
#include "Platform/AppKit/CollectionView.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextFieldCell.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace RovoRodozoz;

namespace {

// Builds a small bundle: a property list and one program file of the given size. The list takes
// bytes of its own, so a bundle weighs more than size.
void plugIn(MacTree& t, const QString& macPath, qint64 size)
{
    t.plist(macPath + QStringLiteral("/Contents/Info.plist"),
        QVariantMap { { QStringLiteral("CFBundleName"), QStringLiteral("x") } });
    t.sizedFile(macPath + QStringLiteral("/Contents/MacOS/x"), size);
}

// The page in a shown window, with its questions answered by the test. The callbacks write to
// alerts, answer and updates through this, so those are declared before window: the window and the
// page it owns are destroyed first, and no callback can outlive what it writes to.
struct Page {
    QStringList alerts;
    // Given as the reply to every question the page asks: 1 goes ahead, 0 cancels. A test may
    // change it between two questions.
    int answer = 1;
    int updates = 0;
    QWidget window;
    ExtensionCleanViewController* page = nullptr;
    Page()
    {
        // Nothing here lays the page out inside the window, so window and page are each given the
        // size. A test that resizes one has to resize the other as well.
        window.resize(900, 560);
        page = new ExtensionCleanViewController([this] { ++updates; }, &window);
        page->resize(900, 560);
        new AlertSuperView(QRectF(), &window); // where the page's questions show
        // The runner replies at once in place of a person, so no question blocks the test. Only
        // the title is kept, which is enough to count the questions asked.
        page->alerts().setRunner(
            [this](QWidget*, const QString& title, const QString&, const QString&, const QString&) {
                alerts << title;
                return answer;
            });
        window.show();
    }
    // Waits in two stages, because the selection may arrive after the list is complete. With no
    // kinds there is nothing to select, so the second wait is skipped; otherwise an empty disk
    // would look like a failed load. The result is false when a wait runs out, so callers assert
    // it.
    bool loaded()
    {
        return waitFor([&] { return page->loadCompleted(); })
            && (page->extensionGroups().isEmpty() || waitFor([&] { return page->selectedExt() != nullptr; }));
    }
};

} // namespace

TEST(ExtensionPage, ListsKindsCountsTotalsAndSwitches)
{
    MacTree t;
    // Four bundles go in and three are listed: two of the QuickLook kind and one of the Spotlight
    // kind. Archive lies in a folder for switched-off items, so it counts towards the total of 3
    // but not towards the 2 enabled. The preview bundle is the one left out.
    plugIn(t, QStringLiteral("/Library/QuickLook/Markdown.qlgenerator"), 4096);
    plugIn(t, QStringLiteral("/Library/QuickLook Disabled/Archive.qlgenerator"), 4096);
    plugIn(t, QStringLiteral("/Library/QuickLook/Dadu Zeredad Preview.qlgenerator"), 4096);
    plugIn(t, QStringLiteral("/Library/Spotlight/Notes.mdimporter"), 4096);
    Page p;
    ASSERT_TRUE(p.loaded());
    EXPECT_EQ(p.page->shownPanel(), QStringLiteral("data"));
    ASSERT_EQ(p.page->extensionGroups().size(), 2);
    EXPECT_EQ(p.page->selectedExt(), p.page->extensionGroups().first()) << "the first kind is selected";
    EXPECT_EQ(p.page->extItems().size(), 2) << "the application's own item is not listed";
    ExtensionsConfig saved = RuntimeStatus::shared().extConfig();
    EXPECT_EQ(saved.totalCount, 3u);
    EXPECT_EQ(saved.enableCount, 2u);
    // Three program files make 12288 bytes, and the property lists push the sum above that, hence
    // greater and not equal.
    EXPECT_GT(saved.totalSize, 3u * 4096);
    EXPECT_GE(p.updates, 1);
    ControlStates::grab(*p.page, QStringLiteral("extensions-page"));
    const auto resize = [&](QSize s) {
        p.window.resize(s);
        p.page->resize(s);
    };
    EXPECT_TRUE(TextFit::fitsAtSizes(&p.window, resize));

    // The switch: the row, then the notice; the item moves on disk and the count follows.
    const auto row = p.page->extItems().first();
    ASSERT_EQ(row->name(), QStringLiteral("Markdown.qlgenerator"));
    row->setChecked(false);
    // The notice carries the plain item as its object, and that is how the page knows which
    // plug-in to move. The row is set first, so switch and notice agree.
    Platform::NotificationCenter::defaultCenter().postNotificationName(
        ExtCollectionViewItem::SwitchView, row->item().get());
    EXPECT_TRUE(waitFor(
        [&] { return QFileInfo::exists(t.path(QStringLiteral("/Library/QuickLook Disabled/Markdown.qlgenerator"))); }));
    // Read without a wait of its own: by the time the bundle has moved, the count has gone from 2
    // to 1.
    EXPECT_EQ(RuntimeStatus::shared().extConfig().enableCount, 1u);
    Platform::NotificationCenter::defaultCenter().postNotificationName(ExtCollectionViewItem::SwitchView, nullptr);
    EXPECT_EQ(RuntimeStatus::shared().extConfig().enableCount, 1u) << "a notice without an item changes nothing";
    EXPECT_TRUE(TextFit::fitsAtSizes(&p.window, resize));
}

// At the window's smallest size the sample's kinds need the scroller: it takes its
// room beside the rows, whose names and arrows stay whole in sight.
TEST(ExtensionPage, TheScrollerLeavesTheRowsNamesAndArrowsInSight)
{
    MacTree t;
    SampleMac::buildBrowsers(t);
    SampleMac::buildExtensions(t);
    Page p;
    // The page's part of a 900 by 580 window, beside the sidebar.
    p.window.resize(650, 580);
    p.page->resize(650, 580);
    ASSERT_TRUE(p.loaded());
    // Pending events are handled first, so that the geometry read below is settled.
    QCoreApplication::processEvents();
    OutlineView* o = p.page->extOutlineView();
    Platform::AppKit::ScrollView* scroll = o->enclosingScrollView();
    ASSERT_TRUE(scroll);
    ASSERT_FALSE(scroll->verticalScroller()->isHidden()) << "the kinds overflow";
    QWidget* clip = scroll->contentView();
    // The visible part of the list in the page's coordinates. The arrows below are mapped to the
    // same coordinates, otherwise the edges could not be compared.
    const QRect shown(clip->mapTo(p.page, QPoint(0, 0)), clip->size());
    int arrows = 0;
    for (qint64 row = 0; row < o->numberOfRows(); ++row) {
        // The cast gives null for a missing cell as well as for another type of cell, so only rows
        // that show a kind are measured.
        auto* cell = qobject_cast<ExtensionGroupCellView*>(o->viewAtColumn(0, row, false));
        if (!cell)
            continue;
        // The kind's name whole ("Chrome Extensions", "QuickLook Plug-ins"), in whatever face.
        Platform::AppKit::TextField* name = cell->textField();
        // The room the cell leaves for the title must be at least as wide as the text itself; a
        // narrower one would cut the name short.
        EXPECT_GE(name->cell()->titleRectForBounds(name->bounds()).width(),
            name->cell()->styledString().boundingSize().width())
            << name->stringValue().toStdString();
        if (cell->expandBtn()->isHidden())
            continue;
        const QRect arrow(cell->expandBtn()->mapTo(p.page, QPoint(0, 0)), cell->expandBtn()->size());
        // An arrow cut off by the lower edge is a matter of scrolling, not of the scroller's
        // width, so it is not counted.
        if (arrow.bottom() > shown.bottom())
            continue;
        ++arrows;
        EXPECT_LE(arrow.right(), shown.right()) << "row " << row;
        EXPECT_GE(arrow.left(), shown.left()) << "row " << row;
    }
    // Keeps the loop from passing without having measured anything: at least five arrows must have
    // been compared with the edges.
    EXPECT_GE(arrows, 5);
    ControlStates::grab(*p.page, QStringLiteral("extensions-smallest"));
}

TEST(ExtensionPage, SwitchWritesOnAWorkerAndShowsAFailedWrite)
{
    MacTree t;
    plugIn(t, QStringLiteral("/Library/QuickLook/Markdown.qlgenerator"), 4096);
    plugIn(t, QStringLiteral("/Library/Spotlight/Notes.mdimporter"), 4096);
    // Where a switched-off Spotlight plug-in goes is a file: that switch cannot be written.
    t.file(QStringLiteral("/Library/Spotlight Disabled"), "in the way");
    Page p;
    ASSERT_TRUE(p.loaded());
    ASSERT_EQ(p.page->extensionGroups().size(), 2);
    // Both plug-ins start enabled, so this is 2. The first switch brings it to 1, and the failed
    // second one must leave it there.
    const quint64 enabledBefore = RuntimeStatus::shared().extConfig().enableCount;

    // The workers wait until the test lets them go, and say where they ran.
    QSemaphore go;
    // Atomic because jobs may raise it on other threads while the test goes on.
    std::atomic<int> onMain { 0 };
    // Installed only after the page has loaded, so the first scan is not held. From here each
    // wrapped job notes whether it runs on the main thread and then waits for a permit, which lets
    // the test look at the page between the click and the write.
    Platform::Dispatch::setGlobalWrapper([&](const std::function<void()>& job) {
        if (Platform::Dispatch::isMainThread())
            ++onMain;
        go.acquire();
        job();
    });
    // The wrapper refers to the semaphore and the counter, so it must be gone before they are.
    // This object is declared after both and is therefore destroyed first, also when an assertion
    // leaves the test early. It removes the wrapper, frees the held jobs and waits for them to
    // end, in that order.
    struct Unwrap {
        QSemaphore& go;
        ~Unwrap()
        {
            Platform::Dispatch::setGlobalWrapper(nullptr);
            go.release(16); // no worker stays held when a check fails
            Platform::Dispatch::waitForGlobal();
        }
    } unwrap { go };
    // Takes the first row of the kind selected at the moment of the call, and returns it so that
    // its switch can be watched afterwards.
    const auto click = [&](bool on) {
        const auto row = p.page->extItems().first();
        row->setChecked(on);
        Platform::NotificationCenter::defaultCenter().postNotificationName(
            ExtCollectionViewItem::SwitchView, row->item().get());
        return row;
    };

    const auto markdown = click(false);
    EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("/Library/QuickLook/Markdown.qlgenerator"))))
        << "the click returns before the settings are written";
    EXPECT_FALSE(markdown->checked());
    // One permit lets one held job through, so the write for the first click runs and a later one
    // would still wait.
    go.release();
    EXPECT_TRUE(waitFor(
        [&] { return QFileInfo::exists(t.path(QStringLiteral("/Library/QuickLook Disabled/Markdown.qlgenerator"))); }));
    // Lets this thread handle what the worker sent back, so the next check would notice a switch
    // that wrongly turned back.
    QCoreApplication::processEvents();
    EXPECT_FALSE(markdown->checked());
    EXPECT_EQ(RuntimeStatus::shared().extConfig().enableCount, enabledBefore - 1);

    // The Spotlight kind is second. It has to be selected before the click, since click reads the
    // rows on show.
    p.page->setSelectedExt(p.page->extensionGroups().at(1));
    const auto notes = click(false);
    EXPECT_FALSE(notes->checked()) << "the switch follows the click at once";
    go.release();
    EXPECT_TRUE(waitFor([&] { return notes->checked(); })) << "a failed write turns the switch back";
    EXPECT_TRUE(notes->item()->enabled());
    EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("/Library/Spotlight/Notes.mdimporter"))));
    EXPECT_EQ(RuntimeStatus::shared().extConfig().enableCount, enabledBefore - 1) << "the count is taken back too";
    EXPECT_EQ(onMain.load(), 0) << "no write runs on the GUI thread";
}

TEST(ExtensionPage, DeleteConfirmsRemovesAndMovesTheSelection)
{
    MacTree t;
    plugIn(t, QStringLiteral("/Library/QuickLook/One.qlgenerator"), 4096);
    plugIn(t, QStringLiteral("/Library/Spotlight/Two.mdimporter"), 4096);
    Page p;
    ASSERT_TRUE(p.loaded());
    ASSERT_EQ(p.page->extensionGroups().size(), 2);
    // Looks the item up anew on each call, because the list changes after every delete that goes
    // through.
    auto deleteRow = [&](int row) {
        Platform::NotificationCenter::defaultCenter().postNotificationName(
            ExtCollectionViewItem::DeletePluginItem, p.page->extItems().at(row)->item().get());
        QCoreApplication::processEvents();
    };

    p.answer = 0; // cancelled: nothing goes
    deleteRow(0);
    EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("/Library/QuickLook/One.qlgenerator"))));
    p.answer = 1;
    deleteRow(0);
    ASSERT_TRUE(waitFor([&] { return p.page->extensionGroups().size() == 1; }));
    EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("/Library/QuickLook/One.qlgenerator"))));
    EXPECT_TRUE(QFileInfo::exists(t.path(QStringLiteral("/Library/Spotlight/Two.mdimporter"))));
    EXPECT_EQ(p.page->selectedExt(), p.page->extensionGroups().first()) << "the next kind moves into the place";
    // Two plug-ins less the deleted one; the cancelled attempt before it took nothing off.
    EXPECT_EQ(RuntimeStatus::shared().extConfig().totalCount, 1u);

    deleteRow(0);
    ASSERT_TRUE(waitFor([&] { return p.page->shownPanel() == QStringLiteral("noData"); }));
    EXPECT_EQ(p.page->selectedExt(), nullptr);
    // One question for each attempt: the cancelled one, the one that removed the first plug-in and
    // the one that removed the last.
    EXPECT_EQ(p.alerts.size(), 3);
}

TEST(ExtensionPage, ALongNameEndsBeforeItsSizeAndShowsWholeUnderThePointer)
{
    ExtCollectionViewItem row;
    auto plugin = std::make_shared<PluginItem>();
    const QString name = QStringLiteral("com.northwind.MenuBarCalendarSyncHelperLoginAgent.app");
    plugin->setName(name);
    plugin->setSize(QStringLiteral("233.47 KB"));
    row.setRepresentedObject(plugin);
    Platform::AppKit::TextField* nameLabel = row.nameLabel();
    Platform::AppKit::TextField* sizeLabel = row.sizeLabel();
    EXPECT_EQ(nameLabel->toolTip(), name);
    // The cell's size is the room the text needs and the label's width is the room it has.
    EXPECT_LE(sizeLabel->cell()->cellSize().width(), sizeLabel->width()) << "the size is whole";
    const QImage shot = row.view()->grab().toImage();
    saveShot(shot, QString(), QStringLiteral("ExtensionRowLongName"));
    // No ink between the end of the name's box and the start of the size's text.
    const int from = int(nameLabel->frame().right()) + 1;
    // The size text ends at its label's right edge, so it starts one text width to the left of
    // that edge. Between from and to the row should show nothing but its ground.
    const int to = int(sizeLabel->frame().right() - sizeLabel->cell()->cellSize().width());
    ASSERT_LT(from, to);
    // One pixel near the top of the row serves as the ground colour. Any pixel in the gap that
    // differs from it counts as ink, so a name running past its box would be found.
    const QRgb paper = shot.pixel(from, 2);
    int ink = 0;
    for (int x = from; x < to; ++x)
        for (int y = int(sizeLabel->frame().top()); y < int(sizeLabel->frame().bottom()); ++y)
            ink += shot.pixel(x, y) != paper ? 1 : 0;
    EXPECT_EQ(ink, 0);

    // The name is changed on the item and not on the row, so this also shows that the row follows
    // its item. A name that fits needs no tool tip.
    plugin->setName(QStringLiteral("Short Helper"));
    EXPECT_TRUE(nameLabel->toolTip().isEmpty());
}

// A delete removes on a worker with the removing pages' controls: Pause and the Stop
// question hold it inside the item; OK stops it there, and the page then reads what
// left the disk and what stayed, never the list it showed before, until Scan Again.
TEST(ExtensionPage, ADeleteShowsProgressAndAStopPartWaySaysWhatLeftTheDisk)
{
    using HeldRemoval::By;
    for (const By by : { By::Pause, By::QuestionCancel, By::QuestionOk }) {
        MacTree t;
        const QString big = QStringLiteral("/Library/QuickLook/Big.qlgenerator");
        plugIn(t, big, 4096);
        // Two hundred files of 5000 bytes add 1,000,000 bytes to the bundle, in enough pieces for
        // a removal to be held with part of them gone.
        for (int i = 0; i < 200; ++i)
            t.sizedFile(big + QStringLiteral("/part%1").arg(i), 5000);
        plugIn(t, QStringLiteral("/Library/Spotlight/Notes.mdimporter"), 4096);
        Page p;
        ASSERT_TRUE(p.loaded());
        ASSERT_EQ(p.page->extItems().size(), 1);
        const QString item = t.path(big);
        // Tree and total are recorded before anything is removed; the later figures are
        // differences from these two.
        const auto before = TreeDiff::entries(t.root());
        const quint64 totalBefore = RuntimeStatus::shared().extConfig().totalSize;
        HeldRemoval::Rig r;
        r.item = item;
        HeldRemoval::wirePageControls(r, p.page);
        // The delete question is answered yes; the Stop question as the case says.
        bool deleting = false;
        std::function<int32_t()> stopAnswer;
        // One runner answers two questions. The flag is up only while the delete notice is being
        // posted, so a question asked then is the delete question and gets 1. Any later one gets
        // the reply handed in through r.answer, or 0 when none has been set.
        p.page->alerts().setRunner([&](QWidget*, const QString&, const QString&, const QString&, const QString&) {
            return deleting ? 1 : (stopAnswer ? stopAnswer() : 0);
        });
        r.answer = [&](std::function<int32_t()> answer) { stopAnswer = std::move(answer); };
        r.start = [&] {
            deleting = true;
            Platform::NotificationCenter::defaultCenter().postNotificationName(
                ExtCollectionViewItem::DeletePluginItem, p.page->extItems().first()->item().get());
            deleting = false;
            // Checked as soon as the post returns: the page already shows the removal while the
            // work goes on elsewhere.
            EXPECT_EQ(p.page->shownPanel(), QStringLiteral("removal"));
            EXPECT_TRUE(p.page->btnStop()->isVisibleTo(p.page)) << "the Stop ring shows while it removes";
            EXPECT_EQ(p.page->btnProcess()->title(), QStringLiteral("Pause"));
        };
        r.reviewsWhatIsLeft = [&] {
            EXPECT_EQ(p.page->step(), PageStep::Done);
            EXPECT_EQ(p.page->shownPanel(), QStringLiteral("removal"));
            EXPECT_FALSE(p.page->btnStop()->isVisibleTo(p.page));
            quint64 lost = 0;
            // Compares the tree with the snapshot. Losses inside the item are allowed and their
            // bytes are added up in lost; a removed entry anywhere else is reported.
            const QStringList diff = TreeDiff::unexpected(before, TreeDiff::entries(t.root()), { item }, lost);
            EXPECT_TRUE(diff.filter(QStringLiteral("removed: ")).isEmpty()) << "nothing outside the item went";
            EXPECT_GT(lost, 0u);
            EXPECT_EQ(p.page->removedSize(), lost) << "the figure is what the disk lost";
            EXPECT_EQ(RuntimeStatus::shared().extConfig().totalSize, totalBefore - lost)
                << "the sidebar's total follows";
            // An item removed in part still counts as kept, so the text names the freed size and
            // one kept item.
            EXPECT_EQ(p.page->tvResult()->string().toStdString(),
                QStringLiteral("Stopped: %1 removed\n1 item kept: stopped")
                    .arg(SizeText::sizeText(lost))
                    .toStdString());
            EXPECT_TRUE(p.page->extItems().isEmpty()) << "no list that no longer matches the disk";
            EXPECT_EQ(p.page->btnProcess()->title(), QStringLiteral("Scan Again"));
            ControlStates::grab(*p.page, QStringLiteral("extensions-stopped"));
            // Scan Again lists what is on the disk now: the rest of the item, at its new size.
            p.page->onProcessClick();
            ASSERT_TRUE(
                waitFor([&] { return p.page->loadCompleted() && p.page->shownPanel() == QStringLiteral("data"); }));
            EXPECT_EQ(p.page->step(), PageStep::None);
            // Waited for apart from the panel, because rows appear only once a kind is selected.
            ASSERT_TRUE(waitFor([&] { return !p.page->extItems().isEmpty(); }));
            EXPECT_EQ(p.page->extItems().first()->name(), QStringLiteral("Big.qlgenerator"));
        };
        HeldRemoval::run(r, by);
        // Pause and a cancelled Stop question only hold the removal, which then runs to its end.
        // Of the two kinds one is left, so the list shows a single group.
        if (by != By::QuestionOk) {
            ASSERT_TRUE(waitFor([&] { return p.page->step() == PageStep::None; }));
            EXPECT_EQ(p.page->shownPanel(), QStringLiteral("data")) << "a removal run to its end shows the list";
            EXPECT_EQ(p.page->extensionGroups().size(), 1);
        }
    }
}
