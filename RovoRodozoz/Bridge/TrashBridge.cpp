/*
 * Posts each callback of the trash operation as its own signal, null entries included, with
 * nothing thinned or merged.
 */
#include "RovoRodozoz/Bridge/TrashBridge.h"

namespace RovoRodozoz {

TrashBridge::TrashBridge(QObject* parent)
    : BridgeAdapter(parent)
{
}

std::shared_ptr<TrashBridge> TrashBridge::create() { return share(new TrashBridge); }

void TrashBridge::scanningTrashJunkPreStart()
{
    post([this] { emit listingStarted(); });
}

void TrashBridge::scanningTrashJunk(const std::shared_ptr<FileManageEntity>& entry)
{
    post([this, entry] { emit entryFound(entry); });
}

void TrashBridge::removingTrashJunk(const std::shared_ptr<FileManageEntity>& entry, bool ok)
{
    // The captured shared pointer keeps the entry alive until the signal has gone out.
    post([this, entry, ok] { emit entryRemoved(entry, ok); });
}

} // namespace RovoRodozoz
