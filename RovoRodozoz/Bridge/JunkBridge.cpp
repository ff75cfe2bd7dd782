/*
 * Posts the scan and clean callbacks of a coordinator as signals on the adapter's thread.
 * answers() reports from the signals' current connections which operations have a listener; the
 * callbacks do not consult it and post regardless. The start and end notices of a whole scan or
 * clean leave out their node, while the others carry a copy of it to the signal. Scan and clean
 * progress each have a gate, so intermediate values may be skipped.
 */
#include "RovoRodozoz/Bridge/JunkBridge.h"

#include "Marrowfield/ItemBase.h"

namespace RovoRodozoz {

JunkBridge::JunkBridge(QObject* parent)
    : BridgeAdapter(parent)
{
}

std::shared_ptr<JunkBridge> JunkBridge::create() { return share(new JunkBridge); }

void JunkBridge::resetGates()
{
    // Without this, the first progress of a new run could be held back by the time of the old
    // run's last one.
    m_scanGate.reset();
    m_cleanGate.reset();
}

bool JunkBridge::answers(Op op) const
{
    using B = JunkBridge;
    // There is no default label, so a compiler that warns about unhandled enumerators points at an
    // Op added without a case.
    switch (op) {
    case Op::NodesScanStart:
        return listens(&B::scanStarted);
    case Op::NodeScanStart:
        return listens(&B::nodeScanStarted);
    case Op::NodeScanWithProgress:
        return listens(&B::scanProgressed);
    case Op::NodeScanComplete:
        return listens(&B::nodeScanCompleted);
    case Op::NodesScanComplete:
        return listens(&B::scanCompleted);
    case Op::NodesCleanStart:
        return listens(&B::cleanStarted);
    case Op::NodeCleanStart:
        return listens(&B::nodeCleanStarted);
    case Op::NodeCleanWithName:
        // The two nodeClean overloads are separate operations: the one with a name answers for
        // itemCleaned, the one with a progress for cleanProgressed.
        return listens(&B::itemCleaned);
    case Op::NodeCleanWithProgress:
        return listens(&B::cleanProgressed);
    case Op::NodeCleanComplete:
        return listens(&B::nodeCleanCompleted);
    case Op::NodesCleanComplete:
        return listens(&B::cleanCompleted);
    case Op::UpdateInfo:
        return listens(&B::infoUpdated);
    }
    // Reached only by a value outside the cases above, which counts as not answered.
    return false;
}

void JunkBridge::nodesScanStart(const Node&)
{
    post([this] { emit scanStarted(); });
}

void JunkBridge::nodeScanStart(const Node& node)
{
    post([this, node] { emit nodeScanStarted(node); });
}

void JunkBridge::nodeScan(const Node& node, double progress)
{
    // All nodes share this gate: 0.4 from one node, coming too soon after 0.3 from another, is
    // dropped, while 1.0 is due whatever the time.
    postProgress(m_scanGate, progress, [this, node, progress] { emit scanProgressed(node, progress); });
}

void JunkBridge::nodeScanComplete(const Node& node)
{
    post([this, node] { emit nodeScanCompleted(node); });
}

void JunkBridge::nodesScanComplete(const Node&)
{
    post([this] { emit scanCompleted(); });
}

void JunkBridge::nodesCleanStart(const Node&)
{
    post([this] { emit cleanStarted(); });
}

void JunkBridge::nodeCleanStart(const Node& node)
{
    post([this, node] { emit nodeCleanStarted(node); });
}

void JunkBridge::nodeClean(const Node& node, const QString& name, quint64 size, quint64 count)
{
    // Kept out of the gate because each call stands for its own item, with its own size and count,
    // and must not replace another.
    post([this, node, name, size, count] { emit itemCleaned(node, name, size, count); });
}

void JunkBridge::nodeClean(const Node& node, double progress)
{
    postProgress(m_cleanGate, progress, [this, node, progress] { emit cleanProgressed(node, progress); });
}

void JunkBridge::nodeCleanComplete(const Node& node)
{
    post([this, node] { emit nodeCleanCompleted(node); });
}

void JunkBridge::nodesCleanComplete(const Node&)
{
    post([this] { emit cleanCompleted(); });
}

void JunkBridge::updateInfo(const Node& node)
{
    post([this, node] { emit infoUpdated(node); });
}

} // namespace RovoRodozoz
