#pragma once
#include "Dunmere/MacFileAccesss/CommonJunkScanRemoveCallBack.h"

namespace RovoRodozoz {

// The cache and log operations' receiver that takes each notice with the kind it is about:
// the six scan notices reach scanningKind, the six removal notices removingKind. A null
// record closes a kind's query or removal, as with the notices themselves.
class CommonJunkKindReceiver : public CommonJunkScanRemoveCallBack {
public:
    enum class Kind { UserCache, SystemCache, iOSUpdate, PhotoCache, UserLog, SystemLog };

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

protected:
    // On the thread that runs the query or removal.
    virtual void scanningKind(Kind kind, const std::shared_ptr<FileEntity>& record) = 0;
    virtual void removingKind(Kind kind, const std::shared_ptr<FileEntity>& record, bool removed) = 0;
};

} // namespace RovoRodozoz
