#include "Dunmere/MacFileAccesss/LogOperation.h"

#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/PathText.h"

#include "Platform/Paths.h"

namespace {

// The query running on this thread (see CacheOperation).
thread_local LogOperation* _lop = nullptr;

class CurrentQuery {
public:
    explicit CurrentQuery(LogOperation* op)
        : m_before(_lop)
    {
        _lop = op;
    }
    ~CurrentQuery() { _lop = m_before; }

private:
    LogOperation* m_before;
};

int onUserLog(FileStatus* s, int32_t*)
{
    if (_lop)
        _lop->userLogFound(s);
    return 0;
}

int onSystemLog(FileStatus* s, int32_t*)
{
    if (_lop)
        _lop->systemLogFound(s);
    return 0;
}

// The folders each kind is found in: the removal checks the way down from them.
QStringList userLogFolders()
{
    return { PathText::home(QStringLiteral("Library/Logs")), PathText::home(QStringLiteral("Library/Containers")),
        PathText::home(QStringLiteral("Library/Preferences")) };
}

QStringList systemLogFolders()
{
    return { Platform::rooted(QStringLiteral("/Library/Logs")), Platform::rooted(QStringLiteral("/private/var/log")) };
}

} // namespace

LogOperation::LogOperation() = default;

LogOperation::~LogOperation() = default;

std::shared_ptr<FileEntity> LogOperation::addLogStatus(
    const FileStatus* status, JunkFileList& toArray, bool checkPermission)
{
    return JunkFileRule::admit(*this, status, toArray, checkPermission, JunkFileRule::Variant::Log);
}

void LogOperation::userLogFound(const FileStatus* status)
{
    const auto entity = addLogStatus(status, m_userLogs, true);
    if (!entity)
        return;
    countUpOfType(UserLogKind, 1);
    sizeUpOfType(UserLogKind, entity->size());
    if (auto* d = delegate())
        d->scanningUserLogCache(entity);
}

void LogOperation::systemLogFound(const FileStatus* status)
{
    const auto entity = addLogStatus(status, m_systemLogs, false);
    if (!entity)
        return;
    countUpOfType(SystemLogKind, 1);
    sizeUpOfType(SystemLogKind, entity->size());
    if (auto* d = delegate())
        d->scanningSystemLogCache(entity);
}

void LogOperation::queryUserLogs()
{
    CurrentQuery current(this);
    JunkFileRule::query(
        *this, UserLogKind, [this] { user_log_file(&onUserLog, stopFlag()); },
        [this] {
            if (auto* d = delegate())
                d->scanningUserLogCache(nullptr);
        });
}

void LogOperation::querySystemLogs()
{
    CurrentQuery current(this);
    JunkFileRule::query(
        *this, SystemLogKind, [this] { system_log_file(&onSystemLog, stopFlag()); },
        [this] {
            if (auto* d = delegate())
                d->scanningSystemLogCache(nullptr);
        });
}

void LogOperation::removeUserLogs()
{
    JunkFileRule::removeChecked(*this, m_userLogs, UserLogKind, userLogFolders(), [this](const auto& e) {
        if (auto* d = delegate())
            d->removingUserLogCache(e, true);
    });
}

void LogOperation::removeSystemLogs()
{
    JunkFileRule::removeChecked(*this, m_systemLogs, SystemLogKind, systemLogFolders(), [this](const auto& e) {
        if (auto* d = delegate())
            d->removingSystemLogCache(e, true);
    });
}

void LogOperation::clearAllData()
{
    m_userLogs.clear();
    m_systemLogs.clear();
}
