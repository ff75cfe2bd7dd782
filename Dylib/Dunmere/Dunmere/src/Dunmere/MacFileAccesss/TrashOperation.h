#pragma once
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/MacFileAccesss/JunkFileRule.h"
#include "Dunmere/MacFileAccesss/TrashScanRemoveCallBack.h"
#include "Dunmere/model/TrashEntity.h"

#include <QList>

#include <atomic>

struct FileList;
struct FileStatus;

using DriveDataList = QList<std::shared_ptr<DriveDataEntity>>;

// Lists the user's trash and the user's trash on each mounted volume
// (.Trashes/<uid>), one record per trash with one entry per top-level item
// of the user's (another user's entries stay, unlisted and uncounted), and
// removes the ticked entries permanently. Runs on the caller's worker thread.
class TrashOperation : public BaseOperation {
public:
    // Statistic kinds; never reset, so repeated scans add up.
    enum : qint64 { UserTrashKind = 14, VolumeTrashKind = 15 };

    TrashOperation();
    ~TrashOperation() override;

    // One record per trash found, in scan order; a scan appends.
    DriveDataList trashDatas() const;
    void setTrashDatas(const DriveDataList& v);
    std::shared_ptr<DriveDataEntity> currentDiskData() const;
    void setCurrentDiskData(const std::shared_ptr<DriveDataEntity>& v);
    std::shared_ptr<DriveDataEntity> currentDriveData() const;
    void setCurrentDriveData(const std::shared_ptr<DriveDataEntity>& v);
    // Not owned.
    TrashScanRemoveCallBack* delgate() const { return m_delgate.get(); }
    void setDelgate(TrashScanRemoveCallBack* d) { m_delgate.set(d); }
    // The user's items that are not folders, at any depth, in the trashes of the
    // last scan (not another user's, nor what lies in another user's folder).
    qint64 totalCount() const { return m_totalCount; }
    void setTotalCount(qint64 v) { m_totalCount = v; }
    // Direct entries offered from the last trash that had any.
    quint64 rootCount() const { return m_rootCount; }
    void setRootCount(quint64 v) { m_rootCount = v; }

    void queryAllTrashes();
    // Lists the top-level entries of one walked trash; writes each entry's
    // measured size into its record.
    void getTrashDunmere(FileList* list, bool isDisk);
    void removeDriveDatas();
    void clearAllData() override;

    // The walk's callback, on the scanning thread.
    void trashRecordFound(const FileStatus* status);

private:
    // Walks one trash folder and announces it; the tree or null.
    FileList* walkTrash(const QString& trashFolder);
    void appendDrive(const std::shared_ptr<DriveDataEntity>& drive);

    mutable std::mutex m_dataLock;
    DriveDataList m_trashDatas; // guarded by m_dataLock, like the two current records
    std::shared_ptr<DriveDataEntity> m_currentDiskData;
    std::shared_ptr<DriveDataEntity> m_currentDriveData;
    NoticeReceiver<TrashScanRemoveCallBack> m_delgate;
    std::atomic<qint64> m_totalCount { 0 };
    std::atomic<quint64> m_rootCount { 0 };
};
