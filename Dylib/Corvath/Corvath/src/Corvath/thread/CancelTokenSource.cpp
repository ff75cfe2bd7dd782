#include "Corvath/thread/CancelTokenSource.h"

#include <cerrno>
#include <csignal>

#include <sys/wait.h>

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
        m_pause = ::kill(m_pid, SIGSTOP) == 0;
}

void CancelTokenSource::resume()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!runningLocked() || !m_pause)
        return;
    if (::kill(m_pid, SIGCONT) != 0)
        return;
    m_pause = false;
    if (m_stop) {
        ::kill(m_pid, SIGTERM);
        m_stop = false;
    }
}

void CancelTokenSource::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_pause) {
            if (runningLocked())
                ::kill(m_pid, SIGTERM);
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
