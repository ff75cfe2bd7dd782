#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "Platform/Workspace.h"

#include <optional>

// Running applications and processes, installed versions, browser profile
// folders and executable permissions (a facet of GeneralUtility). Process
// records hold "ProcessID", "ProcessName", "ProcessCPU" and "ProcessUseTime".
class GeneralUtilityProcesses {
public:
    static std::optional<Platform::Workspace::RunningApplication> runningAppAtPath(const QString& path);
    static bool appIsRunningWithBundleIdentifier(const QString& bundleIdentifier);
    static bool runningApplicationTerminateIdentifier(const QString& bundleIdentifier);
    static bool isExsitAppWithIdentifier(const QString& bundleIdentifier);
    static QString appAbsolutePathWithIdentifier(const QString& bundleIdentifier);
    static QString getAppVersionByPath(const QString& path);
    // Version text to process identifier; null for a missing identifier.
    static std::optional<QVariantMap> appVersionOfRunningAppByBundleIdentifier(const QString& bundleIdentifier);
    static QString getiTunesVersion();
    // Opens the application and waits until the watched executable no longer runs.
    static void openApp(const QString& path, const QString& checkRunPath);

    static QString firefoxDefaultPath();
    static QString chromeDefaultPath();
    static QString operaDefaultPath();

    static std::optional<QList<QVariantMap>> queryServiceProcess(const QString& label);
    static std::optional<QList<QVariantMap>> runningProcessesByPids(const QStringList& pids);
    static std::optional<QList<QVariantMap>> runningProcessesWithProcessName(const QString& name);
    static std::optional<QList<QVariantMap>> queryOccupyProcess(const QString& path);
    static bool killProcessByPID(qint32 pid);
    static bool killProcessByProcessName(const QString& name);
    // Ends every process whose short name is one of names; does not wait.
    static void killProcessByProcessNames(const QStringList& names);

    // Whether this machine can run the bundle: its minimum system version and
    // its executable's architectures (a 64-bit machine takes 32-bit code too).
    static bool checkCompatibleOfApp(const QString& path);
    static bool checkExecutablePermissionsOfApp(const QString& path, QStringList* withRepairItems);
    static bool fixExecutablePermissions(const QString& path);
    static bool checkReadWritePermissionsOfPath(const QString& path);
    static bool fixReadWritePermissionsOfPath(const QString& path);
};
