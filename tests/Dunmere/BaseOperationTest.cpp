/*
 * Drives an operation through pause, resume, stop and reset, and checks both its flags and what
 * they do to a thread waiting on it. The flag test runs on one thread; the waiting test parks a
 * worker in waitWhilePaused() and expects resume and stop to free it with opposite answers. The
 * statistics tests write through operations but read from the shared SystemStatistic, so they use
 * kinds of their own and compare overall sums with values taken beforehand.
 */
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/StatisticFactory/SystemStatistic.h"

#include "support/BoundedWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

struct Step {
    const char* name;
    std::function<void(BaseOperation&)> run;
};

// A worker that passes one pause check and records how it came out; joined
// within a bound, the operation's stop and resume letting a stuck one go.
class Worker {
public:
    // Both lambdas hold op by reference, so op must outlive the worker; the tests declare it first
    // and it is therefore destroyed last.
    explicit Worker(BaseOperation& op)
        : m_thread([this, &op] { m_goOn = op.waitWhilePaused(); },
            [&op] {
                op.stop();
                op.resume();
            })
    {
    }
    bool join() { return m_thread.join(); }
    // Gives a wrongly released worker the chance to get through; a held one never does.
    bool heldBack()
    {
        // A worker wrongly released after more than 30 ms still counts as held, so this check can
        // miss a fault but cannot fail a worker that is properly waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return !m_thread.done();
    }
    // Read it only after join() returned true: until waitWhilePaused() returns, the value is the
    // initial false, which looks just like a stop.
    bool goOn() const { return m_goOn; }

private:
    // Declared before m_thread because members are built in this order and destroyed in reverse,
    // so the flag exists before the thread can write it.
    std::atomic<bool> m_goOn { false };
    BoundedWorker m_thread;
};

} // namespace

TEST(BaseOperation, FlagsFollowPauseResumeStopAndReset)
{
    const struct {
        const char* name;
        std::function<void(BaseOperation&)> run;
        bool paused, stopped;
    } cases[] = {
        { "pause", [](BaseOperation& o) { o.pause(); }, true, false },
        { "pause resume",
            [](BaseOperation& o) {
                o.pause();
                o.resume();
            },
            false, false },
        { "resume alone", [](BaseOperation& o) { o.resume(); }, false, false },
        { "pause after stop",
            [](BaseOperation& o) {
                // Stop wins over a later pause: the row expects paused to stay false.
                o.stop();
                o.pause();
            },
            false, true },
        { "stop during pause",
            [](BaseOperation& o) {
                o.pause();
                o.stop();
            },
            false, true },
        { "stop twice",
            [](BaseOperation& o) {
                o.stop();
                o.stop();
            },
            false, true },
        { "reset",
            [](BaseOperation& o) {
                o.pause();
                o.stop();
                o.reset();
            },
            false, false },
    };
    for (const auto& c : cases) {
        BaseOperation op;
        c.run(op);
        EXPECT_EQ(op.isPause(), c.paused) << c.name;
        EXPECT_EQ(op.isStop(), c.stopped) << c.name;
        // The number behind stopFlag() must agree with isStop(): 1 once stopped, 0 otherwise, also
        // after a reset.
        EXPECT_EQ(*op.stopFlag(), c.stopped ? 1 : 0) << c.name;
    }
}

TEST(BaseOperation, PausedWorkerWaitsUntilResumedOrStopped)
{
    {
        BaseOperation op;
        Worker w(op);
        EXPECT_TRUE(w.join());
        EXPECT_TRUE(w.goOn()) << "no pause: the worker goes on";
    }
    // A wake-up that found no worker waiting must not let a later pause slip through.
    const Step preludes[] = {
        { "nothing", [](BaseOperation&) {} },
        { "resume alone", [](BaseOperation& o) { o.resume(); } },
        { "pause resume",
            [](BaseOperation& o) {
                o.pause();
                o.resume();
            } },
        { "stop reset",
            [](BaseOperation& o) {
                o.stop();
                o.reset();
            } },
        { "pause stop reset",
            [](BaseOperation& o) {
                o.pause();
                o.stop();
                o.reset();
            } },
    };
    for (const Step& prelude : preludes) {
        for (bool byStop : { false, true }) {
            BaseOperation op;
            prelude.run(op);
            // Paused before the worker starts, or the worker could get through before the pause
            // took hold.
            op.pause();
            Worker w(op);
            EXPECT_TRUE(w.heldBack()) << prelude.name;
            byStop ? op.stop() : op.resume();
            ASSERT_TRUE(w.join()) << prelude.name << (byStop ? " then stop" : " then resume") << ": not woken";
            EXPECT_EQ(w.goOn(), !byStop) << prelude.name << (byStop ? " then stop" : " then resume");
        }
    }
}

TEST(BaseOperation, StatisticsRaiseLowerAndReset)
{
    BaseOperation op;
    const qint64 kind = 9101; // a kind no operation uses
    const auto e = SystemStatistic::shared().statisticEntityWithType(kind);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->totalCount() + e->currentCount() + e->totalSize() + e->currentSize(), 0);
    EXPECT_EQ(SystemStatistic::shared().statisticEntityWithType(kind), e);

    // The overall sums cover other kinds too, which other tests in the process may have raised, so
    // only the difference is checked.
    const qint64 countBefore = SystemStatistic::shared().currentCount();
    const qint64 sizeBefore = SystemStatistic::shared().currentSize();
    op.countUpOfType(kind, 3);
    op.sizeUpOfType(kind, 3000);
    op.countDownOfType(kind, 1);
    op.sizeDownOfType(kind, 1000);
    // Going down lowers the current figures only: 3 up and 1 down leave a total of 3 and a current
    // count of 2.
    EXPECT_EQ(e->totalCount(), 3);
    EXPECT_EQ(e->currentCount(), 2);
    EXPECT_EQ(e->totalSize(), 3000);
    EXPECT_EQ(e->currentSize(), 2000);
    // The overall sums read what was found, not what remains.
    EXPECT_EQ(SystemStatistic::shared().currentCount(), countBefore + 3);
    EXPECT_EQ(SystemStatistic::shared().currentSize(), sizeBefore + 3000);

    op.resetStatisticOfType(kind);
    EXPECT_EQ(e->totalCount() + e->currentCount() + e->totalSize() + e->currentSize(), 0);
}

TEST(BaseOperation, StatisticsAreSafeFromSeveralWorkers)
{
    const qint64 kind = 9102;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([t, kind] {
            BaseOperation op;
            for (int i = 0; i < 200; ++i) {
                op.countUpOfType(kind, 1);
                // The ranges do not overlap: worker 0 uses 9200 to 9399, worker 3 uses 9800 to
                // 9999.
                op.sizeUpOfType(9200 + t * 200 + i, 1); // new kinds appended concurrently
            }
        });
    }
    for (auto& w : workers)
        w.join();
    // Four workers times 200 rounds give 800; a lost update would leave less.
    EXPECT_EQ(SystemStatistic::shared().statisticEntityWithType(kind)->totalCount(), 800);
}
