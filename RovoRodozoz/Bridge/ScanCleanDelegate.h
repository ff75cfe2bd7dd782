#pragma once
#include <QString>

#include <memory>

class Base;

namespace RovoRodozoz {

// How the junk root managers report to the coordinator and the coordinator
// to the junk page. Every operation is optional: a sender asks answers()
// before each call. Calls arrive on the worker that runs the scan or clean.
class ScanCleanDelegate {
public:
    using Node = std::shared_ptr<Base>;

    enum class Op {
        NodesScanStart,
        NodeScanStart,
        NodeScanWithProgress,
        NodeScanComplete,
        NodesScanComplete,
        NodesCleanStart,
        NodeCleanStart,
        NodeCleanWithName,
        NodeCleanWithProgress,
        NodeCleanComplete,
        NodesCleanComplete,
        UpdateInfo,
    };

    virtual ~ScanCleanDelegate() = default;

    virtual bool answers(Op op) const { return true; }

    // A scan starts: null from the coordinator, the root from a root manager.
    virtual void nodesScanStart(const Node& node) { }
    // A root (coordinator) or a category or application (root manager) is about to be scanned.
    virtual void nodeScanStart(const Node& node) { }
    // Progress within 0 and 1: overall from the coordinator, of its own root from a manager.
    virtual void nodeScan(const Node& node, double progress) { }
    // The coordinator's word that one root finished its scan.
    virtual void nodeScanComplete(const Node& node) { }
    // A scan ended: null from the coordinator (not after a stop), the root from a manager.
    virtual void nodesScanComplete(const Node& node) { }
    virtual void nodesCleanStart(const Node& node) { }
    virtual void nodeCleanStart(const Node& node) { }
    // One item really removed: its path, size and count.
    virtual void nodeClean(const Node& node, const QString& name, quint64 size, quint64 count) { }
    // Overall clean progress within 0 and 1.
    virtual void nodeClean(const Node& node, double progress) { }
    virtual void nodeCleanComplete(const Node& node) { }
    virtual void nodesCleanComplete(const Node& node) { }
    // The root whose totals just grew.
    virtual void updateInfo(const Node& node) { }
};

} // namespace RovoRodozoz
