/*
 * Turns a removal's callbacks into Qt signals emitted from posted closures. Raw record pointers
 * become shared ones first, and the start and item callbacks then hold the calling thread for
 * their configured pause.
 */
#include "RovoRodozoz/Bridge/AppRemoveBridge.h"

#include "Platform/Dispatch.h"

namespace RovoRodozoz {

static AppRemoveBridge::Record shared(AppUninstallEntity* record)
{
    // The closure's shared pointer keeps the record alive until the signal has been emitted.
    return record ? record->self<AppUninstallEntity>() : nullptr;
}

AppRemoveBridge::AppRemoveBridge(QObject* parent)
    : BridgeAdapter(parent)
{
}

std::shared_ptr<AppRemoveBridge> AppRemoveBridge::create() { return share(new AppRemoveBridge); }

bool AppRemoveBridge::answers(Op op) const
{
    // The stop query needs no listener, so a stop request can be reported with no signal
    // connected.
    switch (op) {
    case Op::QueryStopState:
        return true;
    case Op::AppRemoveStart:
        return listens(&AppRemoveBridge::recordRemoveStarted);
    case Op::AppRemoving:
        return listens(&AppRemoveBridge::recordItemRemoved);
    case Op::AppRemoveCompleted:
        return listens(&AppRemoveBridge::recordRemoveCompleted);
    default:
        return false;
    }
}

void AppRemoveBridge::appRemoveStart(AppUninstallEntity* record)
{
    post([this, r = shared(record)] { emit recordRemoveStarted(r); });
    if (const int ms = m_pauseAfterStart; ms > 0)
        Platform::Dispatch::sleepFor(ms);
}

void AppRemoveBridge::appRemoving(AppUninstallEntity* record, const Item& item, double progress, bool result)
{
    // A null item skips the pause as well as the signal.
    if (!item)
        return;
    post([this, r = shared(record), item, progress, result] { emit recordItemRemoved(r, item, progress, result); });
    // One read of the atomic serves both the test and the sleep; zero or less means no pause.
    if (const int ms = m_pauseAfterItem; ms > 0)
        Platform::Dispatch::sleepFor(ms);
}

void AppRemoveBridge::appRemoveCompleted(AppUninstallEntity* record)
{
    post([this, r = shared(record)] { emit recordRemoveCompleted(r); });
}

} // namespace RovoRodozoz
