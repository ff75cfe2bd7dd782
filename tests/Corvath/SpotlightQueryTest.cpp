/*
 * Drives the Spotlight search and the indexing probe with replaced runners, so that neither the
 * real mdfind nor a real administrator prompt is started. The fixture's answer() and admin()
 * install runners that log each command in g_calls and return prepared output, while collect()
 * gathers the reported paths in g_hits. Both lists are shared by the whole file because the
 * callback is a plain function, so SetUp empties them before each test. A test installs its runner
 * first, then calls the search and compares the lists.
 */
#include "Corvath/mac_file/spotlight_query/spotlight_query.h"

#include "Platform/AdminPrompt.h"
#include "support/MacTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Call {
    QString program;
    QStringList args;
    QByteArray input;
};

QList<Call> g_calls;
QStringList g_hits;

// Copies the path into g_hits during the call, so the test does not depend on how long the status
// object lives. The context must point to an int, which grows by one with each hit.
void collect(FileStatus* status, void* context)
{
    g_hits << QFile::decodeName(status->path);
    ++*static_cast<int*>(context);
}

int allow(int) { return 1; }
int deny(int) { return 0; }

// Makes the parent folders first, since opening a file does not create them, and returns the path
// so that a call can initialise a constant. The data is on disk on return, as the file object
// closes itself at the end of the function.
QString put(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(size, 'z'));
    return path;
}

class SpotlightQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_hits.clear();
    }
    void TearDown() override
    {
        // An empty function takes the runner out again; otherwise a later test in the same process
        // would still get this test's answers.
        spotlight_set_runner_for_testing({});
        Platform::AdminPrompt::setRunnerForTesting({});
    }
    // A stand-in for the tool: it prints these paths, each ended by NUL when
    // asked with -0 and by a line feed otherwise, as the real one does.
    void answer(const QStringList& paths)
    {
        // The list is captured by value because the runner is called after answer() has returned.
        spotlight_set_runner_for_testing(
            [paths](const QString& program, const QStringList& args, const QByteArray& input) {
                g_calls.append({ program, args, input });
                const char end = args.indexOf(QStringLiteral("-0")) >= 0 ? '\0' : '\n';
                Platform::ToolResult r;
                r.started = true;
                r.exitCode = 0;
                for (const QString& path : paths)
                    r.out += QFile::encodeName(path) + end;
                return r;
            });
    }
    // The administrator prompt answers every step with outcome and reply.
    void admin(Platform::AdminPrompt::Outcome outcome, const QByteArray& reply)
    {
        Platform::AdminPrompt::setRunnerForTesting([outcome, reply](const QString& program, const QStringList& args) {
            g_calls.append({ program, args, QByteArray() });
            Platform::AdminPrompt::AdminResult r;
            r.outcome = outcome;
            // Only an outcome of Ran counts as a started tool, yet the reply is filled in for
            // every outcome. A cancelled prompt can thus carry "Indexing enabled." and show that
            // the text is not believed.
            r.tool.started = outcome == Platform::AdminPrompt::Outcome::Ran;
            r.tool.exitCode = 0;
            r.tool.out = reply;
            return r;
        });
    }
};

} // namespace

TEST_F(SpotlightQueryTest, HitsAboveTheThresholdOncePerPass)
{
    QTemporaryDir dir;
    // A folder name a shell would act on: it must reach the tool as one argument.
    const QString folder = dir.path() + QStringLiteral("/it's; touch pwned");
    // The threshold is strict: with 10000 asked for, a file of exactly 10000 bytes is no hit and
    // one of 10001 is.
    const QString exact = put(folder + QStringLiteral("/exact"), 10000);
    const QString larger = put(folder + QStringLiteral("/larger"), 10001);
    // Neither file reaches the threshold alone, but the folder is measured as a whole: 6000 + 6000
    // = 12000.
    put(folder + QStringLiteral("/Pack/a"), 6000);
    put(folder + QStringLiteral("/Pack/b"), 6000);
    answer({ exact, larger, folder + QStringLiteral("/Pack/"), folder + QStringLiteral("/gone"),
        QStringLiteral("not a path") });
    const QByteArray f = QFile::encodeName(folder);

    int count = 0;
    EXPECT_EQ(list_File_By_Filter("kMDItemFSName == '*'", 10000, f.constData(), 2, allow, collect, &count), 1);
    // The hit for Pack was answered with a slash at its end and is reported without it. The path
    // that does not exist and the text that is no path are dropped.
    EXPECT_EQ(g_hits, (QStringList { larger, folder + QStringLiteral("/Pack") }));
    ASSERT_EQ(g_calls.size(), 1);
    EXPECT_EQ(g_calls.first().program, QStringLiteral("mdfind"));
    // The filter gets a clause on the kind added to it. Folder and query each stay one argument,
    // and "--" marks the end of the options before the query.
    EXPECT_EQ(g_calls.first().args,
        (QStringList { QStringLiteral("-0"), QStringLiteral("-onlyin"), folder, QStringLiteral("--"),
            QStringLiteral("kMDItemFSName == '*' && kMDItemKind != ''") }));
    // A shell acting on the folder name could have left this file in the working folder.
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));

    g_hits.clear();
    // With 0 in place of 2 the two hits arrive twice. The counter was not reset, so it ends at 2 +
    // 4 = 6.
    EXPECT_EQ(list_File_By_Filter("q", 10000, f.constData(), 0, allow, collect, &count), 1);
    EXPECT_EQ(g_hits.size(), 4); // the same command twice
    EXPECT_EQ(count, 6);
}

TEST_F(SpotlightQueryTest, RefusalsRunNothing)
{
    // The prepared answer makes any search that does run show up in g_calls, instead of reaching
    // the real tool.
    answer({ QStringLiteral("/") });
    int count = 0;
    // Indexing is not enabled on this system: only a permission lets the search go on.
    EXPECT_EQ(list_File_By_Filter("q", 0, "/tmp", 2, nullptr, collect, &count), 0);
    EXPECT_EQ(list_File_By_Filter("q", 0, "/tmp", 2, deny, collect, &count), 0);
    // Even with permission, an empty folder or a null query ends the search before any command is
    // run.
    EXPECT_EQ(list_File_By_Filter("q", 0, "", 2, allow, collect, &count), 0);
    EXPECT_EQ(list_File_By_Filter(nullptr, 0, "/tmp", 2, allow, collect, &count), 0);
    EXPECT_TRUE(g_calls.isEmpty());

    EXPECT_EQ(frmt_serv_filter_str(""), nullptr);
    char* shown = frmt_serv_filter_str("kMDItemKind == 'App'");
    // The query stands between single quotes with its own quotes unchanged, so this is a text to
    // show. The search itself hands over a list of arguments, and the caller frees this text.
    EXPECT_STREQ(shown, "mdfind 'kMDItemKind == 'App''");
    std::free(shown);
}

TEST_F(SpotlightQueryTest, OnlyHitsBelowTheSearchedFolderCount)
{
    MacTree t;
    const QString downloads = t.folder(QStringLiteral("~/Downloads"));
    const QString big = t.sizedFile(QStringLiteral("~/Downloads/big"), 20000);
    const QString letter = t.sizedFile(QStringLiteral("~/Documents/Letter"), 20000);
    // A folder named "q" and a line feed whose folders spell the home's path: a
    // reader of lines would take its hit for ~/Documents/Letter.
    const QString nested
        = t.sizedFile(QStringLiteral("~/Downloads/q\n") + t.home() + QStringLiteral("/Documents/Letter"), 20000);
    t.symlink(QStringLiteral("~/Downloads/link"), t.path(QStringLiteral("~/Documents")));
    QTemporaryDir elsewhere;
    const QString outside = put(elsewhere.filePath(QStringLiteral("outside")), 20000);
    // Only the first two paths lie below Downloads. The letter is in another folder, the paths
    // through the link and through ".." lead back to it, one file is outside the home and the last
    // entry is the searched folder itself. Each file holds 20000 bytes, above the threshold of
    // 10000, so size is not what drops them.
    answer({ big, nested, letter, downloads + QStringLiteral("/link/Letter"),
        downloads + QStringLiteral("/../Documents/Letter"), outside, downloads });

    int count = 0;
    const QByteArray f = QFile::encodeName(downloads);
    EXPECT_EQ(list_File_By_Filter("kMDItemFSSize > 0", 10000, f.constData(), 2, allow, collect, &count), 1);
    EXPECT_EQ(g_hits, (QStringList { big, nested }));

    // A query that begins with "-" is no option of the tool.
    g_calls.clear();
    // This call sends the query as it stands, without the clause on the kind that
    // list_File_By_Filter adds; "--" keeps its leading dash from being read as an option.
    find_files_by_cmd("-live", f.constData(), 0, collect, &count);
    ASSERT_EQ(g_calls.size(), 1);
    EXPECT_EQ(g_calls.first().args,
        (QStringList { QStringLiteral("-0"), QStringLiteral("-onlyin"), downloads, QStringLiteral("--"),
            QStringLiteral("-live") }));
}

TEST_F(SpotlightQueryTest, ProbeAsksThroughTheAdministratorPromptWithNoPassword)
{
    using Platform::AdminPrompt::Outcome;
    // The steps are the commands expected to go through the runners. A prompt that runs leads to
    // three whatever the reply, and the reply then decides the answer; a cancelled or unavailable
    // prompt ends the probe after the first.
    const struct {
        Outcome outcome;
        QByteArray reply;
        int answer;
        qsizetype steps;
    } cases[] = {
        { Outcome::Ran, "Indexing enabled.\n", 1, 3 },
        { Outcome::Ran, "Indexing disabled.\n", 0, 3 },
        { Outcome::Cancelled, "Indexing enabled.\n", 0, 1 },
        { Outcome::Unavailable, QByteArray(), 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        // SetUp runs once for the whole loop, so the log has to be emptied for each case.
        g_calls.clear();
        admin(c.outcome, c.reply);
        // The ordinary runner is replaced too, so that a command started outside the prompt would
        // be logged and upset the count of steps.
        answer({});
        EXPECT_EQ(open_spot_serv_with_request_once(), c.answer);
        ASSERT_EQ(g_calls.size(), c.steps); // nothing else runs, with or without rights
        EXPECT_EQ(g_calls.first().program, QStringLiteral("/bin/launchctl"));
        if (c.steps == 3) {
            EXPECT_EQ(g_calls.at(1).program, QStringLiteral("/usr/bin/mdutil"));
            EXPECT_EQ(
                g_calls.at(1).args, (QStringList { QStringLiteral("-a"), QStringLiteral("-i"), QStringLiteral("on") }));
            // The last step ends in "off" with both replies, whether indexing was reported as
            // enabled or disabled.
            EXPECT_EQ(g_calls.at(2).args.last(), QStringLiteral("off"));
        }
    }
}
