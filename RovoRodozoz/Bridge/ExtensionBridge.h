#pragma once
#include "Dunmere/MacFileAccesss/ExtensionsDelegate.h"
#include "Dunmere/model/app/ExtensionEntity/ExtensionItem.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"

namespace RovoRodozoz {

// The extension driver's delegate on behalf of the extensions page: every
// notice reaches the page on the GUI thread, a removal's after the removal
// call returned.
class ExtensionBridge : public BridgeAdapter, public ExtensionsDelegate {
    Q_OBJECT

public:
    static std::shared_ptr<ExtensionBridge> create();

    void extensionsQueryStart() override;
    void extensionsQueryProgress(double fraction) override;
    void extensionsQueryCompleted() override;
    void removedExtension(ExtensionItem* item, bool success) override;

signals:
    void queryStarted();
    void queryProgress(double fraction);
    void queryCompleted();
    void extensionRemoved(const std::shared_ptr<ExtensionItem>& item, bool success);

protected:
    explicit ExtensionBridge(QObject* parent = nullptr);
};

} // namespace RovoRodozoz
