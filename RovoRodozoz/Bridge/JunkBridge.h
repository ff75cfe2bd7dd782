#pragma once
#include "Marrowfield/Base.h"
#include "Platform/KeptReason.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"
#include "RovoRodozoz/Bridge/ScanCleanDelegate.h"

namespace RovoRodozoz {

// The junk scan coordinator's delegate on behalf of the junk page. It answers
// an operation exactly when the page listens to its signal; the scan and
// clean progress are coalesced, every other notice arrives on its own.
class JunkBridge : public BridgeAdapter, public ScanCleanDelegate {
    Q_OBJECT

public:
    static std::shared_ptr<JunkBridge> create();

    bool answers(Op op) const override;
    void nodesScanStart(const Node& node) override;
    void nodeScanStart(const Node& node) override;
    void nodeScan(const Node& node, double progress) override;
    void nodeScanComplete(const Node& node) override;
    void nodesScanComplete(const Node& node) override;
    void nodesCleanStart(const Node& node) override;
    void nodeCleanStart(const Node& node) override;
    void nodeClean(const Node& node, const QString& name, quint64 size, quint64 count) override;
    void nodeClean(const Node& node, double progress) override;
    void nodeCleanComplete(const Node& node) override;
    void nodesCleanComplete(const Node& node) override;
    void updateInfo(const Node& node) override;

signals:
    void scanStarted();
    // A root is about to be scanned, or a category or application within it.
    void nodeScanStarted(const std::shared_ptr<Base>& node);
    // The overall scan progress, 0 to 1.
    void scanProgressed(const std::shared_ptr<Base>& node, double progress);
    void nodeScanCompleted(const std::shared_ptr<Base>& root);
    // The scan ran to its end (not sent after a stop).
    void scanCompleted();
    void cleanStarted();
    void nodeCleanStarted(const std::shared_ptr<Base>& root);
    // One item really removed.
    void itemCleaned(const std::shared_ptr<Base>& root, const QString& path, quint64 size, quint64 count);
    void cleanProgressed(const std::shared_ptr<Base>& node, double progress);
    void nodeCleanCompleted(const std::shared_ptr<Base>& root);
    // The clean ran to its end (not sent after a stop).
    void cleanCompleted();
    // The root whose totals just grew.
    void infoUpdated(const std::shared_ptr<Base>& root);

protected:
    explicit JunkBridge(QObject* parent = nullptr);
    void resetGates() override;

private:
    ProgressGate m_scanGate;
    ProgressGate m_cleanGate;
};

} // namespace RovoRodozoz
