#pragma once
#include "Marrowfield/DataChangeDelegate.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"

namespace RovoRodozoz {

// Stands between a result tree (or a driver that finds one through its
// delegate) and the screen showing it. The tree calls it on the worker or the
// main thread depending on the path; the screen always hears on the GUI thread.
class DataChangeBridge : public BridgeAdapter, public DataChangeDelegate {
    Q_OBJECT

public:
    static std::shared_ptr<DataChangeBridge> create();

    void dataChanged(const std::shared_ptr<BaseNode>& node) override;
    void dataChanged(const RefreshList& rows) override;
    void sacnNodeProgress(double progress) override; // coalesced
    void scanNodeWithFilePath(const QString& path) override;
    void scanNodeCompelete() override;
    void deleteNodeFileProgress(double progress) override; // coalesced
    void deleteNodeFilePath(const QString& path) override;

signals:
    void nodeChanged(const std::shared_ptr<BaseNode>& node);
    void rowsChanged(const RefreshList& rows);
    void scanNodeProgressed(double progress);
    void scanNodePath(const QString& path);
    void scanNodeCompleted();
    void deleteNodeProgressed(double progress);
    void deleteNodePath(const QString& path);

protected:
    explicit DataChangeBridge(QObject* parent = nullptr);
    void resetGates() override;

private:
    ProgressGate m_scanGate;
    ProgressGate m_deleteGate;
};

} // namespace RovoRodozoz
