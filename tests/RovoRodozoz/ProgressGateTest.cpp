#include "RovoRodozoz/Bridge/ProgressGate.h"

#include <gtest/gtest.h>

using RovoRodozoz::ProgressGate;

namespace {

struct Step {
    double fraction;
    qint64 now;
    bool posts; // the caller must post a take()
    bool takeAfter; // the GUI takes right after this offer
    double shown; // what that take redraws, -1 for nothing
};

} // namespace

// Latest value wins, one post in flight, a redraw at most every 50 ms and always at 1.0.
TEST(ProgressGate, LetsThroughAtMostEveryIntervalAndAlwaysTheEnd)
{
    const Step steps[] = {
        { 0.10, 1000, true, false, -1 }, // the first value of a run, whatever the clock
        { 0.20, 1010, false, false, -1 }, // too soon: dropped
        { 0.30, 1050, false, true, 0.30 }, // due, but a post is in flight: it replaces 0.10
        { 0.40, 1060, false, true, -1 }, // too soon, and the post already took 0.30
        { 0.50, 1100, true, false, -1 },
        { 1.00, 1101, false, true, 1.00 }, // the end always passes, into the post in flight
        { 1.00, 1102, true, true, 1.00 },
    };
    ProgressGate gate;
    double redrawn = -1;
    for (const Step& s : steps) {
        const double f = s.fraction;
        EXPECT_EQ(gate.offer(f, s.now, 7, [&redrawn, f] { redrawn = f; }), s.posts) << f << " at " << s.now;
        if (!s.takeAfter)
            continue;
        redrawn = -1;
        const ProgressGate::Pending p = gate.take();
        if (p.redraw) {
            EXPECT_EQ(p.run, 7u);
            p.redraw();
        }
        EXPECT_EQ(redrawn, s.shown) << f << " at " << s.now;
    }
}

TEST(ProgressGate, ANewRunRedrawsItsFirstValueAndForgetsTheOldOne)
{
    ProgressGate gate;
    ASSERT_TRUE(gate.offer(0.5, 100, 1, [] {}));
    gate.reset();
    // The old post is still in flight: it finds nothing and frees the gate.
    EXPECT_FALSE(gate.offer(0.1, 101, 2, [] {}));
    EXPECT_EQ(gate.take().run, 2u);
    EXPECT_FALSE(gate.take().redraw);
    EXPECT_TRUE(gate.offer(1.0, 102, 2, [] {}));
}
