// Removals that no race, link or mount can turn against the user: a folder
// swapped for a link between look and act, the root or the home as the target
// of a removal or a replacing move, and a file system mounted inside a chosen item.
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"

#include "FileOpsSupport.h"
#include "support/LinkSwapper.h"
#include "support/MacTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <memory>

#include <sys/mount.h>

namespace {

class RemovalRace : public FileOpsFixture {
protected:
    void SetUp() override
    {
        FileOpsFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(outside.isValid());
    }
    QTemporaryDir outside;
};

// Runs act on <folder>/sw/victim a thousand times while sw keeps being
// swapped with a link to the folder that holds the canary's "victim".
int turnedRemovals(const QString& folder, const QString& canaryParent, const std::function<void(const QString&)>& act)
{
    QDir().mkpath(folder + QStringLiteral("/sw"));
    const QString canary = makeCanary(canaryParent + QStringLiteral("/victim"));
    LinkSwapper swapper(folder + QStringLiteral("/sw"), QStringLiteral("alt"), canaryParent);
    EXPECT_TRUE(swapper.isValid());
    int turned = 0;
    swapper.start();
    for (int i = 0; i < 1000; ++i) {
        swapper.refill("victim");
        act(folder + QStringLiteral("/sw/victim"));
        if (!canaryAlive(canary)) {
            ++turned;
            makeCanary(canary);
        }
    }
    swapper.stop();
    QFile::remove(folder + QStringLiteral("/alt"));
    return turned;
}

} // namespace

TEST_F(RemovalRace, ASwappedLinkNeverTurnsARemovalOrATrashMove)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> act;
    };
    const Case acts[] = {
        { "remove", [](const QString& p) { GeneralUtility::remove(p); } },
        { "moveToTrash", [](const QString& p) { GeneralUtility::moveToTrash(p); } },
    };
    // The link swapped in leads out of the Mac tree, or to a folder of the
    // home that nobody chose: a removal acts on what it walked, never on what
    // a link met on the way leads to.
    const QString places[] = { outside.path(), t.folder(QStringLiteral("~/Documents/Keep")) };
    int n = 0;
    for (const QString& canaryParent : places) {
        for (const Case& c : acts) {
            const QString folder = p(QStringLiteral("~/Library/Caches/race%1").arg(++n));
            EXPECT_EQ(turnedRemovals(folder, canaryParent, c.act), 0) << c.name << " " << qPrintable(canaryParent);
        }
    }
}

// Across file systems the Trash gets a copy, made in the Trash folder the move
// opened: the Trash swapped for a link meanwhile never takes it elsewhere.
TEST_F(RemovalRace, ATrashMoveAcrossFileSystemsCopiesIntoTheTrashItOpened)
{
    const QString downloads = t.folder(QStringLiteral("~/Downloads"));
    const QByteArray mountPoint = QFile::encodeName(downloads);
    if (::mount("rrz-downloads", mountPoint.constData(), "tmpfs", 0, "mode=0755") != 0)
        GTEST_SKIP() << "no right to mount a file system";
    const std::unique_ptr<const QByteArray, void (*)(const QByteArray*)> unmount(
        &mountPoint, [](const QByteArray* m) { ::umount2(m->constData(), MNT_DETACH); });
    const QString trash = t.folder(QStringLiteral("~/.Trash"));
    const QString keep = t.folder(QStringLiteral("~/Documents/Keep"));
    LinkSwapper swapper(trash, QStringLiteral(".Trash-alt"), keep);
    EXPECT_TRUE(swapper.isValid());
    int moved = 0;
    swapper.start();
    for (int i = 0; i < 300; ++i) {
        const QString item = downloads + QStringLiteral("/item%1").arg(i);
        QFile f(item);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        moved += GeneralUtility::moveToTrash(item) ? 1 : 0;
    }
    swapper.stop();
    EXPECT_GT(moved, 0);
    EXPECT_EQ(QDir(keep).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QFile::remove(t.path(QStringLiteral("~/.Trash-alt")));
}

TEST_F(RemovalRace, TheRootAndTheHomeAndWhatHoldsThemAreNeverDestroyed)
{
    const QString keep = file(QStringLiteral("~/keep.txt"), "home");
    const QString app = t.folder(QStringLiteral("/Applications/Foo.app"));
    const QString users = p(QStringLiteral("/Users"));
    const QString destroyed[] = { t.root(), t.home(), users, t.root() + QStringLiteral("/Users/") };
    for (const QString& d : destroyed) {
        EXPECT_FALSE(GeneralUtility::remove(d)) << qPrintable(d);
        EXPECT_FALSE(GeneralUtility::moveToTrash(d)) << qPrintable(d);
        // A replacing move or copy would remove what stands at the target first.
        EXPECT_TRUE(GeneralUtility::move(app, d, true).isNull()) << qPrintable(d);
        EXPECT_TRUE(GeneralUtility::copy(app, d, true).isNull()) << qPrintable(d);
    }
    EXPECT_EQ(contents(keep), QByteArray("home"));
    EXPECT_TRUE(QFileInfo(app).isDir());
    // Without replacing, the target stays and the item goes beside it.
    const QString beside = GeneralUtility::copy(app, users, false);
    EXPECT_EQ(beside, users + QStringLiteral("(1)"));
    EXPECT_EQ(contents(keep), QByteArray("home"));
}

TEST(RemovalHomeOutside, AReplacingMoveNeverReplacesTheRootWithAFile)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    MacTree t;
    ASSERT_TRUE(t.isValid());
    const QByteArray oldHome = qgetenv("MACOS_HOME");
    qputenv("MACOS_HOME", QFile::encodeName(home.path()));
    const QString item = home.path() + QStringLiteral("/item");
    QFile f(item);
    f.open(QIODevice::WriteOnly);
    f.close();
    const QString sys = t.file(QStringLiteral("/System/x"), "sys");
    EXPECT_TRUE(GeneralUtility::move(item, t.root(), true).isNull());
    EXPECT_TRUE(GeneralUtility::copy(item, t.root(), true).isNull());
    EXPECT_EQ(contents(sys), QByteArray("sys"));
    qputenv("MACOS_HOME", oldHome);
}

TEST_F(RemovalRace, RemovalNeverEntersAnotherFileSystem)
{
    const QString chosen = t.folder(QStringLiteral("~/Library/Caches/Chosen"));
    file(QStringLiteral("~/Library/Caches/Chosen/own.txt"));
    const QString mounted = t.folder(QStringLiteral("~/Library/Caches/Chosen/inner"));
    const QString canary = makeCanary(outside.path() + QStringLiteral("/mounted"));
    const bool bound = ::mount(QFile::encodeName(canary).constData(), QFile::encodeName(mounted).constData(), nullptr,
                           MS_BIND, nullptr)
        == 0;
    // Without the right to mount, the folder is told to be another file system.
    static QString probed;
    probed = mounted;
    if (!bound)
        DescriptorWalk::setMountProbe([](int fd) { return DescriptorWalk::locationOf(fd) == probed; });

    EXPECT_FALSE(GeneralUtility::remove(chosen));
    EXPECT_TRUE(canaryAlive(canary));
    EXPECT_FALSE(lexists(chosen + QStringLiteral("/own.txt")));

    if (bound)
        ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH);
    DescriptorWalk::setMountProbe(nullptr);
    EXPECT_TRUE(GeneralUtility::remove(chosen));
    EXPECT_TRUE(canaryAlive(canary));
}

TEST_F(RemovalRace, ACopyNeverLandsOutsideThroughASwappedLink)
{
    const QString src = file(QStringLiteral("~/Documents/src.txt"), "copied");
    const QString folder = p(QStringLiteral("~/Library/Caches/copies"));
    QDir().mkpath(folder + QStringLiteral("/sw"));
    LinkSwapper swapper(folder + QStringLiteral("/sw"), QStringLiteral("alt"), outside.path());
    ASSERT_TRUE(swapper.isValid());
    swapper.start();
    for (int i = 0; i < 300; ++i)
        GeneralUtility::copy(src, folder + QStringLiteral("/sw/dest%1").arg(i), false);
    swapper.stop();
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_FALSE(GeneralUtility::copy(src, folder + QStringLiteral("/sw/last"), false).isNull());
}
