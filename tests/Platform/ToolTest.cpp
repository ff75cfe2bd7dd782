#include "Platform/Tool.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
