#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"
#include "RovoRodozoz/Bridge/RemovalProgress.h"

#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "support/AppFixtures.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <semaphore>

using namespace RovoRodozoz;
using AppFixtures::spec;

namespace {

// Three applications of three makers, so none is folded into another's record.
struct BridgeMac {
    MacTree t;
    QString foo, bar, baz;
    BridgeMac()
    {
        RuntimeVar::shared().setCacheFolderPath(t.folder(QStringLiteral("/engine-cache")));
        AppOperation::shared().clearAllData();
        foo = t.app(spec(QStringLiteral("Foo"), QStringLiteral("com.one.foo")));
        bar = t.app(spec(QStringLiteral("Bar"), QStringLiteral("com.two.bar")));
        baz = t.app(spec(QStringLiteral("Baz"), QStringLiteral("com.three.baz")));
        t.file(QStringLiteral("~/Library/Caches/com.one.foo/cache.db"), "x");
        t.file(QStringLiteral("~/Library/Caches/com.three.baz/cache.db"), "x");
    }
    ~BridgeMac()
    {
        AppOperation::shared().clearAllData();
        RuntimeVar::shared().setCacheFolderPath(QString());
    }
};

// Lets a test hold the worker still at a known point: right after the scan's
// first listed record, the engine is paused from the worker itself.
class HoldingBridge : public AppsDelegateBridge {
public:
    static std::shared_ptr<HoldingBridge> create() { return share(new HoldingBridge); }
    std::function<void()> afterFirstRow; // runs once, on the worker
    void appScanCompleted(const Record& record, qint64 row) override
    {
        AppsDelegateBridge::appScanCompleted(record, row);
        if (auto hold = std::exchange(afterFirstRow, nullptr))
            hold();
    }
};

// What a screen saw, kept outside the screen so it can be read after the screen is gone.
struct Log {
    bool alive = true;
    int calls = 0;
    int callsAfterDeath = 0;
};

// A screen as the application builds them: it shares the adapter, may own
// the job, and connects with itself as the context.
class Screen : public QObject {
public:
    Screen(const std::shared_ptr<AppsDelegateBridge>& bridge, Log& log)
        : m_bridge(bridge)
        , m_log(log)
    {
        using B = AppsDelegateBridge;
        connect(bridge.get(), &B::scanStarted, this, [this] { note(); });
        connect(bridge.get(), &B::scanItemFound, this, [this](const auto& record, const auto&) { seen(record); });
        connect(bridge.get(), &B::scanProgressed, this, [this](const auto& record, double) { seen(record); });
        connect(bridge.get(), &B::scanItemCounted, this, [this](const QVariantMap&) { note(); });
        connect(bridge.get(), &B::recordListed, this, [this](const auto& record, qint64) {
            seen(record);
            listed.append(record->appName());
        });
        connect(bridge.get(), &B::scanFinished, this, [this] { note(); });
        connect(bridge.get(), &B::jobFinished, this, [this] { finished = true; });
    }
    ~Screen() override
    {
        job.reset(); // stops the engine and waits for the worker while the lists still stand
        m_log.alive = false;
    }

    // A new run starts with empty lists.
    void restart(std::function<void()> work)
    {
        job->start(std::move(work));
        listed.clear();
        records.clear();
        finished = false;
    }

    std::unique_ptr<BridgeJob> job;
    QStringList listed;
    QSet<QString> records;
    bool finished = false;

private:
    void note()
    {
        ++m_log.calls;
        if (!m_log.alive)
            ++m_log.callsAfterDeath;
    }
    void seen(const std::shared_ptr<AppUninstallEntity>& record)
    {
        note();
        if (record)
            records.insert(record->appName());
    }

    std::shared_ptr<AppsDelegateBridge> m_bridge;
    Log& m_log;
};

} // namespace

// A screen closed while its job is mid-scan: closing stops the job and waits,
// or the job goes on without it; either way nothing reaches the screen again.
TEST(BridgeJob, AScreenDestroyedMidScanIsNeverCalledAgain)
{
    BridgeMac m;
    for (const bool screenOwnsJob : { true, false }) {
        SCOPED_TRACE(screenOwnsJob ? "the screen stops its job" : "the job outlives the screen");
        UninstallOperation op;
        Log log;
        auto bridge = HoldingBridge::create();
        bridge->setScanDetail(true);
        std::binary_semaphore held(0);
        bridge->afterFirstRow = [&] {
            op.pause();
            held.release();
        };
        op.setDelegate(std::shared_ptr<AppsDelegate>(bridge));
        auto job = std::make_unique<BridgeJob>(bridge, [&op] { op.stop(); });
        auto* screen = new Screen(bridge, log);
        BridgeJob* running = job.get();
        if (screenOwnsJob)
            screen->job = std::move(job);
        running->start([&] { op.queryUninstallApplications({ m.foo, m.bar, m.baz }); });
        held.acquire();
        // The screen hears what came so far; the rest is still to come.
        QCoreApplication::processEvents();
        ASSERT_GT(log.calls, 0);
        EXPECT_EQ(screen->listed, QStringList { QStringLiteral("Foo") });
        bridge.reset();
        delete screen;
        op.resume();
        if (job) {
            job->wait();
            EXPECT_GT(op.uninstallApplist().size(), 1);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        job.reset();
        EXPECT_FALSE(log.alive);
        EXPECT_EQ(log.callsAfterDeath, 0);
    }
}

// The old worker is stopped and has returned before the new run starts, and
// what it sent that the screen had not yet heard is dropped.
TEST(BridgeJob, StopThenRestartKeepsTheOldWorkerOutOfTheNewRun)
{
    BridgeMac m;
    UninstallOperation op;
    Log log;
    auto bridge = HoldingBridge::create();
    bridge->setScanDetail(true);
    std::binary_semaphore held(0);
    bridge->afterFirstRow = [&] {
        op.pause();
        held.release();
    };
    op.setDelegate(std::shared_ptr<AppsDelegate>(bridge));
    Screen screen(bridge, log);
    // As the page: the job clears the driver's flags before each worker, never the worker.
    screen.job = std::make_unique<BridgeJob>(
        bridge, [&op] { op.stop(); }, [&op] { op.reset(); });
    screen.restart([&] { op.queryUninstallApplications({ m.foo, m.bar }); });
    // The old worker is held mid-scan; its notices wait, unheard, for the GUI.
    held.acquire();
    EXPECT_TRUE(screen.job->isRunning());
    screen.restart([&] { op.queryUninstallApplications({ m.baz }); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.finished; }, 60000));

    EXPECT_EQ(screen.listed, QStringList { QStringLiteral("Baz") });
    EXPECT_EQ(screen.records, QSet<QString> { QStringLiteral("Baz") });
    const UninstallEntityList engineList = op.uninstallApplist();
    ASSERT_EQ(engineList.size(), 1);
    EXPECT_EQ(engineList.first()->appName(), QStringLiteral("Baz"));
    EXPECT_EQ(log.callsAfterDeath, 0);
}

// A flood of progress notices from the worker (the engine reports per folder;
// a scan of many folders sends as many): the screen redraws a bounded number
// of times and ends at 1.0.
TEST(BridgeJob, ProgressIsCoalescedIntoBoundedRedrawsEndingAtOne)
{
    auto bridge = AppsDelegateBridge::create();
    bridge->setScanDetail(true);
    // A clock that moves 1 ms per notice read: redraws depend on notices, not on the machine.
    std::atomic<qint64> notices { 0 };
    bridge->setClock([&notices] { return notices++; });

    QObject screen;
    QList<double> redraws;
    bool finished = false;
    QObject::connect(bridge.get(), &AppsDelegateBridge::scanProgressed, &screen,
        [&](const std::shared_ptr<AppUninstallEntity>&, double p) { redraws.append(p); });
    QObject::connect(bridge.get(), &BridgeAdapter::jobFinished, &screen, [&] { finished = true; });
    const auto record = std::static_pointer_cast<AppUninstallEntity>(AppUninstallEntity::create());
    BridgeJob job(bridge, [] {});
    job.start([bridge, record] {
        constexpr int kNotices = 8000;
        for (int i = 1; i <= kNotices; ++i)
            bridge->appsScan(record, double(i) / kNotices);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));

    EXPECT_GE(notices.load(), 8000);
    // How many posts the GUI picks up mid-scan depends on scheduling; only the bound and the end are fixed.
    EXPECT_GE(redraws.size(), 1);
    EXPECT_LE(redraws.size(), notices.load() / ProgressGate::interval + 5);
    EXPECT_EQ(redraws.last(), 1.0);
}

// A confirmed Stop of a removal ends once the run's worker returned and its notices
// reached the page. When no worker runs (its start, still waiting out the page's delay,
// is dropped by the Stop; or it already returned, its last notices queued), no end of the
// run will ever come for it: the stop ends at once, and the page leaves "Stopping".
TEST(RemovalProgress, AStopEndsOnceTheWorkerReturnedAndAtOnceWhenNoneRuns)
{
    QObject page;
    auto* removal = new RemovalProgress(&page, [] { return true; });
    auto bridge = AppsDelegateBridge::create();
    BridgeJob job(bridge, [] {});
    int ended = 0;

    removal->begin();
    job.expect(); // the page's delayed start, never dispatched
    removal->stopThen(job, [&] { ++ended; });
    EXPECT_EQ(ended, 1) << "a stop with no worker waits for an end that never comes";
    EXPECT_FALSE(removal->isStopping());
    EXPECT_FALSE(removal->isPolling());

    removal->begin();
    job.start([] {});
    job.wait(); // returned; its end is still queued for the page
    removal->stopThen(job, [&] { ++ended; });
    EXPECT_EQ(ended, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 2) << "the run's late end calls nothing again";

    // A worker still running: the stop ends when it has returned, not before.
    std::binary_semaphore go(0);
    removal->begin();
    job.start([&] { go.acquire(); });
    removal->stopThen(job, [&] { ++ended; });
    EXPECT_EQ(ended, 2) << "ended while the worker still ran";
    EXPECT_TRUE(removal->isStopping());
    go.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 3; }, 10000));
    EXPECT_FALSE(removal->isStopping());
}
