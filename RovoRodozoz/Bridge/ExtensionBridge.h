#pragma once
#include "Dunmere/MacFileAccesss/ExtensionsDelegate.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionItem.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"

#include <memory>
#include <mutex>

class ExtensionEntity;

namespace RovoRodozoz {

// The extension driver's delegate on behalf of the extensions page: every
// notice reaches the page on the GUI thread, a removal's after the removal
// call returned.
//
// The page's switches run through it as well: the kind writes the browser's or
// the system's settings on a worker, one switch at a time in click order, and
// extensionSwitched brings back what the item holds once the write returned.
class ExtensionBridge : public BridgeAdapter, public ExtensionsDelegate {
    Q_OBJECT

public:
    static std::shared_ptr<ExtensionBridge> create();

    void extensionsQueryStart() override;
    void extensionsQueryProgress(double fraction) override;
    void extensionsQueryCompleted() override;
    void removedExtension(ExtensionItem* item, bool success) override;

    // GUI thread: the item already holds the wanted state (enabled); its kind
    // makes the disk agree on a worker. The bridge, the kind and the item are
    // held until the write returned.
    static void switchExtension(const std::shared_ptr<ExtensionBridge>& bridge,
        const std::shared_ptr<ExtensionEntity>& kind, const std::shared_ptr<ExtensionItem>& item);

signals:
    void queryStarted();
    void queryProgress(double fraction);
    void queryCompleted();
    void extensionRemoved(const std::shared_ptr<ExtensionItem>& item, bool success);
    // A switch's write returned: wanted is what the user chose, enabled what
    // the item holds now (the earlier state when the kind could not write).
    void extensionSwitched(const std::shared_ptr<ExtensionItem>& item, bool wanted, bool enabled);

protected:
    explicit ExtensionBridge(QObject* parent = nullptr);

private:
    // Worker side: one switch's write at a time.
    void writeSwitch(ExtensionEntity& kind, const std::shared_ptr<ExtensionItem>& item);

    std::mutex m_switchLock;
};

} // namespace RovoRodozoz
