/*
 * Runs the scan and the removal of trashes on real folder trees and holds the result against the
 * disk itself. A test builds a tree, lets queryAllTrashes() list the drives with their entries,
 * ticks drives or entries, and calls removeDriveDatas(), which works on that listing. The fixture
 * is the operation's delegate too: notices go to a log, and an entry's notice passes a gate at
 * which a worker can be held for pause and stop. The last two tests set owners and modes by hand
 * instead, and clean both as root and as the user.
 */
#include "JunkFixture.h"

#include "Corvath/mac_file/file_traverse.h"
#include "Corvath/mac_file/walk_stop.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/TrashOperation.h"
#include "Dunmere/StatisticFactory/SystemStatistic.h"
#include "Dunmere/model/ItemSize.h"
#include "support/TreeDiff.h"
#include "support/WalkStopAt.h"
#include "support/WithoutFileOverride.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The blocks below and at path as du counts them: links not followed, each inode once.
QSet<QPair<dev_t, ino_t>> g_seen;
// Kept outside duBytes() because nftw() hands its callback no pointer of the caller's. Two walks
// at the same time would therefore mix their sums.
qint64 g_sum = 0;
qint64 duBytes(const QString& path)
{
    // Each call starts from nothing, so the results of two calls can be subtracted: an inode met
    // by the first walk is counted again by the second.
    g_seen.clear();
    g_sum = 0;
    // Captures nothing, as only such a lambda converts to the plain function pointer nftw() takes.
    const auto add = [](const char*, const struct stat* st, int, struct FTW*) {
        // A second hard link to a file has the same device and inode, so it adds nothing.
        if (!g_seen.contains({ st->st_dev, st->st_ino })) {
            g_seen.insert({ st->st_dev, st->st_ino });
            // st_blocks counts units of 512 bytes whatever the block size of the file system. A
            // fully written file of 9000 bytes on 4096-byte blocks takes three of them, so 24
            // units or 12288 bytes.
            g_sum += qint64(st->st_blocks) * 512;
        }
        // Any other value would end the walk early and leave the sum short.
        return 0;
    };
    // FTW_PHYS reports a link as itself. Without it the walk would go on to the target and count
    // blocks that removing the link does not free. The 32 only bounds the descriptors held open at
    // once.
    nftw(QFile::encodeName(path).constData(), add, 32, FTW_PHYS);
    return g_sum;
}

// The test object itself receives the notices of the operation it owns, so a test reads the course
// of a scan or removal from log and holds it up through gate.
class TrashOperationTest : public ::testing::Test, public TrashScanRemoveCallBack {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.isValid());
        op.setDelgate(this);
    }

    void scanningTrashJunkPreStart() override { log.add("start", QStringLiteral("")); }
    void scanningTrashJunk(const std::shared_ptr<FileManageEntity>& e) override { note("scanning", e); }
    void removingTrashJunk(const std::shared_ptr<FileManageEntity>& e, bool) override { note("removing", e); }

    // A null entity marks an end, of a listing or of the whole run, and shows in the log as "nil".
    // Only a real entry passes the gate, so a worker is held at an entry and not at an end mark.
    void note(const char* notice, const std::shared_ptr<FileManageEntity>& e)
    {
        log.add(notice, e ? e->path() : QString());
        if (e)
            gate.pass();
    }
    QStringList drives() const
    {
        QStringList out;
        // Cuts off the root of the temporary tree, which leaves the Mac path, as in
        // "/Volumes/USB".
        for (const auto& d : op.trashDatas())
            out.append(d->absolutePath().mid(t.root().size()));
        return out;
    }
    // The index must be that of a listed drive: value() gives a null pointer beyond the end, and
    // it is used at once. Tests check drives() or the order of the scan first, where the home's
    // trash is 0 and the volume 1.
    QStringList entries(int drive) const
    {
        QStringList out;
        for (const auto& e : op.trashDatas().value(drive)->childs())
            out.append(e->fileName());
        // Folders are read in no fixed order, so the names are sorted before they are compared.
        out.sort();
        return out;
    }
    // These counts belong to the process and carry over from test to test, so a test notes the
    // value beforehand and compares the difference.
    std::shared_ptr<StatisticEntity> kind(qint64 k) { return SystemStatistic::shared().statisticEntityWithType(k); }
    // The trash of the home's owner on the volume USB, as a Mac path.
    QString ownVolumeTrash() const
    {
        return QStringLiteral("/Volumes/USB/.Trashes/") + QString::number(QFileInfo(t.home()).ownerId());
    }

    // Declared before log, which is built from its root: members are initialised in the order of
    // their declaration.
    MacTree t;
    NoticeLog log { t.root() };
    Gate gate;
    TrashOperation op;
};

} // namespace

TEST_F(TrashOperationTest, WhatIsListed)
{
    t.folder(QStringLiteral("/Volumes/NoTrash"));
    // Leads to a real folder, so a scan that followed links would list a third drive here.
    t.symlink(QStringLiteral("/Volumes/Boot"), t.root());
    op.queryAllTrashes();
    EXPECT_EQ(drives(), (QStringList { QStringLiteral("/Users/tester/.Trash"), QStringLiteral("/Volumes/NoTrash") }))
        << "a link in /Volumes is no volume";
    EXPECT_TRUE(op.trashDatas().first()->childs().isEmpty());
    // Empty user trash: no entries, end of its listing; the volume without a
    // trash: no entries and no listing; then the end of the scan.
    EXPECT_EQ(log.lines(), QStringList(4, QStringLiteral("scanning nil")));
    // Nothing is cleared in between, so the two drives of the first scan are joined by two more.
    op.queryAllTrashes();
    EXPECT_EQ(op.trashDatas().size(), 4) << "a scan appends";
    op.clearAllData();
    EXPECT_TRUE(op.trashDatas().isEmpty());
}

// Each entry is as large as removing it frees, as du counts the blocks that
// leave: a folder with its own entry and everything below it (hidden entries
// too), a link by itself, not its target; a volume's trash of one user too.
TEST_F(TrashOperationTest, EntriesAreSizedAsRemovingThemFrees)
{
    // The sizes are no multiples of a usual block, so a size taken from the file's length would
    // differ from the blocks it occupies and fail the comparison with duBytes().
    t.sizedFile(QStringLiteral("~/.Trash/a.bin"), 9000);
    t.sizedFile(QStringLiteral("~/.Trash/dir/b.bin"), 20000);
    t.sizedFile(QStringLiteral("~/.Trash/dir/.hidden/c.bin"), 30000);
    // Points back at the folder that holds it: a walk following links would count the folder's
    // content again or not come to an end.
    t.symlink(QStringLiteral("~/.Trash/dir/loop"), t.path(QStringLiteral("~/.Trash/dir")));
    t.sizedFile(QStringLiteral("/Outside/big.bin"), 50000);
    t.symlink(QStringLiteral("~/.Trash/out"), t.path(QStringLiteral("/Outside")));
    // A link without a target is still an entry of the trash, so it has to be listed and sized by
    // itself.
    t.symlink(QStringLiteral("~/.Trash/gone"), t.path(QStringLiteral("/nowhere")));
    t.sizedFile(ownVolumeTrash() + QStringLiteral("/d.bin"), 7000);
    op.queryAllTrashes();
    ASSERT_EQ(entries(0).size(), 4);
    ASSERT_EQ(entries(1), QStringList { QStringLiteral("d.bin") });
    const QString outside = t.path(QStringLiteral("/Outside"));
    // The link's target is taken off both before and after the removal, so the difference is what
    // went from the rest of the tree. That the target itself stayed is checked separately below.
    const qint64 before = duBytes(t.root()) - duBytes(outside);
    quint64 listed = 0;
    for (const auto& drive : op.trashDatas()) {
        for (const auto& e : drive->childs()) {
            // Measured while the entry still exists; after the removal there would be nothing left
            // to walk.
            EXPECT_EQ(qint64(e->size()), duBytes(e->path())) << e->fileName().toStdString();
            listed += e->size();
        }
        drive->setCheckState(CheckState::On, true, nullptr);
    }
    op.removeDriveDatas();
    EXPECT_EQ(entries(0), QStringList());
    EXPECT_EQ(qint64(listed), before - (duBytes(t.root()) - duBytes(outside))) << "what the trashes lost";
    EXPECT_TRUE(QFile::exists(t.path(QStringLiteral("/Outside/big.bin")))) << "the link went, not its target";
}

// An entry whose walk was cut short has no size, so it is not listed: not
// with the part its walk summed, nor with what a fresh walk, cut too, gives.
TEST_F(TrashOperationTest, AnEntryWhoseWalkWasCutShortIsNotListed)
{
    // Enough files that the 50th test of the stop falls inside the walk of this one folder.
    for (int i = 0; i < 200; ++i)
        t.sizedFile(QStringLiteral("~/.Trash/big/f%1").arg(i), 3000);
    const QString trash = t.path(QStringLiteral("~/.Trash"));
    int32_t stop = 0;
    // The flag is handed to trv_all_file() directly, but getTrashDunmere() has no parameter for
    // it. The scope is what lets a fresh walk started in there see the same stop.
    const mac_file::WalkStopScope scope(&stop);
    WalkStopAt stopping([&stop] { __atomic_store_n(&stop, 1, __ATOMIC_RELEASE); });
    const auto listed = [&](int stopAt) {
        // Every round gets a drive of its own, made current before the tree is handed over, so
        // that entries from the round before cannot show up in the names.
        auto drive = std::make_shared<DriveDataEntity>();
        drive->setAbsolutePath(trash);
        op.setCurrentDiskData(drive);
        // The stop of an earlier round would still be set and cut this walk at its start, so it is
        // cleared before the walk begins.
        stop = 0;
        stopping.reset(stopAt);
        FileList* tree = trv_all_file(QFile::encodeName(trash).constData(), nullptr, &stop);
        op.getTrashDunmere(tree, true);
        // The tree belongs to this caller and is given back here; the names are then read from the
        // drive's entities, not from the tree.
        free_file_list(tree);
        QStringList names;
        for (const auto& e : drive->childs())
            names.append(e->fileName());
        return names;
    };
    EXPECT_EQ(listed(0), QStringList { QStringLiteral("big") }) << "a whole walk lists it";
    EXPECT_EQ(listed(50), QStringList());
    // An empty list proves the rule only if the stop really came, so the walk must have asked at
    // least 50 times.
    EXPECT_GE(stopping.tests(), 50) << "the stop came inside the walk";
}

TEST_F(TrashOperationTest, ScanAndRemoveWithPauseStopAndALinkOut)
{
    const QString kept = t.file(QStringLiteral("/Outside/keep/k.txt"), "keep");
    t.sizedFile(QStringLiteral("~/.Trash/a.txt"), 10);
    t.file(QStringLiteral("~/.Trash/dir/b.zip"));
    t.file(QStringLiteral("~/.Trash/dir/sub/c"));
    // The link leads to the folder around the kept file, so a removal that followed it would take
    // k.txt along.
    t.symlink(QStringLiteral("~/.Trash/out"), QFileInfo(kept).path());
    t.file(ownVolumeTrash() + QStringLiteral("/v.mp3"));
    t.file(ownVolumeTrash() + QStringLiteral("/w.txt"));
    const qint64 userBefore = kind(TrashOperation::UserTrashKind)->currentCount();
    const qint64 volumeBefore = kind(TrashOperation::VolumeTrashKind)->currentCount();

    BoundedWorker worker;
    // The scan runs on the worker and is left paused after its first entry. It has to be resumed
    // before the join, which would otherwise wait for a scan that cannot go on.
    EXPECT_TRUE(pausedAfterFirstItem(op, gate, worker, [this] { op.queryAllTrashes(); }));
    op.resume();
    ASSERT_TRUE(worker.join()) << "not woken";
    EXPECT_EQ(drives(), (QStringList { QStringLiteral("/Users/tester/.Trash"), QStringLiteral("/Volumes/USB") }));
    EXPECT_EQ(entries(0), (QStringList { QStringLiteral("a.txt"), QStringLiteral("dir"), QStringLiteral("out") }));
    EXPECT_EQ(entries(1), (QStringList { QStringLiteral("v.mp3"), QStringLiteral("w.txt") }));
    const QStringList notices = log.lines();
    // A trash with entries announces itself once, here the home's and the volume's. The empty ones
    // in WhatIsListed bring no such line.
    EXPECT_EQ(notices.count(QStringLiteral("start ")), 2);
    // One end for each of the two listings and one for the scan as a whole.
    EXPECT_EQ(notices.count(QStringLiteral("scanning nil")), 3);
    EXPECT_EQ(notices.last(), QStringLiteral("scanning nil"));
    // Files at any depth (the link leads to a folder, so it counts as one).
    EXPECT_EQ(op.totalCount(), 5);
    // Set anew by each trash with entries, not summed: the home's three would otherwise make it 5.
    EXPECT_EQ(op.rootCount(), 2u) << "direct entries of the last trash with any";
    // The statistic counts direct entries, a.txt, dir and out. The files at any depth happen to be
    // three as well, but the check after the removal tells the two apart.
    EXPECT_EQ(kind(TrashOperation::UserTrashKind)->currentCount() - userBefore, 3);
    EXPECT_EQ(kind(TrashOperation::VolumeTrashKind)->currentCount() - volumeBefore, 2);

    // Removal: the volume's trash is unticked as a whole, "dir" is unticked.
    const auto user = op.trashDatas().at(0), usb = op.trashDatas().at(1);
    // The whole trash is ticked first and "dir" taken out afterwards, which leaves a.txt and the
    // link as the choice.
    user->setCheckState(CheckState::On, true, nullptr);
    usb->setCheckState(CheckState::Off, false, nullptr);
    for (const auto& e : user->childs()) {
        if (e->fileName() == QLatin1String("dir"))
            e->setCheckState(CheckState::Off);
    }
    log.clear();
    EXPECT_TRUE(pausedAfterFirstItem(op, gate, worker, [this] { op.removeDriveDatas(); }));
    // The stop comes while the removal is paused, so it must also wake the worker; the join below
    // fails if it does not.
    op.stop();
    ASSERT_TRUE(worker.join()) << "not woken";
    // One line for the entry removed before the pause and one for the end, which is told after a
    // stop too.
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines().last(), QStringLiteral("removing nil"));
    // The removed entry has left the listing at once: of three, two remain.
    EXPECT_EQ(user->childs().size(), 2);
    // Takes the stop back, so that the second removal can finish what the first one left.
    op.reset();
    op.removeDriveDatas();
    EXPECT_EQ(entries(0), QStringList { QStringLiteral("dir") });
    EXPECT_FALSE(lexists(t.path(QStringLiteral("~/.Trash/a.txt"))));
    EXPECT_FALSE(lexists(t.path(QStringLiteral("~/.Trash/out"))));
    EXPECT_TRUE(QFile::exists(kept)) << "the link went, not its target";
    EXPECT_TRUE(QFile::exists(t.path(QStringLiteral("~/.Trash/dir/sub/c"))));
    EXPECT_EQ(entries(1).size(), 2) << "an unticked trash is skipped";
    // Adds up over both runs: one entry before the stop and one after the reset.
    EXPECT_EQ(user->realDeletedCount(), 2u);
    // Of three entries two are gone and "dir" remains. Counted by files it would be 2, for b.zip
    // and c.
    EXPECT_EQ(kind(TrashOperation::UserTrashKind)->currentCount() - userBefore, 1);

    // The volume's trash folder became a link to a look-alike: nothing goes through it.
    const QString trashes = t.path(QStringLiteral("/Volumes/USB/.Trashes"));
    const QString lookAlike = t.path(QStringLiteral("/Outside/trashes"));
    // The real folder is moved, not copied, so the listed paths still lead to the listed files,
    // only now through a link. A removal that trusted the path alone would delete them.
    ASSERT_TRUE(QDir().rename(trashes, lookAlike));
    t.symlink(QStringLiteral("/Volumes/USB/.Trashes"), lookAlike);
    usb->setCheckState(CheckState::On, true, nullptr);
    log.clear();
    op.removeDriveDatas();
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("removing nil") });
    EXPECT_EQ(entries(1).size(), 2);
    EXPECT_TRUE(QFile::exists(
        lookAlike + QLatin1Char('/') + ownVolumeTrash().section(QLatin1Char('/'), -1) + QStringLiteral("/v.mp3")));
    // Both entries were gone through, yet neither left the disk, which is why the two counts
    // differ.
    EXPECT_EQ(usb->deletedCount(), 2u);
    EXPECT_EQ(usb->realDeletedCount(), 0u);
}

// A volume keeps one trash per user, as macOS makes them: .Trashes 1333 and
// root's, each user's folder in it 700 and that user's. The clean empties the
// trash of the user of the home (501), as root and as that user: that folder,
// opened by its name, its entries offered as the volume's trash; never another
// user's folder, nor a link or another user's folder under the user's name.
TEST(TrashOfOneUser, OnlyTheUsersOwnVolumeTrashIsOfferedAndEmptied)
{
    constexpr uint me = 501, other = 502, staff = 20;
    // What stands in .Trashes under the name 501, the user's own number.
    enum class Own { Folder, Absent, Link, OthersFolder };
    const struct {
        const char* name;
        bool asUser;
        Own own;
    } cases[] = {
        { "root, own trash", false, Own::Folder },
        { "root, no own trash", false, Own::Absent },
        { "root, a link under the user's name", false, Own::Link },
        { "root, another user's folder under the user's name", false, Own::OthersFolder },
        { "user, own trash", true, Own::Folder },
        { "user, no own trash", true, Own::Absent },
        { "user, a link under the user's name", true, Own::Link },
        { "user, another user's folder under the user's name", true, Own::OthersFolder },
    };
    // Gives away files to other users, which takes root. lchown() changes a link itself, but
    // chmod() would reach through to its target, so a mode of 0 means that the mode is left alone,
    // as for the link below.
    const auto owned = [](const QString& path, uint uid, mode_t mode) {
        const QByteArray p = QFile::encodeName(path);
        EXPECT_EQ(::lchown(p.constData(), uid, staff), 0) << p.constData();
        if (mode) {
            EXPECT_EQ(::chmod(p.constData(), mode), 0) << p.constData();
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MacTree t;
        ASSERT_TRUE(t.isValid());
        // The asUser cases must be able to pass through the root of the tree, which was made by
        // the user running the test.
        ASSERT_EQ(::chmod(QFile::encodeName(t.root()).constData(), 0755), 0);
        owned(t.home(), me, 0755);
        owned(t.path(QStringLiteral("~/.Trash")), me, 0700);
        owned(t.sizedFile(QStringLiteral("~/.Trash/draft.txt"), 4096), me, 0);
        const QString trashes = t.folder(QStringLiteral("/Volumes/USB/.Trashes"));
        owned(t.sizedFile(QStringLiteral("/Volumes/USB/.Trashes/502/Old.zip"), 487424), other, 0);
        // There in every case, so that the comparison at the end catches a clean that reaches into
        // another user's trash.
        owned(trashes + QStringLiteral("/502"), other, 0700);
        QString chosenOnVolume;
        switch (c.own) {
        case Own::Folder:
            // The only case that sets chosenOnVolume. In the other three the volume must offer
            // nothing, and only draft.txt is expected.
            chosenOnVolume = t.sizedFile(QStringLiteral("/Volumes/USB/.Trashes/501/Backup.zip"), 266240);
            owned(chosenOnVolume, me, 0);
            owned(trashes + QStringLiteral("/501"), me, 0700);
            break;
        case Own::Absent:
            break;
        case Own::Link:
            owned(t.sizedFile(QStringLiteral("/Volumes/USB/Kept/Backup.zip"), 266240), me, 0);
            // The target is the user's own folder with mode 700, so a check of owner and mode
            // behind the link would pass. Only refusing the link itself keeps Backup.zip.
            owned(t.path(QStringLiteral("/Volumes/USB/Kept")), me, 0700);
            owned(t.symlink(QStringLiteral("/Volumes/USB/.Trashes/501"), t.path(QStringLiteral("/Volumes/USB/Kept"))),
                other, 0);
            break;
        case Own::OthersFolder:
            owned(t.sizedFile(QStringLiteral("/Volumes/USB/.Trashes/501/Planted.zip"), 266240), other, 0);
            // The name is right but the owner is not, so going by the name alone would empty this
            // folder.
            owned(trashes + QStringLiteral("/501"), other, 0700);
            break;
        }
        // The sticky bit with write and search for everyone but no read: user 501 can open the
        // folder 501 by its name but cannot list .Trashes to find it. Set last, after everything
        // inside is in place.
        owned(trashes, 0, 01333);
        const auto before = TreeDiff::entries(t.root());

        TrashOperation op;
        QStringList offered;
        // Kept in one lambda so that exactly the same steps run as root and as the user. The
        // entries are noted before the removal, which takes them out of the listing.
        const auto scanAndClean = [&] {
            op.queryAllTrashes();
            for (const auto& drive : op.trashDatas()) {
                for (const auto& e : drive->childs())
                    offered.append(e->path().mid(t.root().size()));
                drive->setCheckState(CheckState::On, true, nullptr);
            }
            op.removeDriveDatas();
        };
        if (c.asUser) {
            ASSERT_TRUE(runAsUser(me, staff, scanAndClean));
        } else {
            scanAndClean();
        }
        QStringList expected { QStringLiteral("/Users/tester/.Trash/draft.txt") };
        if (!chosenOnVolume.isEmpty())
            expected.append(chosenOnVolume.mid(t.root().size()));
        // Compared in order: the home's trash is scanned before the volume's.
        EXPECT_EQ(offered, expected);
        quint64 lost = 0;
        QStringList chosen;
        for (const QString& e : expected)
            chosen.append(t.root() + e);
        // Everything outside the chosen paths must be as before, so an entry lost from 502's
        // folder or from Kept would be named here.
        EXPECT_EQ(TreeDiff::unexpected(before, TreeDiff::entries(t.root()), chosen, lost), QStringList());
    }
}

// Another user's entries in the user's own trash, as when they were moved in
// with root's rights: bob's (502) file, folder and a second name of his own
// file, in alice's (501) trash in her home and on a volume, and her own
// folder inside his. Emptying the trash leaves them, so they are neither
// offered nor counted, and a folder of alice's holding bob's file is as large
// as what its removal frees; as root cleaning for alice and as alice.
TEST(TrashOfOneUser, AnotherUsersEntriesInTheTrashAreNeitherOfferedNorCounted)
{
    constexpr uint alice = 501, bob = 502, staff = 20;
    // Hands the path back so that a file can be made, given away and named in one expression. The
    // mode is always set, so this one is not for links.
    const auto owned = [](const QString& path, uint uid, mode_t mode) {
        const QByteArray p = QFile::encodeName(path);
        EXPECT_EQ(::lchown(p.constData(), uid, staff), 0) << p.constData();
        EXPECT_EQ(::chmod(p.constData(), mode), 0) << p.constData();
        return path;
    };
    for (const bool onVolume : { false, true }) {
        for (const bool asUser : { false, true }) {
            SCOPED_TRACE(std::string(onVolume ? "volume trash" : "home trash") + (asUser ? ", as alice" : ", as root"));
            MacTree t;
            ASSERT_TRUE(t.isValid());
            ASSERT_EQ(::chmod(QFile::encodeName(t.root()).constData(), 0755), 0);
            owned(t.home(), alice, 0755);
            const QString trash = onVolume ? QStringLiteral("/Volumes/X/.Trashes/501") : QStringLiteral("~/.Trash");
            owned(t.folder(trash), alice, 0700);
            if (onVolume)
                owned(t.path(QStringLiteral("/Volumes/X/.Trashes")), 0, 01333);
            const auto file = [&](const QString& rel, qint64 size, uint uid) {
                return owned(t.sizedFile(trash + rel, size), uid, 0644);
            };
            const QString draft = file(QStringLiteral("/draft.txt"), 4096, alice);
            const QString mine = file(QStringLiteral("/Project/a.txt"), 8192, alice);
            file(QStringLiteral("/Project/theirs.bin"), 12288, bob);
            // The folder is alice's while theirs.bin in it is bob's. By the folder's rights she
            // could delete his file, so it is the clean that has to leave it.
            owned(t.path(trash + QStringLiteral("/Project")), alice, 0755);
            file(QStringLiteral("/bob.txt"), 4096, bob);
            file(QStringLiteral("/Bob Folder/inside.txt"), 8192, bob);
            file(QStringLiteral("/Bob Folder/alices.txt"), 8192, alice);
            // Her own folder inside his stays with it, and so does all it holds.
            file(QStringLiteral("/Bob Folder/Alice Sub/deeper.txt"), 8192, alice);
            owned(t.path(trash + QStringLiteral("/Bob Folder/Alice Sub")), alice, 0755);
            owned(t.path(trash + QStringLiteral("/Bob Folder")), bob, 0755);
            const QString report = owned(t.sizedFile(QStringLiteral("/Users/bob/Report.pdf"), 8192), bob, 0644);
            owned(t.path(QStringLiteral("/Users/bob")), bob, 0755);
            // A hard link shares the inode, so the name in alice's trash has bob as its owner too,
            // and removing it would free no blocks while his other name remains.
            ASSERT_EQ(::link(QFile::encodeName(report).constData(),
                          QFile::encodeName(t.path(trash + QStringLiteral("/Report.pdf"))).constData()),
                0);
            const auto statistic = SystemStatistic::shared().statisticEntityWithType(
                onVolume ? TrashOperation::VolumeTrashKind : TrashOperation::UserTrashKind);
            const qint64 foundBefore = statistic->totalCount(), foundSizeBefore = statistic->totalSize();
            const qint64 countBefore = statistic->currentCount(), sizeBefore = statistic->currentSize();
            const auto before = TreeDiff::entries(t.root());

            TrashOperation op;
            QMap<QString, quint64> offered;
            QStringList below;
            quint64 rootCount = 0;
            qint64 totalCount = 0;
            const auto scanAndClean = [&] {
                op.queryAllTrashes();
                // Both counts are read between scan and removal, so they tell what was found, not
                // what was left.
                rootCount = op.rootCount();
                totalCount = op.totalCount();
                for (const auto& drive : op.trashDatas()) {
                    for (const auto& e : drive->childs()) {
                        offered.insert(QFileInfo(e->path()).fileName(), e->size());
                        for (const auto& sub : e->subFileManages())
                            below.append(sub->fileName());
                    }
                    drive->setCheckState(CheckState::On, true, nullptr);
                }
                op.removeDriveDatas();
            };
            if (asUser) {
                ASSERT_TRUE(runAsUser(alice, staff, scanAndClean));
            } else {
                scanAndClean();
            }
            // A QMap is ordered by key, and capitals sort before small letters, so "Project" comes
            // first.
            EXPECT_EQ(offered.keys(), (QStringList { QStringLiteral("Project"), QStringLiteral("draft.txt") }));
            // theirs.bin is missing even from the entries below Project, not only from its size.
            EXPECT_EQ(below, QStringList { QStringLiteral("a.txt") });
            EXPECT_EQ(rootCount, 2u);
            EXPECT_EQ(totalCount, 2) << "files at any depth";
            quint64 promised = 0;
            for (const quint64 size : std::as_const(offered))
                promised += size;
            EXPECT_EQ(statistic->totalCount() - foundBefore, 2);
            EXPECT_EQ(statistic->totalSize() - foundSizeBefore, qint64(promised));
            // Two entries were found and draft.txt is gone. Project still stands around
            // theirs.bin, so it stays counted, and with the size it was offered at.
            EXPECT_EQ(statistic->currentCount() - countBefore, 1) << "the folder holding bob's file stays";
            EXPECT_EQ(statistic->currentSize() - sizeBefore, qint64(offered.value(QStringLiteral("Project"))));
            quint64 lost = 0;
            EXPECT_EQ(TreeDiff::unexpected(before, TreeDiff::entries(t.root()), { draft, mine }, lost), QStringList());
            // Project itself stays, so its size may hold only a.txt. With draft.txt that makes
            // 8192 + 4096 = 12288 bytes on 4096-byte blocks; counting the folder or bob's file
            // would promise more than is lost.
            EXPECT_EQ(promised, lost) << "what was offered is what left the disk";
        }
    }
}
