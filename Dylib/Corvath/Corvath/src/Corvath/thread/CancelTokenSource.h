#pragma once
// Pauses, resumes and stops a running child process. Not synchronised beyond
// its own state: one controlling thread calls pause, resume and stop.
#include <sys/types.h>

#include <mutex>

class CancelTokenSource {
public:
    // The process controlled (0 for none); a different one clears the pause.
    void setToken(pid_t pid);
    pid_t token() const;
    bool isPause() const;
    bool isStop() const;
    void pause();
    void resume();
    void stop();

    // For the runner: reaps the process under the token's lock, so no signal
    // can reach a process number that was reused meanwhile. The wait status.
    int reap(pid_t pid);

private:
    bool runningLocked() const { return m_pid > 0; }
    mutable std::mutex m_lock;
    pid_t m_pid = 0;
    bool m_pause = false;
    bool m_stop = false;
};
