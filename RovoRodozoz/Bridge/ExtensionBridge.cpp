/*
 * Posts the extension query's and removal's notices as signals, and also runs the page's switches.
 * A switch goes from switchExtension() to a worker, where writeSwitch() has the kind write it
 * under m_switchLock and then posts the outcome.
 */
#include "RovoRodozoz/Bridge/ExtensionBridge.h"

#include "Dunmere/model/app/ExtensionEntity/ExtensionEntity.h"

#include "Platform/Dispatch.h"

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
    // Posted without a gate, so each fraction becomes its own signal.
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
    // The item must already be owned by a shared_ptr for shared_from_this() to work; a null item
    // is announced as a null pointer.
    if (item)
        held = std::static_pointer_cast<ExtensionItem>(item->shared_from_this());
    post([this, held, success] { emit extensionRemoved(held, success); });
}

void ExtensionBridge::switchExtension(const std::shared_ptr<ExtensionBridge>& bridge,
    const std::shared_ptr<ExtensionEntity>& kind, const std::shared_ptr<ExtensionItem>& item)
{
    // With one of the three missing nothing is written and no extensionSwitched follows.
    if (!bridge || !kind || !item)
        return;
    Platform::Dispatch::global([bridge, kind, item] { bridge->writeSwitch(*kind, item); });
}

void ExtensionBridge::writeSwitch(ExtensionEntity& kind, const std::shared_ptr<ExtensionItem>& item)
{
    bool wanted = false;
    bool enabled = false;
    {
        std::lock_guard lock(m_switchLock);
        // Read before the write, which may put the item back: a failed switch to on gives wanted
        // true and enabled false.
        wanted = item->enabled();
        kind.updatedExtensions(item.get());
        enabled = item->enabled();
    }
    // The run is read here, after the write, so a nextRun() during the write does not drop this
    // notice.
    post([this, item, wanted, enabled] { emit extensionSwitched(item, wanted, enabled); });
}

} // namespace RovoRodozoz
