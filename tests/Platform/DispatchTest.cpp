#include "Platform/Dispatch.h"
#include "Platform/DispatchTestHook.h"
#include "Platform/WalkContext.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace D = Platform::Dispatch;

namespace {

// Runs the main event loop until done() holds; the deadline only stops a hung test.
template <typename Pred> bool runUntil(Pred done)
{
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

TEST(Dispatch, QueuesRunWhereTheyShould)
{
    ASSERT_TRUE(D::isMainThread());
    std::atomic<bool> onWorker { false }, onMain { false }, mainQueued { false };
    D::global([&] {
        onWorker = !D::isMainThread();
        // The main queue runs later, on the main thread, even when asked from a worker.
        D::main([&] {
            onMain = D::isMainThread();
            mainQueued = true;
        });
    });
    ASSERT_TRUE(runUntil([&] { return mainQueued.load(); }));
    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(onMain);

    bool inline_ = false;
    D::main([&] { inline_ = true; });
    EXPECT_FALSE(inline_); // queued, not run in place
    ASSERT_TRUE(runUntil([&] { return inline_; }));
}

TEST(Dispatch, AfterUsesTheTimeScaleAndKeepsOrder)
{
    ASSERT_DOUBLE_EQ(D::timeScale(), 0.001);
    const struct {
        int ms;
        int scaled;
    } cases[] = { { 60000, 60 }, { 1500, 1 }, { 999, 0 }, { 0, 0 }, { -5, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(D::scaled(c.ms), c.scaled) << c.ms;

    // A minute of the system's time passes in a blink under the test scale.
    std::mutex lock;
    std::vector<int> order;
    std::atomic<bool> workerRan { false }, workerOnMain { true };
    D::after(60000, [&] {
        std::lock_guard g(lock);
        order.push_back(3);
    });
    D::after(20000, [&] {
        std::lock_guard g(lock);
        order.push_back(2);
    });
    D::after(0, [&] {
        std::lock_guard g(lock);
        order.push_back(1);
    });
    D::after(
        30000,
        [&] {
            workerOnMain = D::isMainThread();
            workerRan = true;
        },
        false);
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard g(lock);
        return order.size() == 3 && workerRan;
    }));
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
    EXPECT_FALSE(workerOnMain);

    D::setTimeScale(-1);
    EXPECT_EQ(D::timeScale(), 0.0);
    EXPECT_EQ(D::scaled(60000), 0);
    D::setTimeScale(0.001);
}

TEST(Dispatch, MainSyncFromAWorkerWaitsForTheMainThread)
{
    std::atomic<bool> finished { false };
    bool ranOnMain = false;
    bool sawResult = false;
    D::global([&] {
        int value = 0;
        D::mainSync([&] {
            ranOnMain = D::isMainThread();
            value = 42;
        });
        // mainSync returned only after the block ran.
        sawResult = value == 42;
        finished = true;
    });
    ASSERT_TRUE(runUntil([&] { return finished.load(); }));
    D::waitForGlobal();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(sawResult);

    // On the main thread it runs in place.
    bool inPlace = false;
    D::mainSync([&] { inPlace = true; });
    EXPECT_TRUE(inPlace);
}

TEST(Dispatch, WaitForGlobalWaitsForEveryJob)
{
    std::atomic<int> done { 0 };
    for (D::Priority p : { D::Priority::Background, D::Priority::Low, D::Priority::Default, D::Priority::High })
        for (int i = 0; i < 4; ++i)
            D::global(
                [&] {
                    D::sleepFor(5000);
                    ++done;
                },
                p);
    D::waitForGlobal();
    EXPECT_EQ(done.load(), 16);
}

// Work that finds every thread busy waits, and runs by priority, then in the order
// it came; work goes to the thread that went idle last, warm from the job before.
TEST(Dispatch, TheGlobalQueueOrdersWaitingWorkAndTakesTheLastIdleThread)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    std::mutex lock;
    std::condition_variable changed;
    int holding = 0;
    bool releaseFirst = false, releaseRest = false;
    std::vector<int> order;
    std::vector<std::thread::id> ran;
    // Should an assertion end the test early, the held threads go before what they wait on.
    const auto letGo = qScopeGuard([&] {
        {
            std::lock_guard h(lock);
            releaseFirst = releaseRest = true;
        }
        changed.notify_all();
        D::waitForGlobal(20000);
    });
    // Every thread busy; the first to start is let go first and runs what waits, one job at a time.
    for (int i = 0; i < cores; ++i)
        D::global([&] {
            std::unique_lock h(lock);
            const bool first = holding++ == 0;
            changed.notify_all();
            changed.wait(h, [&] { return first ? releaseFirst : releaseRest; });
        });
    const auto until = [&](const auto& done) {
        std::unique_lock h(lock);
        return changed.wait_for(h, std::chrono::seconds(20), done);
    };
    ASSERT_TRUE(until([&] { return holding == cores; }));
    const auto note = [&](int n) {
        return [&, n] {
            std::lock_guard h(lock);
            order.push_back(n);
            changed.notify_all();
        };
    };
    D::global(note(1), D::Priority::Low);
    D::global(note(2), D::Priority::High);
    D::global(note(3), D::Priority::Default);
    D::global(note(4), D::Priority::High);
    D::global(note(5), D::Priority::Background);
    D::global(note(6), D::Priority::Default);
    {
        std::lock_guard h(lock);
        releaseFirst = true;
    }
    changed.notify_all();
    ASSERT_TRUE(until([&] { return order.size() == 6; }));
    EXPECT_EQ(order, (std::vector<int> { 2, 4, 3, 6, 1, 5 }));
    {
        std::lock_guard h(lock);
        releaseRest = true;
    }
    changed.notify_all();
    ASSERT_TRUE(D::waitForGlobal(20000));

    // One job at a time: each runs on the thread the one before it ran on.
    for (int i = 0; i < 6; ++i) {
        D::global([&] {
            std::lock_guard h(lock);
            ran.push_back(std::this_thread::get_id());
        });
        ASSERT_TRUE(D::waitForGlobal(20000));
    }
    EXPECT_EQ(std::count(ran.begin(), ran.end(), ran.front()), 6) << "work went to a thread idle longer";
}

TEST(Dispatch, ApplyRunsEveryIndexOnceWithinItsWidthAndNestsWithoutWaiting)
{
    for (const long long count : { 0LL, 1LL, 7LL, 2000LL }) {
        for (const int width : { 0, 1, 3 }) {
            const auto n = size_t(count);
            std::vector<std::atomic<int>> runs(n);
            std::mutex lock;
            std::vector<QThread*> threads;
            D::apply(count, width, [&](long long k) {
                ++runs[size_t(k)];
                std::lock_guard g(lock);
                if (std::find(threads.begin(), threads.end(), QThread::currentThread()) == threads.end())
                    threads.push_back(QThread::currentThread());
            });
            for (long long k = 0; k < count; ++k) {
                ASSERT_EQ(runs[size_t(k)].load(), 1) << count << " " << width << " " << k;
            }
            if (width > 0) {
                EXPECT_LE(int(threads.size()), width) << count;
            }
            // Where the machine chooses, a handful is not worth a thread.
            if (count <= 1 || (width == 0 && count < 8)) {
                EXPECT_TRUE(threads.empty() || (threads.size() == 1 && threads.front() == QThread::currentThread()))
                    << count << " " << width;
            }
        }
    }
    // Every pool thread busy with an outer call that makes inner ones: the
    // callers do the inner work themselves rather than wait for a free thread.
    std::atomic<long long> inner { 0 };
    D::apply(64, 0, [&](long long) { D::apply(64, 0, [&](long long) { ++inner; }); });
    EXPECT_EQ(inner.load(), 64 * 64);
}

// On a loaded machine a helper may begin long after the caller ran out of
// work: the caller returns without waiting for it, and it then calls nothing.
TEST(Dispatch, ApplyDoesNotWaitForHelpersThatBeginLate)
{
    static std::atomic<bool> letGo { false };
    static std::atomic<int> entered { 0 }, left { 0 };
    letGo = false;
    entered = left = 0;
    D::setApplyHelperHook([] {
        ++entered;
        QDeadlineTimer bound(5000);
        while (!letGo && !bound.hasExpired())
            QThread::msleep(1);
        ++left;
    });
    std::atomic<int> calls { 0 };
    D::apply(64, 4, [&](long long) { ++calls; });
    const int leftBeforeReturn = left;
    EXPECT_EQ(calls.load(), 64);
    letGo = true;
    QDeadlineTimer bound(5000);
    while ((entered.load() == 0 || left.load() < entered.load()) && !bound.hasExpired())
        QThread::msleep(1);
    D::setApplyHelperHook(nullptr);
    EXPECT_GT(entered.load(), 0) << "no helper was taken";
    EXPECT_EQ(leftBeforeReturn, 0) << "the caller waited for helpers that had not begun";
    EXPECT_EQ(calls.load(), 64);
}

// Where the machine chooses the width, enough indices still go to helpers.
TEST(Dispatch, ApplyOfTheMachinesWidthTakesHelpersForEnoughWork)
{
    if (QThread::idealThreadCount() < 2)
        GTEST_SKIP() << "one core: no helper to take";
    QThread* const caller = QThread::currentThread();
    std::mutex lock;
    std::condition_variable arrived;
    int here = 0;
    std::atomic<int> onHelpers { 0 }, calls { 0 };
    D::apply(16, 0, [&](long long) {
        {
            // The first index waits for a second thread, so the caller cannot take them all.
            std::unique_lock hold(lock);
            ++here;
            arrived.notify_all();
            arrived.wait_for(hold, std::chrono::seconds(30), [&] { return here >= 2; });
        }
        if (QThread::currentThread() != caller)
            ++onHelpers;
        ++calls;
    });
    EXPECT_GT(onHelpers.load(), 0);
    EXPECT_EQ(calls.load(), 16);
}

// Work handed to helpers answers to the caller's stop and adds to its tally:
// each helper runs under the caller's walk context.
TEST(Dispatch, ApplyHandsTheCallersWalkContextToItsHelpers)
{
    namespace WC = Platform::WalkContext;
    int32_t stop = 1;
    WC::Tally tally;
    const WC::Scope scan(WC::Context { &stop, &tally });
    QThread* const caller = QThread::currentThread();
    std::mutex lock;
    std::condition_variable arrived;
    int here = 0;
    std::atomic<int> onHelpers { 0 }, seeing { 0 };
    D::apply(4, 4, [&](long long) {
        {
            // Every index waits for a second thread, so the caller cannot take them all.
            std::unique_lock hold(lock);
            ++here;
            arrived.notify_all();
            arrived.wait_for(hold, std::chrono::seconds(30), [&] { return here >= 2; });
        }
        const WC::Context c = WC::current();
        if (QThread::currentThread() != caller)
            ++onHelpers;
        if (c.stop == &stop && c.tally == &tally && WC::stopRequested())
            ++seeing;
        if (c.tally)
            c.tally->addRemoved();
    });
    EXPECT_GT(onHelpers.load(), 0);
    EXPECT_EQ(seeing.load(), 4);
    EXPECT_EQ(tally.entriesRemoved(), 4);
}
