#pragma once
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/MacFileAccesss/CommonJunkScanRemoveCallBack.h"
#include "Dunmere/MacFileAccesss/JunkFileRule.h"

#include <QVariantMap>

#include <array>

// Finds and removes the user's caches, the system caches, iOS software
// updates and the iPod photo cache. Queries and removals run on the caller's
// worker thread; the notices go to the delegate on that thread.
class CacheOperation : public BaseOperation {
public:
    // Statistic kinds.
    enum : qint64 { UserCacheKind = 1, SystemCacheKind = 6, PhotoCacheKind = 9, IOSUpdateKind = 11 };

    // Reads the "UserCache" section of the "IgnoreCacheFiles" resource.
    CacheOperation();
    ~CacheOperation() override;

    // The result lists; a query appends to whatever list is set.
    FileEntityList userCaches() const { return m_userCaches.items(); }
    void setUserCaches(const FileEntityList& v) { m_userCaches.setItems(v); }
    FileEntityList iOSUpdates() const { return m_iOSUpdates.items(); }
    void setIOSUpdates(const FileEntityList& v) { m_iOSUpdates.setItems(v); }
    FileEntityList systemCaches() const { return m_systemCaches.items(); }
    void setSystemCaches(const FileEntityList& v) { m_systemCaches.setItems(v); }
    FileEntityList photoCaches() const { return m_photoCaches.items(); }
    void setPhotoCaches(const FileEntityList& v) { m_photoCaches.setItems(v); }
    // Not owned.
    CommonJunkScanRemoveCallBack* delegate() const { return m_delegate.get(); }
    void setDelegate(CommonJunkScanRemoveCallBack* d) { m_delegate.set(d); }
    // "PlatformCache" and "LibraryCache" name lists; empty filters nothing.
    QVariantMap ignoreListDic() const;
    void setIgnoreListDic(const QVariantMap& v);

    void queryUserCaches();
    void querySysCaches();
    void queryiOSUpdates();
    void queryPhotoCaches();
    void removeUserCaches();
    void removeSysCaches();
    void removeiOSUpdates();
    void removePhotoCaches();
    void clearAllData() override;

    std::shared_ptr<FileEntity> addStatus(const FileStatus* status, JunkFileList& toArray, bool checkPermission);

    // The scanners' callbacks, on the querying thread.
    void userCacheFound(const FileStatus* status);
    void systemCacheFound(const FileStatus* status);
    void iOSUpdateFound(const FileStatus* status);
    void photoCacheFound(const FileStatus* status);

private:
    bool isIgnored(const FileEntity& entity) const;

    enum Row { UserCacheRow, SystemCacheRow, IOSUpdateRow, PhotoCacheRow };

    JunkFileList m_userCaches;
    JunkFileList m_iOSUpdates;
    JunkFileList m_systemCaches;
    JunkFileList m_photoCaches;
    NoticeReceiver<CommonJunkScanRemoveCallBack> m_delegate;
    mutable std::mutex m_ignoreLock;
    QVariantMap m_ignoreListDic;
    // The four kinds, by Row.
    std::array<JunkFileRule::Kind, 4> m_kinds;
};
