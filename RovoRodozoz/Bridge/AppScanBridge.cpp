/*
 * Turns one record's scan callbacks into Qt signals: each callback wraps its raw record in a
 * shared pointer and posts a closure that emits. Progress takes a separate path through a gate,
 * and the start and progress callbacks then pause the calling thread. Leftover sizes arrive
 * through two further calls that have no entry in answers().
 */
#include "RovoRodozoz/Bridge/AppScanBridge.h"

#include "Platform/Dispatch.h"

#include <chrono>
#include <thread>

namespace RovoRodozoz {

// The record is handed over shared, so the screen may keep it past the notice.
// Runs on the worker, never on the GUI thread.
static void pauseFor(int microseconds)
{
    // At a time scale of 1, 500 stays 500 microseconds; at 0.001 it becomes 0.5, which is below
    // the threshold and skips the sleep.
    const double us = double(microseconds) * Platform::Dispatch::timeScale();
    if (us >= 1.0)
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(us)));
}

static AppScanBridge::Record shared(AppUninstallEntity* record)
{
    // A null record stays null and its signal is still posted, so slots can receive null.
    return record ? record->self<AppUninstallEntity>() : nullptr;
}

AppScanBridge::AppScanBridge(QObject* parent)
    : DataChangeBridge(parent)
{
}

std::shared_ptr<AppScanBridge> AppScanBridge::create() { return share(new AppScanBridge); }

void AppScanBridge::resetGates()
{
    DataChangeBridge::resetGates();
    // The base class clears its own gates; this one belongs to the scan and must be cleared with
    // them.
    m_progressGate.reset();
}

bool AppScanBridge::answers(Op op) const
{
    using B = AppScanBridge;
    switch (op) {
    case Op::QueryStopState:
        return true;
    case Op::AppScanStart:
        return listens(&B::recordScanStarted);
    case Op::AppScaningWithProgress:
        return listens(&B::recordScanProgressed);
    case Op::AppScanCompleted:
        return listens(&B::recordScanCompleted);
    case Op::AppScanDetail:
        // The field starts at -1, meaning unanswered; setScanDetail() stores 0 or 1, and both
        // count as an answer, even when that answer is no.
        return m_scanDetail >= 0;
    case Op::AppScaningWithItem:
        return listens(&B::itemFound);
    case Op::AppScanItemWithItem:
        return listens(&B::itemTyped);
    }
    return false;
}

bool AppScanBridge::queryStopState() { return stopRequested(); }

void AppScanBridge::appScanStart(AppUninstallEntity* record)
{
    post([this, r = shared(record)] { emit recordScanStarted(r); });
    pauseFor(m_pauseAfterStart);
}

void AppScanBridge::appScaning(AppUninstallEntity* record, double progress)
{
    postProgress(
        m_progressGate, progress, [this, r = shared(record), progress] { emit recordScanProgressed(r, progress); });
    // The pause follows every report, whatever the gate does with it.
    pauseFor(m_pauseAfterProgress);
}

void AppScanBridge::appScanCompleted(AppUninstallEntity* record)
{
    post([this, r = shared(record)] { emit recordScanCompleted(r); });
}

bool AppScanBridge::appScanDetail(AppUninstallEntity*) { return m_scanDetail > 0; }

void AppScanBridge::appScaning(AppUninstallEntity* record, const Item& item)
{
    post([this, r = shared(record), item] { emit itemFound(r, item); });
}

void AppScanBridge::leftoverSized(AppUninstallEntity* record, const Item& item)
{
    // The listener is checked here because answers() has no operation for sizes.
    if (listens(&AppScanBridge::itemSized))
        post([this, r = shared(record), item] { emit itemSized(r, item); });
}

void AppScanBridge::leftoversSized(AppUninstallEntity* record)
{
    post([this, r = shared(record)] { emit recordSized(r); });
}

void AppScanBridge::appScanItem(qint64 itemType, const Item& item)
{
    post([this, itemType, item] { emit itemTyped(itemType, item); });
}

} // namespace RovoRodozoz
