#include "Corvath/thread/ThreadTask.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

namespace {

struct Piece {
    int flag;
    QString text;
};

bool waitUntil(const std::function<bool()>& ready)
{
    for (int i = 0; i < 2000 && !ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ready();
}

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
    const auto runner
        = tmp_tuple_unpack_c<QVariant>(tuple.get(), QStringLiteral("task")).value<std::shared_ptr<ThreadTask>>();
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->outputData(), QStringList { QStringLiteral("hi\n") });
    EXPECT_TRUE(tuple->bLocked());

    pieces.clear();
    // The argument is one word for the tool, not text for a shell.
    tuple = ThreadTask::finish(QStringLiteral("/bin/ls"), { QStringLiteral("/no such; touch pwned") }, collect);
    EXPECT_EQ(tmp_tuple_unpack_c<int>(tuple.get(), QStringLiteral("exitCode")), 2);
    ASSERT_FALSE(pieces.isEmpty());
    EXPECT_EQ(pieces.first().flag, 0);
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));

    tuple = ThreadTask::finish(QStringLiteral("/no/such/tool"), {}, collect);
    EXPECT_EQ(tmp_tuple_unpack_c<int>(tuple.get(), QStringLiteral("exitCode")), 0);
}

TEST(ThreadTaskTest, StartsOnceAndStopsOnlyWhenStarted)
{
    auto runner = ThreadTask::create();
    EXPECT_FALSE(runner->configureTask(QStringLiteral("/no/such/tool"), {}));
    ASSERT_TRUE(runner->configureTask(QStringLiteral("/bin/true"), {}));
    try {
        runner->setStarted(false, false);
        ADD_FAILURE() << "no throw";
    } catch (const ThreadTaskException& e) {
        EXPECT_STREQ(e.what(), "Instance is not running!");
    }
    runner->start(false);
    try {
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
    ASSERT_TRUE(waitUntil([&] { return runner->token().token() > 0; }));
    runner->token().pause();
    EXPECT_TRUE(runner->token().isPause());
    runner->stop(); // resumes, then terminates
    auto result = done.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(result.get(), SIGTERM);
    runner->wait();
    EXPECT_EQ(runner->token().token(), 0);
    EXPECT_FALSE(runner->token().isPause());
}
