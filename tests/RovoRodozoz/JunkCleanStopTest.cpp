#include "JunkCleanPageFixture.h"
#include "RovoRodozoz/Lists/GroupCellView.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/ImageView.h"
#include "support/HeldRemoval.h"
#include "support/ScannerHome.h"

// Pause, Stop and progress of the junk page's scan and clean.

// Pause and resume by the Process button; Stop asks first: Cancel resumes the
// worker, OK stops it, and the page only moves on once the worker returned, so
// the next scan starts on a quiet coordinator.
TEST(JunkCleanPage, PauseResumeAndStopWaitForTheWorker)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    t.manager->addCategory(system, QStringLiteral("Caches"), { 100 });
    t.open();
    t.manager->hold = true;
    t.page->onProcessClick();
    // A worker that returned without holding never will.
    ASSERT_TRUE(waitForUnless(
        [&] { return t.manager->held.load(); }, [&] { return t.manager->scans.load() == 1 && !t.page->isWorking(); }));

    t.page->onProcessClick();
    EXPECT_TRUE(t.manager->isPause());
    EXPECT_FALSE(t.page->btnStop()->isEnabled());
    t.page->onStopClick();
    EXPECT_TRUE(t.alerts.isEmpty()) << "Stop does nothing while paused";
    t.page->onProcessClick();
    EXPECT_FALSE(t.manager->isPause());
    EXPECT_TRUE(t.page->btnStop()->isEnabled());

    t.answer = 0;
    t.page->onStopClick();
    ASSERT_EQ(t.alerts.size(), 1);
    EXPECT_FALSE(t.manager->isPause()) << "Cancel resumes";
    EXPECT_FALSE(t.manager->isStop());
    EXPECT_EQ(t.page->step(), PageStep::Scanning);

    t.answer = 1;
    t.page->onStopClick();
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    EXPECT_FALSE(t.page->isWorking()) << "the stop returns once the worker has";
    EXPECT_EQ(t.manager->startOvers.load(), 1);

    t.manager->hold = false;
    t.page->onProcessClick();
    // The second worker returned without completing: the page cannot reach its result.
    ASSERT_TRUE(waitForUnless([&] { return t.page->step() == PageStep::Scanned; },
        [&] { return t.manager->scans.load() == 2 && !t.page->isWorking() && t.manager->completes.load() == 0; }));
    EXPECT_EQ(t.manager->scans.load(), 2);
    EXPECT_EQ(t.page->scannedSize(), 100u);
}

// A Stop question goes away by itself when the scan, or the clean, ends while it is
// up, and the result shows: the user's late OK throws nothing away.
TEST(JunkCleanPage, StopQuestionGoesAwayWhenTheWorkEndsFirst)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    const auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 100, 200 });
    t.open();
    t.page->alerts().setRunner([&](QWidget*, const QString& title, const QString&, const QString&, const QString&) {
        t.alerts.append(title);
        // The worker is past its last pause point: it ends while the question is up.
        t.manager->hold = false;
        t.manager->resume();
        EXPECT_TRUE(waitFor([&] { return t.page->alerts().isMoot(); }));
        return 1;
    });
    t.manager->hold = true;
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));
    t.page->onStopClick();
    EXPECT_EQ(t.alerts.size(), 1);
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    EXPECT_EQ(t.page->scannedSize(), 300u);
    EXPECT_EQ(t.manager->startOvers.load(), 0);

    t.manager->hold = true;
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));
    t.page->onStopClick();
    EXPECT_EQ(t.alerts.size(), 2);
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    EXPECT_EQ(t.page->cleanedSize(), 300u);
    EXPECT_FALSE(t.exists(caches, 0));
    EXPECT_FALSE(t.exists(caches, 1));
    EXPECT_FALSE(t.page->cleanStopped()) << "the clean ended before the Stop";
}

// The stop button keeps its place while the figure beside it grows, from the first
// line of the step on, so a click aimed at it lands; the figure stays clear of it.
TEST(JunkCleanPage, StopButtonKeepsItsPlaceWhileTheFigureGrows)
{
    Page t;
    t.open(QSize(1240, 720));
    t.page->setStep(PageStep::Scanning);
    auto settled = [&] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return QRectF(t.page->btnStop()->mapTo(t.page, QPoint()), QSizeF(t.page->btnStop()->size()));
    };
    const QRectF first = settled();
    EXPECT_TRUE(t.page->btnStop()->isVisible());
    for (const quint64 size : { 3310000000ull, 331000000ull, 999990000000ull, 12ull }) {
        t.page->layoutTitleViewBySize(size);
        const QRectF stop = settled();
        EXPECT_EQ(stop, first) << size;
        const QRect title(t.page->tvTitle()->mapTo(t.page, QPoint()), t.page->tvTitle()->size());
        EXPECT_LE(title.right(), stop.left()) << size;
    }
}

// A stopped clean shows what really went; nothing ticked and nothing found
// warn instead of cleaning.
TEST(JunkCleanPage, StoppedCleanAndTheTwoWarnings)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 300, 700 });
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));

    system->setCheckState(CheckState::Off, true, nullptr);
    t.page->dataChanged({ system });
    EXPECT_EQ(t.page->selectedCount(), 0u);
    t.page->onProcessClick();
    EXPECT_EQ(t.alerts, QList<QString>({ QStringLiteral("Nothing Selected") }));
    EXPECT_EQ(t.page->step(), PageStep::Scanned);
    EXPECT_EQ(t.manager->cleans.load(), 0);

    system->setCheckState(CheckState::On, true, nullptr);
    t.page->dataChanged({ system });
    t.manager->hold = true;
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));
    // Let the first file go, then stop before the second.
    t.manager->allowance = 1;
    ASSERT_TRUE(waitFor([&] { return !t.exists(caches, 0) && t.manager->held; }));
    t.page->onStopClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    EXPECT_FALSE(t.page->isWorking());
    EXPECT_EQ(t.page->cleanedSize(), 300u);
    EXPECT_TRUE(t.exists(caches, 1));
    EXPECT_EQ(t.tips, 1) << "the host's tip counts what a stopped clean removed";

    // A scan that finds nothing warns and starts over.
    Page empty;
    empty.manager->addRoot(0, QStringLiteral("System Junk"));
    empty.open();
    empty.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return !empty.alerts.isEmpty(); }));
    EXPECT_EQ(empty.alerts, QList<QString>({ QStringLiteral("Nothing Found") }));
    EXPECT_EQ(empty.page->step(), PageStep::Ready);
}

// One large item removed entry by entry: while the engine reports no item, the
// page names the item at hand and the bytes freed so far, from the removal tally
// it puts in force on its worker; the result gives what went and the time it took.
TEST(JunkCleanPage, RemovalShowsTheItemAtHandAndItsBytesAsTheyGo)
{
    std::counting_semaphore<> entries(0);
    Page t;
    const ReleaseAtEnd release { entries };
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    t.manager->addCategory(system, QStringLiteral("Caches"), { 40000 });
    HandClock clock;
    clock.install(*t.manager);
    std::atomic<bool> tallied { false }, untallied { false };
    t.manager->removing = [&](const auto&, const std::shared_ptr<FileEntity>& file) {
        Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
        if (!tally) {
            untallied = true;
            return;
        }
        tally->setCurrent(QFile::encodeName(file->filePath()));
        tallied = true;
        for (int i = 0; i < 4; ++i) {
            entries.acquire();
            tally->addFreed(10000);
            tally->addRemoved();
        }
    };
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    t.page->onDetailProcessClick();
    ASSERT_TRUE(waitFor([&] { return tallied || untallied; }));
    ASSERT_TRUE(tallied) << "no tally in force on the removing thread";

    for (quint64 i = 1; i <= 3; ++i) {
        entries.release();
        ASSERT_TRUE(waitFor([&] { return t.page->cleanedSize() == i * 10000; })) << i;
        QCoreApplication::processEvents();
        EXPECT_EQ(t.page->step(), PageStep::Removing);
        EXPECT_EQ(t.page->tvDetailProgress()->string(), QStringLiteral("Removing Caches-0.cache"));
        EXPECT_TRUE(t.page->tvDetailTitle()->string().startsWith(sizeText(i * 10000))) << i;
        EXPECT_GE(t.page->detailProgressBar()->progress(), double(i) / 4 - 1e-9) << "the bar follows the bytes";
        clock.ms += 20000;
    }
    t.shot("removing-inside-an-item");
    entries.release();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    QCoreApplication::processEvents();
    t.shot("removed-inside-an-item");
    EXPECT_EQ(t.page->cleanedSize(), 40000u);
    EXPECT_EQ(t.page->cleanedCount(), 1u);
    EXPECT_EQ(t.page->cleanDiffTime(), 60000);
    EXPECT_EQ(t.page->tvDetailTime()->string(), QStringLiteral("in 01:00"));
    EXPECT_EQ(t.tips, 1);
}

// A confirmed Stop of a clean is final: Pause goes at once, while the worker still
// winds down the item at hand; nothing it sends afterwards changes the page beyond the
// final figures of what really went, which the result gives with the time taken and
// the host's tip counts.
TEST(JunkCleanPage, ConfirmedStopOfACleanIsFinal)
{
    std::counting_semaphore<> entries(0), windDown(0);
    Page t;
    const ReleaseAtEnd release { windDown };
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    // The last file is never reached.
    auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 3000, 40000, 2000 });
    HandClock clock;
    clock.install(*t.manager);
    std::atomic<bool> inside { false }, late { false };
    t.manager->removing = [&](const std::shared_ptr<ScanNode>& root, const std::shared_ptr<FileEntity>& file) {
        Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
        if (!tally)
            return;
        tally->setCurrent(QFile::encodeName(file->filePath()));
        if (file->totalSize() != 40000) {
            tally->addFreed(qint64(file->totalSize()));
            return;
        }
        inside = true;
        // Entry by entry as the test lets them go, testing the stop between entries.
        while (!t.manager->isStop())
            if (entries.try_acquire_for(std::chrono::milliseconds(1)))
                tally->addFreed(10000);
        // The entry at hand still goes once the test lets the worker wind down (the
        // limit only keeps a page that waits for its worker from hanging).
        windDown.try_acquire_for(std::chrono::seconds(60));
        tally->addFreed(5000);
        // A late word for the item, though it did not go, and why it stays, as the engine tells it.
        t.manager->report(root, file->filePath(), file->totalSize());
        KeptRecords::noteOutcome(file, false, Platform::KeptReason::Stopped);
        late = true;
    };
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return inside.load(); }));
    entries.release(2);
    ASSERT_TRUE(waitFor([&] { return t.page->cleanedSize() == 23000u; }));
    ASSERT_TRUE(waitFor([&] { return t.page->tvProgress()->string() == QStringLiteral("Removing Caches-1.cache"); }));
    EXPECT_EQ(t.page->btnProcess()->title(), QStringLiteral("Pause"));
    clock.ms += 30000;

    t.answer = 1;
    t.page->onStopClick();
    EXPECT_EQ(t.page->step(), PageStep::Removing) << "the page does not wait for the worker";
    EXPECT_TRUE(t.page->isStopping());
    EXPECT_TRUE(t.page->isWorking());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(t.page->btnProcess()->title(), QStringLiteral("Stopping\u2026"));
    EXPECT_FALSE(t.page->btnProcess()->isEnabled());
    EXPECT_FALSE(t.page->btnStop()->isEnabled());
    EXPECT_FALSE(t.manager->isPause());
    t.shot("stopping");

    windDown.release();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    EXPECT_TRUE(late);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    t.shot("stopped");
    EXPECT_NE(t.page->processIconView()->image(), ExtendTool::getImage(QStringLiteral("CleanComplete")))
        << "a stopped clean shows no check mark";
    EXPECT_EQ(t.page->processIconView()->image(), ExtendTool::getImage(QStringLiteral("Cleaning")));
    EXPECT_FALSE(t.page->isWorking());
    EXPECT_FALSE(t.exists(caches, 0));
    EXPECT_TRUE(t.exists(caches, 1)) << "the item stopped half-way is not removed";
    EXPECT_EQ(t.page->cleanedSize(), 28000u) << "what went of it still counts";
    EXPECT_EQ(t.page->cleanedCount(), 1u) << "the file; the item cut short is still listed, the late word adds none";
    EXPECT_EQ(t.page->cleanDiffTime(), 30000);
    EXPECT_EQ(t.page->btnProcess()->title(), QStringLiteral("Done"));
    EXPECT_TRUE(t.page->btnProcess()->isEnabled());
    EXPECT_EQ(t.tips, 1);
    // The item the Stop cut short says so, though its word came after the Stop.
    t.page->onDetailClick();
    t.page->detailOutlineView()->expandItem(system, true);
    auto* cut = t.rowOf<ItemCellView>(caches->childs().value(0));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->lbTip()->stringValue(), QStringLiteral("Kept: stopped part-way"));
    // Its row says all: what went, what was cut short, and what the Stop came before.
    auto* row = t.rowOf<DetailCellView>(caches);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->tvTip()->string(),
        QStringLiteral("1 item, ") + sizeText(28000)
            + QStringLiteral(" cleaned; 1 item kept: stopped; 1 item not cleaned: stopped"));
}

// The bars only move forward, take 1.0 always, and never see a fraction
// outside [0, 1] (a division by an empty total arrives as 0).
TEST(JunkCleanPage, ProgressOnlyMovesForwardWithinBounds)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    t.manager->addCategory(system, QStringLiteral("Caches"), { 10 });
    t.manager->progressValues = { 0.6, 0.3, std::numeric_limits<double>::quiet_NaN(), 7.0 };
    t.manager->hold = true;
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));
    ASSERT_TRUE(waitFor([&] { return t.page->progressBar()->progress() > 0; }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    const double shown = t.page->progressBar()->progress();
    EXPECT_GE(shown, 0.6);
    EXPECT_LE(shown, 1.0);
    t.manager->hold = false;
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    EXPECT_EQ(t.page->progressBar()->progress(), 1.0);
}

// A scan goes on under a Stop question, past the points where a pause would hold it,
// and the question goes away by itself once the scan has ended. A clean holds at its
// next point while the question is up, which stays until answered: OK stops it there.
TEST(JunkCleanPage, StopQuestionLeavesAScanGoingAndHoldsAClean)
{
    std::counting_semaphore<> entries(0);
    Page t;
    const ReleaseAtEnd release { entries };
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 100, 200 });
    t.manager->addRoot(1, QStringLiteral("App Junk"));
    HandClock clock;
    clock.install(*t.manager);
    std::atomic<bool> inside { false };
    t.manager->removing = [&](const auto&, const std::shared_ptr<FileEntity>& file) {
        if (file->totalSize() != 100)
            return;
        inside = true;
        entries.acquire();
    };
    bool moot = false;
    std::function<void()> whileAsked;
    t.open();
    t.page->alerts().setRunner([&](QWidget*, const QString& title, const QString&, const QString&, const QString&) {
        t.alerts.append(title);
        whileAsked();
        // Ended, or held at a point the work would pass were it not paused.
        EXPECT_TRUE(waitFor([&] { return t.page->alerts().isMoot() || (t.manager->held && t.manager->isPause()); }));
        moot = t.page->alerts().isMoot();
        // The question stays up a while longer before the user's late OK.
        clock.ms += 280000;
        return 1;
    });

    // Held at the first root; past it, the worker only stops where a pause holds it.
    t.manager->hold = true;
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));
    whileAsked = [&] { t.manager->allowance = 1000; };
    t.page->onStopClick();
    EXPECT_EQ(t.alerts, QList<QString>({ QStringLiteral("Stop Scanning") }));
    EXPECT_TRUE(moot) << "the scan ended while the question was up";
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    EXPECT_EQ(t.page->scannedSize(), 300u);

    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return inside.load(); }));
    whileAsked = [&] {
        clock.ms += 9000;
        entries.release();
    };
    t.page->onStopClick();
    EXPECT_EQ(t.alerts.size(), 2);
    EXPECT_FALSE(moot) << "the clean was held, and the question stayed until answered";
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    EXPECT_FALSE(t.exists(caches, 0));
    EXPECT_TRUE(t.exists(caches, 1)) << "OK stopped the clean where the question held it";
    EXPECT_EQ(t.page->cleanedSize(), 100u);
}

// The detail panel's running lines while one item goes entry by entry: the stop button
// keeps its place while the figure beside it grows, and an item in a volume's trash is
// named as the page names that trash, not by its folder of one user.
TEST(JunkCleanPage, DetailRemovalLinesKeepTheStopInPlaceAndNameTheTrash)
{
    std::counting_semaphore<> entries(0);
    Page t;
    const ReleaseAtEnd release { entries };
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    t.manager->addCategory(system, QStringLiteral("Trash"), { 100 });
    const QList<qint64> steps { 999, 9000, 1230000, 98760000 };
    t.manager->removing = [&](const auto&, const std::shared_ptr<FileEntity>&) {
        Platform::WalkContext::Tally* tally = Platform::WalkContext::current().tally;
        if (!tally)
            return;
        tally->setCurrent(QFile::encodeName(t.dir.path() + QStringLiteral("/Volumes/Archive/.Trashes/501")));
        for (qint64 bytes : steps) {
            entries.acquire();
            tally->addFreed(bytes);
        }
        // Still inside the item while the test reads the last figure: once it goes
        // whole, the row counts it at its listed size.
        entries.acquire();
    };
    t.open(QSize(1000, 660));
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    t.page->onDetailProcessClick();
    auto stopAt = [&] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // In the title's box, which slides in with the panel.
        return t.page->btnDetailStop()->geometry();
    };
    ASSERT_TRUE(waitFor([&] { return t.manager->cleans.load() == 1 && t.page->step() == PageStep::Removing; }));
    const QRect first = stopAt();
    EXPECT_TRUE(t.page->btnDetailStop()->isVisible());
    quint64 freed = 0;
    for (qint64 bytes : steps) {
        freed += quint64(bytes);
        entries.release();
        ASSERT_TRUE(waitFor([&] { return t.page->cleanedSize() == freed; })) << freed;
        const QRect stop = stopAt();
        EXPECT_EQ(stop, first) << freed;
        EXPECT_EQ(t.page->tvDetailProgress()->string(), QStringLiteral("Removing Trash")) << freed;
    }
    t.shot("removing-the-trash");
}

// Pause and the Stop question hold a clean by the real coordinator where it stands, inside
// a large cache folder too: nothing more leaves the disk until Resume or Cancel; OK stops
// it there and the result shows what went.
TEST(JunkCleanPage, PauseAndTheStopQuestionHoldACleanInsideAnItem)
{
    using HeldRemoval::By;
    for (const By by : { By::Pause, By::QuestionCancel, By::QuestionOk }) {
        MacTree tree;
        RuntimeStatus::releaseShared();
        const ScannerHome home(tree.home());
        for (int i = 0; i < 200; ++i)
            tree.sizedFile(QStringLiteral("~/Library/Caches/com.example.Foo/blob-%1.cache").arg(i), 8192);
        const QString folder = tree.path(QStringLiteral("~/Library/Caches/com.example.Foo"));
        Page t;
        t.manager.reset();
        t.open();
        t.page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() != PageStep::Scanning; }));
        ASSERT_EQ(t.page->step(), PageStep::Scanned);
        HeldRemoval::Rig r;
        r.item = folder;
        r.start = [&] { t.page->onProcessClick(); };
        HeldRemoval::wirePageControls(r, &*t.page);
        r.reviewsWhatIsLeft = [&] {
            EXPECT_EQ(t.page->step(), PageStep::Done);
            EXPECT_GT(t.page->cleanedSize(), 0u);
            EXPECT_LT(t.page->cleanedSize(), t.page->selectedSize()) << "what is left is not counted as gone";
        };
        HeldRemoval::run(r, by);
        t.window.reset();
        RuntimeStatus::releaseShared();
    }
}

// A clean stopped before its end says so in its result, and each ticked row it never came to
// says "not cleaned: stopped", down to its items; a row it came to says what it cleaned, and
// what of it the Stop came before. Stopped before the first file, and after it.
TEST(JunkCleanPage, AStoppedCleanSaysWhatItNeverCameTo)
{
    struct Case {
        const char* name;
        int letGo; // files the clean removes before the Stop
    };
    for (const Case c : { Case { "before the first file", 0 }, Case { "after the first file", 1 } }) {
        SCOPED_TRACE(c.name);
        Page t;
        auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
        auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 3000, 4000 });
        auto logs = t.manager->addCategory(system, QStringLiteral("Logs"), { 500, 700 });
        auto unticked = t.manager->addCategory(system, QStringLiteral("Saved"), { 900 }, CheckState::Off);
        auto apps = t.manager->addRoot(1, QStringLiteral("Application Junk"));
        auto glimmer = t.manager->addApplication(apps, QStringLiteral("Glimmer"), { 1000 });
        t.open();
        t.page->onProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
        t.page->onDetailClick();
        t.manager->hold = true;
        t.page->onDetailProcessClick();
        ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));
        t.manager->allowance = c.letGo;
        ASSERT_TRUE(waitFor([&] { return t.exists(caches, 0) == (c.letGo == 0) && t.manager->held; }));
        t.page->onStopClick();
        ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const quint64 freed = c.letGo ? 3000 : 0;
        EXPECT_EQ(t.page->cleanedSize(), freed) << "what left the disk";
        EXPECT_TRUE(t.page->cleanStopped());
        EXPECT_EQ(t.page->tvDetailTitle()->string(),
            QStringLiteral("Stopped: ") + sizeText(freed) + QStringLiteral(" removed"));

        OutlineView* o = t.page->detailOutlineView();
        for (const auto& root : { system, apps })
            o->expandItem(root, true);
        const auto rootTitle = [&](const std::shared_ptr<ScanNode>& root) {
            auto* row = t.rowOf<GroupCellView>(root);
            return row ? row->tvTitle()->stringValue() : QString();
        };
        const auto summary = [&](const std::shared_ptr<QObject>& node) {
            auto* row = t.rowOf<DetailCellView>(node);
            return row ? row->tvTip()->string() : QString();
        };
        const auto itemTips = [&](const std::shared_ptr<ScanNode>& category) {
            QStringList tips;
            for (const auto& child : category->childs())
                if (auto* row = t.rowOf<ItemCellView>(child))
                    tips << row->lbTip()->stringValue();
            return tips;
        };
        const QString notCleaned = QStringLiteral(" not cleaned: stopped");
        EXPECT_EQ(rootTitle(apps),
            QStringLiteral("Application Junk: ") + sizeText(1000) + QStringLiteral(" found,") + notCleaned);
        EXPECT_EQ(summary(glimmer), QStringLiteral("1 item") + notCleaned);
        EXPECT_EQ(summary(logs), QStringLiteral("2 items") + notCleaned);
        EXPECT_EQ(itemTips(logs), QStringList(2, QStringLiteral("Not cleaned: stopped")));
        EXPECT_EQ(summary(unticked), QStringLiteral("1 item not ticked")) << "an unticked row was never to go";
        if (c.letGo == 0) {
            EXPECT_EQ(rootTitle(system),
                QStringLiteral("System Junk: ") + sizeText(9100) + QStringLiteral(" found,") + notCleaned);
            EXPECT_EQ(summary(caches), QStringLiteral("2 items") + notCleaned);
        } else {
            EXPECT_EQ(rootTitle(system),
                QStringLiteral("System Junk: ") + sizeText(9100) + QStringLiteral(" found, ") + sizeText(3000)
                    + QStringLiteral(" removed"));
            EXPECT_EQ(summary(caches),
                QStringLiteral("1 item, ") + sizeText(3000) + QStringLiteral(" cleaned; 1 item") + notCleaned)
                << "a row reached part-way says what it never came to";
            EXPECT_EQ(itemTips(caches), QStringList { QStringLiteral("Not cleaned: stopped") })
                << "the file the Stop came before";
        }
        t.shot(c.letGo ? "stopped-after-a-file" : "stopped-before-a-file");
        t.page->onBackClick();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(
            t.page->tvTitle()->string(), QStringLiteral("Stopped: ") + sizeText(freed) + QStringLiteral(" cleaned"));
        t.shot(c.letGo ? "stopped-after-a-file-title" : "stopped-before-a-file-title");

        // A new round starts with no word of the old Stop.
        t.page->onProcessClick();
        EXPECT_FALSE(t.page->cleanStopped());
    }
}
