#include "Corvath/thread/CancelTokenSource.h"

#include <cerrno>
#include <csignal>

#include <sys/wait.h>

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
        signalLocked(SIGTERM);
        m_stop = false;
    }
}

void CancelTokenSource::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_pause) {
            if (runningLocked())
                signalLocked(SIGTERM);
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
