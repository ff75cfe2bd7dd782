#include "RovoRodozoz/Bridge/CommonJunkBridge.h"

namespace RovoRodozoz {

CommonJunkBridge::CommonJunkBridge(QObject* parent)
    : BridgeAdapter(parent)
{
}

std::shared_ptr<CommonJunkBridge> CommonJunkBridge::create() { return share(new CommonJunkBridge); }

void CommonJunkBridge::postFound(Kind kind, const std::shared_ptr<FileEntity>& record)
{
    post([this, kind, record] { emit found(kind, record); });
}

void CommonJunkBridge::postRemoved(Kind kind, const std::shared_ptr<FileEntity>& record, bool ok)
{
    post([this, kind, record, ok] { emit removed(kind, record, ok); });
}

void CommonJunkBridge::scanningUserCache(const std::shared_ptr<FileEntity>& r) { postFound(Kind::UserCache, r); }
void CommonJunkBridge::scanningSystemCache(const std::shared_ptr<FileEntity>& r) { postFound(Kind::SystemCache, r); }
void CommonJunkBridge::scanningiOSUpdate(const std::shared_ptr<FileEntity>& r) { postFound(Kind::iOSUpdate, r); }
void CommonJunkBridge::scanningPhotoCache(const std::shared_ptr<FileEntity>& r) { postFound(Kind::PhotoCache, r); }
void CommonJunkBridge::scanningUserLogCache(const std::shared_ptr<FileEntity>& r) { postFound(Kind::UserLog, r); }
void CommonJunkBridge::scanningSystemLogCache(const std::shared_ptr<FileEntity>& r) { postFound(Kind::SystemLog, r); }

void CommonJunkBridge::removingUserCache(const std::shared_ptr<FileEntity>& r, bool ok)
{
    postRemoved(Kind::UserCache, r, ok);
}
void CommonJunkBridge::removingSystemCache(const std::shared_ptr<FileEntity>& r, bool ok)
{
    postRemoved(Kind::SystemCache, r, ok);
}
void CommonJunkBridge::removingiOSUpdate(const std::shared_ptr<FileEntity>& r, bool ok)
{
    postRemoved(Kind::iOSUpdate, r, ok);
}
void CommonJunkBridge::removingPhotoCache(const std::shared_ptr<FileEntity>& r, bool ok)
{
    postRemoved(Kind::PhotoCache, r, ok);
}
void CommonJunkBridge::removingUserLogCache(const std::shared_ptr<FileEntity>& r, bool ok)
{
    postRemoved(Kind::UserLog, r, ok);
}
void CommonJunkBridge::removingSystemLogCache(const std::shared_ptr<FileEntity>& r, bool ok)
{
    postRemoved(Kind::SystemLog, r, ok);
}

} // namespace RovoRodozoz
