/*
 * Plants a copy of /bin/sleep as a bundle's executable and spawns processes from it, so that their
 * /proc exe links point inside the tree. The constructor must have made the copy before start()
 * can launch anything; the destructor kills and reaps what start() recorded.
 */
#include "support/FakeDock.h"

#include <QFile>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

FakeDock::FakeDock(MacTree& tree, const QString& name, const QString& bundleId, const QString& folder)
{
    MacTree::App dock;
    dock.name = name;
    dock.bundleId = bundleId;
    dock.folder = folder;
    const QString exe = tree.app(dock) + QStringLiteral("/Contents/MacOS/") + name;
    QFile::remove(exe);
    if (QFile::copy(QStringLiteral("/bin/sleep"), exe)) {
        QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
        m_exe = QFile::encodeName(exe);
    }
}

FakeDock::~FakeDock()
{
    for (pid_t pid : m_started) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

pid_t FakeDock::start()
{
    if (m_exe.isEmpty())
        return 0;
    char* argv[] = { m_exe.data(), const_cast<char*>("60"), nullptr };
    pid_t pid = 0;
    if (posix_spawn(&pid, m_exe.constData(), nullptr, nullptr, argv, environ) != 0)
        return 0;
    m_started.append(pid);
    // The workspace reads /proc: wait until the new process runs our executable.
    const QString exeLink = QStringLiteral("/proc/%1/exe").arg(pid);
    // Tries 500 times at 10 ms, about five seconds; the id is returned even if the link never
    // matched.
    for (int i = 0; i < 500 && QFile::symLinkTarget(exeLink) != QFile::decodeName(m_exe); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return pid;
}

bool FakeDock::endedBySignal(pid_t pid, int waitMs)
{
    for (int waited = 0; waited <= waitMs; waited += 10) {
        int status = 0;
        // WNOHANG makes waitpid return 0 while the child runs, so this polls; a child that exits
        // by itself gives false.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFSIGNALED(status);
        if (r < 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
