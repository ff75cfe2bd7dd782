#include "RovoRodozoz/Bridge/ExtensionBridge.h"

namespace RovoRodozoz {

ExtensionBridge::ExtensionBridge(QObject* parent)
    : BridgeAdapter(parent)
{
}

std::shared_ptr<ExtensionBridge> ExtensionBridge::create() { return share(new ExtensionBridge); }

void ExtensionBridge::extensionsQueryStart()
{
    post([this] { emit queryStarted(); });
}

void ExtensionBridge::extensionsQueryProgress(double fraction)
{
    post([this, fraction] { emit queryProgress(fraction); });
}

void ExtensionBridge::extensionsQueryCompleted()
{
    post([this] { emit queryCompleted(); });
}

void ExtensionBridge::removedExtension(ExtensionItem* item, bool success)
{
    // The item may leave its kind before the notice is handled: hold it.
    std::shared_ptr<ExtensionItem> held;
    if (item)
        held = std::static_pointer_cast<ExtensionItem>(item->shared_from_this());
    post([this, held, success] { emit extensionRemoved(held, success); });
}

} // namespace RovoRodozoz
