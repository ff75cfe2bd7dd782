#include "RovoRodozoz/Junk/JunkCleanViewController.h"
#include "RovoRodozoz/PageKit/PageStep.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/util/SizeText.h"
#include "Dunmere/model/FileEntity.h"
#include "Dunmere/model/InterJunkNode.h"
#include "Dunmere/model/InternetEntity/CookieEntity.h"
#include "Dunmere/model/InternetEntity/DownloadEntity.h"
#include "Dunmere/model/InternetEntity/HistoryEntity.h"
#include "Dunmere/model/ScanNode.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppItemNode.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TextField.h"
#include "Platform/AppKit/TextView.h"
#include "Platform/Dispatch.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/TextButtonView.h"
#include "RovoRodozoz/Cells/DetailCellView.h"
#include "RovoRodozoz/Cells/ItemCellView.h"
#include "RovoRodozoz/Junk/ScanManager.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "support/MacTree.h"
#include "support/Shots.h"
#include "support/WaitFor.h"
#include "support/WheelAt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <semaphore>

using namespace RovoRodozoz;
using SizeText::sizeText;

namespace {

// A coordinator over a fixed tree of real files: the scan reports the tree,
// the clean removes the ticked files and counts what really went. The worker
// can be held at a point (hold) so a test sees a step while it runs.
class FakeCoordinator : public ScanManager {
public:
    QStringList refusals;
    QStringList cleanRefusals() override { return refusals; }
    explicit FakeCoordinator(const QString& folder)
        : m_folder(folder)
    {
    }

    // A root with categories of files of the given sizes (files made on disk).
    std::shared_ptr<ScanNode> addRoot(qint64 identify, const QString& title)
    {
        auto root = std::make_shared<ScanNode>(identify, title, QImage());
        root->setCheckState(CheckState::On, true, nullptr);
        roots.append(root);
        return root;
    }
    std::shared_ptr<ScanNode> addCategory(const std::shared_ptr<ScanNode>& root, const QString& name,
        const QList<qint64>& sizes, CheckState checked = CheckState::On)
    {
        auto node = std::make_shared<ScanNode>(100 + root->childs().size(), name, QImage());
        node->setParent(root);
        root->addChild(node);
        for (qint64 size : sizes) {
            const QString path = m_folder + QStringLiteral("/%1-%2.cache").arg(name).arg(m_files++);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(size, 'x'));
            f.close();
            auto file = std::make_shared<FileEntity>();
            file->setFilePath(path);
            file->setFileName(QFileInfo(path).fileName());
            file->setTotalSize(quint64(size));
            file->setTotalCount(1);
            file->setParent(node);
            node->addChild(file);
            paths[node.get()].append(path);
        }
        node->setCheckState(checked, true, nullptr);
        return node;
    }

    ScanNodeList getScanNodes(const std::shared_ptr<ScanNode>&) override { return roots; }

    void startScan() override
    {
        ++scans;
        auto d = heldDelegate();
        d->nodesScanStart(nullptr);
        for (const auto& root : roots) {
            d->nodeScanStart(root);
            for (double p : progressValues)
                d->nodeScan(root, p);
            holdHere();
            if (m_isStop) {
                startOver();
                return;
            }
        }
        d->nodeScan(nullptr, 1.0);
        d->nodesScanComplete(nullptr);
    }

    void startClean() override
    {
        ++cleans;
        auto d = heldDelegate();
        d->nodesCleanStart(nullptr);
        for (const auto& root : roots) {
            if (root->checkState() == CheckState::Off)
                continue;
            for (const auto& c : root->childs()) {
                auto category = std::static_pointer_cast<ScanNode>(c);
                for (const auto& f : category->childs()) {
                    auto file = std::static_pointer_cast<FileEntity>(f);
                    if (file->checkState() != CheckState::On)
                        continue;
                    holdHere();
                    if (m_isStop)
                        return;
                    if (removing)
                        removing(root, file);
                    // Stopped inside the item: what went of it is in the tally, the item is not removed.
                    if (m_isStop)
                        return;
                    // As the engine counts: every attempt, and apart what really went.
                    for (ScanNode* n : { category.get(), root.get() }) {
                        n->setDeletedCount(n->deletedCount() + 1);
                        n->setDeletedSize(n->deletedSize() + file->totalSize());
                    }
                    if (!QFile::remove(file->filePath()))
                        continue;
                    for (ScanNode* n : { category.get(), root.get() }) {
                        n->setRealDeletedCount(n->realDeletedCount() + 1);
                        n->setRealDeletedSize(n->realDeletedSize() + file->totalSize());
                    }
                    // What went leaves the tree, as the engine's removals do.
                    category->removeChild(file);
                    d->nodeClean(root, file->filePath(), file->totalSize(), 1);
                }
            }
        }
        d->nodeClean(nullptr, 1.0);
        d->nodesCleanComplete(nullptr);
    }

    void startOver() override { ++startOvers; }

    // Reports an item removed, whether or not it went (a late or lying engine).
    void report(const std::shared_ptr<ScanNode>& root, const QString& path, quint64 size)
    {
        heldDelegate()->nodeClean(root, path, size, 1);
    }

    // Holds the worker until released, let one point further, or stopped.
    void holdHere()
    {
        if (!hold)
            return;
        held = true;
        while (((hold && allowance == 0) || m_isPause) && !m_isStop)
            QThread::msleep(1);
        if (allowance > 0)
            --allowance;
        held = false;
    }

    ScanNodeList roots;
    // The files made for each category, in order.
    QHash<const ScanNode*, QStringList> paths;
    QList<double> progressValues { 0.5 };
    // Runs on the worker as the removal of a ticked file begins (the engine inside one item).
    std::function<void(const std::shared_ptr<ScanNode>& root, const std::shared_ptr<FileEntity>& file)> removing;
    std::atomic<bool> hold { false };
    std::atomic<bool> held { false };
    std::atomic<int> allowance { 0 };
    std::atomic<int> scans { 0 }, cleans { 0 }, startOvers { 0 };

private:
    QString m_folder;
    int m_files = 0;
};

struct Page {
    QTemporaryDir dir;
    QTemporaryDir shots;
    std::shared_ptr<FakeCoordinator> manager;
    // The window the page lives in, with a free alert host beside it.
    std::unique_ptr<QWidget> window;
    JunkCleanViewController* page = nullptr;
    QList<QString> alerts;
    int32_t answer = 1;
    int tips = 0;

    Page()
    {
        Platform::Dispatch::setTimeScale(0.001);
        manager = std::make_shared<FakeCoordinator>(dir.path());
    }
    ~Page()
    {
        window.reset();
        Platform::Dispatch::setTimeScale(1);
    }
    void open(QSize size = QSize(750, 620))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        page = new JunkCleanViewController([this](bool) { ++tips; }, manager, window.get());
        page->resize(size);
        new AlertSuperView(QRectF(), window.get());
        page->alerts().setRunner(
            [this](QWidget*, const QString& title, const QString&, const QString&, const QString&) {
                alerts.append(title);
                return answer;
            });
        window->show();
        QCoreApplication::processEvents();
    }
    void shot(const char* name)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        saveShot(page->grab().toImage(), shots.path(), QLatin1String(name));
    }
    // The result row showing a node, or null.
    template <class Cell> Cell* rowOf(const std::shared_ptr<QObject>& node)
    {
        OutlineView* o = page->detailOutlineView();
        for (qint64 r = 0; r < o->numberOfRows(); ++r)
            if (auto* cell = qobject_cast<Cell*>(o->viewAtColumn(0, r, true)); cell && cell->objectValue() == node)
                return cell;
        return nullptr;
    }
    bool exists(const std::shared_ptr<ScanNode>& category, int i)
    {
        return QFile::exists(manager->paths.value(category.get()).value(i));
    }
};

} // namespace

// The whole road a user takes: scan, untick a category, clean, read the
// result; what the disk lost is exactly the ticked part, and each step showed.
TEST(JunkCleanPage, ScanUntickCleanResultLeavesTheUntickedOnDisk)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 1000, 2000 });
    auto logs = t.manager->addCategory(system, QStringLiteral("Logs"), { 500 });
    t.manager->addRoot(1, QStringLiteral("App Junk"));
    t.open();
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    t.shot("1-start");

    t.manager->hold = true;
    t.page->onProcessClick();
    EXPECT_EQ(t.page->step(), PageStep::Scanning);
    ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));
    t.shot("2-scanning");
    t.manager->hold = false;
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    EXPECT_EQ(t.page->scannedSize(), 3500u);
    EXPECT_EQ(t.page->scannedCount(), 3u);
    EXPECT_EQ(t.page->selectedSize(), 3500u);
    t.shot("3-scanned");

    t.page->onDetailClick();
    EXPECT_EQ(t.page->contentShown(), t.page->detailPanel());
    auto* row = t.rowOf<DetailCellView>(logs);
    ASSERT_TRUE(row);
    // As a click does: the box turns off, then its action runs.
    row->checkboxBtn()->setState(Platform::AppKit::Button::OffState);
    row->onCheckClick(row->checkboxBtn());
    ASSERT_TRUE(waitFor([&] { return t.page->selectedSize() == 3000u; }));
    EXPECT_EQ(t.page->selectedCount(), 2u);
    t.shot("3-detail-unticked");

    t.manager->hold = true;
    t.page->onDetailProcessClick();
    EXPECT_EQ(t.page->step(), PageStep::Removing);
    ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));
    t.shot("4-cleaning");
    t.manager->hold = false;
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.shot("5-done-detail");
    EXPECT_FALSE(t.exists(caches, 0));
    EXPECT_FALSE(t.exists(caches, 1));
    EXPECT_TRUE(t.exists(logs, 0)) << "an unticked category stays on disk";
    EXPECT_EQ(t.page->cleanedSize(), 3000u);
    EXPECT_EQ(t.page->cleanedCount(), 2u);
    EXPECT_EQ(t.tips, 1) << "the host's tip is refreshed once per finished clean";
    EXPECT_TRUE(t.alerts.isEmpty());

    t.page->onDetailProcessClick();
    EXPECT_EQ(t.page->contentShown(), t.page->processPanel());
    t.shot("5-done");
    t.page->onProcessClick();
    EXPECT_EQ(t.page->step(), PageStep::Ready);
    EXPECT_EQ(t.page->scannedSize(), 0u);
    EXPECT_EQ(t.page->cleanedSize(), 0u);
}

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
    ASSERT_TRUE(waitFor([&] { return t.manager->held.load(); }));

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
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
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

namespace {
// Lets a worker held on the semaphore go when a test ends early, before its page
// (which waits for the worker) goes.
struct ReleaseAtEnd {
    std::counting_semaphore<>& held;
    ~ReleaseAtEnd() { held.release(1000); }
};

// A clock the test moves by hand, read by the page through its coordinator.
struct HandClock {
    std::atomic<qint64> ms { 0 };
    void install(ScanManager& manager)
    {
        manager.setClock([this] { return QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addMSecs(ms.load()); });
    }
};
} // namespace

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
    auto caches = t.manager->addCategory(system, QStringLiteral("Caches"), { 3000, 40000 });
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
        // A late word for the item, though it did not go.
        t.manager->report(root, file->filePath(), file->totalSize());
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
    EXPECT_FALSE(t.page->isWorking());
    EXPECT_FALSE(t.exists(caches, 0));
    EXPECT_TRUE(t.exists(caches, 1)) << "the item stopped half-way is not removed";
    EXPECT_EQ(t.page->cleanedSize(), 28000u) << "what went of it still counts";
    EXPECT_EQ(t.page->cleanedCount(), 1u) << "the late word adds no item";
    EXPECT_EQ(t.page->cleanDiffTime(), 30000);
    EXPECT_EQ(t.page->btnProcess()->title(), QStringLiteral("Done"));
    EXPECT_TRUE(t.page->btnProcess()->isEnabled());
    EXPECT_EQ(t.tips, 1);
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

// What a category row says and allows, by its state and the page's step.
TEST(JunkCleanPage, CategoryRowsSummariseTheirState)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    auto unticked = t.manager->addCategory(system, QStringLiteral("Logs"), { 1, 2, 3, 4, 5 }, CheckState::Off);
    auto empty = t.manager->addCategory(system, QStringLiteral("Trash"), {});
    auto one = t.manager->addCategory(system, QStringLiteral("Zero"), { 0 });
    auto cleaned = t.manager->addCategory(system, QStringLiteral("Caches"), { 1000, 2000 });
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();

    struct Case {
        std::shared_ptr<ScanNode> node;
        const char* tip;
        bool enabled;
        bool expandable;
    };
    const Case selecting[] = {
        { unticked, "5 items not ticked", true, true },
        { empty, "No junk", false, false },
        { one, "1 item safe to remove", true, true },
        { cleaned, "2 items, 3 KB safe to remove", true, true },
    };
    for (const Case& c : selecting) {
        auto* row = t.rowOf<DetailCellView>(c.node);
        ASSERT_TRUE(row) << c.tip;
        EXPECT_EQ(row->tvTip()->string(), QLatin1String(c.tip));
        EXPECT_EQ(row->checkboxBtn()->isEnabled(), c.enabled) << c.tip;
        EXPECT_EQ(!row->expandBtn()->isHidden(), c.expandable) << c.tip;
    }

    // Gone before the clean reaches it: its removal fails and nothing of it is cleaned.
    ASSERT_TRUE(QFile::remove(t.manager->paths.value(one.get()).value(0)));
    t.page->onDetailProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    const Case done[] = {
        { cleaned, "2 items, 3 KB cleaned", false, true },
        { one, "0 items cleaned", false, true },
    };
    for (const Case& c : done) {
        auto* row = t.rowOf<DetailCellView>(c.node);
        ASSERT_TRUE(row) << c.tip;
        EXPECT_EQ(row->tvTip()->string(), QLatin1String(c.tip));
        EXPECT_EQ(row->checkboxBtn()->isEnabled(), c.enabled) << c.tip;
    }
    EXPECT_TRUE(t.exists(unticked, 0));
}

// The same road on a Mac tree with the real coordinator: the user caches and
// logs are found, the logs unticked, the clean takes the caches only, and the
// page says what the disk lost.
TEST(JunkCleanPage, RealCoordinatorCleansOnlyTheTickedCategory)
{
    MacTree tree;
    RuntimeStatus::releaseShared();
    // The scanners' home, as the application sets it at start.
    struct Home {
        QByteArray path;
        char* old = dev_file_home_domain_key;
        explicit Home(const QString& home)
            : path(QFile::encodeName(home))
        {
            dev_file_home_domain_key = path.data();
        }
        ~Home() { dev_file_home_domain_key = old; }
    } home(tree.home());
    const QString cache = tree.sizedFile(QStringLiteral("~/Library/Caches/com.example.Foo/blob.cache"), 40000);
    const QString log = tree.sizedFile(QStringLiteral("~/Library/Logs/com.example.Foo.log"), 15000);
    Page t;
    t.manager.reset();
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() != PageStep::Scanning; }));
    ASSERT_EQ(t.page->step(), PageStep::Scanned) << t.alerts.join(QLatin1Char(',')).toStdString();
    EXPECT_GE(t.page->scannedSize(), 55000u);

    const auto system = t.page->detailSource().value(0);
    ASSERT_TRUE(system);
    std::shared_ptr<ScanNode> logs, caches;
    for (const auto& c : system->childs()) {
        auto node = std::static_pointer_cast<ScanNode>(c);
        if (node->identify() == 3)
            logs = node;
        if (node->identify() == 1)
            caches = node;
    }
    ASSERT_TRUE(logs && caches);
    ASSERT_GT(logs->totalCount(), 0u);
    const quint64 cacheBytes = caches->totalSize();
    ASSERT_GE(cacheBytes, 40000u);

    t.page->onDetailClick();
    auto* row = t.rowOf<DetailCellView>(logs);
    ASSERT_TRUE(row);
    row->checkboxBtn()->setState(Platform::AppKit::Button::OffState);
    row->onCheckClick(row->checkboxBtn());
    ASSERT_TRUE(waitFor([&] {
        return logs->checkState() == CheckState::Off
            && t.page->selectedSize() + logs->totalSize() == t.page->scannedSize();
    }));
    t.shot("real-3-unticked");

    t.page->onDetailProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    t.shot("real-5-done");
    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_TRUE(QFile::exists(log)) << "the unticked logs stay";
    EXPECT_GE(t.page->cleanedSize(), 40000u);
    EXPECT_LE(t.page->cleanedSize(), t.page->selectedSize());
    EXPECT_EQ(t.tips, 1);
    t.window.reset();
    RuntimeStatus::releaseShared();
}

// What each step puts in the process panel's containers, and the button's title;
// a step outside 1 to 5 shows the start. The result view is left alone before step 3.
TEST(JunkCleanPage, EachStepShowsItsViews)
{
    Page t;
    t.open();
    struct Case {
        qint64 step;
        QList<QWidget*> title, detail;
        const char* button;
    };
    JunkCleanViewController* p = t.page;
    const QList<Case> cases = {
        { 2, QList<QWidget*> { p->tvTitle(), p->btnStop() }, QList<QWidget*> { p->progressBar(), p->tvProgress() },
            "Pause" },
        { 3, QList<QWidget*> { p->tvTitle() }, QList<QWidget*> { p->btnDetail() }, "Remove" },
        { 4, QList<QWidget*> { p->tvTitle(), p->btnStop() }, QList<QWidget*> { p->progressBar(), p->tvProgress() },
            "Pause" },
        { 5, QList<QWidget*> { p->tvTitle() }, QList<QWidget*> { p->btnDetail() }, "Done" },
        { 9, QList<QWidget*> { p->tvTitle() }, QList<QWidget*> { p->lbDetail() }, "Scan" },
        { 1, QList<QWidget*> { p->tvTitle() }, QList<QWidget*> { p->lbDetail() }, "Scan" },
    };
    auto shown = [](QWidget* container) {
        QList<QWidget*> out;
        for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden())
                out.append(w);
        return out;
    };
    for (const Case& c : cases) {
        p->setStep(PageStep(c.step));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(shown(p->titleView()), c.title) << c.step;
        EXPECT_EQ(shown(p->detailView()), c.detail) << c.step;
        EXPECT_EQ(p->btnProcess()->title(), QLatin1String(c.button)) << c.step;
        EXPECT_GE(p->btnProcess()->width(), 208) << c.step;
        EXPECT_TRUE(shown(p->detailTitlePanel()).isEmpty()) << "the result view is not built before a scan";
    }
    // In the scanning and cleaning steps the title and the stop button are centred together.
    p->setStep(PageStep::Scanning);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const double left = p->tvTitle()->geometry().left();
    const double right = p->titleView()->width() - p->btnStop()->geometry().right() - 1;
    EXPECT_NEAR(left, right, 1.0);
}

// Browser records show their own fields: a visited address without a size,
// a cookie by its name and without the open icon, a download as a file.
TEST(JunkCleanPage, BrowserRowsShowTheirOwnFields)
{
    Page t;
    auto internet = t.manager->addRoot(2, QStringLiteral("Internet Junk"));
    auto node = std::make_shared<InterJunkNode>();
    node->setName(QStringLiteral("History"));
    node->setParent(internet);
    internet->addChild(node);
    auto history = std::make_shared<HistoryEntity>();
    history->setUrl(QStringLiteral("https://example.org/page"));
    history->setTotalSize(300);
    history->setTotalCount(1);
    auto cookie = std::make_shared<CookieEntity>();
    cookie->setCookieName(QStringLiteral("session-id"));
    cookie->setTotalCount(1);
    auto download = std::make_shared<DownloadEntity>();
    download->setFileName(QStringLiteral("setup.dmg"));
    download->setFilePath(QStringLiteral("/Users/tester/Downloads/setup.dmg"));
    download->setTotalSize(2000);
    download->setTotalCount(1);
    for (const std::shared_ptr<FileEntity>& e : { std::static_pointer_cast<FileEntity>(history),
             std::static_pointer_cast<FileEntity>(cookie), std::static_pointer_cast<FileEntity>(download) }) {
        e->setParent(node);
        node->addChild(e);
    }
    internet->setCheckState(CheckState::On, true, nullptr);
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    t.page->detailOutlineView()->expandItem(node, false);

    struct Case {
        std::shared_ptr<QObject> record;
        const char* name;
        const char* describe;
        const char* tip;
        bool open;
    };
    const Case cases[] = {
        { history, "https://example.org/page", "", "", true },
        { cookie, "session-id", "", "", false },
        { download, "setup.dmg", "/Users/tester/Downloads/setup.dmg", "2 KB", true },
    };
    auto* category = t.rowOf<DetailCellView>(node);
    ASSERT_TRUE(category);
    EXPECT_EQ(category->textField()->stringValue(), QStringLiteral("History"));
    for (const Case& c : cases) {
        auto* row = t.rowOf<ItemCellView>(c.record);
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->textField()->stringValue(), QLatin1String(c.name));
        EXPECT_EQ(row->lbDescrible()->stringValue(), QLatin1String(c.describe)) << c.name;
        EXPECT_EQ(row->lbTip()->stringValue(), QLatin1String(c.tip)) << c.name;
        EXPECT_EQ(!row->ivOpen()->isHidden(), c.open) << c.name;
    }
}

namespace {
// Pixels of a rectangle of the picture darker than the light page: the text drawn there.
int inkIn(const QImage& image, const QRect& rect)
{
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += image.rect().contains(x, y) && image.pixelColor(x, y).lightness() < 140 ? 1 : 0;
    return ink;
}
} // namespace

// At the window's default size the result list is longer than its room: the wheel,
// turned over the list as a user does, whatever row lies under the pointer, takes it
// down to its last row, which is then drawn; a category's arrow, clicked, opens the
// category to its files and closes it again.
TEST(JunkCleanPage, ResultListScrollsToItsLastRowAndArrowsOpenCategories)
{
    Page t;
    std::shared_ptr<ScanNode> first, last;
    const char* roots[] = { "System Junk", "App Junk", "Internet Junk" };
    for (int r = 0; r < 3; ++r) {
        auto root = t.manager->addRoot(r, QLatin1String(roots[r]));
        for (int i = 0; i < 7; ++i) {
            last = t.manager->addCategory(root, QStringLiteral("%1 kind %2").arg(r).arg(i), { 100, 2000 });
            first = first ? first : last;
        }
    }
    t.open(QSize(750, 660));
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    Platform::AppKit::Animator::shared().advance(1.0);
    QCoreApplication::processEvents();

    OutlineView* o = t.page->detailOutlineView();
    Platform::AppKit::ScrollView* scroll = o->enclosingScrollView();
    ASSERT_TRUE(scroll);
    const qint64 lastRow = o->numberOfRows() - 1;
    ASSERT_EQ(o->itemAtRow(lastRow), last);
    ASSERT_GT(o->frame().height(), scroll->frame().height() + 100) << "the list is longer than its room";
    // The pointer stays where the rows show their summaries, as a user's might.
    auto* firstRow = qobject_cast<DetailCellView*>(o->viewAtColumn(0, o->rowForItem(first), false));
    ASSERT_TRUE(firstRow);
    const QPoint middle(firstRow->tvTip()->mapTo(t.window.get(), firstRow->tvTip()->rect().center()).x(),
        scroll->mapTo(t.window.get(), scroll->rect().center()).y());
    wheelAt(t.window.get(), middle, 80);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(scroll->documentVisibleRect().bottom(), o->frame().height()) << "the wheel reached the end";
    const QRectF end = o->rectOfRow(lastRow);
    const QRect endInPage(o->mapTo(t.page, end.topLeft().toPoint()), end.size().toSize());
    EXPECT_TRUE(QRect(scroll->mapTo(t.page, QPoint(0, 0)), scroll->size()).contains(endInPage));
    t.shot("list-end");
    const QImage atEnd = t.page->grab().toImage();
    auto* endCell = qobject_cast<DetailCellView*>(o->viewAtColumn(0, lastRow, false));
    ASSERT_TRUE(endCell);
    EXPECT_TRUE(endCell->isVisible());
    EXPECT_EQ(endCell->textField()->stringValue(), QStringLiteral("2 kind 6"));
    EXPECT_GT(inkIn(atEnd, endInPage), 40) << "the last row's name and summary are drawn";

    // Back at the top, a click on the first category's arrow opens it to its two files.
    wheelAt(t.window.get(), middle, -80);
    QCoreApplication::processEvents();
    ASSERT_EQ(scroll->documentVisibleRect().top(), 0);
    auto* row = qobject_cast<DetailCellView*>(o->viewAtColumn(0, o->rowForItem(first), false));
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->expandBtn()->isVisible());
    auto clickArrow = [&](ExpandButton* arrow) {
        const QPoint p = arrow->mapTo(t.window.get(), arrow->rect().center());
        QTest::mouseClick(t.window->windowHandle(), Qt::LeftButton, {}, p);
        Platform::AppKit::Animator::shared().advance(0.3);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    const qint64 rows = o->numberOfRows();
    const auto file = first->childs().first();
    const QRect belowFirst(
        o->mapTo(t.page, o->rectOfRow(o->rowForItem(first) + 1).topLeft().toPoint()), o->rectOfRow(0).size().toSize());
    const QImage closed = t.page->grab().toImage();
    clickArrow(row->expandBtn());
    EXPECT_TRUE(o->isItemExpanded(first));
    EXPECT_EQ(o->numberOfRows(), rows + 2);
    EXPECT_EQ(o->rowForItem(file), o->rowForItem(first) + 1);
    auto* fileRow = qobject_cast<ItemCellView*>(o->viewAtColumn(0, o->rowForItem(file), false));
    ASSERT_TRUE(fileRow);
    EXPECT_TRUE(fileRow->isVisible());
    EXPECT_EQ(fileRow->textField()->stringValue(), std::static_pointer_cast<FileEntity>(file)->fileName());
    t.shot("category-open");
    const QImage open = t.page->grab().toImage();
    EXPECT_GT(inkIn(open, belowFirst), 40) << "the file's row is drawn under its category";
    EXPECT_NE(open.copy(belowFirst), closed.copy(belowFirst));

    row = qobject_cast<DetailCellView*>(o->viewAtColumn(0, o->rowForItem(first), false));
    ASSERT_TRUE(row);
    clickArrow(row->expandBtn());
    EXPECT_FALSE(o->isItemExpanded(first));
    EXPECT_EQ(o->numberOfRows(), rows);
}

// An application's row on the result list opens by its arrow, as a category does, to
// the groups of files the application left.
TEST(JunkCleanPage, ApplicationRowOpensToItsLeftovers)
{
    Page t;
    auto apps = t.manager->addRoot(1, QStringLiteral("App Junk"));
    t.manager->addCategory(apps, QStringLiteral("Caches"), { 100 });
    auto record = std::make_shared<AppUninstallEntity>();
    record->setAppDisplayName(QStringLiteral("Notely"));
    auto group = std::make_shared<AppItemNode>();
    group->setNodeName(QStringLiteral("Caches"));
    auto file = std::make_shared<AppItem>();
    file->setTotalCount(1);
    file->setTotalSize(100);
    auto leaf = std::make_shared<AppItemNode>();
    leaf->setBindingItem(file);
    group->addChild(leaf);
    record->setBindingItems({ group });
    record->setParent(apps);
    apps->addChild(record);
    apps->setCheckState(CheckState::On, true, nullptr);
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    t.page->onDetailClick();
    Platform::AppKit::Animator::shared().advance(1.0);
    QCoreApplication::processEvents();

    OutlineView* o = t.page->detailOutlineView();
    auto* row = qobject_cast<DetailCellView*>(o->viewAtColumn(0, o->rowForItem(record), false));
    ASSERT_TRUE(row);
    ASSERT_FALSE(row->expandBtn()->isHidden()) << "the application has leftovers to show";
    const QPoint p = row->expandBtn()->mapTo(t.window.get(), row->expandBtn()->rect().center());
    QTest::mouseClick(t.window->windowHandle(), Qt::LeftButton, {}, p);
    Platform::AppKit::Animator::shared().advance(0.3);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(o->isItemExpanded(record));
    EXPECT_TRUE(record->expandState());
    EXPECT_EQ(o->rowForItem(group), o->rowForItem(record) + 1);
}

// What a clean refused to touch (a running browser) is named in a question
// when the clean completes.
TEST(JunkCleanPage, RefusedDataIsNamedWhenTheCleanEnds)
{
    Page t;
    auto system = t.manager->addRoot(0, QStringLiteral("System Junk"));
    t.manager->addCategory(system, QStringLiteral("Caches"), { 1000 });
    t.manager->refusals = { QStringLiteral("Chrome is running: quit Chrome to clean its data.") };
    t.open();
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Scanned; }));
    EXPECT_TRUE(t.alerts.isEmpty());
    t.page->onProcessClick();
    ASSERT_TRUE(waitFor([&] { return t.page->step() == PageStep::Done; }));
    ASSERT_EQ(t.alerts.size(), 1);
    EXPECT_EQ(t.alerts.first(), QStringLiteral("Some Data Was Not Cleaned"));
}
