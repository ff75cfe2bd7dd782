/*
 * Finds, opens and ends applications and processes, and checks or repairs the permissions of
 * application bundles. Applications are looked up by bundle identifier in the workspace or the
 * registry; plain processes come as rows of ProcessTable, filtered by id or name. The service and
 * file-use queries run a system tool, take process ids from its text and pass them to
 * runningProcessesByPids. Permission repairs try chmod as the user and turn to the helper only
 * when that fails. In the optional results, nullopt means that the question could not be answered
 * or, for some queries, that nothing was found.
 */
#include "Corvath/util/GeneralUtilityProcesses.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtilityAttributes.h"
#include "Corvath/util/GeneralUtilityFileOps.h"
#include "Corvath/util/GeneralUtilityHelper.h"
#include "Corvath/util/GeneralUtilityPaths.h"
#include "Corvath/util/GeneralUtilitySystem.h"
#include "Corvath/util/ProcessTable.h"

#include "Platform/AppRegistry.h"
#include "Platform/Bundle.h"
#include "Platform/Dispatch.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/ExecutableArchitectures.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"
#include "Platform/Tool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Workspace = Platform::Workspace::RunningApplication;

QString key(const char* s) { return QString::fromLatin1(s); }

// Follows links, so a link whose target is gone counts as missing.
bool exists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

// chmod as the user first, else through the helper (command 16).
bool chmodWithFallback(const QString& path, const QString& mode)
{
    if (!exists(path))
        return false;
    const QString tool = QStringLiteral("/bin/chmod");
    const QStringList args { mode, path };
    // Success here ends the matter; the helper is needed only for items the user may not change.
    if (GeneralUtilityFileOps::runTask(tool, args, {}, nullptr))
        return true;
    if (!GeneralUtilityHelper::checkHelperConnect())
        return false;
    const QString cmd = GeneralUtilityHelper::helperArguments(args);
    // chmod follows a link at the name, as root.
    if (cmd.isNull() || !DescriptorWalk::onlyRootCanChange(path, DescriptorWalk::NotALink))
        return false;
    // Stays false unless the helper's reply sets it. The lambda writes to this local by reference,
    // so sendMessage must have finished with it before this function returns.
    bool ok = false;
    GeneralUtilityHelper::sendMessage({ { key("command"), qlonglong(GeneralUtilityHelper::HelperRunTool) },
                                          { key("launch"), tool }, { key("cmd"), cmd } },
        [&ok](bool result, const QString&) { ok = result; });
    return ok;
}

} // namespace

std::optional<Workspace> GeneralUtilityProcesses::runningAppAtPath(const QString& path)
{
    return Platform::Workspace::runningApplicationAtPath(path);
}

bool GeneralUtilityProcesses::appIsRunningWithBundleIdentifier(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return false;
    for (const Workspace& app : Platform::Workspace::runningApplications())
        if (app.bundleIdentifier == bundleIdentifier)
            return true;
    return false;
}

// Only the first running match is ended. No match counts as success, while an empty identifier is
// a failure.
bool GeneralUtilityProcesses::runningApplicationTerminateIdentifier(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return false;
    for (const Workspace& app : Platform::Workspace::runningApplications())
        if (app.bundleIdentifier == bundleIdentifier)
            return Platform::Workspace::terminate(app);
    return true; // nothing left to end
}

bool GeneralUtilityProcesses::isExsitAppWithIdentifier(const QString& bundleIdentifier)
{
    return !appAbsolutePathWithIdentifier(bundleIdentifier).isEmpty();
}

QString GeneralUtilityProcesses::appAbsolutePathWithIdentifier(const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return QString();
    return Platform::AppRegistry::pathForBundleIdentifier(bundleIdentifier);
}

QString GeneralUtilityProcesses::getAppVersionByPath(const QString& path)
{
    if (path.isEmpty())
        return QString(QLatin1String(""));
    // version.plist is preferred whenever it exists. Info.plist is used only when that file is
    // missing, not when it lacks the version key.
    QString plist = path + QStringLiteral("/Contents/version.plist");
    if (!QFileInfo::exists(plist))
        plist = path + QStringLiteral("/Contents/Info.plist");
    if (!QFileInfo::exists(plist))
        return QString(QLatin1String(""));
    // What "defaults read <plist> CFBundleShortVersionString" prints.
    const QVariant v
        = Platform::PropertyList::readResourceDictionary(plist).value(QStringLiteral("CFBundleShortVersionString"));
    const QString text = v.toString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// Maps each version to the process id running it. An empty identifier gives nullopt; an
// application that is not running gives an empty map.
std::optional<QVariantMap> GeneralUtilityProcesses::appVersionOfRunningAppByBundleIdentifier(
    const QString& bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return std::nullopt;
    QVariantMap versions;
    for (const Workspace& app : Platform::Workspace::runningApplications()) {
        if (app.bundleIdentifier != bundleIdentifier)
            continue;
        const QString version = getAppVersionByPath(app.bundlePath);
        // A copy whose version cannot be read is left out. Two copies of the same version share
        // one key, and the later one's id stays.
        if (!version.isEmpty())
            versions.insert(version, app.processIdentifier);
    }
    return versions;
}

QString GeneralUtilityProcesses::getiTunesVersion()
{
    if (!isExsitAppWithIdentifier(QStringLiteral("com.apple.iTunes")))
        return QString();
    // The registry only tells whether the application exists; the version is read from this fixed
    // place.
    const QString v = getAppVersionByPath(Platform::rooted(QStringLiteral("/Applications/iTunes.app")));
    // Turns an empty version into null, so that callers meet a single form of "none".
    return v.isEmpty() ? QString() : v;
}

void GeneralUtilityProcesses::openApp(const QString& path, const QString& checkRunPath)
{
    Platform::runTool(QStringLiteral("/usr/bin/open"), { path });
    // Blocks the calling thread for as long as something runs at checkRunPath, looking again after
    // each sleep.
    while (GeneralUtilityAttributes::appIsRunningAtPath(checkRunPath))
        Platform::Dispatch::sleepFor(2000);
}

QString GeneralUtilityProcesses::firefoxDefaultPath()
{
    if (!isExsitAppWithIdentifier(QStringLiteral("org.mozilla.firefox")))
        return QString();
    const QString folder = GeneralUtilityPaths::userApplicationSupportPath() + QStringLiteral("/Firefox");
    if (!QFileInfo(folder).isDir())
        return QString();
    const Platform::UserFile ini(folder + QStringLiteral("/profiles.ini"));
    if (!ini.isRead())
        return QString();
    const QString text = QString::fromUtf8(ini.data());
    // The first line that starts with "Path" and contains "=" decides. "Path=Profiles/ab.default"
    // gives the Firefox folder followed by /Profiles/ab.default; trimming also removes a carriage
    // return at the end of the line.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!ExtendTool::startWithString(line, QStringLiteral("Path")))
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() < 2)
            continue;
        const QString profile = parts.at(1).trimmed();
        return profile.isEmpty() ? QString() : folder + QLatin1Char('/') + profile;
    }
    return QString();
}

QString GeneralUtilityProcesses::chromeDefaultPath()
{
    if (!isExsitAppWithIdentifier(QStringLiteral("com.google.Chrome")))
        return QString();
    // Composed by name once the application is known to be installed; whether the profile folder
    // exists is not tested.
    return GeneralUtilityPaths::userApplicationSupportPath() + QStringLiteral("/Google/Chrome/Default");
}

QString GeneralUtilityProcesses::operaDefaultPath()
{
    if (!isExsitAppWithIdentifier(QStringLiteral("com.operasoftware.Opera")))
        return QString();
    return GeneralUtilityPaths::userApplicationSupportPath() + QStringLiteral("/com.operasoftware.Opera");
}

std::optional<QList<QVariantMap>> GeneralUtilityProcesses::queryServiceProcess(const QString& label)
{
    if (label.isEmpty())
        return std::nullopt;
    const Platform::ToolResult r = Platform::runTool(QStringLiteral("/bin/launchctl"), { QStringLiteral("list") });
    if (!r.ok())
        return std::nullopt;
    const QStringList pids = ProcessTable::serviceProcessIds(QString::fromUtf8(r.out), label);
    // This return must stay: runningProcessesByPids takes an empty list as "no filter" and would
    // answer with the whole table.
    if (pids.isEmpty())
        return std::nullopt;
    return runningProcessesByPids(pids);
}

std::optional<QList<QVariantMap>> GeneralUtilityProcesses::runningProcessesByPids(const QStringList& pids)
{
    auto all = ProcessTable::readAll();
    // An empty list returns every process, and an unreadable table returns nullopt. Callers that
    // mean "none" have to stop before calling.
    if (!all || pids.isEmpty())
        return all;
    QList<QVariantMap> kept;
    // Ids are compared as text, so the caller's entries must be plain decimal numbers without
    // spaces.
    for (const QVariantMap& r : *all)
        if (pids.contains(r.value(QStringLiteral("ProcessID")).toString()))
            kept.append(r);
    return kept;
}

std::optional<QList<QVariantMap>> GeneralUtilityProcesses::runningProcessesWithProcessName(const QString& name)
{
    auto all = ProcessTable::readAll();
    // An empty name returns the whole table, which is why killProcessByProcessName refuses one
    // before it asks.
    if (!all || name.isEmpty())
        return all;
    // The kernel keeps a short name; Linux keeps one character fewer than the Mac.
    const QString wanted = name.left(16);
    QList<QVariantMap> kept;
    for (const QVariantMap& r : *all) {
        const QString n = r.value(QStringLiteral("ProcessName")).toString();
        // For "abcdefghijklmnopqr" the wanted text is "abcdefghijklmnop"; a table name of
        // "abcdefghijklmno", 15 characters long, is accepted as well. Shorter names must match in
        // full.
        if (n == wanted || (n.size() == 15 && wanted.size() == 16 && wanted.startsWith(n)))
            kept.append(r);
    }
    return kept;
}

std::optional<QList<QVariantMap>> GeneralUtilityProcesses::queryOccupyProcess(const QString& path)
{
    if (!exists(path))
        return std::nullopt;
    // The absolute path starts with a slash, so a file name beginning with "-" cannot be taken for
    // an option. fuser writes the ids to its standard output and the user names to its error
    // output, which is not read here.
    const Platform::ToolResult r = Platform::runTool(
        QStringLiteral("/usr/bin/fuser"), { QStringLiteral("-u"), QFileInfo(path).absoluteFilePath() });
    if (!r.ok())
        return std::nullopt;
    const QString text = QString::fromUtf8(r.out);
    if (text.isEmpty())
        return std::nullopt;
    QStringList pieces = text.split(QLatin1Char(' '));
    const auto finder = runningProcessesWithProcessName(QStringLiteral("Finder"));
    if (finder && !finder->isEmpty()) {
        // Finder's id is taken out before the lookup, so that Finder is not reported as a user of
        // the file.
        const QString finderId = finder->first().value(QStringLiteral("ProcessID")).toString();
        pieces.removeAll(finderId);
    }
    return runningProcessesByPids(pieces);
}

bool GeneralUtilityProcesses::killProcessByPID(qint32 pid)
{
    // kill gives ids below 1 a wider meaning: 0 reaches the caller's own process group and -1
    // every process it may signal.
    if (pid < 1)
        return false;
    // SIGKILL cannot be caught, so the process gets no chance to save or clean up.
    return ::kill(pid, SIGKILL) == 0;
}

bool GeneralUtilityProcesses::killProcessByProcessName(const QString& name)
{
    if (name.isEmpty())
        return false; // never every process
    const auto found = runningProcessesWithProcessName(name);
    if (!found || found->isEmpty())
        return false;
    // Every row with the name is ended, not just the first. The result tells that the name was
    // found, whatever each kill returned.
    for (const QVariantMap& r : *found) {
        const int pid = r.value(QStringLiteral("ProcessID")).toInt();
        if (pid > 0)
            killProcessByPID(pid);
    }
    return true;
}

void GeneralUtilityProcesses::killProcessByProcessNames(const QStringList& names)
{
    // Each name is matched exactly against the process table; an empty name ends nothing.
    for (const QString& name : names)
        if (!name.isEmpty())
            killProcessByProcessName(name);
}

bool GeneralUtilityProcesses::checkCompatibleOfApp(const QString& path)
{
    if (!exists(path))
        return false;
    const Platform::Bundle bundle(path);
    if (!bundle.isValid())
        return false;
    // Two things are weighed: the system version the bundle asks for and the processor types of
    // its executable. A bundle that states no minimum version is never too new.
    const QString executable = bundle.executablePath();
    const QList<int> archs = executable.isEmpty() ? QList<int>() : Platform::executableArchitectures(executable);
    const QString system = GeneralUtilitySystem::osVersion();
    const QVariant minimumValue = bundle.objectForInfoDictionaryKey(QStringLiteral("LSMinimumSystemVersion"));
    const bool tooNew = minimumValue.isValid() && ExtendTool::isGreaterThan(minimumValue.toString(), system);
    // Without known processor types, the version alone decides.
    if (archs.isEmpty())
        return !tooNew;
    if (tooNew)
        return false;
    const int32_t machine = GeneralUtilitySystem::platformFlag();
    if (archs.contains(machine))
        return true;
    // A 64-bit machine also runs its 32-bit sibling's code.
    if (machine == 16777223)
        return archs.contains(7);
    if (machine == 16777234)
        return archs.contains(18);
    return false;
}

bool GeneralUtilityProcesses::checkExecutablePermissionsOfApp(const QString& path, QStringList* withRepairItems)
{
    // Emptied before any test, so a false result with an empty list means that the path is missing
    // or no bundle, while a false result with entries names what to repair.
    if (withRepairItems)
        withRepairItems->clear();
    if (!exists(path))
        return false;
    const Platform::Bundle bundle(path);
    if (!bundle.isValid())
        return false;
    QStringList repair;
    auto executable = [](const QString& p) { return QFileInfo(p).isExecutable(); };
    // For a folder, this permission is the right to reach what is inside. Without it the contents
    // cannot be judged, so the bundle folder alone is reported; after its repair the check has to
    // be run again.
    if (!executable(path)) {
        if (withRepairItems)
            *withRepairItems = { path };
        return false;
    }
    const QString main = bundle.executablePath();
    // Looks at one folder level, in name order, and does not descend. An entry is reported when it
    // is a program by isExecutableFile but lacks the permission. The main executable is skipped
    // because it is tested on its own and would be listed twice.
    auto scan = [&](const QString& folder) {
        const QFileInfoList entries
            = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& e : entries) {
            const QString p = e.filePath();
            if (p != main && GeneralUtilityAttributes::isExecutableFile(p) && !executable(p))
                repair.append(p);
        }
    };
    if (!main.isEmpty()) {
        if (!executable(main))
            repair.append(main);
        // Covers the helper programs that lie beside the main executable.
        scan(QFileInfo(main).path());
    }
    // This folder is optional; a bundle without it passes this step.
    const QString bin = path + QStringLiteral("/Contents/SharedSupport/bin");
    if (QFileInfo::exists(bin))
        scan(bin);
    if (withRepairItems)
        *withRepairItems = repair;
    return repair.isEmpty();
}

bool GeneralUtilityProcesses::fixExecutablePermissions(const QString& path)
{
    // Sets the whole mode: everything for the owner, reading and executing for all others. It
    // changes one path only, so each item reported by the check needs its own call.
    return chmodWithFallback(path, QStringLiteral("755"));
}

bool GeneralUtilityProcesses::checkReadWritePermissionsOfPath(const QString& path)
{
    if (!exists(path))
        return false;
    // The rights this process acts with, not those of the user who started it.
    const QByteArray p = QFile::encodeName(path);
    return ::faccessat(AT_FDCWD, p.constData(), R_OK, AT_EACCESS) == 0
        || ::faccessat(AT_FDCWD, p.constData(), W_OK, AT_EACCESS) == 0;
}

bool GeneralUtilityProcesses::fixReadWritePermissionsOfPath(const QString& path)
{
    // Adds to the owner's rights and leaves the other bits alone, unlike the fixed 755 above: a
    // file with 444 becomes 644.
    return chmodWithFallback(path, QStringLiteral("u+rw"));
}
