#include "Corvath/mac_file/spotlight_query/spotlight_query.h"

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

void collect(FileStatus* status, void* context)
{
    g_hits << QFile::decodeName(status->path);
    ++*static_cast<int*>(context);
}

int allow(int) { return 1; }
int deny(int) { return 0; }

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
    void TearDown() override { spotlight_set_runner_for_testing({}); }
    void answer(const QByteArray& out)
    {
        spotlight_set_runner_for_testing(
            [out](const QString& program, const QStringList& args, const QByteArray& input) {
                g_calls.append({ program, args, input });
                Platform::ToolResult r;
                r.started = true;
                r.exitCode = 0;
                r.out = out;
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
    const QString exact = put(folder + QStringLiteral("/exact"), 10000);
    const QString larger = put(folder + QStringLiteral("/larger"), 10001);
    put(folder + QStringLiteral("/Pack/a"), 6000);
    put(folder + QStringLiteral("/Pack/b"), 6000);
    const QByteArray out = QFile::encodeName(exact) + '\n' + QFile::encodeName(larger) + '\n'
        + QFile::encodeName(folder + QStringLiteral("/Pack/")) + '\n'
        + QFile::encodeName(folder + QStringLiteral("/gone")) + "\nnot a path\n";
    answer(out);
    const QByteArray f = QFile::encodeName(folder);

    int count = 0;
    EXPECT_EQ(list_File_By_Filter("kMDItemFSName == '*'", 10000, f.constData(), 2, allow, collect, &count), 1);
    EXPECT_EQ(g_hits, (QStringList { larger, folder + QStringLiteral("/Pack") }));
    ASSERT_EQ(g_calls.size(), 1);
    EXPECT_EQ(g_calls.first().program, QStringLiteral("mdfind"));
    EXPECT_EQ(g_calls.first().args,
        (QStringList {
            QStringLiteral("kMDItemFSName == '*' && kMDItemKind != ''"), QStringLiteral("-onlyin"), folder }));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));

    g_hits.clear();
    EXPECT_EQ(list_File_By_Filter("q", 10000, f.constData(), 0, allow, collect, &count), 1);
    EXPECT_EQ(g_hits.size(), 4); // the same command twice
    EXPECT_EQ(count, 6);
}

TEST_F(SpotlightQueryTest, RefusalsRunNothing)
{
    answer("/\n");
    int count = 0;
    // Indexing is not enabled on this system: only a permission lets the search go on.
    EXPECT_EQ(list_File_By_Filter("q", 0, "/tmp", 2, nullptr, collect, &count), 0);
    EXPECT_EQ(list_File_By_Filter("q", 0, "/tmp", 2, deny, collect, &count), 0);
    EXPECT_EQ(list_File_By_Filter("q", 0, "", 2, allow, collect, &count), 0);
    EXPECT_EQ(list_File_By_Filter(nullptr, 0, "/tmp", 2, allow, collect, &count), 0);
    EXPECT_TRUE(g_calls.isEmpty());

    EXPECT_EQ(frmt_serv_filter_str(""), nullptr);
    char* shown = frmt_serv_filter_str("kMDItemKind == 'App'");
    EXPECT_STREQ(shown, "mdfind 'kMDItemKind == 'App''");
    std::free(shown);
}

TEST_F(SpotlightQueryTest, ProbeRunsToolsWithArgumentsAndKeepsThePasswordASetting)
{
    qputenv("RRZ_SPOTLIGHT_ADMIN_PASSWORD", "sesame");
    EXPECT_EQ(spotlight_admin_password_setting(), QStringLiteral("sesame"));
    answer("Indexing enabled.\n");
    EXPECT_EQ(open_spot_serv_with_request_once(), 1);
    ASSERT_EQ(g_calls.size(), 3);
    for (const Call& c : g_calls) {
        EXPECT_NE(c.program, QStringLiteral("sh"));
        EXPECT_FALSE(c.args.join(u' ').contains(QStringLiteral("sesame")));
    }
    EXPECT_EQ(g_calls.at(1).args, (QStringList { QStringLiteral("-a"), QStringLiteral("-i"), QStringLiteral("on") }));
    answer("Indexing disabled.\n");
    EXPECT_EQ(open_spot_serv_with_request_once(), 0);
    qunsetenv("RRZ_SPOTLIGHT_ADMIN_PASSWORD");
}
