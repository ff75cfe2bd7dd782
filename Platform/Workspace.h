#pragma once
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// The workspace in place of the system's: running applications are the
// processes of this host whose executable lies inside an application bundle
// (".../X.app/Contents/MacOS/..."), read from /proc; quitting one is a
// signal; icons come from the bundle's icon file when it is an image we can read.
namespace Platform {
class NotificationCenter;
}

namespace Platform::Workspace {

struct RunningApplication {
    qint64 processIdentifier = 0;
    QString executablePath;
    QString bundlePath;
    QString bundleIdentifier; // from the bundle's Info.plist; may be empty
    QString localizedName; // the bundle's file name without ".app"
};

// Every running application, in process-number order.
QList<RunningApplication> runningApplications();
// The first whose executable is exactly path, else whose name is path's last component.
std::optional<RunningApplication> runningApplicationAtPath(const QString& path);

// The polite request to quit (SIGTERM) and the forced one (SIGKILL). Each
// first checks that the process still runs the same executable, so a
// recycled process number is never signalled. False when it does not or
// the signal cannot be sent.
bool terminate(const RunningApplication& app);
bool forceTerminate(const RunningApplication& app);
// Any other signal (stop, continue, hang-up), with the same check.
bool sendSignal(const RunningApplication& app, int signal);

// The icon of a file or folder at most size pixels square: an application's
// own icon (or a plug-in's) when its bundle names one we can read, else a plain image for
// the kind of item; null when nothing is there.
QImage iconForFile(const QString& path, int size = 32);
// The icon of a file type named by an extension ("log"): the plain document
// image, the same for every type, as no artwork per type exists here.
QImage iconForFileType(const QString& type, int size = 32);

// The workspace's own notices. "NSWorkspaceDidTerminateApplicationNotification"
// carries the application under "NSWorkspaceApplicationKey" (its bundle
// identifier) and "NSApplicationPath" in its user information.
Platform::NotificationCenter& notificationCenter();
inline const QString kDidTerminateApplicationNotification
    = QStringLiteral("NSWorkspaceDidTerminateApplicationNotification");
// Tells the workspace's observers that app has ended.
void postDidTerminate(const RunningApplication& app);

} // namespace Platform::Workspace
