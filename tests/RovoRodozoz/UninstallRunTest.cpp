#include "RovoRodozoz/Uninstall/UninstallRun.h"

#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Platform/Dispatch.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Bridge/AppRemoveBridge.h"
#include "RovoRodozoz/Bridge/AppScanBridge.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;

// A start a page delayed looks at its record only while the run lives and its
// ticket holds: a stop, another record or the page going away before the delay
// ends leaves it undone (and never reaches a run that is gone).
TEST(UninstallRun, DelayedStartsAreDroppedOnceTheTicketIsRenewedTheRunStoppedOrGone)
{
    struct Case {
        const char* name;
        bool renew;
        bool stop;
        bool destroy;
        int looks;
    };
    const Case cases[] = {
        { "ticket holds", false, false, false, 3 },
        { "ticket renewed", true, false, false, 0 },
        { "run stopped", false, true, false, 0 },
        { "run gone", false, false, true, 0 },
    };
    for (const Case& c : cases) {
        auto op = std::make_shared<UninstallOperation>();
        auto run = std::make_unique<UninstallRun>(
            op, std::make_shared<Platform::WalkContext::Tally>(), AppScanBridge::create(), AppRemoveBridge::create());
        int looks = 0;
        // No record: nothing would start even when looked at.
        auto current = [&looks]() -> UninstallRun::Record {
            ++looks;
            return nullptr;
        };
        run->scanRecordLater(0, current);
        run->removeRecordLater(0, current, true);
        Platform::Dispatch::after(0, run->whenCurrent([&looks] { ++looks; }));
        if (c.renew)
            run->renewTicket();
        if (c.stop)
            run->stop();
        if (c.destroy)
            run.reset();
        bool passed = false;
        Platform::Dispatch::after(20, [&passed] { passed = true; });
        ASSERT_TRUE(waitFor([&] { return passed; }));
        EXPECT_EQ(looks, c.looks) << c.name;
        EXPECT_TRUE(!run || !run->isWorking()) << c.name;
    }
}
