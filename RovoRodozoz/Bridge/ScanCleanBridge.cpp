/*
 * Turns the coordinator's reports, which arrive on the worker, into signals for the junk page.
 * Starts, ends and cleaned items are each posted on their own, progress goes through one gate for
 * scanning and one for cleaning, and totals refreshes share a single waiting post. The sender is
 * expected to ask answers() first, which depends on whether the matching signal has a listener.
 */
#include "RovoRodozoz/Bridge/ScanCleanBridge.h"

#include "Marrowfield/Base.h"

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

ScanCleanBridge::ScanCleanBridge(QObject* parent)
    : BridgeAdapter(parent)
{
}

std::shared_ptr<ScanCleanBridge> ScanCleanBridge::create() { return share(new ScanCleanBridge); }

// Infinity also gives 0, since it is not finite; 1.7 gives 1 and -0.2 gives 0.
double ScanCleanBridge::clampedFraction(double fraction)
{
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}

void ScanCleanBridge::resetGates()
{
    m_scanGate.reset();
    m_cleanGate.reset();
    // Left set with no post waiting, the flag would make updateInfo() drop every later refresh.
    m_infoPosted = false;
}

bool ScanCleanBridge::answers(Op op) const
{
    switch (op) {
    case Op::NodesScanStart:
        return listens(&ScanCleanBridge::scanStarted);
    case Op::NodeScanStart:
        return listens(&ScanCleanBridge::nodeScanStarted);
    case Op::NodeScanWithProgress:
        return listens(&ScanCleanBridge::scanProgressed);
    case Op::NodesScanComplete:
        return listens(&ScanCleanBridge::scanCompleted);
    case Op::NodesCleanStart:
        return listens(&ScanCleanBridge::cleanStarted);
    case Op::NodeCleanWithName:
        return listens(&ScanCleanBridge::nodeCleaned);
    case Op::NodeCleanWithProgress:
        return listens(&ScanCleanBridge::cleanProgressed);
    case Op::NodesCleanComplete:
        return listens(&ScanCleanBridge::cleanCompleted);
    case Op::UpdateInfo:
        return listens(&ScanCleanBridge::infoChanged);
    default:
        // The page takes no per-root scan completion and no per-root clean start or end.
        return false;
    }
}

void ScanCleanBridge::nodesScanStart(const Node&)
{
    post([this] { emit scanStarted(); });
}

void ScanCleanBridge::nodeScanStart(const Node& node)
{
    post([this, node] { emit nodeScanStarted(node); });
}

void ScanCleanBridge::nodeScan(const Node&, double progress)
{
    // Clamped before the gate, so a report of 1.02 counts as the final 1.0, which is always let
    // through.
    const double p = clampedFraction(progress);
    postProgress(m_scanGate, p, [this, p] { emit scanProgressed(p); });
}

void ScanCleanBridge::nodesScanComplete(const Node&)
{
    post([this] { emit scanCompleted(); });
}

void ScanCleanBridge::nodesCleanStart(const Node&)
{
    post([this] { emit cleanStarted(); });
}

void ScanCleanBridge::nodeClean(const Node& node, const QString& name, quint64 size, quint64 count)
{
    post([this, node, name, size, count] { emit nodeCleaned(node, name, size, count); });
}

void ScanCleanBridge::nodeClean(const Node&, double progress)
{
    const double p = clampedFraction(progress);
    postProgress(m_cleanGate, p, [this, p] { emit cleanProgressed(p); });
}

void ScanCleanBridge::nodesCleanComplete(const Node&)
{
    post([this] { emit cleanCompleted(); });
}

void ScanCleanBridge::updateInfo(const Node& node)
{
    // The page re-reads the totals itself: one refresh waiting is enough.
    if (m_infoPosted.exchange(true))
        return;
    post([this, node] {
        // Cleared before the signal goes out: totals that grow while the page is reading them then
        // post another refresh instead of being lost.
        m_infoPosted = false;
        emit infoChanged(node);
    });
}

} // namespace RovoRodozoz
