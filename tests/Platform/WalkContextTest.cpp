#include "Platform/WalkContext.h"
#include "Platform/Dispatch.h"
#include "support/BoundedWorker.h"
#include "support/WaitFor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace WC = Platform::WalkContext;

// Work that must not be left half done holds the stop off for its length only:
// a stop asked for before or during it is seen again the moment it ends, and an
// inner scope ending does not lift an outer one.
TEST(WalkContext, UnstoppableHoldsAStopOffForItsScopeOnly)
{
    int32_t stop = 1;
    WC::Tally tally;
    const WC::Scope scan(WC::Context { &stop, &tally });
    ASSERT_TRUE(WC::stopRequested());
    {
        const WC::Unstoppable finishing;
        EXPECT_FALSE(WC::stopRequested()) << "a stop in force before the scope";
        EXPECT_EQ(WC::current().tally, &tally) << "what it frees still counts";
        {
            const WC::Unstoppable nested;
            EXPECT_FALSE(WC::stopRequested());
        }
        EXPECT_FALSE(WC::stopRequested()) << "the outer scope still holds after the inner one";
        __atomic_store_n(&stop, 0, __ATOMIC_RELEASE);
        EXPECT_FALSE(WC::stopRequested());
        __atomic_store_n(&stop, 1, __ATOMIC_RELEASE);
        EXPECT_FALSE(WC::stopRequested()) << "a stop asked for within the scope";
    }
    EXPECT_TRUE(WC::stopRequested()) << "seen once the scope ends";
    EXPECT_EQ(WC::current().stop, &stop);

    // A scope inside that brings only a tally of its own keeps the hold.
    WC::Tally inner;
    {
        const WC::Unstoppable finishing;
        {
            const WC::Scope counting(WC::Context { nullptr, &inner });
            EXPECT_FALSE(WC::stopRequested());
            EXPECT_EQ(WC::current().tally, &inner);
        }
        EXPECT_FALSE(WC::stopRequested());
        EXPECT_EQ(WC::current().tally, &tally);
    }
    EXPECT_TRUE(WC::stopRequested());
}

namespace {

// A walk on its own thread: tests its stop flag until it finds it set, and says
// how many times it did. Joined within a bound: a fault that leaves it held or
// walking fails the test, the gate's stop and resume letting it go.
class Walker {
public:
    explicit Walker(WC::Gate& gate)
        : m_thread(
            [this, &gate] {
                const WC::Scope scope(WC::Context { gate.stopFlag(), nullptr, &gate });
                while (!WC::stopRequested())
                    ++m_tests;
            },
            [&gate] {
                gate.stop();
                gate.resume();
            })
    {
    }
    long tests() const { return m_tests.load(); }
    bool done() const { return m_thread.done(); }
    bool join() { return m_thread.join(); }

private:
    std::atomic<long> m_tests { 0 };
    BoundedWorker m_thread;
};

} // namespace

// The pause of the gate in force holds a walk at its next test until resume, and a
// stop while it holds ends the walk at once; the walk goes on without a lock meanwhile.
TEST(WalkContext, APausedWalkHoldsAtItsNextTestUntilResumedOrStopped)
{
    WC::Gate gate;
    gate.pause();
    Walker walker(gate);
    ASSERT_TRUE(waitFor([&] { return gate.heldCount() == 1; }, kShortWaitMs));
    EXPECT_EQ(walker.tests(), 0) << "held before its first entry";
    gate.resume();
    ASSERT_TRUE(waitFor([&] { return walker.tests() > 100; }, kShortWaitMs));
    gate.pause();
    ASSERT_TRUE(waitFor([&] { return gate.heldCount() == 1; }, kShortWaitMs));
    const long held = walker.tests();
    EXPECT_FALSE(walker.done());
    gate.stop();
    ASSERT_TRUE(walker.join()) << "not woken by the stop";
    EXPECT_EQ(walker.tests(), held) << "the stop ends the walk where it held";
    EXPECT_TRUE(gate.isStopped());
    EXPECT_FALSE(gate.isPaused());
    gate.pause();
    EXPECT_FALSE(gate.isPaused()) << "no pause once stopped";
    gate.reset();
    EXPECT_FALSE(gate.isStopped());
}

// Work that must not be left half done is held by no pause; helper threads of
// Dispatch::apply walk under the caller's gate.
TEST(WalkContext, UnstoppableHoldsOffThePauseAndApplyCarriesTheGate)
{
    WC::Gate gate;
    gate.pause();
    std::atomic<int> stopSeen { -1 };
    {
        // On a worker: a hold that does not hold would keep it in the pause, and
        // the gate's stop lets it go.
        BoundedWorker finishing(
            [&] {
                const WC::Scope scan(WC::Context { gate.stopFlag(), nullptr, &gate });
                const WC::Unstoppable hold;
                stopSeen = WC::stopRequested();
            },
            [&] { gate.stop(); });
        EXPECT_TRUE(finishing.join()) << "held by the pause";
    }
    EXPECT_EQ(stopSeen.load(), 0) << "returns without holding";
    gate.reset();
    const WC::Scope scan(WC::Context { gate.stopFlag(), nullptr, &gate });
    gate.resume();
    // Each of the two calls waits until both have begun, so one always runs on a helper
    // thread, whatever the load: the caller alone would have to wait out the bound.
    std::mutex lock;
    std::condition_variable bothBegun;
    int begun = 0;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> onHelper { 0 }, helperUnderGate { 0 }, callerUnderGate { 0 };
    Platform::Dispatch::apply(2, 2, [&](long long) {
        {
            std::unique_lock held(lock);
            ++begun;
            bothBegun.notify_all();
            bothBegun.wait_for(held, std::chrono::seconds(10), [&] { return begun == 2; });
        }
        const bool underGate = WC::current().gate == &gate;
        if (std::this_thread::get_id() == caller) {
            callerUnderGate += underGate;
        } else {
            ++onHelper;
            helperUnderGate += underGate;
        }
    });
    ASSERT_EQ(onHelper.load(), 1) << "no helper thread took a call";
    EXPECT_EQ(helperUnderGate.load(), 1) << "the helper walked without the caller's gate";
    EXPECT_EQ(callerUnderGate.load(), 1);
}
