#pragma once
#include "RovoRodozoz/Bridge/BridgeAdapter.h"
#include "RovoRodozoz/Junk/ScanCleanDelegate.h"

#include <QString>

class Base;

namespace RovoRodozoz {

// The junk coordinator's receiver on behalf of the junk page: every report of
// a scan or a clean becomes one signal on the GUI thread. Progress is thinned
// by the gates (latest value wins, always 1.0); a fraction that is not a
// number or lies outside [0, 1] arrives clamped (not a number as 0).
class ScanCleanBridge : public BridgeAdapter, public ScanCleanDelegate {
    Q_OBJECT

public:
    static std::shared_ptr<ScanCleanBridge> create();

    bool answers(Op op) const override;
    void nodesScanStart(const Node& node) override;
    void nodeScanStart(const Node& node) override;
    void nodeScan(const Node& node, double progress) override;
    void nodesScanComplete(const Node& node) override;
    void nodesCleanStart(const Node& node) override;
    void nodeClean(const Node& node, const QString& name, quint64 size, quint64 count) override;
    void nodeClean(const Node& node, double progress) override;
    void nodesCleanComplete(const Node& node) override;
    void updateInfo(const Node& node) override;

    static double clampedFraction(double fraction);

signals:
    void scanStarted();
    void nodeScanStarted(const std::shared_ptr<Base>& node);
    void scanProgressed(double progress);
    void scanCompleted();
    void cleanStarted();
    void nodeCleaned(const std::shared_ptr<Base>& node, const QString& name, quint64 size, quint64 count);
    void cleanProgressed(double progress);
    void cleanCompleted();
    void infoChanged(const std::shared_ptr<Base>& node);

protected:
    explicit ScanCleanBridge(QObject* parent = nullptr);
    void resetGates() override;

private:
    ProgressGate m_scanGate;
    ProgressGate m_cleanGate;
    // Coalesces the totals refresh: one post in flight.
    std::atomic<bool> m_infoPosted { false };
};

} // namespace RovoRodozoz
