/*
 * Runs real tools through ThreadTask and checks their output, exit code, pausing and stopping,
 * then ThreadInvoke and CancelTokenSource. finish() blocks and returns a tuple holding "exitCode"
 * and "task"; finishAsync() returns the runner at once and hands such a tuple to a callback.
 * Output pieces reach the test through a callback while the tool runs, so values shared with it
 * are atomic where the test polls them. Each asynchronous test waits for the runner before its
 * promise goes away. The tests need a Unix host with /bin/sh, and ended() reads /proc.
 */
#include "Corvath/thread/ThreadTask.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include <pthread.h>

namespace {

// One call of the output callback. In the tests below flag is 1 for standard output and 0 for
// standard error.
struct Piece {
    int flag;
    QString text;
};

bool waitUntil(const std::function<bool()>& ready)
{
    // At most 2000 pauses of 5 ms, about ten seconds. The condition is asked once more afterwards,
    // so one that comes true during the last pause still counts.
    for (int i = 0; i < 2000 && !ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ready();
}

// Gone, or ended and waiting for a parent that no longer looks.
bool ended(pid_t pid)
{
    // Signal 0 delivers nothing and only asks whether the process exists.
    if (::kill(pid, 0) != 0)
        return true;
    // An ended process keeps its number until its parent collects it, so kill() alone would still
    // find it. The state letter follows the bracketed program name, and Z marks such a process.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
}

QString joined(const QStringList& pieces) { return pieces.join(QString()); }

} // namespace

TEST(ThreadTaskTest, FinishReportsOutputErrorAndExitCode)
{
    QList<Piece> pieces;
    const auto collect = [&pieces](ThreadTask&, int flag, const QString& text) { pieces.append({ flag, text }); };
    auto tuple = ThreadTask::finish(QStringLiteral("/bin/echo"), { QStringLiteral("hi") }, collect);
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieces.first().flag, 1);
    EXPECT_EQ(pieces.first().text, QStringLiteral("hi\n"));
    EXPECT_EQ(tmp_tuple_unpack_c<int>(tuple.get(), QStringLiteral("exitCode")), 0);
    // The runner is stored as a QVariant inside the tuple, so it takes two steps: unpack the
    // variant, then take the shared pointer out of it.
    const auto runner
        = tmp_tuple_unpack_c<QVariant>(tuple.get(), QStringLiteral("task")).value<std::shared_ptr<ThreadTask>>();
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->outputData(), QStringList { QStringLiteral("hi\n") });
    EXPECT_TRUE(tuple->bLocked());

    pieces.clear();
    // The argument is one word for the tool, not text for a shell.
    tuple = ThreadTask::finish(QStringLiteral("/bin/ls"), { QStringLiteral("/no such; touch pwned") }, collect);
    // ls from GNU coreutils ends with 2 when it cannot reach a path named on its command line.
    EXPECT_EQ(tmp_tuple_unpack_c<int>(tuple.get(), QStringLiteral("exitCode")), 2);
    ASSERT_FALSE(pieces.isEmpty());
    EXPECT_EQ(pieces.first().flag, 0);
    // Had a shell read the argument, the part after the semicolon would have created this file in
    // the working folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));

    tuple = ThreadTask::finish(QStringLiteral("/no/such/tool"), {}, collect);
    // A tool that could not be started also reports 0, so the exit code alone does not show that
    // it ran.
    EXPECT_EQ(tmp_tuple_unpack_c<int>(tuple.get(), QStringLiteral("exitCode")), 0);
}

TEST(ThreadTaskTest, StartsOnceAndStopsOnlyWhenStarted)
{
    auto runner = ThreadTask::create();
    // A refused configuration leaves the runner usable: the next line configures the same one.
    EXPECT_FALSE(runner->configureTask(QStringLiteral("/no/such/tool"), {}));
    ASSERT_TRUE(runner->configureTask(QStringLiteral("/bin/true"), {}));
    try {
        // Stopping a task that has not been started is an error and throws, unlike starting it
        // with a tool that exists.
        runner->setStarted(false, false);
        ADD_FAILURE() << "no throw";
    } catch (const ThreadTaskException& e) {
        EXPECT_STREQ(e.what(), "Instance is not running!");
    }
    runner->start(false);
    try {
        // Throws whether or not /bin/true has ended by now: a runner is good for one start.
        runner->start(false);
        ADD_FAILURE() << "no throw";
    } catch (const ThreadTaskException& e) {
        EXPECT_STREQ(e.what(), "ThreadTask has already been started!");
    }
}

TEST(ThreadTaskTest, AsyncResultAndStopOfAPausedTask)
{
    std::promise<int> done;
    auto runner = ThreadTask::finishAsync(QStringLiteral("/bin/sleep"), { QStringLiteral("30") }, nullptr,
        [&done](const std::shared_ptr<CHTuple>& tuple) {
            done.set_value(tmp_tuple_unpack_c<int>(tuple.get(), QStringLiteral("exitCode")));
        });
    // The token is 0 until the process runs, and pausing needs its number.
    ASSERT_TRUE(waitUntil([&] { return runner->token().token() > 0; }));
    runner->token().pause();
    EXPECT_TRUE(runner->token().isPause());
    // A paused process does not act on SIGTERM until it is continued, so the order inside stop()
    // matters.
    runner->stop(); // resumes, then terminates
    auto result = done.get_future();
    // Shorter than the 30 seconds of the sleep, so a tool that simply ran out cannot pass for a
    // stopped one.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // For a tool ended by a signal the exit code is the number of the signal.
    EXPECT_EQ(result.get(), SIGTERM);
    // The callback may come before the runner has finished tidying up, so the token is checked
    // only after this.
    runner->wait();
    EXPECT_EQ(runner->token().token(), 0);
    EXPECT_FALSE(runner->token().isPause());
}

TEST(ThreadTaskTest, AChildLeftHoldingTheOutputNeitherHoldsTheResultNorOutlivesAStop)
{
    std::atomic<pid_t> child { 0 };
    // The shell prints the number of its background child. Text that is not a positive number is
    // ignored.
    const auto childPid = [&child](ThreadTask&, int, const QString& text) {
        if (const int pid = text.trimmed().toInt(); pid > 0)
            child = pid;
    };
    // The tool exits at once; its child keeps standard output open for two minutes.
    auto run = std::async(std::launch::async, [&] {
        return ThreadTask::finish(
            QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("sleep 120 & echo $!") }, childPid);
    });
    const bool finished = run.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // Comes before the result is fetched: if finish() were waiting for the output to close, ending
    // the child releases it and run.get() can return.
    if (child > 0)
        ::kill(child, SIGKILL); // left running by design; a test does not leave it behind
    EXPECT_TRUE(finished);
    EXPECT_EQ(tmp_tuple_unpack_c<int>(run.get().get(), QStringLiteral("exitCode")), 0);

    // A stop ends the tool's whole group, its child too.
    child = 0;
    std::promise<int> done;
    // The final wait keeps the shell alive, so the stop meets a running tool together with its
    // child.
    auto runner = ThreadTask::finishAsync(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("sleep 120 & echo $!; wait") }, childPid,
        [&done](const std::shared_ptr<CHTuple>& tuple) {
            done.set_value(tmp_tuple_unpack_c<int>(tuple.get(), QStringLiteral("exitCode")));
        });
    ASSERT_TRUE(waitUntil([&] { return child > 0; }));
    const pid_t sleeper = child;
    runner->stop();
    auto result = done.get_future();
    // Only noted here and asserted at the end. Returning now would leave the sleeper running and
    // destroy the promise while the callback may still need it.
    const bool stopped = result.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(waitUntil([&] { return ended(sleeper); }));
    ::kill(sleeper, SIGKILL);
    runner->wait(); // the result callback is done with the promise
    ASSERT_TRUE(stopped);
    EXPECT_EQ(result.get(), SIGTERM);
}

// A tool that ignores the termination request, and so does its child: the stop
// kills the group after a short grace, whether the tool runs or is paused.
TEST(ThreadTaskTest, AStopKillsAGroupThatIgnoresTermination)
{
    // An ignored signal stays ignored in child processes and across exec, so the sleep inherits
    // the shell's setting and SIGTERM ends neither of them.
    for (const bool paused : { false, true }) {
        SCOPED_TRACE(paused ? "paused" : "running");
        std::atomic<pid_t> child { 0 };
        std::promise<int> done;
        // The child's number is written once the signal is ignored.
        auto runner = ThreadTask::finishAsync(
            QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("trap '' TERM; sleep 60 & echo $!; wait") },
            [&child](ThreadTask&, int, const QString& text) {
                if (const int pid = text.trimmed().toInt(); pid > 0)
                    child = pid;
            },
            [&done](const std::shared_ptr<CHTuple>& tuple) {
                done.set_value(tmp_tuple_unpack_c<int>(tuple.get(), QStringLiteral("exitCode")));
            });
        ASSERT_TRUE(waitUntil([&] { return child > 0; }));
        // Taken before the stop, since the token goes back to 0 when the task ends. The tool leads
        // its own group, so the number also names the group.
        const pid_t tool = runner->token().token();
        const pid_t sleeper = child;
        if (paused)
            runner->token().pause();
        runner->stop();
        auto result = done.get_future();
        // Must cover the grace period, yet stay well below the 60 seconds after which the sleep
        // would end by itself.
        const bool stopped = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        // A negative number addresses the whole process group.
        if (!stopped)
            ::kill(-tool, SIGKILL); // not left behind for the next case
        runner->wait();
        EXPECT_TRUE(waitUntil([&] { return ended(sleeper); }));
        ASSERT_TRUE(stopped);
        EXPECT_EQ(result.get(), SIGKILL);
        EXPECT_EQ(runner->token().token(), 0);
    }
}

TEST(ThreadTaskTest, OutputIsDecodedAsOneStreamAndOnlyItsTailKept)
{
    QTemporaryDir dir;
    const QString euro = QStringLiteral("\u20AC");
    // Lies outside the basic plane, so it takes four bytes in UTF-8 and two units in a QString.
    const QString face = QString::fromUcs4(U"\U0001F600");
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        // Three- and four-byte characters across every read boundary.
        { euro.repeated(5001).toUtf8(), euro.repeated(5001) },
        { face.repeated(5001).toUtf8(), face.repeated(5001) },
        // A character cut off at the end counts once.
        { QByteArray("a\xE2\x82\xAC\xE2\x82"), QStringLiteral("a\u20AC\uFFFD") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.left(8).toHex().constData());
        const QString path = dir.filePath(QStringLiteral("text"));
        QFile file(path);
        // All cases share one path, and the last text is far shorter than those before it, so old
        // contents must be cut off.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing writes out what QFile still buffers, before cat opens the file.
        file.close();
        QString streamed;
        const auto tuple = ThreadTask::finish(
            QStringLiteral("/bin/cat"), { path }, [&streamed](ThreadTask&, int, const QString& t) { streamed += t; });
        EXPECT_EQ(streamed, c.text);
        const auto runner
            = tmp_tuple_unpack_c<QVariant>(tuple.get(), QStringLiteral("task")).value<std::shared_ptr<ThreadTask>>();
        ASSERT_TRUE(runner);
        // These texts are below the limit, so the runner still holds everything that was reported.
        EXPECT_EQ(joined(runner->outputData()), c.text);
    }

    // Three times what is kept: every piece is reported, the latest kept.
    qsizetype reported = 0;
    const auto tuple = ThreadTask::finish(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("head -c 3145728 /dev/zero | tr '\\0' x; echo END") },
        [&reported](ThreadTask&, int, const QString& t) { reported += t.size(); });
    // The 3145728 letters and the four characters of "END" with its line end.
    EXPECT_EQ(reported, 3145728 + 4);
    const auto runner
        = tmp_tuple_unpack_c<QVariant>(tuple.get(), QStringLiteral("task")).value<std::shared_ptr<ThreadTask>>();
    ASSERT_TRUE(runner);
    const QString kept = joined(runner->outputData());
    // Exactly the limit, so an old piece is cut in its middle where needed and not only dropped as
    // a whole.
    EXPECT_EQ(kept.size(), ThreadTask::kOutputLimit);
    EXPECT_EQ(kept, QString(ThreadTask::kOutputLimit - 4, u'x') + QStringLiteral("END\n"));
}

TEST(ThreadTaskTest, ThreadInvokeCallsItsOperationOnAThreadOfThatName)
{
    struct Target {
        QString name;
        int sum = 0;
        void add(int a, int b)
        {
            // Linux thread names have at most 15 characters and a closing zero, so 32 bytes are
            // enough.
            char buffer[32] = {};
            ::pthread_getname_np(::pthread_self(), buffer, sizeof buffer);
            name = QString::fromLatin1(buffer);
            sum += a + b;
        }
    };
    auto target = std::make_shared<Target>();
    auto invoke = ThreadInvoke::detachNewThreadSelector(&Target::add, target, 2, 3);
    // The members of the target are written on the other thread without a lock; joining first
    // makes them readable here.
    invoke->join();
    EXPECT_EQ(target->sum, 5);
    EXPECT_EQ(target->name, QStringLiteral("ThreadInvoke"));
    EXPECT_EQ(target.use_count(), 1); // released once called

    // Made but not started: run() calls it on the calling thread, once.
    auto idle = ThreadInvoke::initWithTarget(target, &Target::add, 4, 4);
    EXPECT_EQ(target->sum, 5);
    idle->run();
    idle->run();
    // 5 + 4 + 4 = 13. A second call of the operation would have made it 21.
    EXPECT_EQ(target->sum, 13);
    idle->stop();
    EXPECT_TRUE(idle->isCancelled());

    // The number is only stored and read back here; init() replaces it.
    const auto source = CancelTokenSource::cancelToken(::getpid());
    EXPECT_EQ(source->token(), ::getpid());
    EXPECT_EQ(source->init(0).token(), 0);
}
