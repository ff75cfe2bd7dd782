#pragma once
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"

namespace RovoRodozoz {

// Stands between a catalogue listing (records handed out one by one on the
// worker, a completion at the end) and the screen that sorts the records.
class AppListingBridge : public BridgeAdapter {
    Q_OBJECT

public:
    using Record = std::shared_ptr<AppUninstallEntity>;

    static std::shared_ptr<AppListingBridge> create();

    // Worker side.
    void listed(const Record& record);
    void completed();

signals:
    void recordListed(const std::shared_ptr<AppUninstallEntity>& record);
    void listingCompleted();

protected:
    explicit AppListingBridge(QObject* parent = nullptr);
};

} // namespace RovoRodozoz
