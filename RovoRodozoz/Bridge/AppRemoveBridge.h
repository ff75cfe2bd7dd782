#pragma once
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/AppUninstallEntityProtocols.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"

namespace RovoRodozoz {

// A record's remove delegate on behalf of a screen that removes one record
// itself. Every handled item arrives on its own (the screen sums what went);
// after each the worker waits the screen's pause, so a removal keeps pace with
// the screen's progress line.
class AppRemoveBridge : public BridgeAdapter, public AppRemoveProtocol {
    Q_OBJECT

public:
    using Record = std::shared_ptr<AppUninstallEntity>;
    using Item = std::shared_ptr<AppItem>;

    static std::shared_ptr<AppRemoveBridge> create();

    // Worker pauses in milliseconds (scaled by the dispatch time scale).
    void setPauses(int afterStart, int afterItem)
    {
        m_pauseAfterStart = afterStart;
        m_pauseAfterItem = afterItem;
    }

    bool answers(Op op) const override;
    bool queryStopState() override { return stopRequested(); }
    void appRemoveStart(AppUninstallEntity* record) override;
    void appRemoving(AppUninstallEntity* record, const Item& item, double progress, bool result) override;
    void appRemoveCompleted(AppUninstallEntity* record) override;

signals:
    void recordRemoveStarted(const std::shared_ptr<AppUninstallEntity>& record);
    void recordItemRemoved(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item,
        double progress, bool result);
    void recordRemoveCompleted(const std::shared_ptr<AppUninstallEntity>& record);

protected:
    explicit AppRemoveBridge(QObject* parent = nullptr);

private:
    std::atomic<int> m_pauseAfterStart { 1 };
    std::atomic<int> m_pauseAfterItem { 50 };
};

} // namespace RovoRodozoz
