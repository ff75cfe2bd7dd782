#pragma once
#include "Dunmere/model/FileEntity.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"
#include "RovoRodozoz/Bridge/CommonJunkKindReceiver.h"

namespace RovoRodozoz {

// The cache and log operations' receiver on behalf of a screen: each notice
// becomes one signal with the kind it is about. A null record closes a kind's
// query or removal.
class CommonJunkBridge : public BridgeAdapter, public CommonJunkKindReceiver {
    Q_OBJECT

public:
    static std::shared_ptr<CommonJunkBridge> create();

signals:
    void found(RovoRodozoz::CommonJunkBridge::Kind kind, const std::shared_ptr<FileEntity>& record);
    void removed(RovoRodozoz::CommonJunkBridge::Kind kind, const std::shared_ptr<FileEntity>& record, bool removed);

protected:
    explicit CommonJunkBridge(QObject* parent = nullptr);

    void scanningKind(Kind kind, const std::shared_ptr<FileEntity>& record) override;
    void removingKind(Kind kind, const std::shared_ptr<FileEntity>& record, bool removed) override;
};

} // namespace RovoRodozoz
