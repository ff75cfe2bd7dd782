#pragma once
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Dunmere/model/app/AppUninstallEntityProtocols.h"
#include "RovoRodozoz/Bridge/DataChangeBridge.h"

namespace RovoRodozoz {

// A record's scan delegate on behalf of a screen that scans one record
// itself. Like the other adapters it answers an optional operation when a
// screen listens to its signal; it is also the record tree's change receiver.
class AppScanBridge : public DataChangeBridge, public AppScanProtocol {
    Q_OBJECT

public:
    using Record = std::shared_ptr<AppUninstallEntity>;
    using Item = std::shared_ptr<AppItem>;

    static std::shared_ptr<AppScanBridge> create();

    // The answer to "scan the leftovers right after the executables"; unanswered until set.
    void setScanDetail(bool detail) { m_scanDetail = detail ? 1 : 0; }

    // The worker pauses this long after a start and after each progress report
    // (scaled by the dispatch time scale), so the screen's bar keeps pace.
    void setPauses(int afterStartMicroseconds, int afterProgressMicroseconds)
    {
        m_pauseAfterStart = afterStartMicroseconds;
        m_pauseAfterProgress = afterProgressMicroseconds;
    }

    bool answers(Op op) const override;
    // True once the job is stopping.
    bool queryStopState() override;
    void appScanStart(AppUninstallEntity* record) override;
    void appScaning(AppUninstallEntity* record, double progress) override; // coalesced
    void appScanCompleted(AppUninstallEntity* record) override;
    bool appScanDetail(AppUninstallEntity* record) override;
    void appScaning(AppUninstallEntity* record, const Item& item) override;
    void appScanItem(qint64 itemType, const Item& item) override;
    DataChangeDelegate* dataChangeDelegate() override { return this; }
    // Worker side, after the list is shown: a leftover's size came in, and then all of them.
    void leftoverSized(AppUninstallEntity* record, const Item& item);
    void leftoversSized(AppUninstallEntity* record);

signals:
    void recordScanStarted(const std::shared_ptr<AppUninstallEntity>& record);
    void recordScanProgressed(const std::shared_ptr<AppUninstallEntity>& record, double progress);
    void recordScanCompleted(const std::shared_ptr<AppUninstallEntity>& record);
    void itemFound(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item);
    void itemTyped(qint64 itemType, const std::shared_ptr<AppItem>& item);
    void itemSized(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item);
    void recordSized(const std::shared_ptr<AppUninstallEntity>& record);

protected:
    explicit AppScanBridge(QObject* parent = nullptr);
    void resetGates() override;

private:
    std::atomic<int> m_scanDetail { -1 };
    std::atomic<int> m_pauseAfterStart { 1000 };
    std::atomic<int> m_pauseAfterProgress { 500 };
    ProgressGate m_progressGate;
};

} // namespace RovoRodozoz
