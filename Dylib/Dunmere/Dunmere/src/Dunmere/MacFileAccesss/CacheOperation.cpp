#include "Dunmere/MacFileAccesss/CacheOperation.h"

#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/PathText.h"

#include "Platform/Bundle.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// The query running on this thread; the scanners' callbacks reach it here, so
// queries on other threads never mix their records.
thread_local CacheOperation* _cop = nullptr;

class CurrentQuery {
public:
    explicit CurrentQuery(CacheOperation* op)
        : m_before(_cop)
    {
        _cop = op;
    }
    ~CurrentQuery() { _cop = m_before; }

private:
    CacheOperation* m_before;
};

int onUserCache(FileStatus* s, int32_t*)
{
    if (_cop)
        _cop->userCacheFound(s);
    return 0;
}

int onSystemCache(FileStatus* s, int32_t*)
{
    if (_cop)
        _cop->systemCacheFound(s);
    return 0;
}

int onIOSUpdate(FileStatus* s, int32_t*)
{
    if (_cop)
        _cop->iOSUpdateFound(s);
    return 0;
}

int onPhotoCache(FileStatus* s, int32_t*)
{
    if (_cop)
        _cop->photoCacheFound(s);
    return 0;
}

// The folders each kind is found in: the removal checks the way down from them.
QStringList userCacheFolders()
{
    return { PathText::home(QStringLiteral("Library/Caches")), PathText::home(QStringLiteral("Library/Containers")),
        Platform::rooted(QStringLiteral("/private/var/folders")) };
}
QStringList systemCacheFolders() { return { Platform::rooted(QStringLiteral("/Library/Caches")) }; }
QStringList iOSUpdateFolders() { return { PathText::home(QStringLiteral("Library/iTunes/iPod Software Updates")) }; }
QStringList photoCacheFolders() { return { PathText::home(QStringLiteral("Pictures")) }; }

} // namespace

CacheOperation::CacheOperation()
{
    const QString list
        = Platform::Bundle::main().pathForResource(QStringLiteral("IgnoreCacheFiles"), QStringLiteral("plist"));
    if (!list.isEmpty())
        m_ignoreListDic = Platform::PropertyList::readDictionary(list).value(QStringLiteral("UserCache")).toMap();
}

CacheOperation::~CacheOperation() = default;

QVariantMap CacheOperation::ignoreListDic() const
{
    std::lock_guard lock(m_ignoreLock);
    return m_ignoreListDic;
}

void CacheOperation::setIgnoreListDic(const QVariantMap& v)
{
    std::lock_guard lock(m_ignoreLock);
    m_ignoreListDic = v;
}

std::shared_ptr<FileEntity> CacheOperation::addStatus(
    const FileStatus* status, JunkFileList& toArray, bool checkPermission)
{
    return JunkFileRule::admit(*this, status, toArray, checkPermission, JunkFileRule::Variant::Cache);
}

bool CacheOperation::isIgnored(const FileEntity& entity) const
{
    const QVariantMap ignore = ignoreListDic();
    const QString path = entity.filePath();
    const QString name = PathText::lastComponent(path);
    const QString platformCaches = Platform::rooted(QStringLiteral("/private/var/folders")) + QLatin1Char('/');
    if (path.startsWith(platformCaches)) {
        qDebug().noquote() << name;
        return ignore.value(QStringLiteral("PlatformCache")).toStringList().contains(name);
    }
    const QString bare = QFileInfo(path).isDir() ? name : PathText::withoutExtension(name);
    return ignore.value(QStringLiteral("LibraryCache")).toStringList().contains(bare);
}

void CacheOperation::userCacheFound(const FileStatus* status)
{
    const auto entity = addStatus(status, m_userCaches, true);
    if (!entity)
        return;
    if (isIgnored(*entity)) {
        m_userCaches.remove(entity);
        return;
    }
    countUpOfType(UserCacheKind, 1);
    sizeUpOfType(UserCacheKind, entity->size());
    if (auto* d = delegate())
        d->scanningUserCache(entity);
}

void CacheOperation::systemCacheFound(const FileStatus* status)
{
    if (status && (status->file_type & 4))
        return;
    const auto entity = addStatus(status, m_systemCaches, false);
    if (!entity)
        return;
    countUpOfType(SystemCacheKind, 1);
    sizeUpOfType(SystemCacheKind, entity->size());
    if (auto* d = delegate())
        d->scanningSystemCache(entity);
}

void CacheOperation::iOSUpdateFound(const FileStatus* status)
{
    if (!status || !status->path)
        return;
    if (PathText::extension(QString::fromUtf8(status->path)).toLower() != QLatin1String("ipsw"))
        return;
    const auto entity = addStatus(status, m_iOSUpdates, true);
    if (!entity)
        return;
    countUpOfType(IOSUpdateKind, 1);
    sizeUpOfType(IOSUpdateKind, entity->size());
    if (auto* d = delegate())
        d->scanningiOSUpdate(entity);
}

void CacheOperation::photoCacheFound(const FileStatus* status)
{
    const auto entity = addStatus(status, m_photoCaches, true);
    if (!entity)
        return;
    countUpOfType(PhotoCacheKind, 1);
    sizeUpOfType(PhotoCacheKind, entity->size());
    if (auto* d = delegate())
        d->scanningPhotoCache(entity);
}

void CacheOperation::queryUserCaches()
{
    CurrentQuery current(this);
    JunkFileRule::query(
        *this, UserCacheKind, [this] { user_cache_file(&onUserCache, stopFlag()); },
        [this] {
            if (auto* d = delegate())
                d->scanningUserCache(nullptr);
        });
}

void CacheOperation::querySysCaches()
{
    CurrentQuery current(this);
    JunkFileRule::query(
        *this, SystemCacheKind, [this] { system_cache_file(&onSystemCache, stopFlag()); },
        [this] {
            if (auto* d = delegate())
                d->scanningSystemCache(nullptr);
        });
}

void CacheOperation::queryiOSUpdates()
{
    CurrentQuery current(this);
    JunkFileRule::query(
        *this, IOSUpdateKind, [this] { ios_updates_file(&onIOSUpdate, stopFlag()); },
        [this] {
            if (auto* d = delegate())
                d->scanningiOSUpdate(nullptr);
        });
}

void CacheOperation::queryPhotoCaches()
{
    CurrentQuery current(this);
    JunkFileRule::query(
        *this, PhotoCacheKind, [this] { ios_photo_cache(&onPhotoCache, stopFlag()); },
        [this] {
            if (auto* d = delegate())
                d->scanningPhotoCache(nullptr);
        });
}

void CacheOperation::removeUserCaches()
{
    JunkFileRule::removeChecked(*this, m_userCaches, UserCacheKind, userCacheFolders(), [this](const auto& e) {
        if (auto* d = delegate())
            d->removingUserCache(e, true);
    });
}

void CacheOperation::removeSysCaches()
{
    JunkFileRule::removeChecked(*this, m_systemCaches, SystemCacheKind, systemCacheFolders(), [this](const auto& e) {
        if (auto* d = delegate())
            d->removingSystemCache(e, true);
    });
}

void CacheOperation::removeiOSUpdates()
{
    JunkFileRule::removeChecked(*this, m_iOSUpdates, IOSUpdateKind, iOSUpdateFolders(), [this](const auto& e) {
        if (auto* d = delegate())
            d->removingiOSUpdate(e, true);
    });
}

void CacheOperation::removePhotoCaches()
{
    JunkFileRule::removeChecked(*this, m_photoCaches, PhotoCacheKind, photoCacheFolders(), [this](const auto& e) {
        if (auto* d = delegate())
            d->removingPhotoCache(e, true);
    });
}

void CacheOperation::clearAllData()
{
    m_userCaches.clear();
    m_iOSUpdates.clear();
    m_systemCaches.clear();
    m_photoCaches.clear();
}
