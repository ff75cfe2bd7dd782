/*
 * Checks that file names, addresses and script paths reach the system as plain data, whatever
 * characters they hold. URL opening and the administrator prompt are replaced by callbacks that
 * record the request, so nothing is opened and no prompt appears. Scripts not run as root do run
 * in a shell, inside a temporary folder. The callbacks are set globally, so each must be cleared
 * before the locals it refers to are gone.
 */
#include "Corvath/util/GeneralUtility.h"

#include "Platform/AdminPrompt.h"
#include "Platform/URLOpener.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Records what would have been opened while it lives.
struct OpenRecorder {
    QList<QUrl> opened;
    // The callback keeps a pointer to this object, so the recorder must stay where it was built.
    // Returning true reports success to the code under test.
    OpenRecorder()
    {
        Platform::URLOpener::setOpenerForTesting([this](const QUrl& u) {
            opened.append(u);
            return true;
        });
    }
    // Without this, a later open would call into a destroyed recorder.
    ~OpenRecorder() { Platform::URLOpener::setOpenerForTesting({}); }
};

QString write(const QString& path, const QByteArray& content)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

} // namespace

TEST(SystemActions, ValuesReachTheOpenerAsData)
{
    QTemporaryDir dir;
    // Quotes and an ampersand would break out of a quoted command or a query if the name were
    // pasted in.
    const QString odd = write(dir.filePath(QStringLiteral("a\" & quit \"b.txt")), "x");
    OpenRecorder rec;
    EXPECT_TRUE(GeneralUtility::openTextFile(odd));
    EXPECT_TRUE(GeneralUtility::selectFile(odd));
    EXPECT_TRUE(GeneralUtility::openURL(QStringLiteral("https://example.org/a?b=\"c\"")));
    EXPECT_FALSE(GeneralUtility::openURL(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(GeneralUtility::openTextFile(dir.filePath(QStringLiteral("missing"))));
    const QString subject = QStringLiteral("hi\", content:\"x&body=evil");
    const QString content = QStringLiteral("line one\nline \"two\" & more");
    EXPECT_TRUE(GeneralUtility::mailTo(QStringLiteral("someone@example.org?cc=other@x.org"), subject, content));

    // Six calls were made, but the javascript address and the missing file must be refused before
    // they reach the opener.
    ASSERT_EQ(rec.opened.size(), 4);
    EXPECT_EQ(rec.opened.at(0).toLocalFile(), odd);
    // Selecting a file opens the folder that holds it.
    EXPECT_EQ(rec.opened.at(1).toLocalFile(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(rec.opened.at(2).host(), QStringLiteral("example.org"));
    const QUrl mail = rec.opened.at(3);
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    // The "?cc=" in the address must remain part of the path, so the query below has two items,
    // subject and body, and no cc.
    EXPECT_EQ(mail.path(QUrl::FullyDecoded), QStringLiteral("someone@example.org?cc=other@x.org"));
    const QUrlQuery q(mail);
    EXPECT_EQ(q.queryItems(QUrl::FullyDecoded).size(), 2);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), content);
}

TEST(SystemActions, ScriptPathIsOneArgumentOfTheShell)
{
    QTemporaryDir dir;
    const QString canary = dir.filePath(QStringLiteral("canary"));
    // A name that would run a second command if it were pasted into a shell line.
    const QString script = write(dir.filePath(QStringLiteral("s\"; touch canary; \".sh")), "echo ran \"$0\"\n");
    const QString before = QDir::currentPath();
    // A stray "touch canary" would create its file in the current folder, so that folder must be
    // the one where canary is looked for.
    QDir::setCurrent(dir.path());
    // The script echoes $0, which shows that the shell received the whole path as one argument.
    EXPECT_EQ(
        GeneralUtility::invokingShellScriptAtPath(script, false), QStringLiteral("ran ") + script + QLatin1Char('\n'));
    QDir::setCurrent(before);
    EXPECT_FALSE(QFile::exists(canary));
    EXPECT_TRUE(GeneralUtility::invokingShellScriptAtPath(dir.filePath(QStringLiteral("none.sh")), false).isNull());
    EXPECT_EQ(GeneralUtility::invokingShellScript(QStringLiteral("printf ok"), false), QStringLiteral("ok"));
    EXPECT_TRUE(GeneralUtility::invokingShellScript(QString(), false).isNull());
}

TEST(SystemActions, RootScriptsGoThroughTheAdministratorPrompt)
{
    QTemporaryDir dir;
    const QString script = write(dir.filePath(QStringLiteral("s.sh")), "echo hi\n");
    QStringList seen;
    Platform::AdminPrompt::AdminResult answer;
    // Both locals are captured by reference: seen holds the latest command, and changing answer
    // alters what the next call gets.
    Platform::AdminPrompt::setRunnerForTesting([&](const QString& program, const QStringList& args) {
        seen = QStringList { program } + args;
        return answer;
    });
    answer.outcome = Platform::AdminPrompt::Outcome::Cancelled;
    EXPECT_TRUE(GeneralUtility::invokingShellScriptAtPath(script, true).isNull());
    // The "--" ends the options of the shell, so a path beginning with a dash is not read as one.
    EXPECT_EQ(seen, QStringList({ QStringLiteral("/bin/sh"), QStringLiteral("--"), script }));
    answer.outcome = Platform::AdminPrompt::Outcome::Ran;
    answer.tool.started = true;
    answer.tool.exitCode = 0;
    answer.tool.out = "done\n";
    EXPECT_EQ(GeneralUtility::invokingShellScriptAtPath(script, true), QStringLiteral("done\n"));
    // Restores the real runner before seen and answer go out of scope.
    Platform::AdminPrompt::setRunnerForTesting({});
    EXPECT_FALSE(GeneralUtility::checkSiteAvail(QString()));
}
