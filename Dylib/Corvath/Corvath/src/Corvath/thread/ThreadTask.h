#pragma once
// Runs one external tool (a path and an argument list, never a shell line)
// synchronously or on a thread of its own, collects its output and error text,
// reports each piece and the exit code, and gives its result as a tuple named
// "exitCode, task".
#include "Corvath/thread/CHTuple.h"
#include "Corvath/thread/CancelTokenSource.h"

#include <QString>
#include <QStringList>

#include <atomic>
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

// A thread named "ThreadInvoke" that calls one operation of one target with its
// arguments, once; stop only marks it cancelled.
class ThreadInvoke : public std::enable_shared_from_this<ThreadInvoke> {
public:
    using Invocation = std::function<void()>;

    // The operation bound to its target and arguments; the thread is not started.
    template <class Target, class Selector, class... Arguments>
    static std::shared_ptr<ThreadInvoke> initWithTarget(Target target, Selector selector, Arguments... arguments)
    {
        return withInvocation([target = std::move(target), selector, ... args = std::move(arguments)]() mutable {
            std::invoke(selector, target, args...);
        });
    }
    // The same, started.
    template <class Selector, class Target, class... Objects>
    static std::shared_ptr<ThreadInvoke> detachNewThreadSelector(
        Selector selector, Target toTarget, Objects... withObjects)
    {
        std::shared_ptr<ThreadInvoke> invoke = initWithTarget(std::move(toTarget), selector, std::move(withObjects)...);
        invoke->start();
        return invoke;
    }
    ~ThreadInvoke();

    // Starts the thread (once); its entry is run().
    void start();
    // Calls the operation; its target and arguments are released afterwards.
    void run();
    void stop() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    void join();

private:
    static std::shared_ptr<ThreadInvoke> withInvocation(Invocation invocation);
    std::thread m_thread;
    Invocation m_invocation;
    std::atomic<bool> m_cancelled { false };
};

class ThreadTask : public std::enable_shared_from_this<ThreadTask> {
public:
    // flag 1 for standard output, 0 for standard error.
    using Progress = std::function<void(ThreadTask&, int isOutput, const QString& text)>;
    using Completion = std::function<void(ThreadTask&)>;
    using ExitCode = std::function<void(ThreadTask&, int code)>;
    using Result = std::function<void(const std::shared_ptr<CHTuple>&)>;

    // outputData keeps at most this many characters, the latest ones.
    static constexpr qsizetype kOutputLimit = qsizetype(1) << 20;
    // Once the tool has exited, how long a child it left behind may keep its
    // output open before the run ends without it.
    static constexpr int kDrainAfterExitMs = 200;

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
    // Ends the tool and every process of its group.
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
    struct Stream;
    void runTask();
    int launchAndWait();
    // Reads what is there (at most maxBytes); false once the stream is closed.
    bool readStream(Stream& stream, qsizetype maxBytes);
    void closeStream(Stream& stream);
    void deliver(int flag, const QString& text);

    mutable std::mutex m_lock;
    QString m_path;
    QStringList m_params;
    bool m_hasTask = false;
    bool m_started = false;
    int m_lastExit = 0;
    QStringList m_output;
    qsizetype m_outputSize = 0; // characters in m_output
    CancelTokenSource m_token;
    std::shared_ptr<ThreadInvoke> m_thread;
    Progress m_progress;
    Completion m_didComplete;
    ExitCode m_exitCode;
};

Q_DECLARE_METATYPE(std::shared_ptr<ThreadTask>)
