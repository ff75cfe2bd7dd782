#pragma once
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Platform/Dispatch.h"
#include "Platform/WalkContext.h"
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

// Holds the list page's size walks at their first stop test until let go (bounded): the
// walks under a gate that is neither the page's operation's (the listing) nor the
// catalogue's. Walks on the GUI thread are never held.
class SizeWalksHeld {
public:
    explicit SizeWalksHeld(RovoRodozoz::AppUninstallViewController* page)
    {
        s_page = page;
        s_held = 0;
        s_hold = true;
        Platform::WalkContext::setStopTestHook(&tested);
    }
    ~SizeWalksHeld()
    {
        letGo();
        Platform::WalkContext::setStopTestHook(nullptr);
        s_page = nullptr;
    }
    void letGo() { s_hold = false; }
    static bool held() { return s_held > 0; }

private:
    static void tested()
    {
        const Platform::WalkContext::Context c = Platform::WalkContext::current();
        RovoRodozoz::AppUninstallViewController* page = s_page;
        UninstallOperation* op = page ? page->uninstallOP() : nullptr;
        if (!s_hold || !op || !c.gate || c.gate == &op->gate() || c.gate == &AppOperation::shared().gate()
            || Platform::Dispatch::isMainThread())
            return;
        ++s_held;
        QElapsedTimer t;
        t.start();
        while (s_hold && t.elapsed() < kShortWaitMs)
            QThread::msleep(1);
    }
    static inline std::atomic<RovoRodozoz::AppUninstallViewController*> s_page { nullptr };
    static inline std::atomic<bool> s_hold { false };
    static inline std::atomic<int> s_held { 0 };
};
