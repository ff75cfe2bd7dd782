/*
 * Turns each kind-tagged scan or removal notice into a signal queued to the adapter's thread.
 */
#include "RovoRodozoz/Bridge/CommonJunkBridge.h"

namespace RovoRodozoz {

CommonJunkBridge::CommonJunkBridge(QObject* parent)
    : BridgeAdapter(parent)
{
}

std::shared_ptr<CommonJunkBridge> CommonJunkBridge::create() { return share(new CommonJunkBridge); }

void CommonJunkBridge::scanningKind(Kind kind, const std::shared_ptr<FileEntity>& record)
{
    // The lambda copies the shared pointer, which keeps the record alive until the signal is
    // handled.
    post([this, kind, record] { emit found(kind, record); });
}

void CommonJunkBridge::removingKind(Kind kind, const std::shared_ptr<FileEntity>& record, bool ok)
{
    post([this, kind, record, ok] { emit removed(kind, record, ok); });
}

} // namespace RovoRodozoz
