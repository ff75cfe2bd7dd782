/*
 * Forwards the tool-box drivers' calls to the page as signals and slows the calling thread so that
 * the page can keep up. A call first posts its notice, or offers its progress to a gate, and then
 * may sleep in pace(). App and media work share gates: both scans report through m_scanGate, both
 * clean-ups through m_clearGate. The progress value is emitted as received.
 */
#include "RovoRodozoz/Bridge/ToolBoxBridge.h"

#include "Platform/Dispatch.h"

#include <chrono>
#include <thread>

namespace RovoRodozoz {

ToolBoxBridge::ToolBoxBridge(QObject* parent)
    : DataChangeBridge(parent)
{
}

std::shared_ptr<ToolBoxBridge> ToolBoxBridge::create() { return share(new ToolBoxBridge); }

// Blocks the calling thread, so it belongs on the worker and never on the GUI thread. A pacer,
// when set, gets the unscaled ms and nothing sleeps here.
void ToolBoxBridge::pace(int ms) const
{
    if (m_pacer) {
        m_pacer(ms);
        return;
    }
    // Worked in microseconds so that a small scale still leaves a hold: 10 ms at scale 0.01 is 100
    // us. At scale 0 the result is below 1 and there is no sleep.
    const double us = ms * 1000.0 * Platform::Dispatch::timeScale();
    if (us >= 1.0)
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(us)));
}

void ToolBoxBridge::resetGates()
{
    DataChangeBridge::resetGates();
    m_scanGate.reset();
    m_clearGate.reset();
    m_fixGate.reset();
}

bool ToolBoxBridge::answers(ToolBoxDelegate::Op op) const
{
    using B = ToolBoxBridge;
    using O = ToolBoxDelegate::Op;
    switch (op) {
    case O::AppsScanStart:
        return listens(&B::scanStarted);
    case O::AppsScanWithItem:
        return listens(&B::scanFound);
    case O::AppsScanWithProgress:
        return listens(&B::scanProgressed);
    case O::AppsScanItem:
        return false;
    case O::AppsScanCompleted:
        return listens(&B::scanCompleted);
    case O::AppsClearStart:
        return listens(&B::clearStarted);
    case O::AppsClear:
        // One call feeds two signals, so a listener to either is enough; asking only for
        // itemCleared would leave a page that shows just the bar without progress.
        return listens(&B::itemCleared) || listens(&B::clearProgressed);
    case O::AppsClearProgress:
        return listens(&B::clearProgressed);
    case O::AppsClearCompleted:
        return listens(&B::clearCompleted);
    case O::AppsScanWithFixItem:
        return listens(&B::fixFound);
    case O::AppsFixStart:
        return listens(&B::fixStarted);
    case O::AppFixStart:
        return listens(&B::appFixStarted);
    case O::AppsFixedItemIncrease:
        return listens(&B::fixedItemIncreased);
    case O::AppsFix:
        return listens(&B::fixProgressed);
    case O::AppsFixCompleted:
        return listens(&B::fixCompleted);
    case O::MediaScanFile:
        return listens(&B::mediaFound);
    case O::MediaScanProgress:
        return listens(&B::scanProgressed);
    case O::MediaClear:
        return listens(&B::mediaCleared) || listens(&B::clearProgressed);
    }
    return false;
}

void ToolBoxBridge::appsScanStart()
{
    post([this] { emit scanStarted(); });
    // The hold follows the post, which gives the GUI thread time to draw the start before the scan
    // goes on.
    pace(10);
}

void ToolBoxBridge::appsScan(const Record& record, const Item& item)
{
    post([this, record, item] { emit scanFound(record, item); });
}

void ToolBoxBridge::appsScan(const Record&, double progress)
{
    postProgress(m_scanGate, progress, [this, progress] { emit scanProgressed(progress); });
    // Held even when the gate drops the value, so the pace doesn't depend on the thinning.
    pace(10);
}

void ToolBoxBridge::appsScanCompleted()
{
    post([this] { emit scanCompleted(); });
}

void ToolBoxBridge::appsClearStart()
{
    post([this] { emit clearStarted(); });
    pace(10);
}

void ToolBoxBridge::appsClear(const Record& record, const Item& item, double progress, bool ok)
{
    // Every removal counts, however quickly the next follows; only the bar is thinned.
    post([this, record, item, ok] { emit itemCleared(record, item, ok); });
    // A null item only announces the record's clean: it moves no bar and costs no hold.
    if (!item)
        return;
    postProgress(m_clearGate, progress, [this, progress] { emit clearProgressed(progress); });
    pace(50);
}

void ToolBoxBridge::appsClearProgress(const Record&, double progress)
{
    // Shares the gate with appsClear(), so both feed one bar, but adds no hold.
    postProgress(m_clearGate, progress, [this, progress] { emit clearProgressed(progress); });
}

void ToolBoxBridge::appsClearCompleted()
{
    post([this] { emit clearCompleted(); });
}

void ToolBoxBridge::appsScanWithFixItem(const Record& record, qint64 fixType)
{
    post([this, record, fixType] { emit fixFound(record, fixType); });
}

void ToolBoxBridge::appsFixStart()
{
    post([this] { emit fixStarted(); });
    pace(10);
}

void ToolBoxBridge::appFixStart(const Record& record)
{
    post([this, record] { emit appFixStarted(record); });
}

void ToolBoxBridge::appsFixedItemIncrease()
{
    post([this] { emit fixedItemIncreased(); });
}

void ToolBoxBridge::appsFix(const Record&, const Item&, double progress)
{
    postProgress(m_fixGate, progress, [this, progress] { emit fixProgressed(progress); });
    pace(50);
}

void ToolBoxBridge::appsFixCompleted()
{
    post([this] { emit fixCompleted(); });
}

void ToolBoxBridge::mediaScanFile(
    const std::shared_ptr<iTunesAppEntity>& record, const std::shared_ptr<FileEntity>& file)
{
    post([this, record, file] { emit mediaFound(record, file); });
}

void ToolBoxBridge::mediaScanProgress(const std::shared_ptr<iTunesAppEntity>&, double progress)
{
    postProgress(m_scanGate, progress, [this, progress] { emit scanProgressed(progress); });
    pace(10);
}

void ToolBoxBridge::mediaClear(
    const std::shared_ptr<iTunesAppEntity>& record, const std::shared_ptr<ItemBase>& item, double progress, bool ok)
{
    // Unlike in appsClear(), a null item gets no early return: progress and the hold follow in
    // each case.
    post([this, record, item, ok] { emit mediaCleared(record, item, ok); });
    postProgress(m_clearGate, progress, [this, progress] { emit clearProgressed(progress); });
    pace(50);
}

} // namespace RovoRodozoz
