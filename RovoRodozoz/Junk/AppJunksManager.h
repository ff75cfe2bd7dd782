#pragma once
#include "Dunmere/MacFileAccesss/AppsDelegate.h"
#include "Dunmere/model/app/AppUninstallEntityProtocols.h"
#include "RovoRodozoz/Junk/RootJunksManager.h"

class UninstallOperation;

namespace RovoRodozoz {

// The manager of the App root (1): for every application that may be
// uninstalled, its caches, crash logs, saved state and running logs (item
// types 4, 5, 1 and 7), one node per application that has any, cleaned
// through an uninstall operation of its own restricted to those types. In a
// clean it names each application as its clearing begins, so that what a Stop
// leaves of an item cut short is put to that application's row.
class AppJunksManager : public RootJunksManager, public AppsDelegate, public AppScanProtocol {
public:
    using Op = ScanCleanDelegate::Op;

    AppJunksManager();
    ~AppJunksManager() override;

    ScanNodeList getScanNodes(const std::shared_ptr<ScanNode>& root) override;
    void startScan() override;
    void startClean() override;
    void startOver() override;

    // The item types scanned and cleaned, in this order.
    QList<qint64> filterDatas() const { return m_filterDatas; }
    // The application folders listed; the local, system and user Applications folders unless set.
    void setApplicationFolders(const QStringList& folders);

    // AppsDelegate
    bool answers(AppsDelegate::Op op) const override;
    void appsScanStart() override;
    void appsScanCompleted() override;
    void appsClearStart() override;
    void appsClear(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item,
        double progress, bool isSuccess) override;
    void appsClearCompleted() override;

    // AppScanProtocol
    bool answers(AppScanProtocol::Op op) const override;
    bool queryStopState() override { return m_isStop; }
    void appScanStart(AppUninstallEntity* record) override;
    void appScaning(AppUninstallEntity* record, double progress) override;
    using AppScanProtocol::appScaning;
    void appScanItem(qint64 itemType, const std::shared_ptr<AppItem>& item) override;
    void appScanCompleted(AppUninstallEntity* record) override;
    using AppsDelegate::appScanCompleted;

    using ScanManager::answers;

protected:
    QList<BaseOperation*> operations() const override;

private:
    std::shared_ptr<ScanNode> root() const;
    void buildAppChildNodes(const std::shared_ptr<AppUninstallEntity>& record, CheckState state);
    void scanListedApplications();
    void settleRootState();

    QList<qint64> m_filterDatas;
    std::unique_ptr<UninstallOperation> m_uninstallOP; // made by the first scan; guarded by m_opLock
    std::shared_ptr<ScanNode> m_pNode; // guarded by m_nodesLock
    QStringList m_folders;
    bool m_listed = false; // the listing reported its end
    double m_singleRatio = 0;
    double m_singleProgress = 0;
    double m_totalProgress = 0;
    int m_currIndex = 0;
    std::shared_ptr<AppUninstallEntity> m_clearing; // the application being cleaned; only on the worker
};

} // namespace RovoRodozoz
