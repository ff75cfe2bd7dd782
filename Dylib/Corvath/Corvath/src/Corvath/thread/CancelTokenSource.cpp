#include "Corvath/thread/CancelTokenSource.h"
#include "Corvath/thread/ProcessExit.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the process ends or the time is up.
void waitForExit(pid_t pid, std::chrono::milliseconds grace)
{
    const Clock::time_point end = Clock::now() + grace;
    if (const int fd = ProcessExit::openProcessFd(pid); fd >= 0) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd entry { fd, POLLIN, 0 };
            if (left <= 0 || ::poll(&entry, 1, int(left)) >= 0 || errno != EINTR)
                break;
        }
        ::close(fd);
        return;
    }
    while (!ProcessExit::hasExited(pid) && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

std::unique_ptr<CancelTokenSource> CancelTokenSource::cancelToken(pid_t task)
{
    return std::make_unique<CancelTokenSource>(task);
}

CancelTokenSource& CancelTokenSource::init(pid_t task)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pid = task;
    m_pause = false;
    m_stop = false;
    return *this;
}

bool CancelTokenSource::signalLocked(int signal) const
{
    // The group first; a process that leads none is signalled alone.
    return ::kill(-m_pid, signal) == 0 || ::kill(m_pid, signal) == 0;
}

void CancelTokenSource::terminateLocked() const
{
    signalLocked(SIGTERM);
    // A tool may ignore the request or take long over it: after the grace its
    // group is killed, and so is whatever of the group outlived the tool. The
    // lock is held meanwhile, so the process stays unreaped and neither its
    // number nor its group's can be reused before the kill.
    waitForExit(m_pid, std::chrono::milliseconds(kStopGraceMs));
    signalLocked(SIGKILL);
}

void CancelTokenSource::setToken(pid_t pid)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (pid != m_pid)
        m_pause = false;
    m_pid = pid;
}

pid_t CancelTokenSource::token() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pid;
}

bool CancelTokenSource::isPause() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pid > 0 && m_pause;
}

bool CancelTokenSource::isStop() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pid > 0 && m_stop;
}

void CancelTokenSource::pause()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (runningLocked())
        m_pause = signalLocked(SIGSTOP);
}

void CancelTokenSource::resume()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!runningLocked() || !m_pause)
        return;
    if (!signalLocked(SIGCONT))
        return;
    m_pause = false;
    if (m_stop) {
        terminateLocked();
        m_stop = false;
    }
}

void CancelTokenSource::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_pause) {
            if (runningLocked())
                terminateLocked();
            return;
        }
        m_stop = true;
    }
    resume();
}

int CancelTokenSource::reap(pid_t pid)
{
    int status = 0;
    // Wait without the lock, then take it to clear: the process stays a zombie
    // (its number not reused) until the wait that really reaps it.
    siginfo_t info {};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) { }
    std::lock_guard<std::mutex> lock(m_lock);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (m_pid == pid) {
        m_pid = 0;
        m_pause = false;
        m_stop = false;
    }
    return status;
}
