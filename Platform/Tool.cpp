#include "Platform/Tool.h"
#include "Platform/WalkContext.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace Platform {

namespace {
const int kStopLookMs = 50;
}

// Tools of macOS that have no Linux counterpart, and how they answer when
// they find nothing: exit status and standard output.
static bool macOnlyAnswer(const QString& name, ToolResult& r)
{
    static const QStringList emptySuccess = { QStringLiteral("mdfind") };
    static const QStringList failing = { QStringLiteral("osascript"), QStringLiteral("launchctl"),
        QStringLiteral("lsregister"), QStringLiteral("defaults"), QStringLiteral("mdutil"), QStringLiteral("csrutil"),
        QStringLiteral("killall"), QStringLiteral("open") };
    if (emptySuccess.contains(name)) {
        r.started = true;
        r.exitCode = 0;
        return true;
    }
    if (failing.contains(name)) {
        r.started = true;
        r.exitCode = 1;
        r.err = name.toUtf8() + ": not available on this system\n";
        return true;
    }
    return false;
}

QString findTool(const QString& program)
{
    if (program.contains(QLatin1Char('/'))) {
        QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

ToolResult runTool(
    const QString& program, const QStringList& args, int timeoutMs, const QByteArray& input, const int32_t* stop)
{
    ToolResult r;
    // A host program of the same name (psmisc's killall, say) does something
    // else entirely, so a macOS-only tool never runs here.
    if (macOnlyAnswer(QFileInfo(program).fileName(), r))
        return r;
    const QString path = findTool(program);
    if (path.isEmpty())
        return r;
    QProcess p;
    p.setProgram(path);
    p.setArguments(args);
    p.start(QIODevice::ReadWrite);
    if (!p.waitForStarted(-1))
        return r;
    r.started = true;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    const QDeadlineTimer deadline(timeoutMs < 0 ? qint64(-1) : qint64(timeoutMs));
    for (;;) {
        const qint64 left = deadline.remainingTime();
        int wait = left < 0 ? -1 : int(left);
        // A stop is looked at now and then while the tool runs.
        if (stop)
            wait = wait < 0 ? kStopLookMs : std::min(wait, kStopLookMs);
        if (p.waitForFinished(wait) || p.state() == QProcess::NotRunning)
            break;
        if (WalkContext::stopRequested(stop)) {
            r.stopped = true;
            break;
        }
        if (deadline.hasExpired()) {
            r.timedOut = true;
            break;
        }
    }
    if (r.stopped || r.timedOut) {
        p.kill();
        p.waitForFinished(-1);
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    return r;
}

} // namespace Platform
