#pragma once
#include "Dunmere/MacFileAccesss/TrashScanRemoveCallBack.h"
#include "Dunmere/model/TrashEntity.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"

namespace RovoRodozoz {

// The trash operation's receiver on behalf of a screen.
class TrashBridge : public BridgeAdapter, public TrashScanRemoveCallBack {
    Q_OBJECT

public:
    static std::shared_ptr<TrashBridge> create();

    void scanningTrashJunkPreStart() override;
    void scanningTrashJunk(const std::shared_ptr<FileManageEntity>& entry) override;
    void removingTrashJunk(const std::shared_ptr<FileManageEntity>& entry, bool removed) override;

signals:
    // A trash with entries is about to be listed.
    void listingStarted();
    // One top-level entry; null after each trash's listing and at the end of the scan.
    void entryFound(const std::shared_ptr<FileManageEntity>& entry);
    // One entry really removed; null when the removal ends.
    void entryRemoved(const std::shared_ptr<FileManageEntity>& entry, bool removed);

protected:
    explicit TrashBridge(QObject* parent = nullptr);
};

} // namespace RovoRodozoz
