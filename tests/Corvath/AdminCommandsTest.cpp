#include "Corvath/authorization/AuthorizationUtility.h"
#include "Corvath/authorization/BridgeUtility.h"
#include "Corvath/authorization/cocoasudo.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/AdminPrompt.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Stands in for the administrator prompt: records each command, answers as told.
struct PromptRecorder {
    QList<QStringList> runs;
    Platform::AdminPrompt::Outcome outcome = Platform::AdminPrompt::Outcome::Ran;
    int exitCode = 0;
    PromptRecorder()
    {
        AuthorizationUtility::singleton().setNeedAuthorize(true);
        Platform::AdminPrompt::setRunnerForTesting([this](const QString& program, const QStringList& args) {
            runs.append(QStringList { program } + args);
            Platform::AdminPrompt::AdminResult r;
            r.outcome = outcome;
            r.tool.started = true;
            r.tool.exitCode = exitCode;
            return r;
        });
    }
    ~PromptRecorder()
    {
        Platform::AdminPrompt::setRunnerForTesting({});
        AuthorizationUtility::singleton().setNeedAuthorize(true);
    }
};

int run(std::vector<QByteArray> items)
{
    std::vector<char*> argv;
    for (QByteArray& i : items)
        argv.push_back(i.data());
    argv.push_back(nullptr);
    return cocosSudo(int(items.size()), argv.data());
}

} // namespace

TEST(AdminCommands, ToolsComeFromSystemFoldersNotTheCallersPath)
{
    PromptRecorder rec;
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("rm"));
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + oldPath);
    EXPECT_EQ(run({ "--prompt=Please", "rm", "-f", "x" }), 0);
    char* found = which("rm");
    EXPECT_EQ(QString::fromUtf8(found), fake); // which itself follows PATH
    std::free(found);
    qputenv("PATH", oldPath);
    ASSERT_EQ(rec.runs.size(), 1);
    EXPECT_NE(rec.runs.first().first(), fake);
    EXPECT_TRUE(rec.runs.first().first().endsWith(QStringLiteral("/rm")));
    EXPECT_EQ(rec.runs.first().mid(1), QStringList({ QStringLiteral("-f"), QStringLiteral("x") }));

    EXPECT_EQ(run({ "--prompt=only" }), 1); // no tool: usage
    EXPECT_EQ(run({ "./rm", "x" }), 1); // relative tools never run
    EXPECT_EQ(run({ "no-such-tool-here" }), 1);
    EXPECT_EQ(rec.runs.size(), 1);
}

TEST(AdminCommands, EveryCommandAsksAndPathsFollowDoubleDash)
{
    PromptRecorder rec;
    auto& auth = AuthorizationUtility::singleton();
    EXPECT_TRUE(BridgeUtility::removeFileWithAuth(QStringLiteral("-rf")));
    EXPECT_FALSE(auth.needAuthorize());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_TRUE(BridgeUtility::rootPermissionForFile(file, QStringLiteral("Please")));
    ASSERT_EQ(rec.runs.size(), 2); // the second command asked again
    EXPECT_EQ(rec.runs.at(0).mid(1),
        QStringList({ QStringLiteral("-f"), QStringLiteral("-R"), QStringLiteral("-v"), QStringLiteral("--"),
            QStringLiteral("-rf") }));
    EXPECT_EQ(rec.runs.at(1).mid(1), QStringList({ QStringLiteral("go+rw"), QStringLiteral("--"), file }));

    // A cancelled prompt fails and asks with the prompt again next time.
    rec.outcome = Platform::AdminPrompt::Outcome::Cancelled;
    EXPECT_FALSE(BridgeUtility::renameFileWithAuth(QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_TRUE(auth.needAuthorize());
    EXPECT_FALSE(GeneralUtility::suPermission(QStringLiteral("Please")));
    auth.setNeedAuthorize(false);
    const auto before = rec.runs.size();
    EXPECT_TRUE(GeneralUtility::suPermission(QStringLiteral("Please"))); // already approved: nothing runs
    EXPECT_EQ(rec.runs.size(), before);
}

TEST(AdminCommands, PathHelpers)
{
    QTemporaryDir a, b;
    const QString tool = b.filePath(QStringLiteral("tool"));
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(a.path()) + "::" + QFile::encodeName(b.path()));
    char* found = which("tool");
    qputenv("PATH", oldPath);
    EXPECT_EQ(QString::fromUtf8(found), tool);
    std::free(found);
    char* joined = addfiletopath("/usr/", "//bin");
    EXPECT_STREQ(joined, "/usr/bin");
    std::free(joined);
    EXPECT_EQ(isexecfile(QFile::encodeName(a.path()).constData()), 0); // a folder
}

TEST(AdminCommands, HiddenFolderIsMadeAndMarked)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("x/.y"));
    EXPECT_TRUE(GeneralUtility::mkHideDirWithAuth(folder, QStringLiteral("Please")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
