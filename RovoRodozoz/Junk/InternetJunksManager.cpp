#include "RovoRodozoz/Junk/InternetJunksManager.h"

namespace RovoRodozoz {

InternetJunksManager::InternetJunksManager() = default;
InternetJunksManager::~InternetJunksManager() = default;

bool InternetJunksManager::hasInternet() const { return false; }

std::shared_ptr<ScanNode> InternetJunksManager::root() const
{
    std::lock_guard lock(m_rootLock);
    return m_pNode;
}

ScanNodeList InternetJunksManager::getScanNodes(const std::shared_ptr<ScanNode>& root)
{
    if (root) {
        std::lock_guard lock(m_rootLock);
        m_pNode = root;
    }
    return {};
}

void InternetJunksManager::startScan()
{
    const auto node = root();
    if (const auto d = answering(Op::NodesScanStart))
        d->nodesScanStart(node);
    if (const auto d = answering(Op::NodesScanComplete))
        d->nodesScanComplete(node);
}

void InternetJunksManager::startClean()
{
    const auto node = root();
    if (const auto d = answering(Op::NodesCleanStart))
        d->nodesCleanStart(node);
    if (const auto d = answering(Op::NodesCleanComplete))
        d->nodesCleanComplete(node);
}

void InternetJunksManager::startOver()
{
    if (const auto node = root())
        node->setChilds({});
}

void InternetJunksManager::reset() { m_isStop = false; }
void InternetJunksManager::pause() { m_isPause = true; }
void InternetJunksManager::resume() { m_isPause = false; }
void InternetJunksManager::stop() { m_isStop = true; }

} // namespace RovoRodozoz
