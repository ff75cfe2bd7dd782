#include "Corvath/thread/ThreadTask.h"

#include "Platform/Dispatch.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::shared_ptr<ThreadInvoke> ThreadInvoke::detachNewThread(std::function<void()> operation)
{
    auto invoke = std::make_shared<ThreadInvoke>();
    invoke->m_thread = std::thread([op = std::move(operation)] {
        if (op)
            op();
    });
    return invoke;
}

ThreadInvoke::~ThreadInvoke()
{
    // The last holder may be the thread itself (a result that keeps its runner).
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void ThreadInvoke::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

std::shared_ptr<ThreadTask> ThreadTask::create() { return std::shared_ptr<ThreadTask>(new ThreadTask()); }

ThreadTask::~ThreadTask() = default;

bool ThreadTask::configureTask(const QString& path, const QStringList& params)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hasTask = false;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    m_path = path;
    m_params = params;
    m_hasTask = true;
    return true;
}

bool ThreadTask::started() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_started;
}

QStringList ThreadTask::outputData() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_output;
}

void ThreadTask::start(bool async)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_started)
            throw ThreadTaskException("ThreadTask has already been started!");
        m_output.clear();
        m_started = true;
    }
    if (!async) {
        launchAndWait();
        return;
    }
    std::shared_ptr<ThreadTask> self = shared_from_this();
    m_thread = ThreadInvoke::detachNewThread([self] { self->runTask(); });
}

void ThreadTask::setStarted(bool start, bool async)
{
    if (start) {
        this->start(async);
        return;
    }
    if (!started())
        throw ThreadTaskException("Instance is not running!");
    stop();
}

void ThreadTask::stop()
{
    // Terminates a running process; a paused one is resumed first.
    m_token.stop();
}

void ThreadTask::wait()
{
    if (m_thread)
        m_thread->join();
}

int ThreadTask::launchAndWait()
{
    QString path;
    QStringList params;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_hasTask)
            return 0;
        path = m_path;
        params = m_params;
    }
    int errPipe[2], outPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        return -1;
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    const QByteArray program = QFile::encodeName(path);
    std::vector<QByteArray> store { program };
    for (const QString& p : params)
        store.push_back(p.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return -1;
    }
    m_token.setToken(pid);

    pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (pollfd& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ::close(p.fd);
                p.fd = -1;
                --open;
                continue;
            }
            const QString text = QString::fromUtf8(buffer, n);
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_output.append(text);
            }
            if (m_progress)
                m_progress(*this, &p == &fds[0] ? 1 : 0, text);
        }
    }
    for (pollfd& p : fds) {
        if (p.fd >= 0)
            ::close(p.fd);
    }
    const int status = m_token.reap(pid);
    if (m_didComplete) {
        std::shared_ptr<ThreadTask> self = shared_from_this();
        Platform::Dispatch::main([self] { self->m_didComplete(*self); });
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    std::lock_guard<std::mutex> lock(m_lock);
    m_hasTask = false;
    m_lastExit = code;
    return code;
}

void ThreadTask::runTask()
{
    const int code = launchAndWait();
    if (m_exitCode)
        m_exitCode(*this, code);
}

int ThreadTask::blockUntilFinished()
{
    if (!started())
        start(false);
    else
        wait();
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastExit;
}

void ThreadTask::finishedRunning(std::function<void(int)> callback)
{
    m_exitCode = [cb = std::move(callback)](ThreadTask&, int code) {
        if (cb)
            cb(code);
    };
    if (!started())
        start(true);
}

std::shared_ptr<CHTuple> ThreadTask::resultTuple(int code, const std::shared_ptr<ThreadTask>& runner)
{
    auto tuple = std::make_shared<CHTuple>();
    tuple->tupleInputKeys(QStringLiteral("exitCode, task"));
    tuple->addArg("i", code, "@", QVariant::fromValue(runner), "CH_TUPLE_END");
    tuple->lock();
    return tuple;
}

std::shared_ptr<CHTuple> ThreadTask::finish(const QString& path, const QStringList& params, Progress progress)
{
    const std::shared_ptr<ThreadTask> runner = create();
    runner->configureTask(path, params);
    runner->setTaskProgress(std::move(progress));
    return resultTuple(runner->blockUntilFinished(), runner);
}

std::shared_ptr<ThreadTask> ThreadTask::finishAsync(
    const QString& path, const QStringList& params, Progress progress, Result result)
{
    const std::shared_ptr<ThreadTask> runner = create();
    runner->configureTask(path, params);
    runner->setTaskProgress(std::move(progress));
    std::weak_ptr<ThreadTask> weak = runner;
    runner->finishedRunning([weak, result = std::move(result)](int code) {
        const std::shared_ptr<ThreadTask> self = weak.lock();
        if (result && self)
            result(resultTuple(code, self));
    });
    return runner;
}
