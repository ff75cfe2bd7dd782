/*
 * Sets up four junk kinds as rows of one table and leaves the work to JunkFileRule. Each row ties
 * a result list to a scanner, its filters, the folders a removal may touch and the delegate's
 * notices. A query runs the row's scanner and puts each record through the filters into the list;
 * a removal later takes the ticked records from that same list, so it finds nothing until a query
 * or a setter has filled it. The name lists that spare certain user caches are loaded once, at
 * construction.
 */
#include "Dunmere/MacFileAccesss/CacheOperation.h"
#include "Corvath/util/Locked.h"

#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/PathText.h"

#include "Platform/Bundle.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// The folders each kind is found in: the removal checks the way down from them.
QStringList userCacheFolders()
{
    // Each place the user cache scanner reports from must lie below one of these, or its records
    // are listed but their removal is refused.
    return { PathText::home(QStringLiteral("Library/Caches")), PathText::home(QStringLiteral("Library/Containers")),
        Platform::rooted(QStringLiteral("/private/var/folders")) };
}
QStringList systemCacheFolders() { return { Platform::rooted(QStringLiteral("/Library/Caches")) }; }
QStringList iOSUpdateFolders() { return { PathText::home(QStringLiteral("Library/iTunes/iPod Software Updates")) }; }
QStringList photoCacheFolders() { return { PathText::home(QStringLiteral("Pictures")) }; }

// System caches: records whose type code has the bit of value 4 (folders among them) are skipped.
bool notFolderLike(const FileStatus* status) { return !status || !(status->file_type & 4); }

// iOS updates: only ".ipsw" files.
bool isSoftwareUpdate(const FileStatus* status)
{
    // A null status is refused here, while notFolderLike lets it through to be dropped on
    // admission. The extension is compared in lower case, so "A.IPSW" passes too.
    return status && status->path
        && PathText::extension(QString::fromUtf8(status->path)).toLower() == QLatin1String("ipsw");
}

} // namespace

// The rows are filled by position, so their values must follow the field order of
// JunkFileRule::Kind. The notices keep a reference to m_delegate and read it at each call, so a
// delegate set after construction still gets them.
CacheOperation::CacheOperation()
{
    using JunkFileRule::removalNotice;
    using JunkFileRule::scanNotice;
    using R = CommonJunkScanRemoveCallBack;
    const auto cache = JunkFileRule::Variant::Cache;
    // The one kind with an ignore test. It runs after admission, so an ignored cache is measured
    // and listed first, then taken off again before it is counted or announced.
    m_kinds[UserCacheRow] = { UserCacheKind, &m_userCaches, &user_cache_file, cache, true, nullptr,
        [this](const FileEntity& e) { return isIgnored(e); }, &userCacheFolders,
        scanNotice(m_delegate, &R::scanningUserCache), removalNotice(m_delegate, &R::removingUserCache) };
    // No write permission is asked for here, but admission still drops entries that are not the
    // user's. The filter tests one bit: type code 12 is skipped (12 & 4 is 4), 8 passes (8 & 4 is
    // 0).
    m_kinds[SystemCacheRow]
        = { SystemCacheKind, &m_systemCaches, &system_cache_file, cache, false, &notFolderLike, {}, &systemCacheFolders,
              scanNotice(m_delegate, &R::scanningSystemCache), removalNotice(m_delegate, &R::removingSystemCache) };
    // The extension test comes before admission, so other files are never measured.
    m_kinds[IOSUpdateRow]
        = { IOSUpdateKind, &m_iOSUpdates, &ios_updates_file, cache, true, &isSoftwareUpdate, {}, &iOSUpdateFolders,
              scanNotice(m_delegate, &R::scanningiOSUpdate), removalNotice(m_delegate, &R::removingiOSUpdate) };
    m_kinds[PhotoCacheRow]
        = { PhotoCacheKind, &m_photoCaches, &ios_photo_cache, cache, true, nullptr, {}, &photoCacheFolders,
              scanNotice(m_delegate, &R::scanningPhotoCache), removalNotice(m_delegate, &R::removingPhotoCache) };

    const QString list
        = Platform::Bundle::main().pathForResource(QStringLiteral("IgnoreCacheFiles"), QStringLiteral("plist"));
    // Without the resource the dictionary stays empty and no user cache is ignored.
    if (!list.isEmpty())
        m_ignoreListDic
            = Platform::PropertyList::readResourceDictionary(list).value(QStringLiteral("UserCache")).toMap();
}

CacheOperation::~CacheOperation() = default;

QVariantMap CacheOperation::ignoreListDic() const { return Locked::read(m_ignoreLock, m_ignoreListDic); }

void CacheOperation::setIgnoreListDic(const QVariantMap& v) { Locked::write(m_ignoreLock, m_ignoreListDic, v); }

// Admission alone: the record is listed and ticked, but no kind filter runs, no figure changes and
// no notice goes out.
std::shared_ptr<FileEntity> CacheOperation::addStatus(
    const FileStatus* status, JunkFileList& toArray, bool checkPermission)
{
    return JunkFileRule::admit(*this, status, toArray, checkPermission, JunkFileRule::Variant::Cache);
}

bool CacheOperation::isIgnored(const FileEntity& entity) const
{
    // One copy serves the whole test, so a setIgnoreListDic on another thread cannot change the
    // lists midway.
    const QVariantMap ignore = ignoreListDic();
    const QString path = entity.filePath();
    const QString name = PathText::lastComponent(path);
    // The closing slash keeps a sibling such as "/private/var/folders2" from matching.
    const QString platformCaches = Platform::rooted(QStringLiteral("/private/var/folders")) + QLatin1Char('/');
    if (path.startsWith(platformCaches)) {
        qDebug().noquote() << name;
        return ignore.value(QStringLiteral("PlatformCache")).toStringList().contains(name);
    }
    // A folder keeps its full name, since the dots in "com.example.tool" are part of it; a file
    // "data.db" is looked up as "data". A path that no longer exists is treated as a file.
    const QString bare = QFileInfo(path).isDir() ? name : PathText::withoutExtension(name);
    return ignore.value(QStringLiteral("LibraryCache")).toStringList().contains(bare);
}

void CacheOperation::userCacheFound(const FileStatus* status)
{
    JunkFileRule::found(*this, m_kinds[UserCacheRow], status);
}

void CacheOperation::systemCacheFound(const FileStatus* status)
{
    JunkFileRule::found(*this, m_kinds[SystemCacheRow], status);
}

void CacheOperation::iOSUpdateFound(const FileStatus* status)
{
    JunkFileRule::found(*this, m_kinds[IOSUpdateRow], status);
}

void CacheOperation::photoCacheFound(const FileStatus* status)
{
    JunkFileRule::found(*this, m_kinds[PhotoCacheRow], status);
}

// A query resets the kind's figures but not its list, so repeating it without clearAllData lists
// the same files twice.
void CacheOperation::queryUserCaches() { JunkFileRule::query(*this, m_kinds[UserCacheRow]); }
void CacheOperation::querySysCaches() { JunkFileRule::query(*this, m_kinds[SystemCacheRow]); }
void CacheOperation::queryiOSUpdates() { JunkFileRule::query(*this, m_kinds[IOSUpdateRow]); }
void CacheOperation::queryPhotoCaches() { JunkFileRule::query(*this, m_kinds[PhotoCacheRow]); }

// Admission ticks each record, so whatever nobody has unticked since the query is removed.
void CacheOperation::removeUserCaches() { JunkFileRule::removeChecked(*this, m_kinds[UserCacheRow]); }
void CacheOperation::removeSysCaches() { JunkFileRule::removeChecked(*this, m_kinds[SystemCacheRow]); }
void CacheOperation::removeiOSUpdates() { JunkFileRule::removeChecked(*this, m_kinds[IOSUpdateRow]); }
void CacheOperation::removePhotoCaches() { JunkFileRule::removeChecked(*this, m_kinds[PhotoCacheRow]); }

// Empties the lists only; a kind's figures stand until its next query resets them.
void CacheOperation::clearAllData()
{
    m_userCaches.clear();
    m_iOSUpdates.clear();
    m_systemCaches.clear();
    m_photoCaches.clear();
}
