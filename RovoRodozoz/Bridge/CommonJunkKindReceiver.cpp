/*
 * Folds twelve per-kind callbacks into the two hooks scanningKind and removingKind by adding a
 * Kind tag. The calls are direct, so a hook runs on the caller's thread and the callback returns
 * only after it. Nothing is filtered here: a null record is passed on like the others, and the tag
 * is then what tells which kind has been closed.
 */
#include "RovoRodozoz/Bridge/CommonJunkKindReceiver.h"

namespace RovoRodozoz {

void CommonJunkKindReceiver::scanningUserCache(const std::shared_ptr<FileEntity>& r)
{
    scanningKind(Kind::UserCache, r);
}
void CommonJunkKindReceiver::scanningSystemCache(const std::shared_ptr<FileEntity>& r)
{
    scanningKind(Kind::SystemCache, r);
}
void CommonJunkKindReceiver::scanningiOSUpdate(const std::shared_ptr<FileEntity>& r)
{
    scanningKind(Kind::iOSUpdate, r);
}
void CommonJunkKindReceiver::scanningPhotoCache(const std::shared_ptr<FileEntity>& r)
{
    scanningKind(Kind::PhotoCache, r);
}
void CommonJunkKindReceiver::scanningUserLogCache(const std::shared_ptr<FileEntity>& r)
{
    // The log callbacks end in LogCache but their tags are UserLog and SystemLog, apart from the
    // UserCache and SystemCache tags.
    scanningKind(Kind::UserLog, r);
}
void CommonJunkKindReceiver::scanningSystemLogCache(const std::shared_ptr<FileEntity>& r)
{
    scanningKind(Kind::SystemLog, r);
}

void CommonJunkKindReceiver::removingUserCache(const std::shared_ptr<FileEntity>& r, bool ok)
{
    // ok is forwarded as received, also when r is null.
    removingKind(Kind::UserCache, r, ok);
}
void CommonJunkKindReceiver::removingSystemCache(const std::shared_ptr<FileEntity>& r, bool ok)
{
    removingKind(Kind::SystemCache, r, ok);
}
void CommonJunkKindReceiver::removingiOSUpdate(const std::shared_ptr<FileEntity>& r, bool ok)
{
    removingKind(Kind::iOSUpdate, r, ok);
}
void CommonJunkKindReceiver::removingPhotoCache(const std::shared_ptr<FileEntity>& r, bool ok)
{
    removingKind(Kind::PhotoCache, r, ok);
}
void CommonJunkKindReceiver::removingUserLogCache(const std::shared_ptr<FileEntity>& r, bool ok)
{
    removingKind(Kind::UserLog, r, ok);
}
void CommonJunkKindReceiver::removingSystemLogCache(const std::shared_ptr<FileEntity>& r, bool ok)
{
    removingKind(Kind::SystemLog, r, ok);
}

} // namespace RovoRodozoz
