/*
 * Checks which command lines the authorization helpers hand to the administrator and what they
 * change on disk. Where commands matter, a recorder replaces the prompt runner: a test calls a
 * helper, then compares the recorded program and arguments with a wanted list. Helpers and
 * recorder share the needAuthorize flag of one singleton, so the recorder sets it again at both
 * ends of its life. Tests about the user's folders build a MacTree first and take their paths from
 * it.
 */
#include "Corvath/authorization/AuthorizationUtility.h"
#include "Corvath/authorization/BridgeUtility.h"
#include "Corvath/authorization/cocoasudo.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/AdminPrompt.h"
#include "Platform/Metadata.h"
#include "support/LinkSwapper.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/TwoUsers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Stands in for the administrator prompt: records each command, answers as told.
struct PromptRecorder {
    // An entry is the program followed by its arguments, so first() gives the tool and mid(1) the
    // arguments alone.
    QList<QStringList> runs;
    // A test may change the outcome or the exit code between calls, since the runner reads both
    // members anew at each command.
    Platform::AdminPrompt::Outcome outcome = Platform::AdminPrompt::Outcome::Ran;
    int exitCode = 0;
    PromptRecorder()
    {
        // A successful command leaves the flag false in the singleton, so a test that ran earlier
        // in the process could otherwise decide how this one starts.
        AuthorizationUtility::singleton().setNeedAuthorize(true);
        // The lambda holds this, so the recorder has to stay where it is until its destructor
        // takes the runner away.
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
        // Without this the prompt would keep a lambda whose recorder is gone, and the next command
        // would write into freed memory.
        Platform::AdminPrompt::setRunnerForTesting({});
        AuthorizationUtility::singleton().setNeedAuthorize(true);
    }
};

// Builds the arguments as main would get them, with a closing null that the count leaves out: four
// items give a count of 4 and five pointers. No program name comes first, so an option such as
// --prompt stands at index 0. The items are taken by value, which gives writable buffers that live
// until cocosSudo returns.
int run(std::vector<QByteArray> items)
{
    std::vector<char*> argv;
    // Must loop by reference: data() of a loop copy would point into a buffer that goes away with
    // that copy.
    for (QByteArray& i : items)
        argv.push_back(i.data());
    argv.push_back(nullptr);
    return cocosSudo(int(items.size()), argv.data());
}

} // namespace

// Puts an executable named rm at the front of PATH and shows that cocosSudo picks a different one,
// although a plain PATH search finds the fake.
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
    // PATH is put back ahead of the ASSERT below, which returns on failure and would leave the
    // temporary folder in front for later tests.
    qputenv("PATH", oldPath);
    ASSERT_EQ(rec.runs.size(), 1);
    EXPECT_NE(rec.runs.first().first(), fake);
    EXPECT_TRUE(rec.runs.first().first().endsWith(QStringLiteral("/rm")));
    // The prompt option is used up by cocosSudo; what follows the tool name goes through unchanged
    // and in order.
    EXPECT_EQ(rec.runs.first().mid(1), QStringList({ QStringLiteral("-f"), QStringLiteral("x") }));

    EXPECT_EQ(run({ "--prompt=only" }), 1); // no tool: usage
    EXPECT_EQ(run({ "./rm", "x" }), 1); // relative tools never run
    EXPECT_EQ(run({ "no-such-tool-here" }), 1);
    // Still the one run from above, so the three refusals returned before they reached the runner.
    EXPECT_EQ(rec.runs.size(), 1);
}

TEST(AdminCommands, EveryCommandAsksAndPathsFollowDoubleDash)
{
    PromptRecorder rec;
    auto& auth = AuthorizationUtility::singleton();
    // The file name looks like an option on purpose: after the double dash, rm has to take -rf as
    // a path.
    EXPECT_TRUE(BridgeUtility::removeFileWithAuth(QStringLiteral("-rf")));
    EXPECT_FALSE(auth.needAuthorize());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f"));
    // The temporary QFile creates an empty file and closes it at the end of the statement.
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
    // The commands above had set the flag to false; the cancelled one turns it back to true.
    EXPECT_TRUE(auth.needAuthorize());
    EXPECT_FALSE(GeneralUtility::suPermission(QStringLiteral("Please")));
    // The outcome is still Cancelled here, so success below can only come from the flag and not
    // from the runner.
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
    // Gives a list of the form a::b. The search has to get past a folder without the tool and an
    // empty entry before it finds the file in b.
    qputenv("PATH", QFile::encodeName(a.path()) + "::" + QFile::encodeName(b.path()));
    char* found = which("tool");
    qputenv("PATH", oldPath);
    EXPECT_EQ(QString::fromUtf8(found), tool);
    std::free(found);
    // Slashes on both sides of the joint shrink to one: "/usr/" and "//bin" become "/usr/bin". The
    // caller frees the result.
    char* joined = addfiletopath("/usr/", "//bin");
    EXPECT_STREQ(joined, "/usr/bin");
    std::free(joined);
    // A folder carries execute bits too, so the bits alone must not make it count as a program.
    EXPECT_EQ(isexecfile(QFile::encodeName(a.path()).constData()), 0); // a folder
}

// The item made is marked hidden, also while a folder on the way is swapped
// back and forth with a link to another folder holding one of each name: the
// mark lands on the item made, never on one the path leads to afterwards, and
// nothing is made where the link leads.
TEST(AdminCommands, HiddenItemIsMadeAndMarked)
{
    // One try would seldom meet a swap between making and marking, so each case makes 400 items.
    constexpr int kTimes = 400;
    const auto hidden
        = [](const QString& p) { return (Platform::Metadata::finderFlags(p) & Platform::Metadata::kIsInvisible) != 0; };
    // Brings the three makers to one signature. Those that return a string report failure with an
    // empty one, and folder tells which kind of item to set out and to list.
    const struct {
        const char* maker;
        bool folder;
        std::function<bool(const QString&)> make;
    } makers[] = {
        { "mkHideDirWithAuth", true,
            [](const QString& p) { return GeneralUtility::mkHideDirWithAuth(p, QStringLiteral("Please")); } },
        { "mkHideDir", true, [](const QString& p) { return !GeneralUtility::mkHideDir(p, false).isEmpty(); } },
        { "mkHideFile", false, [](const QString& p) { return !GeneralUtility::mkHideFile(p, false).isEmpty(); } },
    };
    const struct {
        const char* name;
        bool swapping;
    } cases[] = { { "plain", false }, { "swapped", true } };
    for (const auto& m : makers) {
        MacTree tree;
        const QString elsewhere = tree.folder(QStringLiteral("~/elsewhere"));
        const QString way = tree.folder(QStringLiteral("~/x"));
        const QDir::Filters kind = m.folder ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files;
        for (const auto& c : cases) {
            const QString what = QLatin1String(m.maker) + QLatin1Char(' ') + QLatin1String(c.name);
            // Sets out an item of the same name and kind for each one to be made, so a mark that
            // followed the link would have something to land on.
            for (int i = 0; i < kTimes; ++i) {
                const QString there = elsewhere + QStringLiteral("/%1%2").arg(QLatin1String(c.name)).arg(i);
                ASSERT_TRUE(m.folder ? QDir().mkpath(there) : QFile(there).open(QIODevice::WriteOnly));
            }
            LinkSwapper swapper(way, QStringLiteral("x (link)"), elsewhere);
            ASSERT_TRUE(swapper.isValid());
            // The plain case builds the swapper too but leaves it still, so both cases run through
            // the same steps.
            if (c.swapping)
                swapper.start();
            int made = 0;
            for (int i = 0; i < kTimes; ++i)
                made += m.make(way + QStringLiteral("/%1%2").arg(QLatin1String(c.name)).arg(i));
            // The folder must rest at its own name before it is listed, or the checks could read
            // the other folder through the link.
            swapper.stop();
            ASSERT_TRUE(QFile::remove(way + QStringLiteral(" (link)")));
            // The plain items are still there when the swapped case runs, so the prefix picks out
            // those of this case.
            const QStringList ours = QDir(way).entryList({ QLatin1String(c.name) + QLatin1Char('*') }, kind);
            EXPECT_EQ(ours.size(), made) << qPrintable(what);
            for (const QString& name : ours)
                EXPECT_TRUE(hidden(way + QLatin1Char('/') + name)) << qPrintable(what) << ' ' << name.toStdString();
            const QStringList there = QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            // One tree serves both cases of a maker: 400 items after the plain case, 800 after the
            // swapped one. One more would have come through the link.
            EXPECT_EQ(there.size(), (c.swapping ? 2 : 1) * kTimes) << qPrintable(what) << ": made where the link led";
            for (const QString& name : there)
                EXPECT_FALSE(hidden(elsewhere + QLatin1Char('/') + name))
                    << qPrintable(what) << ' ' << name.toStdString();
            // A swap may make a single try fail, which is allowed; without swaps all 400 must
            // succeed.
            EXPECT_TRUE(c.swapping || made == kTimes) << qPrintable(what);
        }
    }
}

TEST(AdminCommands, ThinningAsksOnlyAfterAPlainRunFails)
{
    PromptRecorder rec;
    QTemporaryDir dir;
    const QString lipo = dir.filePath(QStringLiteral("lipo"));
    const QString file = dir.filePath(QStringLiteral("bin"));
    // Both files stay empty. An empty lipo can't do the work in a plain run, which brings the
    // helper to the prompt.
    for (const QString& f : { lipo, file }) {
        QFile out(f);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(lipo, QFile::ReadOwner | QFile::ExeOwner);
    const QString plea = QStringLiteral("Please");
    // Three inputs are turned down before anything runs: an architecture that reads as an option,
    // a tool given without its full path, and a file that doesn't exist.
    EXPECT_FALSE(GeneralUtility::thinBinaryFile(file, QStringLiteral("-create"), lipo, plea));
    EXPECT_FALSE(GeneralUtility::thinBinaryFile(file, QStringLiteral("x86_64"), QStringLiteral("lipo"), plea));
    EXPECT_FALSE(
        GeneralUtility::thinBinaryFile(dir.filePath(QStringLiteral("none")), QStringLiteral("x86_64"), lipo, plea));
    EXPECT_TRUE(rec.runs.isEmpty());

    const QStringList want { lipo, file, QStringLiteral("-thin"), QStringLiteral("x86_64"), QStringLiteral("-output"),
        file };
    EXPECT_TRUE(GeneralUtility::thinBinaryFile(file, QStringLiteral("x86_64"), lipo, plea));
    EXPECT_EQ(rec.runs, QList<QStringList> { want });
    rec.runs.clear();
    rec.exitCode = 1;
    EXPECT_FALSE(GeneralUtility::thinBinaryFile(file, QStringLiteral("x86_64"), lipo, plea));
    // A nonzero exit leads to one more run of the same command and then to failure, hence two
    // equal entries.
    EXPECT_EQ(rec.runs, (QList<QStringList> { want, want }));
}

TEST(AdminCommands, SystemUpkeepSequences)
{
    PromptRecorder rec;
    MacTree tree;
    const QString plea = QStringLiteral("Please");
    // Tools this host lacks fail the first step, and nothing after it runs.
    tree.setSystemVersion(QStringLiteral("12.7.1"));
    EXPECT_FALSE(GeneralUtility::clearDNSCachesWithAuth(plea));
    EXPECT_FALSE(GeneralUtility::repairDiskPermissionsWithAuth(plea));
    EXPECT_FALSE(GeneralUtility::verifyStartupDiskWithAuth(plea));
    EXPECT_FALSE(GeneralUtility::rebuildLaunchServicesDatabaseWithAuth(plea));
    tree.setSystemVersion(QStringLiteral("10.9.5"));
    EXPECT_FALSE(GeneralUtility::clearDNSCachesWithAuth(plea)); // dscacheutil missing: no killall after it
    EXPECT_TRUE(rec.runs.isEmpty());

    // For 10.8 the sequence is killall alone, so it gets as far as the runner, unlike the 10.9.5
    // one that starts with dscacheutil.
    tree.setSystemVersion(QStringLiteral("10.8"));
    EXPECT_TRUE(GeneralUtility::clearDNSCachesWithAuth(plea));
    ASSERT_EQ(rec.runs.size(), 1);
    EXPECT_TRUE(rec.runs.first().first().endsWith(QStringLiteral("/killall")));
    EXPECT_EQ(rec.runs.first().mid(1), QStringList({ QStringLiteral("-HUP"), QStringLiteral("mDNSResponder") }));
    EXPECT_FALSE(AuthorizationUtility::singleton().needAuthorize());
}

// In the home a folder is made a step at a time through real folders: a link
// or a file at the name or a linked folder on the way is refused, neither
// removed nor followed, and the administrator is never asked for it.
TEST(AdminCommands, FolderIsNeverMadeThroughALink)
{
    PromptRecorder rec;
    MacTree tree;
    const QString elsewhere = tree.folder(QStringLiteral("/Users/Shared/elsewhere"));
    tree.symlink(QStringLiteral("~/Library/link"), elsewhere);
    // Leads to the same elsewhere by a link higher up, so one look into that folder at the end
    // covers both ways of getting there.
    tree.symlink(QStringLiteral("~/Linked"), tree.path(QStringLiteral("/Users/Shared")));
    tree.file(QStringLiteral("~/Library/file"), "a file");
    const struct {
        const char* path;
        bool made;
    } cases[] = {
        { "~/Library/link", false },
        { "~/Library/link/new", false },
        { "~/Linked/elsewhere/new", false },
        { "~/Library/file", false },
        { "~/Library/a/b/c", true },
    };
    for (const auto& c : cases) {
        const QString path = tree.path(QString::fromLatin1(c.path));
        EXPECT_EQ(GeneralUtility::mkdirWithAuth(path, QStringLiteral("Please")), c.made) << c.path;
        if (c.made) {
            // isDir follows links, so a link to a folder would pass without the second question.
            EXPECT_TRUE(QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) << c.path;
        }
    }
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("~/Library/link"))).isSymLink());
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("~/Library/file"))).isFile());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    EXPECT_EQ(rec.runs, QList<QStringList>());
}

// What the user may not make herself is asked of the administrator, who acts
// by path, only where no one but root can change the way there: in root's own
// folder, never in another user's.
TEST(AdminCommands, TheAdministratorMakesAFolderOnlyWhereOnlyRootCanChangeTheWay)
{
    PromptRecorder rec;
    MacTree tree(QStringLiteral("alice"));
    TwoUsers users(tree, false);
    users.writeBobs(QStringLiteral("Shared/keep"), "bob's");
    tree.folder(QStringLiteral("/Library/Application Support"));
    const struct {
        const char* path;
        bool asked;
    } cases[] = {
        { "/Library/Application Support/New", true },
        { "/Users/bob/Shared/New", false },
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that last() below can't be a command of the case before.
        rec.runs.clear();
        const QString path = tree.path(QString::fromLatin1(c.path));
        bool made = false;
        ASSERT_TRUE(TwoUsers::run(true, [&] { made = GeneralUtility::mkdirWithAuth(path, QStringLiteral("Please")); }));
        // The recorder answers success without making a folder, so made tells whether the
        // administrator was asked, not what is on disk.
        EXPECT_EQ(made, c.asked) << c.path;
        EXPECT_EQ(!rec.runs.isEmpty() && rec.runs.last().endsWith(path), c.asked) << c.path;
    }
}
