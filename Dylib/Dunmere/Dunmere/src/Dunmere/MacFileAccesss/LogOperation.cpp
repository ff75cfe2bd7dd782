/*
 * Finds and removes log files of two kinds, the user's and the system's. The constructor describes
 * each kind in a row of m_kinds, with its list, finder, folders and delegate notices. The query,
 * found and remove methods pass their row to the shared JunkFileRule functions, which do the work.
 */
#include "Dunmere/MacFileAccesss/LogOperation.h"

#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/PathText.h"

#include "Platform/Paths.h"

namespace {

// The folders each kind is found in: the removal checks the way down from them.
QStringList userLogFolders()
{
    return { PathText::home(QStringLiteral("Library/Logs")), PathText::home(QStringLiteral("Library/Containers")),
        PathText::home(QStringLiteral("Library/Preferences")) };
}

QStringList systemLogFolders()
{
    // On macOS /var is a link to /private/var, so the real folder is named here.
    return { Platform::rooted(QStringLiteral("/Library/Logs")), Platform::rooted(QStringLiteral("/private/var/log")) };
}

} // namespace

LogOperation::LogOperation()
{
    using JunkFileRule::removalNotice;
    using JunkFileRule::scanNotice;
    using R = CommonJunkScanRemoveCallBack;
    const auto log = JunkFileRule::Variant::Log;
    // The row points at this object's own list and so is valid only while the object lives. The
    // folders are given as a function, so their paths are worked out when asked for and not at
    // construction.
    m_kinds[UserLogRow] = { UserLogKind, &m_userLogs, &user_log_file, log, true, nullptr, {}, &userLogFolders,
        scanNotice(m_delegate, &R::scanningUserLogCache), removalNotice(m_delegate, &R::removingUserLogCache) };
    m_kinds[SystemLogRow] = { SystemLogKind, &m_systemLogs, &system_log_file, log, false, nullptr, {},
        &systemLogFolders, scanNotice(m_delegate, &R::scanningSystemLogCache),
        removalNotice(m_delegate, &R::removingSystemLogCache) };
}

LogOperation::~LogOperation() = default;

std::shared_ptr<FileEntity> LogOperation::addLogStatus(
    const FileStatus* status, JunkFileList& toArray, bool checkPermission)
{
    return JunkFileRule::admit(*this, status, toArray, checkPermission, JunkFileRule::Variant::Log);
}

void LogOperation::userLogFound(const FileStatus* status) { JunkFileRule::found(*this, m_kinds[UserLogRow], status); }

void LogOperation::systemLogFound(const FileStatus* status)
{
    JunkFileRule::found(*this, m_kinds[SystemLogRow], status);
}

void LogOperation::queryUserLogs() { JunkFileRule::query(*this, m_kinds[UserLogRow]); }
void LogOperation::querySystemLogs() { JunkFileRule::query(*this, m_kinds[SystemLogRow]); }

void LogOperation::removeUserLogs() { JunkFileRule::removeChecked(*this, m_kinds[UserLogRow]); }
void LogOperation::removeSystemLogs() { JunkFileRule::removeChecked(*this, m_kinds[SystemLogRow]); }

void LogOperation::clearAllData()
{
    // Only the found entries go; the rows stay filled, so a new query can follow.
    m_userLogs.clear();
    m_systemLogs.clear();
}
