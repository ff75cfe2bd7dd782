#include "RovoRodozoz/PageKit/PageStep.h"
#include "ToolBoxFixture.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/MacFileAccesss/AppClearOperation.h"
#include "Dunmere/MacFileAccesss/iTunesOperation.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/app/AppClearEntity.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "TileTitles.h"
#include "support/DiskUsage.h"
#include "support/HeldRemoval.h"
#include "support/LockedForTheUser.h"
#include "support/MacTree.h"
#include "support/PixelBox.h"
#include "support/WaitFor.h"
#include "support/WalkStopAt.h"
#include "support/WithoutFileOverride.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <semaphore>

#include <sys/stat.h>

using namespace RovoRodozoz;

using namespace RovoRodozoz::ToolBoxTest;

// The road a user takes with the Xcode tile: scan, untick the snapshots,
// clean, read the result; the disk loses exactly the ticked files.
TEST(ToolBoxPage, XcodeResetScanUntickCleanRemovesOnlyTheTicked)
{
    ToolPage t;
    t.installXcode();
    const QString cache = t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 6000);
    const QString snapshot = t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/Snapshots/snap-1/data"), 4000);
    t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc/Build/obj.o"), 3000);
    const QString unrelated = t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.other.App/Cache.db"), 500);
    t.open();
    EXPECT_EQ(t.page->contentShown(), t.page->mainPanel());
    t.shot("0-tiles");

    t.page->onBlockClick(QVariant(qint64(1)));
    EXPECT_EQ(t.page->chooseType(), 1);
    EXPECT_EQ(t.page->contentShown(), t.page->dragPanel());
    EXPECT_EQ(t.page->step(), PageStep::None);
    t.shot("1-start");

    t.page->onStartClick();
    EXPECT_EQ(t.page->step(), PageStep::Scanning);
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    const quint64 found = t.page->scannedSize();
    EXPECT_GE(found, 13000u);
    EXPECT_EQ(t.page->selectedSize(), found);
    EXPECT_EQ(t.page->processShown(), t.page->selectedPanel());
    t.shot("3-scanned");

    ASSERT_EQ(t.page->bindData().size(), 1);
    const auto record = t.page->bindData().first();
    ASSERT_EQ(record->items(ItemType::Snapshots).size(), 1);
    // As a click on the snapshots' box does.
    const std::shared_ptr<Base> row = record->items(ItemType::Snapshots).at(0)->parent();
    RefreshList changed;
    row->setCheckState(CheckState::Off, true, &changed);
    row->notifyCheckStateChanged(CheckState::Off, &changed);
    t.page->dataChanged();
    const quint64 kept = entries(t.tree.root()).value(snapshot);
    EXPECT_LT(t.page->selectedSize(), found - kept + 1);
    EXPECT_GT(t.page->selectedSize(), 0u);

    const auto before = entries(t.tree.root());
    t.page->onProcessClick();
    EXPECT_EQ(t.page->step(), PageStep::Removing);
    t.shot("4-cleaning");
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.page->waitForWorker();
    t.shot("5-result");
    quint64 lost = 0;
    const QStringList chosen { QFileInfo(cache).path(),
        t.tree.path(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc")) };
    EXPECT_EQ(unexpected(before, entries(t.tree.root()), chosen, lost), QStringList());
    EXPECT_TRUE(QFileInfo::exists(snapshot));
    EXPECT_TRUE(QFileInfo::exists(unrelated));
    EXPECT_EQ(t.page->cleanedSize(), lost) << "the result shows what the disk lost";
    EXPECT_EQ(t.page->cleanedSize(), t.page->selectedSize());
    EXPECT_EQ(t.page->processShown(), t.page->resultPanel());
    EXPECT_TRUE(t.alerts.isEmpty()) << t.alerts.join(QLatin1Char(',')).toStdString();

    // Done: back to the Tool Box's tiles, not to the tool's start panel.
    t.page->onProcessClick();
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    EXPECT_EQ(t.page->contentShown(), t.page->mainPanel());
}

// The media tile needs no installed application; its removals are counted
// (the result shows what the disk lost) and an unticked entry stays.
TEST(ToolBoxPage, MediaDataScanUntickCleanCountsWhatLeft)
{
    ToolPage t;
    ScannerHome home(t.tree.home());
    const QString cache = t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.iTunes/fsCachedData/ABC"), 2000);
    const QString download
        = t.tree.sizedFile(QStringLiteral("~/Music/iTunes/iTunes Media/Downloads/song.download"), 2000);
    const QString update
        = t.tree.sizedFile(QStringLiteral("~/Library/iTunes/iPhone Software Updates/iPhone.ipsw"), 6000);
    t.open();
    t.page->onBlockClick(QVariant(qint64(0)));
    EXPECT_TRUE(t.alerts.isEmpty());
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    ASSERT_EQ(t.page->mediaData().size(), 1);
    EXPECT_GT(t.page->scannedSize(), 0u);
    t.shot("media-3-scanned");

    const auto record = t.page->mediaData().first();
    ASSERT_EQ(record->files(16).size(), 1);
    const std::shared_ptr<Base> row = record->files(16).at(0)->parent();
    RefreshList changed;
    row->setCheckState(CheckState::Off, true, &changed);
    row->notifyCheckStateChanged(CheckState::Off, &changed);
    t.page->dataChanged();
    EXPECT_LT(t.page->selectedSize(), t.page->scannedSize());

    const auto before = entries(t.tree.root());
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.page->waitForWorker();
    t.shot("media-5-result");
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_FALSE(QFileInfo::exists(download));
    EXPECT_TRUE(QFileInfo::exists(update)) << "an unticked entry stays";
    quint64 lost = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!QFileInfo::exists(it.key()))
            lost += it.value();
    EXPECT_GT(t.page->cleanedSize(), 0u);
    EXPECT_LE(t.page->cleanedSize(), lost);
    EXPECT_GE(t.page->cleanedCount(), 2u);
}

// A confirmed Stop returns only once the worker has, forgets the run, and a
// new scan then runs to its end; wherever the worker was, the outcome is the same.
TEST(ToolBoxPage, ConfirmedStopWaitsForTheWorkerAndANewScanRuns)
{
    ToolPage t;
    t.installXcode();
    t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 100);
    t.open();
    t.page->onBlockClick(QVariant(qint64(1)));
    t.page->onStartClick();
    // Stopped at once: a scan this small can end within a few event turns under
    // load, and a finished scan offers no Stop.
    t.page->onStopClick();
    EXPECT_EQ(t.alerts, QStringList { QStringLiteral("Stop Scanning") });
    EXPECT_FALSE(t.page->isWorking());
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    EXPECT_TRUE(t.page->bindData().isEmpty());
    EXPECT_EQ(t.page->scannedSize(), 0u);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(t.page->step(), PageStep::Ready) << "a report of the stopped run moves nothing";

    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    EXPECT_GT(t.page->selectedSize(), 0u);
}

// A Stop question about a scan that ends while it is up goes away by itself, and the
// finished result shows: the user's late OK throws nothing away.
TEST(ToolBoxPage, StopQuestionGoesAwayWhenTheScanEndsFirst)
{
    ToolPage t;
    t.installXcode();
    t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 100);
    t.clearOp = std::make_shared<AppClearOperation>();
    t.open();
    t.page->alerts().setRunner([&](QWidget*, const QString& title, const QString&, const QString&, const QString&) {
        t.alerts.append(title);
        // The worker is past its last pause point: it ends while the question is up.
        t.clearOp->resume();
        EXPECT_TRUE(waitFor([&] { return t.page->alerts().isMoot(); }));
        return 1;
    });
    t.page->onBlockClick(QVariant(qint64(1)));
    t.page->onStartClick();
    // Held at its first pause point until the question is up.
    t.clearOp->pause();
    ASSERT_TRUE(waitFor([&] { return t.page->isWorking(); }));
    t.page->onStopClick();
    EXPECT_EQ(t.alerts, QStringList { QStringLiteral("Stop Scanning") });
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    EXPECT_GT(t.page->selectedSize(), 0u);
}

// An Xcode reset held inside one large folder: the page shows what has left the disk
// and the item at hand, with a stop button; a confirmed Stop ends the removal inside the
// folder, and the result gives exactly what the disk lost.
TEST(ToolBoxPage, CleanShowsWhatLeavesTheDiskAndStopsInsideAFolder)
{
    ToolPage t;
    t.installXcode();
    for (int i = 0; i < 40; ++i)
        t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc/Build/obj%1.o").arg(i), 5000);
    // Cleaned after the derived data: the Stop comes first.
    const QString snapshot = t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/Snapshots/snap-1/data"), 4000);
    const QString folder = t.tree.path(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc"));
    t.open();
    t.page->onBlockClick(QVariant(qint64(1)));
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    const auto before = entries(t.tree.root());

    std::counting_semaphore<> go(0);
    std::atomic<bool> holding { false };
    WalkStopAt at([&] {
        holding = true;
        go.acquire();
        holding = false;
    });
    struct Release {
        std::counting_semaphore<>& go;
        ~Release() { go.release(1000); }
    } release { go };
    // Well inside the folder: some of its files have gone, most are left.
    at.reset(20);
    // The tool's icon as the run found it (this tree's Xcode has none): the check mark would differ.
    const QImage icon = t.page->appIcon()->image();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return holding.load(); }));
    ASSERT_TRUE(waitFor([&] { return t.page->tvProgress()->string() == QStringLiteral("Removing Proj-abc"); }));
    ASSERT_TRUE(waitFor([&] { return t.page->tvTitle()->string() != QStringLiteral("Removed 0 B"); }));
    EXPECT_EQ(t.page->step(), PageStep::Removing);
    EXPECT_GT(t.page->progressBar()->progress(), 0.0) << "the bar follows the bytes";
    EXPECT_FALSE(t.page->btnStop()->isHidden());
    t.shot("4-cleaning-inside-a-folder");

    t.answer = 1;
    t.page->onStopClick();
    EXPECT_EQ(t.alerts, QStringList { QStringLiteral("Stop Removing") });
    EXPECT_TRUE(t.page->isStopping());
    EXPECT_EQ(t.page->step(), PageStep::Removing) << "the page does not wait for the worker";
    EXPECT_EQ(t.page->btnProcess()->title(), QStringLiteral("Stopping\u2026"));
    go.release();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    EXPECT_FALSE(t.page->isWorking());
    t.shot("5-stopped");
    quint64 lost = 0;
    const QStringList diff = unexpected(before, entries(t.tree.root()), { folder }, lost);
    EXPECT_TRUE(diff.filter(QStringLiteral("removed: ")).isEmpty()) << "nothing outside the chosen folder went";
    EXPECT_FALSE(diff.filter(QStringLiteral("kept: ")).isEmpty()) << "the Stop cut the folder short";
    EXPECT_TRUE(QFileInfo::exists(folder));
    EXPECT_GT(lost, 0u);
    EXPECT_EQ(t.page->cleanedSize(), lost) << "the result shows what the disk lost";
    EXPECT_EQ(t.page->processShown(), t.page->resultPanel());
    // The title says the clean was stopped, once; under it what it cut short and what it never
    // came to; the application's icon stays, never the check mark.
    EXPECT_TRUE(QFileInfo::exists(snapshot));
    EXPECT_EQ(t.page->tvTitle()->string(), QStringLiteral("Stopped: %1 removed").arg(SizeText::sizeText(lost)));
    EXPECT_EQ(t.page->tvResult()->string(), QStringLiteral("1 item kept: stopped\n1 item not cleaned: stopped"));
    EXPECT_EQ(t.page->appIcon()->image(), icon);

    // As the uninstall pages do: Scan Again, and Remove for what is left, which takes the rest of
    // the folder and what the Stop came before; its figure is what that removal took off the disk.
    EXPECT_TRUE(t.page->btnRescan()->isVisibleTo(t.page));
    ASSERT_EQ(t.page->btnProcess()->title(), QStringLiteral("Remove"));
    const auto left = entries(t.tree.root());
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done && !t.page->isWorking(); }));
    QCoreApplication::processEvents();
    t.shot("6-rest-removed");
    quint64 rest = 0;
    const QStringList restDiff = unexpected(left, entries(t.tree.root()), { folder, QFileInfo(snapshot).path() }, rest);
    EXPECT_TRUE(restDiff.isEmpty()) << restDiff.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(snapshot));
    EXPECT_GT(rest, 0u);
    EXPECT_EQ(t.page->cleanedSize(), rest);
    EXPECT_EQ(t.page->tvTitle()->string(), QStringLiteral("%1 removed").arg(SizeText::sizeText(rest)));
    EXPECT_FALSE(t.page->btnRescan()->isVisibleTo(t.page));
    EXPECT_EQ(t.page->btnProcess()->title(), QStringLiteral("Done"));

    // Scan Again on a stopped result scans the tool anew.
    for (int i = 0; i < 40; ++i)
        t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc/Build/obj%1.o").arg(i), 5000);
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    at.reset(20);
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return holding.load(); }));
    t.page->onStopClick();
    go.release();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done && !t.page->isWorking(); }));
    ASSERT_TRUE(t.page->btnRescan()->isVisibleTo(t.page));
    t.page->onRescanClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    EXPECT_EQ(t.page->selectedSize(), duBytes(folder)) << "what the Stop left, found anew";
}

// A clean started with a click on the big button and stopped: the pointer leaves the button,
// and the window, while the button is disabled for the clean. Done is then drawn in its
// normal look, not the hovered one.
TEST(ToolBoxPage, DoneAfterAStoppedCleanIsNotHoveredWithThePointerOutside)
{
    ToolPage t;
    t.installXcode();
    for (int i = 0; i < 40; ++i)
        t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc/Build/obj%1.o").arg(i), 5000);
    t.open();
    t.page->onBlockClick(QVariant(qint64(1)));
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));

    std::counting_semaphore<> go(0);
    std::atomic<bool> holding { false };
    WalkStopAt at([&] {
        holding = true;
        go.acquire();
        holding = false;
    });
    struct Release {
        std::counting_semaphore<>& go;
        ~Release() { go.release(1000); }
    } release { go };
    at.reset(20);

    GradientButton* button = t.page->btnProcess();
    const QPointF centre(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(centre);
    auto enter = [&] {
        QEnterEvent event(centre, centre, global);
        QCoreApplication::sendEvent(button, &event);
    };
    auto leave = [&] {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(button, &event);
    };
    auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, centre, global, Qt::LeftButton, buttons, {});
        QCoreApplication::sendEvent(button, &event);
    };
    // The clean starts from a click on the button, with the pointer on it.
    enter();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {});
    ASSERT_TRUE(waitFor([&] { return holding.load(); }));
    ASSERT_EQ(t.page->step(), PageStep::Removing);
    // The pointer goes to Stop and out of the window.
    leave();
    t.page->onStopClick();
    go.release();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    ASSERT_TRUE(button->isEnabled());
    auto drawn = [&] {
        QCoreApplication::processEvents();
        return button->grab().toImage();
    };
    const QImage shown = drawn();
    t.shot("6-stopped-pointer-outside");
    // The two looks, drawn with the pointer really over the button and then away.
    enter();
    const QImage hovered = drawn();
    leave();
    const QImage normal = drawn();
    ASSERT_NE(hovered, normal);
    const QPoint edge(int(button->width() * 0.1), button->height() / 2);
    EXPECT_EQ(shown.pixelColor(edge).name().toStdString(), normal.pixelColor(edge).name().toStdString());
    EXPECT_NE(shown.pixelColor(edge).name().toStdString(), hovered.pixelColor(edge).name().toStdString());
}

// A tool's subtitle leaves no word alone on a line, on pages as wide as the smaller and the
// larger window give (650 and 750) and round them, laid out when the tool is chosen and
// again when the page is resized. The lines are read from what the view draws.
TEST(ToolBoxPage, ToolSubtitlesLeaveNoWordAloneOnALine)
{
    ToolPage t;
    t.installXcode();
    MacTree::App sketch;
    sketch.name = QStringLiteral("Sketch");
    sketch.bundleId = QStringLiteral("com.bohemiancoding.sketch3");
    t.tree.app(sketch);
    t.open();
    for (const qint64 tool : { 0, 1, 2, 3 }) {
        t.window->resize(650, 580);
        t.page->resize(650, 580);
        t.page->onBlockClick(QVariant(tool));
        ASSERT_EQ(t.page->contentShown(), t.page->dragPanel()) << tool;
        for (const int width : { 650, 600, 700, 750, 800 }) {
            SCOPED_TRACE(testing::Message() << "tool " << tool << " at " << width);
            t.window->resize(width, 580);
            t.page->resize(width, 580);
            QCoreApplication::processEvents();
            Platform::AppKit::TextView* describe = t.page->dragDescribe();
            EXPECT_TRUE(t.page->rect().contains(describe->geometry()));
            const QImage image = describe->grab().toImage();
            const QColor background = image.pixelColor(0, 0);
            // The drawn lines: bands of rows with ink, each read back through the view.
            QStringList lines;
            int top = -1;
            for (int y = 0; y <= image.height(); ++y) {
                bool ink = false;
                for (int x = 0; y < image.height() && x < image.width() && !ink; ++x)
                    ink = image.pixelColor(x, y) != background;
                if (ink && top < 0)
                    top = y;
                if (ink || top < 0)
                    continue;
                const double middle = (top + y) / 2.0;
                top = -1;
                qsizetype from = -1, to = -1;
                for (double x = 0; x < describe->width(); x += 1) {
                    const qsizetype i = describe->indexAt(QPointF(x, middle));
                    if (i < 0)
                        continue;
                    from = from < 0 ? i : std::min(from, i);
                    to = std::max(to, i);
                }
                if (from >= 0)
                    lines.append(describe->string().mid(from, to - from + 1).trimmed());
            }
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.join(QLatin1Char(' ')).simplified(), describe->string().simplified());
            for (const QString& line : lines)
                EXPECT_GT(line.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 1)
                    << qPrintable(lines.join(QStringLiteral(" | ")));
        }
        t.shot("subtitle");
        t.page->onHomeClick();
    }
}

// The stop button keeps its place while the figure beside it grows, on a scan and on
// a clean, so a click aimed at it lands; the figure stays clear of it.
TEST(ToolBoxPage, StopButtonKeepsItsPlaceWhileTheFigureGrows)
{
    ToolPage t;
    t.installXcode();
    t.open();
    t.window->resize(1000, 660);
    t.page->resize(1000, 660);
    t.page->onBlockClick(QVariant(qint64(1)));
    for (const PageStep step : { PageStep::Scanning, PageStep::Removing }) {
        t.page->setStep(step);
        const QRect first = t.page->btnStop()->geometry();
        EXPECT_FALSE(t.page->btnStop()->isHidden()) << int(step);
        for (const quint64 size : { 0ull, 3310000000ull, 331000000ull, 999990000000ull, 12ull }) {
            t.page->layoutTitleViewBySize(size);
            const QRect stop = t.page->btnStop()->geometry();
            EXPECT_EQ(stop, first) << int(step) << " " << size;
            EXPECT_LE(t.page->tvTitle()->geometry().right(), stop.left()) << int(step) << " " << size;
        }
    }
}

// What the page refuses or asks before it goes on.
TEST(ToolBoxPage, RefusalsAndConfirmations)
{
    ToolPage t;
    MacTree::App oldSketch;
    oldSketch.name = QStringLiteral("Sketch");
    oldSketch.bundleId = QStringLiteral("com.bohemiancoding.sketch2");
    t.tree.app(oldSketch);
    t.installXcode();
    t.tree.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 100);
    t.open();

    // Only the current Sketch counts as installed; the page stays on the tiles.
    t.page->onBlockClick(QVariant(qint64(2)));
    EXPECT_EQ(t.alerts, QStringList { QStringLiteral("Not Installed") });
    EXPECT_EQ(t.page->contentShown(), t.page->mainPanel());
    t.alerts.clear();

    // Home on the start panel: the tiles without a question.
    t.page->onBlockClick(QVariant(qint64(1)));
    t.page->onHomeClick();
    EXPECT_TRUE(t.alerts.isEmpty());
    EXPECT_EQ(t.page->contentShown(), t.page->mainPanel());

    // Stop outside a scan does nothing; nothing ticked refuses the clean.
    t.page->onBlockClick(QVariant(qint64(1)));
    t.page->onStopClick();
    EXPECT_TRUE(t.alerts.isEmpty());
    t.page->onStartClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->bindData().first()->setCheckState(CheckState::Off, true, nullptr);
    t.page->dataChanged();
    EXPECT_EQ(t.page->selectedCount(), 0u);
    // The question as the page shows it: every word of it whole, none alone on its last line.
    t.showDialogs = true;
    t.page->onProcessClick();
    t.showDialogs = false;
    EXPECT_TRUE(t.dialogFaults.isEmpty()) << qPrintable(t.dialogFaults.join(QLatin1Char('\n')));
    EXPECT_EQ(t.alerts, QStringList { QStringLiteral("Nothing Selected") });
    EXPECT_EQ(t.page->step(), PageStep::Scanned);

    // Home after a scan asks; cancel keeps everything, OK forgets the run.
    t.answer = 0;
    t.page->onHomeClick();
    EXPECT_EQ(t.page->step(), PageStep::Scanned);
    EXPECT_FALSE(t.page->bindData().isEmpty());
    t.answer = 1;
    t.page->onHomeClick();
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    EXPECT_TRUE(t.page->bindData().isEmpty());
    EXPECT_EQ(t.page->scannedSize(), 0u);
    EXPECT_EQ(t.page->contentShown(), t.page->mainPanel());
}

// On the narrowest and shortest page the window allows (and the default one)
// the four tiles lie whole inside the page, and a tool's drop circle is whole,
// clear of the description above it and the button below it.
TEST(ToolBoxPage, TilesAndDropCircleFitTheSmallestPage)
{
    ToolPage t;
    t.open();
    for (const QSize size : { QSize(650, 580), QSize(750, 660) }) {
        t.window->resize(size);
        t.page->resize(size);
        t.shot("tiles");
        QRect previous;
        for (int i = 0; i < 4; ++i) {
            const QRect tile = t.page->block(i)->geometry();
            EXPECT_TRUE(t.page->rect().contains(tile)) << i << " at " << size.width();
            EXPECT_FALSE(tile.intersects(previous)) << i << " at " << size.width();
            previous = tile;
        }
    }
    for (const QSize size : { QSize(650, 580), QSize(750, 660) }) {
        t.page->onBlockClick(QVariant(qint64(3)));
        t.window->resize(size);
        t.page->resize(size);
        t.shot("drop");
        ASSERT_EQ(t.page->contentShown(), t.page->dragPanel());
        const QImage page = t.page->grab().toImage();
        const int buttonTop = t.page->btnStart()->mapTo(t.page, QPoint(0, 0)).y();
        const QRect ring = pixelBox(page, buttonTop, isDropBlue);
        ASSERT_FALSE(ring.isEmpty()) << size.height();
        EXPECT_NEAR(ring.height(), ring.width(), 4) << "a whole circle at height " << size.height();
        Platform::AppKit::TextView* describe = t.page->dragDescribe();
        const QRect text
            = pixelBox(describe->grab().toImage(), describe->height(), [](const QColor& c, const QColor& background) {
                  return c != background;
              }).translated(describe->mapTo(t.page, QPoint(0, 0)));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_LT(text.bottom(), ring.top()) << size.height();
        EXPECT_LT(ring.bottom(), buttonTop) << size.height();
        t.page->onHomeClick();
    }
}

// The tool tiles' titles are drawn alike, whole, on the pages of the window's two sizes
// (1000x660 and 900x580 less the sidebar): a longer title wraps rather than shrinks.
TEST(ToolBoxPage, TileTitlesMatchTheirNeighbours)
{
    ToolPage t;
    t.open();
    for (const QSize size : { QSize(750, 660), QSize(650, 580), QSize(700, 620) }) {
        // Laid out while the tiles are hidden, as when the page first comes in.
        t.page->mainPanel()->hide();
        t.window->resize(size);
        t.page->resize(size);
        t.page->mainPanel()->show();
        QCoreApplication::processEvents();
        t.shot("tile-titles");
        QList<BlockClickView*> row;
        for (int i = 0; t.page->block(i); ++i)
            row.append(t.page->block(i));
        ASSERT_EQ(row.size(), 4);
        expectTileTitlesAlike(row, "tool box at " + std::to_string(size.width()));
    }
}

namespace {

// The colour most of a tile's figure is drawn in: the commonest solid colour on the white disc
// at the top of the tile, white aside.
QRgb figureColour(const QImage& tile)
{
    QHash<QRgb, int> seen;
    const QImage at = tile.convertToFormat(QImage::Format_ARGB32);
    for (int y = 30; y < 70; ++y)
        for (int x = 55; x < 95; ++x) {
            const QRgb c = at.pixel(x, y);
            if (qAlpha(c) == 255 && std::min({ qRed(c), qGreen(c), qBlue(c) }) < 235)
                ++seen[c & 0xFFFFFF];
        }
    QRgb best = 0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > seen.value(best))
            best = it.key();
    return best;
}

bool shows(const QImage& picture, QRgb colour)
{
    const QImage at = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < at.height(); ++y)
        for (int x = 0; x < at.width(); ++x)
            if (qAlpha(at.pixel(x, y)) == 255 && (at.pixel(x, y) & 0xFFFFFF) == colour)
                return true;
    return false;
}

} // namespace

// Each reset's start page shows the figure of the tile that led there (Reset Xcode its
// hammer), not another tool's.
TEST(ToolBoxPage, EachResetsStartPageShowsItsTilesFigure)
{
    ToolPage t;
    t.installXcode();
    MacTree::App sketch;
    sketch.name = QStringLiteral("Sketch");
    sketch.bundleId = QStringLiteral("com.bohemiancoding.sketch3");
    t.tree.app(sketch);
    t.open();
    QList<QRgb> figures;
    for (int i = 0; i < 3; ++i)
        figures.append(figureColour(t.page->block(i)->normalImage()));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        t.page->onBlockClick(QVariant(qint64(i)));
        ASSERT_EQ(t.page->contentShown(), t.page->dragPanel());
        const QImage picture = t.page->dragSelectView()->dragIcon();
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(shows(picture, figures[other]), other == i) << "the figure of tile " << other;
        t.page->onHomeClick();
    }
    EXPECT_TRUE(t.alerts.isEmpty()) << t.alerts.join(QLatin1Char(',')).toStdString();
}

// Pause and the Stop question hold a clean where it stands, inside a folder too: nothing
// more leaves the disk until Resume or Cancel; OK stops it there and the result gives
// what the disk lost. While cleaning, the big button offers Pause as on every page that removes.
TEST(ToolBoxPage, PauseAndTheStopQuestionHoldACleanInsideAFolder)
{
    using HeldRemoval::By;
    for (const By by : { By::Pause, By::QuestionCancel, By::QuestionOk }) {
        ToolPage t;
        t.installXcode();
        for (int i = 0; i < 200; ++i)
            t.tree.sizedFile(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc/obj%1.o").arg(i), 5000);
        const QString folder = t.tree.path(QStringLiteral("~/Library/Developer/Xcode/DerivedData/Proj-abc"));
        t.open();
        t.page->onBlockClick(QVariant(qint64(1)));
        t.page->onStartClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
        const auto before = entries(t.tree.root());
        HeldRemoval::Rig r;
        r.item = folder;
        r.start = [&] {
            t.page->onProcessClick();
            EXPECT_TRUE(t.page->btnProcess()->isEnabled()) << "Pause is offered while cleaning";
            EXPECT_EQ(t.page->btnProcess()->title(), QStringLiteral("Pause"));
        };
        HeldRemoval::wirePageControls(r, &*t.page);
        r.reviewsWhatIsLeft = [&] {
            EXPECT_EQ(t.page->step(), PageStep::Done);
            quint64 lost = 0;
            const QStringList diff = unexpected(before, entries(t.tree.root()), { folder }, lost);
            EXPECT_TRUE(diff.filter(QStringLiteral("removed: ")).isEmpty()) << "nothing outside the folder went";
            EXPECT_EQ(t.page->cleanedSize(), lost) << "the result shows what the disk lost";
        };
        HeldRemoval::run(r, by);
    }
}

// A size tool's scan that finds nothing says so, as the junk scan does, and the
// tool starts over: no empty ticked group, and no removal to ask for.
TEST(ToolBoxPage, EmptyScanSaysNothingWasFound)
{
    const struct {
        qint64 tile;
        const char* name;
    } tools[] = { { 0, "media data" }, { 1, "Xcode" }, { 2, "Sketch" } };
    for (const auto& tool : tools) {
        ToolPage t;
        ScannerHome home(t.tree.home());
        t.installXcode();
        MacTree::App sketch;
        sketch.name = QStringLiteral("Sketch");
        sketch.bundleId = QStringLiteral("com.bohemiancoding.sketch3");
        t.tree.app(sketch);
        t.open();
        t.page->onBlockClick(QVariant(tool.tile));
        t.page->onStartClick();
        ASSERT_TRUE(waitFor([&] { return !t.alerts.isEmpty() || t.page->step() == PageStep::Scanned; })) << tool.name;
        EXPECT_EQ(t.alerts, QStringList { QStringLiteral("Nothing Found") }) << tool.name;
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        EXPECT_NE(t.page->step(), PageStep::Scanned) << tool.name;
        EXPECT_EQ(t.page->contentShown(), t.page->dragPanel()) << tool.name;
        EXPECT_TRUE(t.page->bindData().isEmpty()) << tool.name;
        EXPECT_TRUE(t.page->mediaData().isEmpty()) << tool.name;
        EXPECT_FALSE(t.page->isWorking()) << tool.name;
        // The tool runs again from its start panel.
        t.alerts.clear();
        t.tree.sizedFile(tool.tile == 0 ? QStringLiteral("~/Library/Caches/com.apple.iTunes/fsCachedData/ABC")
                : tool.tile == 1        ? QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db")
                                        : QStringLiteral("~/Library/Caches/com.bohemiancoding.sketch3/Cache.db"),
            3000);
        t.page->onStartClick();
        ASSERT_TRUE(waitFor([&] { return !t.alerts.isEmpty() || t.page->step() == PageStep::Scanned; })) << tool.name;
        EXPECT_TRUE(t.alerts.isEmpty()) << tool.name;
        EXPECT_GT(t.page->selectedSize(), 0u) << tool.name;
    }
}

// A tool's clean by a user without an administrator's rights, with a folder only the system
// may change inside one of the items: the rest goes, and the result says what stayed and why,
// its figure what left the disk. The Xcode reset and the media data alike.
TEST(ToolBoxPage, ACleanThatKeepsAnItemSaysWhatStayedAndWhy)
{
    struct Case {
        const char* name;
        qint64 tile;
        const char* lockedFile; // in a folder only the system may change, inside an item
        const char* goes; // another item, which goes
    };
    const Case cases[] = {
        { "Xcode reset", 1, "~/Library/Developer/Xcode/DerivedData/Proj-abc/locked/big",
            "~/Library/Developer/Xcode/Snapshots/snap-1/data" },
        { "media data", 0, "~/Music/iTunes/iTunes Media/Downloads/song.download/locked/big",
            "~/Library/Caches/com.apple.iTunes/fsCachedData/ABC" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolPage t;
        ScannerHome home(t.tree.home());
        if (c.tile == 1)
            t.installXcode();
        const QString big = t.tree.sizedFile(QLatin1String(c.lockedFile), 9000);
        // Beside the locked folder in its item: these go.
        const QString item = QString::fromLatin1(c.lockedFile).section(u'/', 0, -3);
        for (int i = 0; i < 4; ++i)
            t.tree.sizedFile(item + QStringLiteral("/obj%1.o").arg(i), 5000);
        const QString goes = t.tree.sizedFile(QLatin1String(c.goes), 4000);
        const QString locked = QFileInfo(big).path();
        const LockedForTheUser lockedForTheUser(locked);
        ASSERT_TRUE(lockedForTheUser.locked());
        t.open();
        t.page->onBlockClick(QVariant(c.tile));
        t.page->onStartClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
        const quint64 before = TreeDiff::duBytes(t.tree.root());
        t.page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
        t.page->waitForWorker();
        const quint64 freed = before - TreeDiff::duBytes(t.tree.root());
        EXPECT_TRUE(QFileInfo::exists(big));
        EXPECT_FALSE(QFileInfo::exists(t.tree.path(item + QStringLiteral("/obj0.o"))));
        EXPECT_FALSE(QFileInfo::exists(goes));
        EXPECT_EQ(t.page->cleanedSize(), freed);
        EXPECT_EQ(t.page->tvResult()->string(),
            SizeText::sizeText(freed) + QStringLiteral(" removed. Share\n1 item kept: no rights"));
        t.shot(c.tile ? "5-kept-xcode" : "5-kept-media");
    }
}
