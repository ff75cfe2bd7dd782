#pragma once
// Runs one external tool (a path and an argument list, never a shell line)
// synchronously or on a thread of its own, collects its output and error text,
// reports each piece and the exit code, and gives its result as a tuple named
// "exitCode, task".
#include "Corvath/thread/CHTuple.h"
#include "Corvath/thread/CancelTokenSource.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

// Raised for a second start, and for a stop of a runner never started.
class ThreadTaskException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    static const char* name() { return "ThreadTaskException"; }
};

// A thread that calls one operation; stop only marks it cancelled.
class ThreadInvoke {
public:
    static std::shared_ptr<ThreadInvoke> detachNewThread(std::function<void()> operation);
    ~ThreadInvoke();
    void stop() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    void join();

private:
    std::thread m_thread;
    bool m_cancelled = false;
};

class ThreadTask : public std::enable_shared_from_this<ThreadTask> {
public:
    // flag 1 for standard output, 0 for standard error.
    using Progress = std::function<void(ThreadTask&, int isOutput, const QString& text)>;
    using Completion = std::function<void(ThreadTask&)>;
    using ExitCode = std::function<void(ThreadTask&, int code)>;
    using Result = std::function<void(const std::shared_ptr<CHTuple>&)>;

    static std::shared_ptr<ThreadTask> create();
    ~ThreadTask();

    // Runs to the end on the calling thread: a locked tuple of "exitCode" (int)
    // and "task" (the runner). A tool that does not exist reads exit code 0.
    static std::shared_ptr<CHTuple> finish(const QString& path, const QStringList& params, Progress progress);
    // The same on a thread of the runner's; result receives the tuple there.
    static std::shared_ptr<ThreadTask> finishAsync(
        const QString& path, const QStringList& params, Progress progress, Result result);

    // False when the path does not exist (the runner is then without a task).
    bool configureTask(const QString& path, const QStringList& params);
    void start(bool async);
    void setStarted(bool start, bool async);
    int blockUntilFinished();
    // Sets the exit-code callback; starts on a thread when not started.
    void finishedRunning(std::function<void(int)> callback);
    void stop();
    // Waits for the thread of an asynchronous run.
    void wait();

    bool started() const;
    QStringList outputData() const;
    CancelTokenSource& token() { return m_token; }
    void setTaskProgress(Progress cb) { m_progress = std::move(cb); }
    void setTaskDidComplete(Completion cb) { m_didComplete = std::move(cb); }
    void setTaskExitCode(ExitCode cb) { m_exitCode = std::move(cb); }

private:
    ThreadTask() = default;
    static std::shared_ptr<CHTuple> resultTuple(int code, const std::shared_ptr<ThreadTask>& runner);
    void runTask();
    int launchAndWait();

    mutable std::mutex m_lock;
    QString m_path;
    QStringList m_params;
    bool m_hasTask = false;
    bool m_started = false;
    int m_lastExit = 0;
    QStringList m_output;
    CancelTokenSource m_token;
    std::shared_ptr<ThreadInvoke> m_thread;
    Progress m_progress;
    Completion m_didComplete;
    ExitCode m_exitCode;
};

Q_DECLARE_METATYPE(std::shared_ptr<ThreadTask>)
