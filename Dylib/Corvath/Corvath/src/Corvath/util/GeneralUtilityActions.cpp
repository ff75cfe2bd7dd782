/*
 * Carries out system actions by handing them to other programs: AppleScript requests through
 * osascript, files and addresses through the URL opener, shell scripts through /bin/sh, and upkeep
 * commands through GeneralUtilityAdmin::runWithAuth. The calls wait for their tool and mostly
 * answer with a plain success flag. Upkeep that takes several commands stops at the first that
 * fails, leaving the effects of the earlier ones in place.
 */
#include "Corvath/util/GeneralUtilityActions.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/util/GeneralUtilityAdmin.h"
#include "Corvath/util/GeneralUtilitySystem.h"

#include "Platform/AdminPrompt.h"
#include "Platform/Bundle.h"
#include "Platform/Paths.h"
#include "Platform/Tool.h"
#include "Platform/URLOpener.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <netdb.h>

namespace {

// Fixed scripts only: nothing of the caller's is ever part of them.
bool runScript(const QStringList& lines)
{
    QStringList args;
    // Each line gets its own "-e", which osascript joins into one script of several lines. The
    // arguments go to the tool as a list, so no shell quoting is involved.
    for (const QString& line : lines)
        args << QStringLiteral("-e") << line;
    return Platform::runTool(QStringLiteral("/usr/bin/osascript"), args).ok();
}

// Both texts are pasted into the script as they stand, without escaping, so they must be literals
// of this file.
bool tell(const QString& app, const QString& what)
{
    return runScript({ QStringLiteral("tell application \"%1\"").arg(app), what, QStringLiteral("end tell") });
}

// Sets the limit to zero, which empties the list, and then puts the old limit back. With a limit
// of 10, x holds {10}, the limit becomes 0 and then 10 again, so the user's setting survives.
bool clearRecent(const QString& list)
{
    return runScript(
        { QStringLiteral("tell application \"System Events\""), QStringLiteral("tell appearance preferences"),
            QStringLiteral("set x to {%1}").arg(list), QStringLiteral("set {%1} to {0}").arg(list),
            QStringLiteral("set {%1} to x").arg(list), QStringLiteral("end tell"), QStringLiteral("end tell") });
}

// The path is made absolute first, because a relative one would not give a usable file URL.
QString fileUrlOf(const QString& path) { return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(); }

} // namespace

bool GeneralUtilityActions::shutdownSystem()
{
    return tell(QStringLiteral("System Events"), QStringLiteral("shut down"));
}
bool GeneralUtilityActions::restartSystem() { return tell(QStringLiteral("System Events"), QStringLiteral("restart")); }
bool GeneralUtilityActions::startFinder() { return tell(QStringLiteral("Finder"), QStringLiteral("activate")); }
bool GeneralUtilityActions::killFinder() { return tell(QStringLiteral("Finder"), QStringLiteral("quit")); }
bool GeneralUtilityActions::clearRecentApplications()
{
    return clearRecent(QStringLiteral("recent applications limit"));
}
bool GeneralUtilityActions::clearRecentDocuments() { return clearRecent(QStringLiteral("recent documents limit")); }
bool GeneralUtilityActions::clearRecentServers() { return clearRecent(QStringLiteral("recent servers limit")); }

bool GeneralUtilityActions::speedUpMail()
{
    // Mail is asked to quit before its index is touched, since vacuum rewrites the whole database
    // and needs it free of other users. If the request fails, the index is left alone.
    if (!tell(QStringLiteral("Mail"), QStringLiteral("quit")))
        return false;
    const QString index = Platform::homeDirectory() + QStringLiteral("/Library/Mail/V2/MailData/Envelope Index");
    return Platform::runTool(
        QStringLiteral("/usr/bin/sqlite3"), { QStringLiteral("--"), index, QStringLiteral("vacuum") })
        .ok();
}

bool GeneralUtilityActions::openTextFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    return Platform::URLOpener::openURL(QUrl(fileUrlOf(path)));
}

bool GeneralUtilityActions::openURL(const QString& url)
{
    if (url.isEmpty())
        return false;
    return Platform::URLOpener::openURL(QUrl(url));
}

bool GeneralUtilityActions::mailTo(const QString& address, const QString& withSubject, const QString& withContent)
{
    if (address.isEmpty())
        return false;
    // Every field is percent-encoded data of the address, never text of a script.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@")
        + "?subject=" + QUrl::toPercentEncoding(withSubject) + "&body=" + QUrl::toPercentEncoding(withContent);
    // Encoding keeps a field from spilling into the next: a subject of "a&b" travels as "a%26b"
    // and cannot start a new field. Strict mode rejects a malformed address instead of repairing
    // it.
    return Platform::URLOpener::openURL(QUrl::fromEncoded(encoded, QUrl::StrictMode));
}

bool GeneralUtilityActions::selectFile(const QString& path)
{
    // A link leading nowhere counts as missing. For "/a/b.txt" the folder opened is "/a".
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // No file viewer here can mark one item: show the folder that holds it.
    return Platform::URLOpener::openURL(QUrl(fileUrlOf(QFileInfo(path).absolutePath())));
}

namespace {

// Returns what the script printed, whichever way it ran. The exit status is not consulted, so a
// script that fails after printing still gives its output.
QString runShell(const QStringList& args, bool withRoot)
{
    if (withRoot) {
        const auto r
            = Platform::AdminPrompt::run(QStringLiteral("/bin/sh"), args, Platform::Bundle::main().resourcePath());
        // A cancelled prompt gives a null string, which keeps it apart from a launch that failed
        // and from a script that ran.
        if (r.outcome == Platform::AdminPrompt::Outcome::Cancelled)
            return QString();
        if (r.outcome == Platform::AdminPrompt::Outcome::Unavailable)
            return QStringLiteral("error code: %1").arg(-1);
        return QString::fromUtf8(r.tool.out);
    }
    QProcess p;
    p.setProgram(QStringLiteral("/bin/sh"));
    p.setArguments(args);
    // A script that reads its input meets the end of file at once instead of waiting for input
    // that cannot come.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1))
        return QString(QLatin1String(""));
    // There is no time limit: the calling thread is held until the script ends.
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The file is read by /bin/sh itself, so it needs no execute permission and its "#!" line has no
// effect.
QString GeneralUtilityActions::invokingShellScriptAtPath(const QString& path, bool withRoot)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QString();
    // The path is one argument of its own, never part of a command line.
    return runShell({ QStringLiteral("--"), QFileInfo(path).absoluteFilePath() }, withRoot);
}

// The text is handed to the shell whole and interpreted as shell code, as administrator when
// withRoot is set, so any quoting inside it is the caller's task.
QString GeneralUtilityActions::invokingShellScript(const QString& script, bool withRoot)
{
    if (script.isEmpty())
        return QString();
    return runShell({ QStringLiteral("-c"), script }, withRoot);
}

bool GeneralUtilityActions::isInternetAvail() { return checkSiteAvail(QStringLiteral("example.com")); }

bool GeneralUtilityActions::checkSiteAvail(const QString& host)
{
    if (host.isEmpty())
        return false;
    // Turns an international name into its ASCII form, so "bücher.example" becomes
    // "xn--bcher-kva.example". A name that cannot be converted comes back empty and is refused.
    const QString ascii = QString::fromLatin1(QUrl::toAce(host));
    if (ascii.isEmpty())
        return false;
    addrinfo hints {};
    // Naming one socket type keeps the resolver from listing each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Resolving the name is the whole test; no connection to the host is opened. The call waits
    // for the resolver.
    if (::getaddrinfo(ascii.toLatin1().constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    ::freeaddrinfo(found);
    return true;
}

namespace {

// Each command in turn, the first failure ending the run.
bool runInOrder(const QList<QStringList>& commands, const QString& prompt)
{
    for (const QStringList& c : commands) {
        if (!GeneralUtilityAdmin::runWithAuth(c, prompt))
            return false;
    }
    return true;
}

} // namespace

bool GeneralUtilityActions::clearDNSCachesWithAuth(const QString& prompt)
{
    const QString v = GeneralUtilitySystem::osVersion();
    const QStringList flushDirectory { QStringLiteral("/usr/bin/dscacheutil"), QStringLiteral("-flushcache") };
    const QStringList hangUpResponder { QStringLiteral("/usr/bin/killall"), QStringLiteral("-HUP"),
        QStringLiteral("mDNSResponder") };
    QList<QStringList> commands;
    // The tests are open-ended, so they must run from the newest version down: 10.9 would also
    // pass the tests for 10.7 and 10.5. A 10.8 system fails the first two and takes the 10.7
    // branch, which only signals mDNSResponder.
    if (ExtendTool::isGreaterThanOrEqual(v, QStringLiteral("10.10")))
        commands = { { QStringLiteral("/usr/sbin/discoveryutil"), QStringLiteral("mdnsflushcache") },
            { QStringLiteral("/usr/sbin/discoveryutil"), QStringLiteral("udnsflushcaches") } };
    else if (ExtendTool::isGreaterThanOrEqual(v, QStringLiteral("10.9")))
        commands = { flushDirectory, hangUpResponder };
    else if (ExtendTool::isGreaterThanOrEqual(v, QStringLiteral("10.7")))
        commands = { hangUpResponder };
    else if (ExtendTool::isGreaterThanOrEqual(v, QStringLiteral("10.5")))
        commands = { flushDirectory };
    else
        commands = { { QStringLiteral("/usr/sbin/lookupd"), QStringLiteral("-flushcache") } };
    return runInOrder(commands, prompt);
}

bool GeneralUtilityActions::rebuildSpotlightIndexWithAuth(const QString& prompt)
{
    // Works up a ladder of states: 0 loads the metadata daemon, 1 turns indexing on, and 2 allows
    // the index to be erased. The state is read again after each successful step, so a command
    // that succeeded without the expected effect does not carry the run forward.
    int state = is_serv_opened();
    if (state == 0) {
        state = GeneralUtilityAdmin::runWithAuth(
                    { QStringLiteral("/bin/launchctl"), QStringLiteral("load"), QStringLiteral("-w"),
                        QStringLiteral("/System/Library/LaunchDaemons/com.apple.metadata.mds.plist") },
                    prompt)
            ? is_serv_opened()
            : 0;
    }
    if (state == 1
        && GeneralUtilityAdmin::runWithAuth(
            { QStringLiteral("/usr/bin/mdutil"), QStringLiteral("-a"), QStringLiteral("-i"), QStringLiteral("on") },
            prompt))
        state = is_serv_opened();
    // Erasing is attempted only in state 2; a failed load or a failed switch-on ends here with the
    // index untouched.
    if (state != 2)
        return false;
    return GeneralUtilityAdmin::runWithAuth(
        { QStringLiteral("/usr/bin/mdutil"), QStringLiteral("-E"), QStringLiteral("/") }, prompt);
}

bool GeneralUtilityActions::repairDiskPermissionsWithAuth(const QString& prompt)
{
    return GeneralUtilityAdmin::runWithAuth(
        { QStringLiteral("/usr/sbin/diskutil"), QStringLiteral("repairPermissions"), QStringLiteral("/") }, prompt);
}

bool GeneralUtilityActions::verifyStartupDiskWithAuth(const QString& prompt)
{
    // Checks the volume without repairing it.
    return GeneralUtilityAdmin::runWithAuth(
        { QStringLiteral("/usr/sbin/diskutil"), QStringLiteral("verifyVolume"), QStringLiteral("/") }, prompt);
}

bool GeneralUtilityActions::rebuildLaunchServicesDatabaseWithAuth(const QString& prompt)
{
    // The database is reset and then filled again from the local and user domains within one
    // command, so no separate step can fail in between.
    return GeneralUtilityAdmin::runWithAuth(
        { QStringLiteral("/System/Library/Frameworks/CoreServices.framework/"
                         "Versions/A/Frameworks/LaunchServices.framework/Versions/"
                         "A/Support/lsregister"),
            QStringLiteral("-kill"), QStringLiteral("-r"), QStringLiteral("-domain"), QStringLiteral("local"),
            QStringLiteral("-domain"), QStringLiteral("user") },
        prompt);
}
