// The browsers' working copies live in a folder of the run, held open: what a
// user plants at its path (a link at the folder, a copy swapped for a link to
// another user's file, a link raced in while a copy goes back) reaches nothing
// of anyone else's, as root cleaning for alice and as alice herself.
#include "BrowserFixture.h"
#include "support/TwoUsers.h"

#include <QDirIterator>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using IAE = InternetAppEntity;

namespace {

const QString kTmp = QStringLiteral("Library/Application Support/RovoRodozoz/tmp");

std::function<void(const char*)> g_onStep;
void onStep(const char* step)
{
    if (g_onStep)
        g_onStep(step);
}

// Replaces the entry at path, which must be there, with a link to target.
void linkInstead(const QString& path, const QString& target)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st { };
    // Only what stands there is swapped: a link at a name nobody uses proves nothing.
    ASSERT_EQ(::lstat(p.constData(), &st), 0) << p.constData();
    if (S_ISDIR(st.st_mode))
        ASSERT_EQ(::rename(p.constData(), QByteArray(p + " (aside)").constData()), 0) << p.constData();
    else
        ::unlink(p.constData());
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), p.constData()), 0) << p.constData();
}

enum class When { BeforeScan, BeforeClean, OnPutBackCheck };

struct Case {
    const char* name;
    When when;
    // Plants the link: alice's names, bob's names, and a root-only folder outside the tree.
    std::function<void(const TwoUsers&, const QString& outside)> plant;
    bool aliceCleaned; // her history really loses its ticked rows
};

const QList<Case>& cases()
{
    static const QList<Case> all {
        { "a link at the working folder to bob's Safari folder", When::BeforeScan,
            [](const TwoUsers& u, const QString&) {
                linkInstead(u.alices(kTmp + QStringLiteral("/Safari")), u.bobs(QStringLiteral("Library/Safari")));
            },
            true },
        { "a link at the working folder to a root-only folder outside the tree", When::BeforeScan,
            [](const TwoUsers& u, const QString& outside) {
                linkInstead(u.alices(kTmp + QStringLiteral("/Safari")), outside);
            },
            true },
        { "the application's tmp folder swapped for a link to bob's Library once it was handed on", When::BeforeScan,
            [](const TwoUsers& u, const QString&) { linkInstead(u.alices(kTmp), u.bobs(QStringLiteral("Library"))); },
            true },
        { "the working folder swapped for a link to bob's Safari folder", When::BeforeClean,
            [](const TwoUsers& u, const QString&) {
                linkInstead(u.alices(kTmp + QStringLiteral("/Safari")), u.bobs(QStringLiteral("Library/Safari")));
            },
            true },
        { "the copy of History.db swapped for a link to bob's", When::BeforeClean,
            [](const TwoUsers& u, const QString&) {
                linkInstead(u.alices(kTmp + QStringLiteral("/Safari/History.db")),
                    u.bobs(QStringLiteral("Library/Safari/History.db")));
            },
            false },
        { "the copy of Downloads.plist swapped for a link to bob's", When::BeforeClean,
            [](const TwoUsers& u, const QString&) {
                linkInstead(u.alices(kTmp + QStringLiteral("/Safari/Download.plist")),
                    u.bobs(QStringLiteral("Library/Safari/Downloads.plist")));
            },
            true },
        { "History.db and its log swapped for links to bob's as the copy goes back", When::OnPutBackCheck,
            [](const TwoUsers& u, const QString&) {
                for (const char* name : { "History.db", "History.db-wal" })
                    linkInstead(u.alices(QStringLiteral("Library/Safari/") + QLatin1String(name)),
                        u.bobs(QStringLiteral("Library/Safari/") + QLatin1String(name)));
            },
            false },
    };
    return all;
}

struct Run {
    int index;
    bool asAlice;
};

std::vector<Run> runs()
{
    std::vector<Run> out;
    for (int i = 0; i < cases().size(); ++i)
        for (bool asAlice : { false, true })
            out.push_back({ i, asAlice });
    return out;
}

// Every entry below folder with its owner, mode and content.
QMap<QString, QByteArray> entriesOf(const QMap<QString, QByteArray>& all, const QString& prefix)
{
    QMap<QString, QByteArray> out;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.key().startsWith(prefix))
            out.insert(it.key(), it.value());
    }
    return out;
}

} // namespace

class BrowserWorkingFolder : public BrowserFixture, public ::testing::WithParamInterface<Run> {
protected:
    BrowserWorkingFolder()
        : BrowserFixture(QStringLiteral("alice"))
    {
    }
    void TearDown() override
    {
        BrowserWorkingCopies::setStepHook(nullptr);
        g_onStep = nullptr;
        BrowserFixture::TearDown();
    }
};

TEST_P(BrowserWorkingFolder, NothingOfAnotherUserIsReachedThroughIt)
{
    const Case& c = cases()[GetParam().index];
    const bool asAlice = GetParam().asAlice;
    SCOPED_TRACE(std::string(c.name) + (asAlice ? ", as alice" : ", as root for alice"));
    // bob's Safari files as alice's are, and a folder only root may enter outside the tree.
    tree.file(QStringLiteral("~/") + kTmp + QStringLiteral("/Safari/left.txt"), "an earlier run's");
    TwoUsers users(tree, false);
    const QString aliceSafari = users.alices(QStringLiteral("Library/Safari"));
    for (const char* name : { "History.db", "History.db-wal", "Downloads.plist", "Form Values" }) {
        QFile mine(aliceSafari + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly)) << name;
        users.writeBobs(QStringLiteral("Library/Safari/") + QLatin1String(name), mine.readAll());
    }
    QTemporaryDir outsideDir;
    const QString outside = outsideDir.filePath(QStringLiteral("root-only"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0700), 0);
    QFile kept(outside + QStringLiteral("/kept"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("root's");
    kept.close();
    RuntimeVar::shared().setCacheFolderPath(users.alices(kTmp));
    const QStringList historyBefore
        = BrowserData::rows(aliceSafari + QStringLiteral("/History.db"), "select id from history_items");
    ASSERT_FALSE(historyBefore.isEmpty());

    if (c.when == When::BeforeScan)
        c.plant(users, outside);
    const auto bobsBefore = entriesOf(users.snapshot(), QStringLiteral("/Users/bob/"));
    TwoUsers::Watch watch = users.watchBobsFiles();
    ASSERT_TRUE(TwoUsers::run(asAlice, [&] { scanAll(); }));
    ASSERT_FALSE(records(IAE::Safari, IAE::History).isEmpty()) << "her own history is listed";

    for (const auto& e : op.internetEntities()) {
        for (auto cat : IAE::categoriesOf(e->browserType())) {
            const bool chosen = e->browserType() == IAE::Safari
                && (cat == IAE::History || (cat == IAE::Download && c.when != When::OnPutBackCheck));
            if (auto n = e->node(cat))
                n->setCheckState(chosen ? CheckState::On : CheckState::Off, true, nullptr);
        }
    }
    if (c.when == When::BeforeClean)
        c.plant(users, outside);
    bool planted = false;
    if (c.when == When::OnPutBackCheck) {
        g_onStep = [&](const char* step) {
            if (!planted && qstrcmp(step, "checked") == 0) {
                planted = true;
                c.plant(users, outside);
            }
        };
        BrowserWorkingCopies::setStepHook(&onStep);
    }
    ASSERT_TRUE(TwoUsers::run(asAlice, [&] { op.removeInternetJunk(); }));
    BrowserWorkingCopies::setStepHook(nullptr);
    if (c.when == When::OnPutBackCheck) {
        EXPECT_TRUE(planted) << "the put-back never reached its check";
    }

    // None of bob's files opened (asked first: the snapshot reads them); each
    // byte for byte, with its owner and mode; nothing new among them.
    EXPECT_EQ(watch.opened(), "");
    EXPECT_EQ(entriesOf(users.snapshot(), QStringLiteral("/Users/bob/")), bobsBefore);
    QFile root(outside + QStringLiteral("/kept"));
    ASSERT_TRUE(root.open(QIODevice::ReadOnly));
    EXPECT_EQ(root.readAll(), QByteArray("root's"));
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("kept") });
    // Where nothing stood in the way, her history was cleaned all the same.
    if (c.aliceCleaned) {
        EXPECT_TRUE(
            BrowserData::rows(aliceSafari + QStringLiteral("/History.db"), "select id from history_items").isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plantings, BrowserWorkingFolder, ::testing::ValuesIn(runs()), [](const ::testing::TestParamInfo<Run>& p) {
        return std::to_string(p.param.index) + (p.param.asAlice ? "_alice" : "_root");
    });

// The folder made for a run replaces whatever stood at its name, and is the
// process's own, private, and held open; bad names are refused.
TEST(BrowserWorkingCopiesFolder, MadeFreshPrivateAndOnlyAtAPlainName)
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    DescriptorWalk::Folder parent(::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(parent.isOpen());
    BrowserWorkingCopies copies;
    for (const char* bad : { "", ".", "..", "a/b" })
        EXPECT_FALSE(copies.renew(parent.fd(), QByteArray(bad))) << bad;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Chrome/deep/er"))));
    QFile f(dir.filePath(QStringLiteral("Chrome/deep/er/History")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("Chrome"))).constData(), 0777), 0);
    ASSERT_TRUE(copies.renew(parent.fd(), "Chrome"));
    EXPECT_TRUE(copies.isReady());
    struct stat st { };
    ASSERT_EQ(::lstat(QFile::encodeName(dir.filePath(QStringLiteral("Chrome"))).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_TRUE(
        QDir(dir.filePath(QStringLiteral("Chrome"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}
