#pragma once
#include "Dunmere/MacFileAccesss/BaseOperation.h"
#include "Dunmere/MacFileAccesss/CommonJunkScanRemoveCallBack.h"
#include "Dunmere/MacFileAccesss/JunkFileRule.h"

#include <array>

// Finds and removes the user's log files and the system's log folders, like
// the cache operation.
class LogOperation : public BaseOperation {
public:
    // Statistic kinds.
    enum : qint64 { UserLogKind = 3, SystemLogKind = 7 };

    LogOperation();
    ~LogOperation() override;

    FileEntityList userLogs() const { return m_userLogs.items(); }
    void setUserLogs(const FileEntityList& v) { m_userLogs.setItems(v); }
    FileEntityList systemLogs() const { return m_systemLogs.items(); }
    void setSystemLogs(const FileEntityList& v) { m_systemLogs.setItems(v); }
    // Not owned.
    CommonJunkScanRemoveCallBack* delegate() const { return m_delegate.get(); }
    void setDelegate(CommonJunkScanRemoveCallBack* d) { m_delegate.set(d); }

    void queryUserLogs();
    void querySystemLogs();
    // A system-log record is a whole folder and goes with everything in it.
    void removeUserLogs();
    void removeSystemLogs();
    void clearAllData() override;

    std::shared_ptr<FileEntity> addLogStatus(const FileStatus* status, JunkFileList& toArray, bool checkPermission);

    // The scanners' callbacks, on the querying thread.
    void userLogFound(const FileStatus* status);
    void systemLogFound(const FileStatus* status);

private:
    enum Row { UserLogRow, SystemLogRow };

    JunkFileList m_userLogs;
    JunkFileList m_systemLogs;
    NoticeReceiver<CommonJunkScanRemoveCallBack> m_delegate;
    // The two kinds, by Row.
    std::array<JunkFileRule::Kind, 2> m_kinds;
};
