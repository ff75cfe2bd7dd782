/*
 * Re-emits the notices of a result tree or driver as signals on the adapter's thread. Row, path
 * and completion notices are posted one by one, while the two progress notices pass through gates
 * that drop or replace values arriving too close together.
 */
#include "RovoRodozoz/Bridge/DataChangeBridge.h"

#include "Marrowfield/BaseNode.h"

namespace RovoRodozoz {

DataChangeBridge::DataChangeBridge(QObject* parent)
    : BridgeAdapter(parent)
{
}

std::shared_ptr<DataChangeBridge> DataChangeBridge::create() { return share(new DataChangeBridge); }

void DataChangeBridge::resetGates()
{
    // Forgets when progress was last shown, so the first value of a new run is due at once.
    m_scanGate.reset();
    m_deleteGate.reset();
}

void DataChangeBridge::dataChanged(const std::shared_ptr<BaseNode>& node)
{
    post([this, node] { emit nodeChanged(node); });
}

void DataChangeBridge::dataChanged(const RefreshList& rows)
{
    // The list is copied, as the caller's reference need not outlive this call.
    post([this, rows] { emit rowsChanged(rows); });
}

void DataChangeBridge::sacnNodeProgress(double progress)
{
    postProgress(m_scanGate, progress, [this, progress] { emit scanNodeProgressed(progress); });
}

void DataChangeBridge::scanNodeWithFilePath(const QString& path)
{
    post([this, path] { emit scanNodePath(path); });
}

void DataChangeBridge::scanNodeCompelete()
{
    post([this] { emit scanNodeCompleted(); });
}

void DataChangeBridge::deleteNodeFileProgress(double progress)
{
    postProgress(m_deleteGate, progress, [this, progress] { emit deleteNodeProgressed(progress); });
}

void DataChangeBridge::deleteNodeFilePath(const QString& path)
{
    post([this, path] { emit deleteNodePath(path); });
}

} // namespace RovoRodozoz
