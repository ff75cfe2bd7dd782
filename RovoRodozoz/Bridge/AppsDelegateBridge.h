#pragma once
#include "Dunmere/MacFileAccesss/AppsDelegate.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "RovoRodozoz/Bridge/DataChangeBridge.h"

#include <array>
#include <functional>

namespace RovoRodozoz {

// The uninstall driver's delegate on behalf of a screen. It answers an
// optional operation exactly when a screen listens to its signal, so the
// driver behaves as it would with a screen that implements just those. It is
// also the tree's change receiver that the driver hands to its records.
//
// Progress of the scan and of each removal or clearing is coalesced; every
// handled item still arrives on its own.
class AppsDelegateBridge : public DataChangeBridge, public AppsDelegate {
    Q_OBJECT

public:
    using Record = std::shared_ptr<AppUninstallEntity>;
    using Item = std::shared_ptr<AppItem>;

    static std::shared_ptr<AppsDelegateBridge> create();

    // The answer to "scan this record's leftovers too"; unanswered until set.
    void setScanDetail(bool detail) { m_scanDetail = detail ? 1 : 0; }
    // The worker pauses this long after a notice (scaled by the dispatch time
    // scale), so a screen's animation keeps pace with the engine.
    void setPauseAfter(Op op, int microseconds);

    // Worker side, outside the engine's protocol: a listed record's executables are all
    // measured; its size may be read from now on.
    void recordSized(const Record& record);

    bool answers(Op op) const override;
    void appsScanNotAllowUninstall(const QString& path, const QString& appName) override;
    void appsScanNoItem() override;
    void appsScanStart() override;
    bool appsScanDetail(const Record& record) override;
    void appsScan(const Record& record, const Item& item) override;
    void appsScan(const Record& record, double progress) override;
    void appsScanItem(const QVariantMap& info) override;
    void appScanCompleted(const Record& record, qint64 row) override;
    void appsScanCompleted() override;
    void appsRemoveStart() override;
    void appsRemove(const Record& record, const Item& item, double progress, bool isSuccess) override;
    void appsRemoveCompleted() override;
    void appsClearStart() override;
    void appsClear(const Record& record, const Item& item, double progress, bool isSuccess) override;
    void appsClearCompleted() override;

signals:
    void refused(const QString& path, const QString& appName);
    void scanHadNoApps();
    void scanStarted();
    // A record's scan starts (null item) or found an item.
    void scanItemFound(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item);
    void scanProgressed(const std::shared_ptr<AppUninstallEntity>& record, double progress);
    // {"key": type, "name": type's name, "size": running size of the type}
    void scanItemCounted(const QVariantMap& info);
    void recordListed(const std::shared_ptr<AppUninstallEntity>& record, qint64 row);
    void scanFinished();
    void sizeCounted(const std::shared_ptr<AppUninstallEntity>& record);
    void removeStarted();
    // Every item handled (null item: a record's removal starts or ends).
    void itemRemoved(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item,
        double progress, bool isSuccess);
    void removeProgressed(double progress);
    void removeFinished();
    void clearStarted();
    void itemCleared(const std::shared_ptr<AppUninstallEntity>& record, const std::shared_ptr<AppItem>& item,
        double progress, bool isSuccess);
    void clearProgressed(double progress);
    void clearFinished();

protected:
    explicit AppsDelegateBridge(QObject* parent = nullptr);
    void resetGates() override;

private:
    void pauseAfter(Op op) const;

    std::atomic<int> m_scanDetail { -1 };
    std::array<std::atomic<int>, int(Op::AppsJunkNoLeft) + 1> m_pauseAfter {};
    ProgressGate m_scanGate;
    ProgressGate m_removeGate;
    ProgressGate m_clearGate;
};

} // namespace RovoRodozoz
