/*
 * Turns a listing's calls into Qt signals, each emitted from a closure handed to post().
 */
#include "RovoRodozoz/Bridge/AppListingBridge.h"

namespace RovoRodozoz {

AppListingBridge::AppListingBridge(QObject* parent)
    : BridgeAdapter(parent)
{
}

std::shared_ptr<AppListingBridge> AppListingBridge::create() { return share(new AppListingBridge); }

void AppListingBridge::listed(const Record& record)
{
    // A null record is dropped, so no signal is emitted for it.
    if (record)
        post([this, record] { emit recordListed(record); });
}

void AppListingBridge::completed()
{
    post([this] { emit listingCompleted(); });
}

} // namespace RovoRodozoz
