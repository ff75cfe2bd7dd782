/*
 * Judges Full Disk Access by probing the user's Safari folder. Before 10.14 both the status and a
 * request answer authorized at once; from then on the status comes from listing the folder, then
 * from reading one file in it, and a request just opens the privacy pane. The home folder is the
 * one thing remembered between calls, under a mutex.
 */
#include "Corvath/permission/FullDiskAccessAuthorizer.h"

#include "Corvath/util/GeneralUtilitySystem.h"
#include "Platform/Paths.h"
#include "Platform/Privacy.h"
#include "Platform/RegularFile.h"
#include "Platform/Tool.h"

#include <QFile>
#include <QVersionNumber>

#include <dirent.h>
#include <unistd.h>

namespace {

bool beforeMojave()
{
    // Compared number by number: 10.9 comes before 10.14, which a text comparison would get wrong.
    return QVersionNumber::compare(
               QVersionNumber::fromString(GeneralUtilitySystem::osVersion()), QVersionNumber(10, 14))
        < 0;
}

bool canList(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

bool canRead(const QString& file)
{
    // A pipe in the protected file's place never blocks the probe.
    const int fd = Platform::openResource(file);
    if (fd < 0)
        return false;
    char byte = 0;
    // An empty file reads 0 bytes and still counts as readable; only an error means refusal.
    const bool read = ::read(fd, &byte, 1) >= 0;
    ::close(fd);
    return read;
}

const char kPane[] = "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

} // namespace

PermissionStatus FullDiskAccessAuthorizer::authorizationStatus()
{
    return beforeMojave() ? PermissionStatusAuthorized : _fullDiskAuthorizationStatus();
}

void FullDiskAccessAuthorizer::requestAuthorizationWithCompletion(std::function<void(PermissionStatus)> completion)
{
    if (beforeMojave()) {
        if (completion)
            completion(PermissionStatusAuthorized);
        return;
    }
    _openPreferences();
}

PermissionStatus FullDiskAccessAuthorizer::_fullDiskAuthorizationStatus()
{
    // Checked again here because this method is public and can be called without
    // authorizationStatus.
    if (beforeMojave())
        return PermissionStatusAuthorized;
    const QString home = userHomeFolderPath();
    const QString tilde = Platform::homeDirectory();
    // Success under either home settles it. Failure does not, since the folder may simply be
    // absent, so the files below decide between denied and not determined.
    if (canList(home + QLatin1String("/Library/Safari")) || canList(tilde + QLatin1String("/Library/Safari")))
        return PermissionStatusAuthorized;
    QString file = tilde + QLatin1String("/Library/Safari/LastSession.plist");
    if (!QFile::exists(file))
        file = tilde + QLatin1String("/Library/Safari/Bookmarks.plist");
    // With neither file present there is nothing to probe, and no refusal can be concluded.
    if (!QFile::exists(file))
        return PermissionStatusNotDetermined;
    return canRead(file) ? PermissionStatusAuthorized : PermissionStatusDenied;
}

QString FullDiskAccessAuthorizer::userHomeFolderPath()
{
    // In a sandbox or not, the account's home of the Mac tree is the real one.
    QMutexLocker lock(&m_mutex);
    if (m_userHomeFolderPath.isNull())
        m_userHomeFolderPath = Platform::homeDirectory();
    return m_userHomeFolderPath;
}

bool FullDiskAccessAuthorizer::_openPreferences()
{
    return Platform::Privacy::openPrivacyPane(QString::fromLatin1(kPane));
}

void FullDiskAccessAuthorizer::_executeAppleScript()
{
    const QString script
        = QStringLiteral("activate application \"System Preferences\"\n"
                         "tell application \"System Preferences\"\n"
                         "\treveal anchor \"Privacy_AllFiles\" of pane \"com.apple.preference.security\"\n"
                         "end tell\n");
    Platform::runTool(QStringLiteral("/usr/bin/osascript"), { QStringLiteral("-e"), script }, 60000);
}
