/*
 * Runs a command as root and waits for it to end, blocking the calling thread with no time limit;
 * an outcome left at its default means the command never started.
 */
#include "Platform/AdminPrompt.h"

#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace Platform::AdminPrompt {

namespace {
QMutex g_mutex;
std::function<AdminResult(const QString&, const QStringList&)> g_runner;

// pkexec's status when the user dismissed its dialog.
constexpr int PkexecDismissed = 126;
} // namespace

AdminResult run(const QString& program, const QStringList& args, const QString& workingDirectory)
{
    if (!program.startsWith(QLatin1Char('/')))
        return {};
    {
        // The lock is held while the test runner works, so a runner must not call run() or
        // setRunnerForTesting(): the mutex is not recursive. The real path releases it first, so a
        // long prompt does not block others.
        QMutexLocker lock(&g_mutex);
        if (g_runner)
            return g_runner(program, args);
    }
    QString launcher = program;
    QStringList arguments = args;
    if (::geteuid() != 0) {
        launcher = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
        if (launcher.isEmpty())
            return {};
        arguments.prepend(program);
    }
    QProcess p;
    p.setProgram(launcher);
    p.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1))
        return {};
    p.waitForFinished(-1);
    AdminResult r;
    r.outcome = Outcome::Ran;
    r.tool.started = true;
    r.tool.out = p.readAllStandardOutput();
    r.tool.err = p.readAllStandardError();
    r.tool.crashed = p.exitStatus() == QProcess::CrashExit;
    r.tool.exitCode = p.exitCode();
    // The status means a dismissal only when pkexec was the launcher. Run directly as root, a tool
    // that exits with 126 keeps Ran and its own code.
    if (launcher != program && !r.tool.crashed && r.tool.exitCode == PkexecDismissed)
        r.outcome = Outcome::Cancelled;
    return r;
}

void setRunnerForTesting(std::function<AdminResult(const QString&, const QStringList&)> runner)
{
    QMutexLocker lock(&g_mutex);
    g_runner = std::move(runner);
}

} // namespace Platform::AdminPrompt
