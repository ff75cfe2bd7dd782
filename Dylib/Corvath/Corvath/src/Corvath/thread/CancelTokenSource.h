#pragma once
// Pauses, resumes and stops a running child process and the processes of its
// group (the child leads its own). Not synchronised beyond its own state: one
// controlling thread calls pause, resume and stop.
#include <sys/types.h>

#include <memory>
#include <mutex>

class CancelTokenSource {
public:
    CancelTokenSource() = default;
    explicit CancelTokenSource(pid_t task) { setToken(task); }
    // A new source for the task.
    static std::unique_ptr<CancelTokenSource> cancelToken(pid_t task);
    // Starts over with the task: no pause, no stop pending.
    CancelTokenSource& init(pid_t task);

    // The process controlled (0 for none); a different one clears the pause.
    void setToken(pid_t pid);
    pid_t token() const;
    bool isPause() const;
    bool isStop() const;
    void pause();
    // Resumes; a stop held back for the pause is carried out now.
    void resume();
    // Terminates the process and its group; one still running after the grace
    // is killed with its group. Returns once it has ended, or was killed.
    void stop();

    // How long a stopped process has to end on the termination signal.
    static constexpr int kStopGraceMs = 300;

    // For the runner: reaps the process under the token's lock, so no signal
    // can reach a process number that was reused meanwhile. The wait status.
    int reap(pid_t pid);

private:
    bool runningLocked() const { return m_pid > 0; }
    bool signalLocked(int signal) const;
    void terminateLocked() const;
    mutable std::mutex m_lock;
    pid_t m_pid = 0;
    bool m_pause = false;
    bool m_stop = false;
};
