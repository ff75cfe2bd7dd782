#include "Platform/Tool.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

#include <signal.h>

using Platform::runTool;

TEST(Tool, HostileArgumentsPassThroughAsData)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("pwned"));
    const QStringList hostile = {
        QStringLiteral("; touch ") + marker,
        QStringLiteral("$(touch ") + marker + QLatin1Char(')'),
        QStringLiteral("`touch ") + marker + QLatin1Char('`'),
        QStringLiteral("| touch ") + marker,
        QStringLiteral("a b\tc"),
        QStringLiteral("'single\" double"),
        QStringLiteral("*"),
        QStringLiteral("line\nbreak"),
        QStringLiteral("--help"),
        QStringLiteral("\u00e9\u65e5"),
        QString(),
    };
    const Platform::ToolResult r = runTool(QStringLiteral("printf"), QStringList { QStringLiteral("[%s]") } + hostile);
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    QString want;
    for (const QString& a : hostile)
        want += QLatin1Char('[') + a + QLatin1Char(']');
    EXPECT_EQ(QString::fromUtf8(r.out), want);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(Tool, ReadsLargeOutputAndInputToTheEnd)
{
    // Far beyond a pipe buffer on both output channels at once.
    const Platform::ToolResult both = runTool(QStringLiteral("sh"),
        { QStringLiteral("-c"), QStringLiteral("head -c 700000 /dev/zero; head -c 500000 /dev/zero >&2") });
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(both.out.size(), 700000);
    EXPECT_EQ(both.err.size(), 500000);

    QByteArray input(1 << 20, '\0');
    for (qsizetype i = 0; i < input.size(); ++i)
        input[i] = char(i * 7);
    const Platform::ToolResult echoed = runTool(QStringLiteral("cat"), {}, -1, input);
    ASSERT_TRUE(echoed.ok());
    EXPECT_EQ(echoed.out, input);
}

TEST(Tool, FailuresAreReported)
{
    const Platform::ToolResult missing = runTool(QStringLiteral("rrz-no-such-tool"), {});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.ok());

    const Platform::ToolResult status
        = runTool(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("exit 3") });
    EXPECT_TRUE(status.started);
    EXPECT_EQ(status.exitCode, 3);
    EXPECT_FALSE(status.ok());

    const Platform::ToolResult crash
        = runTool(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("kill -SEGV $$") });
    EXPECT_TRUE(crash.crashed);
    EXPECT_FALSE(crash.ok());

    // The child would sleep for minutes; the timeout ends it.
    const Platform::ToolResult slow = runTool(QStringLiteral("sleep"), { QStringLiteral("300") }, 50);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.ok());
}

TEST(Tool, MacOnlyToolsAnswerAsOnAMacThatFindsNothing)
{
    // Programs of these names on this host must not run in their place: a Linux
    // "killall" or "open" does something else entirely.
    QTemporaryDir fakes;
    const struct {
        const char* name;
        bool succeeds;
    } tools[] = {
        { "mdfind", true },
        { "osascript", false },
        { "launchctl", false },
        { "lsregister", false },
        { "defaults", false },
        { "mdutil", false },
        { "csrutil", false },
        { "killall", false },
        { "open", false },
    };
    for (const auto& t : tools) {
        QFile f(fakes.filePath(QString::fromLatin1(t.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho ran\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(fakes.path()) + ':' + oldPath);
    for (const auto& t : tools) {
        const QString name = QString::fromLatin1(t.name);
        for (const QString& program : QStringList { name, QStringLiteral("/usr/bin/") + name, fakes.filePath(name) }) {
            SCOPED_TRACE(program.toStdString());
            const Platform::ToolResult r = runTool(program, { QStringLiteral("-l"), QStringLiteral("Dock") });
            EXPECT_TRUE(r.started);
            EXPECT_EQ(r.ok(), t.succeeds);
            EXPECT_TRUE(r.out.isEmpty());
        }
    }
    qputenv("PATH", oldPath);
}

TEST(Tool, FindTool)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile(plain).open(QIODevice::WriteOnly);
    const struct {
        QString program;
        bool found;
    } cases[] = {
        { QStringLiteral("sh"), true },
        { QStringLiteral("/bin/sh"), true },
        { QStringLiteral("rrz-no-such-tool"), false },
        { plain, false }, // not executable
        { dir.path(), false }, // a folder
        { QString(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const QString p = Platform::findTool(c.program);
        EXPECT_EQ(!p.isEmpty(), c.found);
        if (c.found) {
            EXPECT_TRUE(QDir::isAbsolutePath(p));
        }
    }
}

// A stop ends the wait for a tool by killing it, and the result says it was
// stopped, not that its time ran out: what it wrote so far is only a part.
// The tool ends by itself after half a minute: a runner that missed the stop
// fails on what it returns rather than hanging.
TEST(Tool, AStopKillsTheToolAndSaysSo)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    const QString script = QStringLiteral("echo part; echo $$ > '%1'; exec sleep 30").arg(pidFile);
    const struct {
        const char* name;
        bool stopFirst; // the flag is set before the tool starts, else once it runs
        int timeoutMs;
    } cases[] = {
        { "a stop while it runs, no time limit", false, -1 },
        { "a stop while it runs, well within its time", false, 300000 },
        { "a stop already in force", true, 300000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pidFile);
        int32_t stop = c.stopFirst ? 1 : 0;
        std::thread stopper([&] {
            if (c.stopFirst)
                return;
            // Bounded only so that a broken build cannot hang here. The file is
            // there before the number is in it: a stop between the two would
            // leave nothing to check.
            for (int i = 0; i < 60000 && QFileInfo(pidFile).size() == 0; ++i)
                QThread::msleep(1);
            __atomic_store_n(&stop, 1, __ATOMIC_RELEASE);
        });
        const Platform::ToolResult r
            = runTool(QStringLiteral("sh"), { QStringLiteral("-c"), script }, c.timeoutMs, QByteArray(), &stop);
        stopper.join();
        EXPECT_TRUE(r.started);
        EXPECT_TRUE(r.stopped);
        EXPECT_FALSE(r.timedOut);
        EXPECT_FALSE(r.ok());
        if (!c.stopFirst) {
            EXPECT_EQ(r.out, QByteArray("part\n"));
        }
        QFile pid(pidFile);
        if (pid.open(QIODevice::ReadOnly)) {
            const pid_t tool = pid_t(pid.readAll().trimmed().toInt());
            ASSERT_GT(tool, 0);
            EXPECT_NE(::kill(tool, 0), 0) << "killed, not left running";
        }
    }

    // A flag that never asks leaves the tool to finish, or to its time limit.
    int32_t quiet = 0;
    const Platform::ToolResult done
        = runTool(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("echo all") }, -1, QByteArray(), &quiet);
    EXPECT_TRUE(done.ok());
    EXPECT_FALSE(done.stopped);
    EXPECT_EQ(done.out, QByteArray("all\n"));
    const Platform::ToolResult slow
        = runTool(QStringLiteral("sleep"), { QStringLiteral("300") }, 50, QByteArray(), &quiet);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.stopped);
}
