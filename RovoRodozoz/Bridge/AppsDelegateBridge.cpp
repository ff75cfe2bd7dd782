/*
 * Turns the callbacks of a scan, removal or clearing over many records into Qt signals emitted
 * from posted closures. The answers() method derives what is supported from the connected signals,
 * apart from the scan detail setting. Progress passes through one gate per activity, while item
 * notices are posted directly. After its notice, each callback of the protocol that posts one
 * sleeps for the time stored under its own operation, so pauses can be tuned separately.
 */
#include "RovoRodozoz/Bridge/AppsDelegateBridge.h"

#include "Platform/Dispatch.h"

#include <chrono>
#include <thread>

namespace RovoRodozoz {

AppsDelegateBridge::AppsDelegateBridge(QObject* parent)
    : DataChangeBridge(parent)
{
}

std::shared_ptr<AppsDelegateBridge> AppsDelegateBridge::create() { return share(new AppsDelegateBridge); }

void AppsDelegateBridge::resetGates()
{
    // The base class has gates of its own, so its reset must stay in this override.
    DataChangeBridge::resetGates();
    m_scanGate.reset();
    m_removeGate.reset();
    m_clearGate.reset();
}

// The operation's numeric value is the array index. The array ends at AppsJunkNoLeft, and at()
// throws for anything beyond it, so an operation added after that one needs a larger array.
void AppsDelegateBridge::setPauseAfter(Op op, int microseconds) { m_pauseAfter.at(size_t(op)) = microseconds; }

void AppsDelegateBridge::pauseAfter(Op op) const
{
    // Entries start at zero, so an operation nobody configured does not sleep. A setting of 3000
    // at scale 0.5 sleeps 1500 microseconds; results under 1 are skipped and fractions are cut
    // off.
    const double us = double(m_pauseAfter.at(size_t(op))) * Platform::Dispatch::timeScale();
    if (us >= 1.0)
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(us)));
}

bool AppsDelegateBridge::answers(Op op) const
{
    using B = AppsDelegateBridge;
    switch (op) {
    case Op::AppsScanNotAllowUninstall:
        return listens(&B::refused);
    case Op::AppsScanNoItem:
        return listens(&B::scanHadNoApps);
    case Op::AppsScanStart:
        return listens(&B::scanStarted);
    case Op::AppsScanDetail:
        // Both 0 and 1 are answers; only the initial -1 leaves the operation unanswered.
        return m_scanDetail >= 0;
    case Op::AppsScanWithItem:
        return listens(&B::scanItemFound);
    case Op::AppsScanWithProgress:
        return listens(&B::scanProgressed);
    case Op::AppsScanItem:
        return listens(&B::scanItemCounted);
    case Op::AppScanCompletedOfRow:
        return listens(&B::recordListed);
    case Op::AppsScanCompleted:
        return listens(&B::scanFinished);
    case Op::AppsRemoveStart:
        return listens(&B::removeStarted);
    case Op::AppsRemove:
        // One callback feeds two signals, so a listener on either is enough to need it.
        return listens(&B::itemRemoved) || listens(&B::removeProgressed);
    case Op::AppsRemoveCompleted:
        return listens(&B::removeFinished);
    case Op::AppsClearStart:
        return listens(&B::clearStarted);
    case Op::AppsClear:
        return listens(&B::itemCleared) || listens(&B::clearProgressed);
    case Op::AppsClearCompleted:
        return listens(&B::clearFinished);
    case Op::AppsJunkScanNoItem:
    // No signal here corresponds to these two operations, so they are declined whatever is
    // connected.
    case Op::AppsJunkNoLeft:
        return false;
    }
    return false;
}

void AppsDelegateBridge::recordSized(const Record& record)
{
    // A null record is dropped. This notice has no operation of its own, hence no pause either.
    if (record)
        post([this, record] { emit sizeCounted(record); });
}

void AppsDelegateBridge::appsScanNotAllowUninstall(const QString& path, const QString& appName)
{
    post([this, path, appName] { emit refused(path, appName); });
    pauseAfter(Op::AppsScanNotAllowUninstall);
}

void AppsDelegateBridge::appsScanNoItem()
{
    post([this] { emit scanHadNoApps(); });
    pauseAfter(Op::AppsScanNoItem);
}

void AppsDelegateBridge::appsScanStart()
{
    post([this] { emit scanStarted(); });
    pauseAfter(Op::AppsScanStart);
}

// Before setScanDetail() is called the field is -1, which also reads as false here.
bool AppsDelegateBridge::appsScanDetail(const Record&) { return m_scanDetail > 0; }

void AppsDelegateBridge::appsScan(const Record& record, const Item& item)
{
    // The item is passed on even when null, since that marks the start of a record's scan.
    post([this, record, item] { emit scanItemFound(record, item); });
    pauseAfter(Op::AppsScanWithItem);
}

void AppsDelegateBridge::appsScan(const Record& record, double progress)
{
    // Scan, removal and clearing each have their own gate, so progress in one does not affect
    // coalescing in another.
    postProgress(m_scanGate, progress, [this, record, progress] { emit scanProgressed(record, progress); });
    pauseAfter(Op::AppsScanWithProgress);
}

void AppsDelegateBridge::appsScanItem(const QVariantMap& info)
{
    post([this, info] { emit scanItemCounted(info); });
    pauseAfter(Op::AppsScanItem);
}

void AppsDelegateBridge::appScanCompleted(const Record& record, qint64 row)
{
    post([this, record, row] { emit recordListed(record, row); });
    pauseAfter(Op::AppScanCompletedOfRow);
}

void AppsDelegateBridge::appsScanCompleted()
{
    post([this] { emit scanFinished(); });
    pauseAfter(Op::AppsScanCompleted);
}

void AppsDelegateBridge::appsRemoveStart()
{
    post([this] { emit removeStarted(); });
    pauseAfter(Op::AppsRemoveStart);
}

void AppsDelegateBridge::appsRemove(const Record& record, const Item& item, double progress, bool isSuccess)
{
    // The operation is also answered when only removeProgressed has a listener, so itemRemoved is
    // checked again to avoid posting a closure per item for nobody.
    if (listens(&AppsDelegateBridge::itemRemoved))
        post([this, record, item, progress, isSuccess] { emit itemRemoved(record, item, progress, isSuccess); });
    // Only the number is captured: this signal carries overall progress without the record or
    // item.
    postProgress(m_removeGate, progress, [this, progress] { emit removeProgressed(progress); });
    pauseAfter(Op::AppsRemove);
}

void AppsDelegateBridge::appsRemoveCompleted()
{
    post([this] { emit removeFinished(); });
    pauseAfter(Op::AppsRemoveCompleted);
}

void AppsDelegateBridge::appsClearStart()
{
    post([this] { emit clearStarted(); });
    pauseAfter(Op::AppsClearStart);
}

void AppsDelegateBridge::appsClear(const Record& record, const Item& item, double progress, bool isSuccess)
{
    // As with removal, clearProgressed alone may have brought the call here, so the item signal
    // needs its own check.
    if (listens(&AppsDelegateBridge::itemCleared))
        post([this, record, item, progress, isSuccess] { emit itemCleared(record, item, progress, isSuccess); });
    postProgress(m_clearGate, progress, [this, progress] { emit clearProgressed(progress); });
    // The pause comes once per handled item, after both notices, even if neither was posted.
    pauseAfter(Op::AppsClear);
}

void AppsDelegateBridge::appsClearCompleted()
{
    post([this] { emit clearFinished(); });
    pauseAfter(Op::AppsClearCompleted);
}

} // namespace RovoRodozoz
