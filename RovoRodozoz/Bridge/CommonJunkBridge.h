#pragma once
#include "Dunmere/MacFileAccesss/CommonJunkScanRemoveCallBack.h"
#include "Dunmere/model/FileEntity.h"
#include "RovoRodozoz/Bridge/BridgeAdapter.h"

namespace RovoRodozoz {

// The cache and log operations' receiver on behalf of a screen: each notice
// becomes one signal with the kind it is about. A null record closes a kind's
// query or removal.
class CommonJunkBridge : public BridgeAdapter, public CommonJunkScanRemoveCallBack {
    Q_OBJECT

public:
    enum class Kind { UserCache, SystemCache, iOSUpdate, PhotoCache, UserLog, SystemLog };
    Q_ENUM(Kind)

    static std::shared_ptr<CommonJunkBridge> create();

    void scanningUserCache(const std::shared_ptr<FileEntity>& record) override;
    void scanningSystemCache(const std::shared_ptr<FileEntity>& record) override;
    void scanningiOSUpdate(const std::shared_ptr<FileEntity>& record) override;
    void scanningPhotoCache(const std::shared_ptr<FileEntity>& record) override;
    void scanningUserLogCache(const std::shared_ptr<FileEntity>& record) override;
    void scanningSystemLogCache(const std::shared_ptr<FileEntity>& record) override;

    void removingUserCache(const std::shared_ptr<FileEntity>& record, bool removed) override;
    void removingSystemCache(const std::shared_ptr<FileEntity>& record, bool removed) override;
    void removingiOSUpdate(const std::shared_ptr<FileEntity>& record, bool removed) override;
    void removingPhotoCache(const std::shared_ptr<FileEntity>& record, bool removed) override;
    void removingUserLogCache(const std::shared_ptr<FileEntity>& record, bool removed) override;
    void removingSystemLogCache(const std::shared_ptr<FileEntity>& record, bool removed) override;

signals:
    void found(RovoRodozoz::CommonJunkBridge::Kind kind, const std::shared_ptr<FileEntity>& record);
    void removed(RovoRodozoz::CommonJunkBridge::Kind kind, const std::shared_ptr<FileEntity>& record, bool removed);

protected:
    explicit CommonJunkBridge(QObject* parent = nullptr);

private:
    void postFound(Kind kind, const std::shared_ptr<FileEntity>& record);
    void postRemoved(Kind kind, const std::shared_ptr<FileEntity>& record, bool ok);
};

} // namespace RovoRodozoz
