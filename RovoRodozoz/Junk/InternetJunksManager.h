#pragma once
#include "RovoRodozoz/Junk/ScanManager.h"

namespace RovoRodozoz {

// The manager of the browser root (2). Until the browser data engine joins,
// no browser has data: the root is not built, and a scan or clean of it, when
// asked, still reports its start and its one completion.
class InternetJunksManager : public ScanManager {
public:
    InternetJunksManager();
    ~InternetJunksManager() override;

    // True when an installed browser has data to scan.
    virtual bool hasInternet() const;

    ScanNodeList getScanNodes(const std::shared_ptr<ScanNode>& root) override;
    void startScan() override;
    void startClean() override;
    void startOver() override;
    void reset() override;
    void pause() override;
    void resume() override;
    void stop() override;

private:
    std::shared_ptr<ScanNode> root() const;

    mutable std::mutex m_rootLock;
    std::shared_ptr<ScanNode> m_pNode; // guarded by m_rootLock
};

} // namespace RovoRodozoz
