/*
 * Runs an external tool, on the caller's thread or one of its own, and passes its output on as
 * text while it runs. launchAndWait does the work: it spawns the tool with two pipes, polls them,
 * delivers the decoded text, then reaps the process through the cancel token and keeps the exit
 * code. Callbacks are read without a lock, so they must be set before the start. Configuration,
 * output and exit code are shared under m_lock, which is not held while a progress callback runs.
 */
#include "Corvath/thread/ThreadTask.h"
#include "Corvath/thread/ProcessExit.h"

#include "Platform/Dispatch.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Limits one stream's turn, so a tool flooding one pipe cannot keep the loop from the other pipe
// or from noticing the exit.
constexpr qsizetype kReadPerWake = 65536;
// A child left behind may go on writing: the last look takes at most this much.
constexpr qsizetype kFinalDrainBytes = qsizetype(1) << 20;

// One decoder for a whole stream, so a character split between reads arrives whole.
class Utf8Stream : public QStringDecoder {
public:
    // With this flag a leading byte order mark is passed on as a character instead of being
    // dropped.
    Utf8Stream()
        : QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom)
    {
    }
    // The bytes of an unfinished character are counted in the base class's protected state, which
    // only a derived class can read.
    bool holdsPartial() const { return state.remainingChars != 0; }
};

} // namespace

struct ThreadTask::Stream {
    // Set to -1 once closed; poll skips negative descriptors, so a closed stream can keep its
    // place in the array.
    int fd = -1;
    int flag = 0; // 1 standard output, 0 standard error
    Utf8Stream decoder;
};

std::shared_ptr<ThreadInvoke> ThreadInvoke::withInvocation(Invocation invocation)
{
    auto invoke = std::make_shared<ThreadInvoke>();
    invoke->m_invocation = std::move(invocation);
    return invoke;
}

ThreadInvoke::~ThreadInvoke()
{
    // The last holder may be the thread itself (a result that keeps its runner).
    if (m_thread.joinable()) {
        // A thread cannot join itself, and destroying a joinable std::thread ends the program, so
        // here it is detached.
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void ThreadInvoke::start()
{
    if (m_thread.joinable())
        return;
    // The captured pointer keeps this object alive until run returns, so its destructor may run on
    // this very thread.
    m_thread = std::thread([self = shared_from_this()] {
        ::pthread_setname_np(::pthread_self(), "ThreadInvoke");
        self->run();
    });
}

void ThreadInvoke::run()
{
    // Taken out first: a target that holds this thread must not keep itself alive.
    Invocation invocation;
    std::swap(invocation, m_invocation);
    if (invocation)
        invocation();
}

void ThreadInvoke::join()
{
    // Called from the thread itself, for instance in a callback, this returns at once instead of
    // waiting for itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

// Runs call shared_from_this, which needs the object to be held by a shared pointer already.
std::shared_ptr<ThreadTask> ThreadTask::create() { return std::shared_ptr<ThreadTask>(new ThreadTask()); }

ThreadTask::~ThreadTask() = default;

bool ThreadTask::configureTask(const QString& path, const QStringList& params)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Cleared before the check, so a rejected path also drops an earlier configuration.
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
        // Test and set share one lock, so of two simultaneous starts one throws.
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_started)
            throw ThreadTaskException("ThreadTask has already been started!");
        m_output.clear();
        m_outputSize = 0;
        m_started = true;
    }
    // The direct path bypasses runTask, so the exit code callback is not called.
    if (!async) {
        launchAndWait();
        return;
    }
    m_thread = ThreadInvoke::detachNewThreadSelector(&ThreadTask::runTask, shared_from_this());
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
    // After a synchronous start there is no thread, and nothing to wait for.
    if (m_thread)
        m_thread->join();
}

int ThreadTask::launchAndWait()
{
    QString path;
    QStringList params;
    {
        // Copied out so the lock is free during the run, when deliver and outputData need it.
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_hasTask)
            return 0;
        path = m_path;
        params = m_params;
    }
    int errPipe[2], outPipe[2];
    // Close-on-exec keeps the original pipe ends out of the tool and out of anything else spawned
    // meanwhile. A stray write end would stop the reader from ever seeing the end of the output,
    // which is also why the parent closes its own write ends after the spawn.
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
    // A group of its own, so a stop also reaches what the tool started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 means a new group with the child's own number, which lets the token signal the whole
    // group through the negated process number.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const QByteArray program = QFile::encodeName(path);
    std::vector<QByteArray> store { program };
    for (const QString& p : params)
        store.push_back(p.toUtf8());
    // These pointers lead into store, which must stay alive and unchanged until the spawn returns.
    std::vector<char*> argv;
    for (QByteArray& s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return -1;
    }
    m_token.setToken(pid);

    Stream streams[2];
    streams[0].fd = outPipe[0];
    streams[0].flag = 1;
    streams[1].fd = errPipe[0];
    // readStream reads until the pipe is empty; on a blocking descriptor that last read would hang
    // the loop.
    for (Stream& stream : streams)
        ::fcntl(stream.fd, F_SETFL, ::fcntl(stream.fd, F_GETFL) | O_NONBLOCK);
    const int processFd = ProcessExit::openProcessFd(pid);
    // The run ends when the tool has exited and both pipes are closed; a child
    // it left holding them gets a short while after the exit, no more.
    bool exited = false;
    Clock::time_point drainEnd;
    for (;;) {
        if (!exited && ProcessExit::hasExited(pid)) {
            exited = true;
            drainEnd = Clock::now() + std::chrono::milliseconds(kDrainAfterExitMs);
        }
        if (streams[0].fd < 0 && streams[1].fd < 0)
            break; // a tool still running with its outputs closed is waited for below
        // -1 waits without limit: output, a hangup or the process descriptor ends the wait.
        int timeout = -1;
        if (exited) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(drainEnd - Clock::now()).count();
            if (left <= 0)
                break;
            timeout = int(left);
        } else if (processFd < 0) {
            timeout = 50; // no process descriptor to tell the exit: look again now and then
        }
        // After the exit the process descriptor is left out: it stays readable, so poll would
        // return at once and the loop would spin through the drain time.
        pollfd fds[3]
            = { { streams[0].fd, POLLIN, 0 }, { streams[1].fd, POLLIN, 0 }, { exited ? -1 : processFd, POLLIN, 0 } };
        if (::poll(fds, 3, timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hangup can arrive without POLLIN; the read then finds the end and closes the
            // stream.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                readStream(streams[i], kReadPerWake);
        }
    }
    // Whatever the tool wrote before it exited is in the pipes by now.
    for (Stream& stream : streams) {
        // True means the stream is still open, either empty for now or at the limit. False means
        // readStream has already closed it.
        if (stream.fd >= 0 && readStream(stream, kFinalDrainBytes))
            closeStream(stream);
    }
    if (processFd >= 0)
        ::close(processFd);
    // Blocks if the tool closed both outputs but is still running. The token forgets the process
    // here, so a later stop has nothing to signal.
    const int status = m_token.reap(pid);
    if (m_didComplete) {
        // Keeps the task alive until the main thread has run the callback.
        std::shared_ptr<ThreadTask> self = shared_from_this();
        Platform::Dispatch::main([self] { self->m_didComplete(*self); });
    }
    // An exit with status 3 gives 3; an end by SIGKILL gives 9, the bare signal number without the
    // 128 a shell adds.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    std::lock_guard<std::mutex> lock(m_lock);
    m_hasTask = false;
    m_lastExit = code;
    return code;
}

bool ThreadTask::readStream(Stream& stream, qsizetype maxBytes)
{
    char buffer[16384];
    // The limit is checked before each read, so a turn can exceed it by less than one buffer. For
    // 65536 bytes, four full reads of 16384 suffice.
    for (qsizetype total = 0; total < maxBytes;) {
        const ssize_t n = ::read(stream.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        // 0 is the end of the output; any other error ends the stream as well.
        if (n <= 0) {
            closeStream(stream);
            return false;
        }
        total += n;
        deliver(stream.flag, stream.decoder(QByteArrayView(buffer, n)));
    }
    return true;
}

void ThreadTask::closeStream(Stream& stream)
{
    ::close(stream.fd);
    stream.fd = -1;
    // A character cut off at the end still counts as one.
    if (stream.decoder.holdsPartial())
        deliver(stream.flag, QString(QChar::ReplacementCharacter));
}

void ThreadTask::deliver(int flag, const QString& text)
{
    if (text.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_output.append(text);
        // Must stay equal to the summed sizes in m_output, in UTF-16 units; the trimming relies on
        // it to stop before the list is empty.
        m_outputSize += text.size();
        // Only the latest output is kept; never half of a surrogate pair.
        while (m_outputSize > kOutputLimit) {
            QString& first = m_output.first();
            // If the total is 12 over and the oldest piece holds 10, that piece goes whole and the
            // next pass cuts 2 from the following one.
            qsizetype cut = m_outputSize - kOutputLimit;
            if (cut < first.size() && first.at(cut).isLowSurrogate())
                ++cut;
            // Also catches a cut moved past a surrogate pair to the end of the piece.
            if (cut >= first.size()) {
                m_outputSize -= first.size();
                m_output.removeFirst();
            } else {
                first.remove(0, cut);
                m_outputSize -= cut;
            }
        }
    }
    // Outside the lock, so the callback may call outputData without deadlocking.
    if (m_progress)
        m_progress(*this, flag, text);
}

void ThreadTask::runTask()
{
    const int code = launchAndWait();
    if (m_exitCode)
        m_exitCode(*this, code);
}

int ThreadTask::blockUntilFinished()
{
    // A task not yet started runs on the caller's thread; otherwise its own thread is joined.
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
    // The tuple holds the runner, so the output stays readable as long as the result is kept.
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
    // The runner stores this callback; a shared pointer in it would form a cycle, and the runner
    // would never be freed.
    std::weak_ptr<ThreadTask> weak = runner;
    runner->finishedRunning([weak, result = std::move(result)](int code) {
        const std::shared_ptr<ThreadTask> self = weak.lock();
        if (result && self)
            result(resultTuple(code, self));
    });
    return runner;
}
