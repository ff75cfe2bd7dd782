#include "Platform/WalkContext.h"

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
