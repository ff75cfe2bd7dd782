// A removal answers to the stop and the tally of the walk context it runs in:
// stopped between entries it leaves the rest and says so, and what went is
// counted as the size walk counts it. A mount point inside an item is left,
// told, and never handed to the privileged helper.
#include "Corvath/util/DescriptorWalk.h"

#include "FileOpsSupport.h"
#include "support/BoundedWorker.h"
#include "support/FakeHelper.h"
#include "support/TreeDiff.h"
#include "support/WaitFor.h"
#include "support/WalkStopAt.h"

#include "Platform/WalkContext.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <sys/mount.h>
#include <unistd.h>

namespace {

using DescriptorWalk::Outcome;

// The flag the walks answer to, set at a chosen test of a walk.
int32_t g_stop = 0;

class RemovalStop : public FileOpsFixture {
protected:
    void SetUp() override
    {
        FileOpsFixture::SetUp();
        g_stop = 0;
        stopAt = std::make_unique<WalkStopAt>([] { __atomic_store_n(&g_stop, 1, __ATOMIC_RELEASE); });
    }
    void TearDown() override
    {
        stopAt.reset();
        DescriptorWalk::setMountProbe(nullptr);
    }

    std::unique_ptr<WalkStopAt> stopAt;

    // A cache of a few thousand files in a few folders; one file has a second
    // name outside it, another two names inside it.
    QString bigCache()
    {
        const QString item = t.folder(QStringLiteral("~/Library/Caches/com.big"));
        for (int i = 0; i < 2000; ++i)
            t.sizedFile(QStringLiteral("~/Library/Caches/com.big/d%1/f%2").arg(i % 6).arg(i), 100 + 5000 * (i % 2));
        const QString shared = t.sizedFile(QStringLiteral("~/Library/Caches/com.big/d0/shared"), 20000);
        EXPECT_EQ(
            ::link(QFile::encodeName(shared).constData(), QFile::encodeName(p(QStringLiteral("~/kept"))).constData()),
            0);
        const QString twice = t.sizedFile(QStringLiteral("~/Library/Caches/com.big/d1/twice"), 30000);
        EXPECT_EQ(::link(QFile::encodeName(twice).constData(),
                      QFile::encodeName(p(QStringLiteral("~/Library/Caches/com.big/d5/again"))).constData()),
            0);
        return item;
    }
};

} // namespace

TEST_F(RemovalStop, AStopEndsARemovalBetweenEntriesAndTheTallyHoldsWhatWent)
{
    // One removal after the other on the same cache, each going further.
    const struct {
        int stopAt; // the stop test that finds the flag set; 0: none
        Outcome outcome;
    } cases[] = {
        { 1, Outcome::Stopped }, // before anything
        { 900, Outcome::Stopped }, // half-way, inside a folder
        { 0, Outcome::Done }, // the rest
    };
    FakeHelper helper;
    const QString item = bigCache();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        const auto before = TreeDiff::entries(t.root());
        const auto inodesBefore = TreeDiff::inodes(t.root());
        Platform::WalkContext::Tally tally;
        g_stop = 0;
        stopAt->reset(c.stopAt);
        Outcome done;
        {
            const Platform::WalkContext::Scope scope({ &g_stop, &tally });
            done = DescriptorWalk::removeBelow(DescriptorWalk::anchorOf(item), item, item);
        }
        EXPECT_EQ(done, c.outcome);
        const auto after = TreeDiff::entries(t.root());
        quint64 lost = 0;
        const QStringList unexpected = TreeDiff::unexpected(before, after, { item }, lost);
        for (const QString& u : unexpected)
            ASSERT_TRUE(u.startsWith(QStringLiteral("kept: ") + item)) << u.toStdString();
        EXPECT_EQ(!unexpected.isEmpty(), c.outcome == Outcome::Stopped)
            << "a stopped removal leaves what it did not reach";
        EXPECT_EQ(before.size() - after.size(), tally.entriesRemoved());
        EXPECT_EQ(quint64(tally.bytesFreed()), TreeDiff::freed(inodesBefore, TreeDiff::inodes(t.root())))
            << "the blocks of what went, a file with a name left elsewhere freeing nothing";
        EXPECT_EQ(tally.current(), QFile::encodeName(item));
        if (c.stopAt > 1) {
            EXPECT_GT(tally.entriesRemoved(), c.stopAt / 2);
        }
        EXPECT_TRUE(helper.commands().isEmpty()) << "what a stop left is never handed on";
    }
    EXPECT_FALSE(lexists(item));
    EXPECT_TRUE(lexists(p(QStringLiteral("~/kept"))));
}

// Paused half-way through an item, a removal holds at its next entry: nothing
// more goes until resume, when it finishes, or stop, when it ends there.
TEST_F(RemovalStop, APausedRemovalHoldsAtItsNextEntryUntilResumedOrStopped)
{
    stopAt.reset();
    const QString item = bigCache();
    for (const bool thenStop : { true, false }) {
        SCOPED_TRACE(thenStop);
        Platform::WalkContext::Gate gate;
        Platform::WalkContext::Tally tally;
        std::atomic<qint64> removedAtPause { -1 };
        WalkStopAt pausing([&] {
            gate.pause();
            removedAtPause = tally.entriesRemoved();
        });
        pausing.reset(400);
        const auto before = TreeDiff::entries(t.root());
        Outcome outcome = Outcome::Done;
        BoundedWorker worker(
            [&] {
                const Platform::WalkContext::Scope scope({ gate.stopFlag(), &tally, &gate });
                outcome = DescriptorWalk::removeBelow(DescriptorWalk::anchorOf(item), item, item);
            },
            [&] {
                gate.stop();
                gate.resume();
            });
        EXPECT_TRUE(waitFor([&] { return gate.heldCount() == 1 || worker.done(); }, kShortWaitMs));
        EXPECT_FALSE(worker.done()) << "it went on while paused";
        EXPECT_GT(removedAtPause.load(), 100);
        EXPECT_EQ(qint64(before.size() - TreeDiff::entries(t.root()).size()), tally.entriesRemoved());
        EXPECT_EQ(tally.entriesRemoved(), removedAtPause.load()) << "nothing went while paused";
        if (thenStop)
            gate.stop();
        else
            gate.resume();
        EXPECT_TRUE(worker.join()) << "not woken";
        EXPECT_EQ(outcome, thenStop ? Outcome::Stopped : Outcome::Done);
        if (thenStop) {
            EXPECT_EQ(tally.entriesRemoved(), removedAtPause.load()) << "ended where it held";
        }
    }
    EXPECT_FALSE(lexists(item));
}

TEST_F(RemovalStop, AMountPointInsideIsLeftAndToldAndNeverHandedToTheHelper)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString chosen = t.folder(QStringLiteral("~/Library/Caches/Chosen"));
    file(QStringLiteral("~/Library/Caches/Chosen/own.txt"));
    file(QStringLiteral("~/Library/Caches/Chosen/sub/deep/a.txt"));
    const QString mounted = t.folder(QStringLiteral("~/Library/Caches/Chosen/sub/inner"));
    const QString canary = outside.path() + QStringLiteral("/canary");
    QFile(canary).open(QIODevice::WriteOnly);
    // The folder is told to lie on another file system.
    static QString probed;
    probed = mounted;
    DescriptorWalk::setMountProbe([](int fd) { return DescriptorWalk::locationOf(fd) == probed; });
    QStringList expected { mounted };
    // A file mounted over a name, where this process may mount.
    const QString fileMount = file(QStringLiteral("~/Library/Caches/Chosen/bound.txt"), "bound");
    const bool bound = ::mount(QFile::encodeName(canary).constData(), QFile::encodeName(fileMount).constData(), nullptr,
                           MS_BIND, nullptr)
        == 0;
    if (bound)
        expected.prepend(fileMount);

    FakeHelper helper;
    QStringList left;
    EXPECT_EQ(
        DescriptorWalk::removeBelow(DescriptorWalk::anchorOf(chosen), chosen, chosen, &left), Outcome::LeftMountPoints);
    if (bound)
        ::umount2(QFile::encodeName(fileMount).constData(), MNT_DETACH);
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(helper.commands().isEmpty());
    EXPECT_TRUE(lexists(canary));
    EXPECT_TRUE(QFileInfo(mounted).isDir());
    for (const char* gone : { "own.txt", "sub/deep" })
        EXPECT_FALSE(lexists(chosen + QLatin1Char('/') + QLatin1String(gone))) << gone;
    EXPECT_EQ(QDir(chosen).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        bound ? QStringList({ QStringLiteral("bound.txt"), QStringLiteral("sub") })
              : QStringList { QStringLiteral("sub") })
        << "only the mount points and the folders holding them stay";
}
