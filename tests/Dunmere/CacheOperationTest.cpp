/*
 * Checks how cache scanning and removal behave on a made-up Mac tree: what is admitted, how it is
 * sized, and what stays on disk, in the list and in the counts. Queries list records and announce
 * them to the fixture, which is the operation's delegate and files them under one shared node;
 * removals then work through the listed, ticked records and announce what went. A notice with a
 * null entity closes a query or removal, so expected log lengths are one more than the number of
 * items. Queries append to the list, so tests that scan again for a fresh result clear it first.
 */
#include "JunkFixture.h"

#include "Corvath/mac_file/file_list.h"
#include "Dunmere/MacFileAccesss/CacheOperation.h"
#include "Dunmere/model/ScanNode.h"
#include "support/FakeHelper.h"
#include "support/ProbedMounts.h"
#include "support/TreeDiff.h"
#include "support/WalkStopAt.h"

#include "Platform/WalkContext.h"

#include <QDir>

#include <atomic>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The fixture is its own delegate. The four scanning notices all end in found() and the four
// removing ones in removed(), so the log, the gate and the node see each category in the same way.
class CacheOperationTest : public JunkOperationFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no scan or removal starts
        // without a valid tree.
        ASSERT_TRUE(t.isValid());
        op.setDelegate(this);
    }

    void scanningUserCache(const std::shared_ptr<FileEntity>& e) override { found("scanningUserCache", e); }
    void scanningSystemCache(const std::shared_ptr<FileEntity>& e) override { found("scanningSystemCache", e); }
    void scanningiOSUpdate(const std::shared_ptr<FileEntity>& e) override { found("scanningiOSUpdate", e); }
    void scanningPhotoCache(const std::shared_ptr<FileEntity>& e) override { found("scanningPhotoCache", e); }
    void removingUserCache(const std::shared_ptr<FileEntity>& e, bool ok) override
    {
        removed("removingUserCache", e, ok);
    }
    void removingSystemCache(const std::shared_ptr<FileEntity>& e, bool ok) override
    {
        removed("removingSystemCache", e, ok);
    }
    void removingiOSUpdate(const std::shared_ptr<FileEntity>& e, bool ok) override
    {
        removed("removingiOSUpdate", e, ok);
    }
    void removingPhotoCache(const std::shared_ptr<FileEntity>& e, bool ok) override
    {
        removed("removingPhotoCache", e, ok);
    }

    // The receiver files every record under its category node, as the screens do.
    void found(const char* notice, const std::shared_ptr<FileEntity>& e)
    {
        // The closing notice is logged too, as "nil", but then returns: it is neither filed under
        // the node nor passed through the gate.
        log.add(notice, e ? e->filePath() : QString());
        if (!e)
            return;
        e->setParent(node);
        node->addChild(e);
        // The gate comes after logging and filing, so a scan held at its first item has already
        // recorded that item in full.
        gate.pass();
    }
    void removed(const char* notice, const std::shared_ptr<FileEntity>& e, bool ok)
    {
        // This holds for the closing notice as well. A removal that fails must therefore show
        // itself by the absence of a notice, not by one with ok false.
        EXPECT_TRUE(ok);
        log.add(notice, e ? e->filePath() : QString());
        if (e)
            gate.pass();
    }
    // One node serves all four categories, so its deleted counts cover whatever a test has removed
    // up to the point where it reads them.
    std::shared_ptr<ScanNode> node = std::make_shared<ScanNode>();
    // Declared last, so it is destroyed first, while the node and the fixture it reports to are
    // still whole.
    CacheOperation op;
};

// A record of an existing path, as the scanners make them.
struct Record {
    // The status may come back null, which is why the destructor tests it and one test asserts it
    // before use.
    explicit Record(const QString& path)
        : status(file_status_by_path(QFile::encodeName(path).constData()))
    {
    }
    // The record owns both the status and its path, and releases them with free(). Tests hand
    // records around by address, because a copy would release the same memory twice.
    ~Record()
    {
        if (status)
            free(status->path);
        free(status);
    }
    FileStatus* status;
};

} // namespace

TEST_F(CacheOperationTest, AdmissionAndTheIgnoreList)
{
    // Each list belongs to one location: "com.skip" is ignored in the user's Library caches only,
    // and a folder of private caches may still hold an offered entry of that name.
    const QVariantMap ignore {
        { QStringLiteral("PlatformCache"), QStringList { QStringLiteral("com.apple.iconservices") } },
        { QStringLiteral("LibraryCache"), QStringList { QStringLiteral("com.skip") } },
    };
    // A file matches an ignored name without its extension, a folder only by its whole name: the
    // file com.skip.db is ignored through "com.skip", while the folder com.skip.d is offered.
    const struct {
        const char* path;
        bool folder;
        bool offered;
    } cases[] = {
        { "~/Library/Caches/com.skip.db", false, false },
        { "~/Library/Caches/com.skip", true, false },
        { "~/Library/Caches/com.skip.d", true, true },
        { "~/Library/Caches/com.keep", true, true },
        { "/private/var/folders/ab/cd/C/com.apple.iconservices", true, false },
        { "/private/var/folders/ab/cd/C/com.skip", false, true },
    };
    // The second pass runs the same paths with an empty ignore list, which shows that the list
    // alone caused the refusals. The passes end with 3 and 6 offered.
    for (bool withList : { true, false }) {
        op.setIgnoreListDic(withList ? ignore : QVariantMap());
        op.clearAllData();
        // The statistic is reset along with the list and the log, since all three are compared
        // with a count that starts again from zero in each pass.
        op.resetStatisticOfType(CacheOperation::UserCacheKind);
        log.clear();
        qint64 offered = 0;
        for (const auto& c : cases) {
            const QString path = c.folder ? t.folder(QLatin1String(c.path)) : t.sizedFile(QLatin1String(c.path), 10);
            Record r(path);
            op.userCacheFound(r.status);
            const bool expected = c.offered || !withList;
            offered += expected;
            // Compared after each case, so a refused path must add neither a record nor a notice,
            // and a failure names the path that caused it.
            EXPECT_EQ(op.userCaches().size(), offered) << c.path << withList;
            EXPECT_EQ(log.lines().size(), offered) << c.path << withList;
        }
        EXPECT_EQ(kind(CacheOperation::UserCacheKind)->totalCount(), offered);
    }

    // Permission, path and kind rules of the other caches.
    QByteArray path = QFile::encodeName(t.file(QStringLiteral("~/Library/Caches/ro")));
    QByteArray empty;
    FileStatus readOnly {};
    // These statuses only borrow the byte arrays' data and are never freed, unlike those held by
    // Record; the arrays have to outlive them.
    readOnly.path = path.data();
    std::strcpy(readOnly.permission, "r");
    FileStatus noPath = readOnly;
    noPath.path = empty.data();
    JunkFileList list;
    // The third argument asks for more than read permission: the same "r" status is refused with
    // true here and admitted with false below.
    EXPECT_FALSE(op.addStatus(&readOnly, list, true));
    // Passes false, so that the missing path and not the permission is the reason for the refusal.
    EXPECT_FALSE(op.addStatus(&noPath, list, false));
    const auto admitted = op.addStatus(&readOnly, list, false);
    ASSERT_TRUE(admitted);
    EXPECT_EQ(admitted->checkState(), CheckState::On);
    EXPECT_EQ(list.items().size(), 1);

    // Among the system caches a file is admitted and a folder is not. Among the iOS updates the
    // extension decides, whatever its case: x.IPSW is taken, y.zip is not.
    Record sysFolder(t.folder(QStringLiteral("/Library/Caches/Folder")));
    Record sysFile(t.file(QStringLiteral("/Library/Caches/sys.db")));
    Record ipsw(t.file(QStringLiteral("~/Library/iTunes/iPod Software Updates/x.IPSW")));
    Record zip(t.file(QStringLiteral("~/Library/iTunes/iPod Software Updates/y.zip")));
    for (const Record* r : { &sysFolder, &sysFile })
        op.systemCacheFound(r->status);
    for (const Record* r : { &ipsw, &zip })
        op.iOSUpdateFound(r->status);
    EXPECT_EQ(relative(op.systemCaches()), QStringList { QStringLiteral("/Library/Caches/sys.db") });
    EXPECT_EQ(relative(op.iOSUpdates()),
        QStringList { QStringLiteral("/Users/tester/Library/iTunes/iPod Software Updates/x.IPSW") });
}

TEST_F(CacheOperationTest, ScanAndRemoveWithPauseStopAndALinkOut)
{
    op.setIgnoreListDic({});
    // Lies outside every cache folder and is reachable only through the link "evil", so its
    // survival shows that removal does not follow links.
    const QString precious = t.file(QStringLiteral("/Outside/precious/keep.txt"), "keep");
    t.sizedFile(QStringLiteral("~/Library/Caches/com.a/data"), 100);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.b.cache"), 50);
    t.file(QStringLiteral("~/Library/Caches/com.keep"));
    t.symlink(QStringLiteral("~/Library/Caches/evil"), QFileInfo(precious).path());
    t.file(QStringLiteral("~/Library/Containers/com.x.app/Data/Library/Caches/n1"));
    t.file(QStringLiteral("/Library/Caches/sys.db"));
    t.file(QStringLiteral("~/Library/iTunes/iPod Software Updates/x.ipsw"));
    t.file(QStringLiteral("~/Pictures/iPod Photo Cache/p.jpg"));

    // Scan: paused after the first cache, held there, then resumed.
    BoundedWorker worker;
    // The query runs on the worker and stays held after its first notice. The lists and the log
    // are compared only once the worker has been joined.
    EXPECT_TRUE(pausedAfterFirstItem(op, gate, worker, [this] { op.queryUserCaches(); }));
    op.resume();
    ASSERT_TRUE(worker.join()) << "not woken";
    const QStringList users {
        QStringLiteral("/Users/tester/Library/Caches/com.a"),
        QStringLiteral("/Users/tester/Library/Caches/com.b.cache"),
        QStringLiteral("/Users/tester/Library/Caches/com.keep"),
        QStringLiteral("/Users/tester/Library/Caches/evil"),
        QStringLiteral("/Users/tester/Library/Containers/com.x.app/Data/Library/Caches/n1"),
    };
    EXPECT_EQ(relative(op.userCaches()), users);
    // Five caches and the closing notice.
    EXPECT_EQ(log.lines().size(), 6);
    EXPECT_EQ(log.lines().last(), QStringLiteral("scanningUserCache nil"));
    EXPECT_EQ(kind(CacheOperation::UserCacheKind)->totalCount(), 5);
    // Kept for the end of the test: removal lowers the current size but has to leave the total as
    // it was found.
    const qint64 foundSize = kind(CacheOperation::UserCacheKind)->totalSize();
    op.querySysCaches();
    op.queryiOSUpdates();
    op.queryPhotoCaches();
    EXPECT_EQ(op.systemCaches().size(), 1);
    EXPECT_EQ(op.iOSUpdates().size(), 1);
    EXPECT_EQ(op.photoCaches().size(), 1);

    // Meanwhile one container became a link to a look-alike elsewhere; one cache is unticked.
    const QString lookAlike = t.file(QStringLiteral("/Outside/fake/Data/Library/Caches/n1"), "n1");
    // The recorded path of n1 stays the same text but now leads through a link into /Outside/fake,
    // where a file of that name exists. An existence check alone would not tell the two apart.
    QDir(t.path(QStringLiteral("~/Library/Containers/com.x.app"))).removeRecursively();
    t.symlink(QStringLiteral("~/Library/Containers/com.x.app"), t.path(QStringLiteral("/Outside/fake")));
    for (const auto& e : op.userCaches()) {
        if (e->fileName() == QLatin1String("com.keep"))
            e->setCheckState(CheckState::Off);
    }

    // Removal: paused after the first removal, then stopped while paused.
    log.clear();
    EXPECT_TRUE(pausedAfterFirstItem(op, gate, worker, [this] { op.removeUserCaches(); }));
    // Stop has to wake a paused removal by itself; no resume() follows, so otherwise the join
    // below would fail.
    op.stop();
    ASSERT_TRUE(worker.join()) << "not woken";
    // One removal and the closing notice, which comes even when the removal is stopped. Four of
    // the five records stay listed.
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines().last(), QStringLiteral("removingUserCache nil"));
    EXPECT_EQ(op.userCaches().size(), 4);

    // Comes between the stop and the next removal, which then takes up the four records still
    // listed.
    op.reset();
    op.removeUserCaches();
    EXPECT_EQ(relative(op.userCaches()), (QStringList { users[2], users[4] })) << "unticked and refused stay";
    for (const QString& gone : { users[0], users[1], users[3] })
        EXPECT_FALSE(lexists(t.root() + gone)) << gone.toStdString();
    EXPECT_TRUE(QFile::exists(t.root() + users[2]));
    EXPECT_TRUE(QFile::exists(precious)) << "the link went, not its target";
    EXPECT_TRUE(QFile::exists(lookAlike)) << "nothing is removed through a link";
    // Three really went: com.a, com.b.cache and the link "evil". The container's n1 was tried and
    // refused, which makes four; the unticked com.keep was not tried and counts in neither.
    EXPECT_EQ(node->realDeletedCount(), 3u);
    EXPECT_EQ(node->deletedCount(), 4u) << "the refused one was tried";
    EXPECT_EQ(kind(CacheOperation::UserCacheKind)->currentCount(), 2);
    qint64 leftSize = 0;
    for (const auto& e : op.userCaches())
        leftSize += e->size();
    // The current size must equal the sum of the records left, so a refused or unticked cache may
    // not be subtracted.
    EXPECT_EQ(kind(CacheOperation::UserCacheKind)->currentSize(), leftSize) << "what remains is what was not removed";
    EXPECT_EQ(kind(CacheOperation::UserCacheKind)->totalSize(), foundSize);

    op.removeSysCaches();
    op.removeiOSUpdates();
    op.removePhotoCaches();
    EXPECT_TRUE(op.systemCaches().isEmpty() && op.iOSUpdates().isEmpty() && op.photoCaches().isEmpty());
    // The photo cache goes together with its folder, so the folder itself is looked for and not
    // the picture in it.
    for (const char* gone :
        { "/Library/Caches/sys.db", "~/Library/iTunes/iPod Software Updates/x.ipsw", "~/Pictures/iPod Photo Cache" })
        EXPECT_FALSE(lexists(t.path(QLatin1String(gone)))) << gone;
}

// A cache is offered with what cleaning it frees: the links inside it are
// removed as themselves, so what they lead to is no part of its size; a mount
// inside it is not entered; a file that keeps a name elsewhere frees nothing.
TEST_F(CacheOperationTest, ACacheIsSizedByWhatCleaningFrees)
{
    op.setIgnoreListDic({});
    const QString chapter = t.sizedFile(QStringLiteral("~/Documents/Thesis/chapter"), 300000);
    const QString folder = t.folder(QStringLiteral("~/Library/Caches/com.a"));
    // Collects what cleaning frees: the cache folder, its data file, the two links themselves and
    // the mount point's own folder. The file "huge" and the hard link to the chapter are created
    // but left out on purpose.
    QStringList own { folder, t.sizedFile(QStringLiteral("~/Library/Caches/com.a/data"), 5000),
        t.symlink(QStringLiteral("~/Library/Caches/com.a/docs"), t.path(QStringLiteral("~/Documents"))),
        t.symlink(QStringLiteral("~/Library/Caches/com.a/sub/everything"), t.root()),
        t.folder(QStringLiteral("~/Library/Caches/com.a/mounted")) };
    // The folder "sub" came into being only as the parent of a link, so it has to be added by
    // hand.
    own.append(t.path(QStringLiteral("~/Library/Caches/com.a/sub")));
    t.sizedFile(QStringLiteral("~/Library/Caches/com.a/mounted/huge"), 400000);
    // A second name for the thesis chapter: removing it here leaves the data in place under the
    // other name.
    ASSERT_EQ(::link(QFile::encodeName(chapter).constData(),
                  QFile::encodeName(folder + QStringLiteral("/sub/chapter")).constData()),
        0);
    ProbedMounts mounts;
    mounts.add(folder + QStringLiteral("/mounted"));

    op.queryUserCaches();
    ASSERT_EQ(relative(op.userCaches()), QStringList { QStringLiteral("/Users/tester/Library/Caches/com.a") });
    qint64 freed = 0;
    for (const QString& path : own) {
        struct stat st { };
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        // Blocks of 512 bytes count the space allocated, not the length: a 5000-byte file stored
        // in 4096-byte blocks counts as 8192. With lstat a link counts as itself.
        freed += qint64(st.st_blocks) * 512;
    }
    EXPECT_EQ(op.userCaches().first()->size(), freed);
}

// A read-only mount among the caches is left out, and only it: the caches
// beside it lie on another mount of the same device and are offered.
TEST_F(CacheOperationTest, CachesBesideAReadOnlyMountAreAllOffered)
{
    op.setIgnoreListDic({});
    const QString readOnly = t.folder(QStringLiteral("~/Library/Caches/com.readonly"));
    t.sizedFile(QStringLiteral("~/Library/Caches/com.readonly/data"), 100);
    QStringList writable;
    for (int i = 0; i < 8; ++i) {
        t.sizedFile(QStringLiteral("~/Library/Caches/com.w%1/data").arg(i), 100);
        writable << QStringLiteral("/Users/tester/Library/Caches/com.w%1").arg(i);
    }
    const auto expectOffered = [&](const char* how) {
        // Without this the second run would append to the first run's records.
        op.clearAllData();
        op.queryUserCaches();
        QStringList offered = relative(op.userCaches());
        // The order in which a folder lists its entries is not fixed, so both sides are compared
        // sorted.
        offered.sort();
        EXPECT_EQ(offered, writable) << how;
    };
    {
        // The inner scope ends the probed answer before the bind mount is tried, so the second
        // case rests on the real mount alone.
        ProbedMounts mounts;
        mounts.add(readOnly, true);
        expectOffered("told by the probes");
    }
    // A read-only bind mount of the folder on itself keeps the device.
    const BindMount bound(readOnly, readOnly, true);
    // A bind mount may not be possible where the tests run; then only the probed case counts.
    if (bound.isMounted())
        expectOffered("a read-only bind mount");
}

TEST_F(CacheOperationTest, AFailedRemovalIsNotReported)
{
    op.setIgnoreListDic({});
    const QString locked = t.sizedFile(QStringLiteral("~/Library/Caches/com.locked/x"), 64);
    op.queryUserCaches();
    op.queryUserCaches();
    EXPECT_EQ(op.userCaches().size(), 2) << "a query appends";
    EXPECT_EQ(kind(CacheOperation::UserCacheKind)->totalCount(), 1) << "but counts afresh";
    // Leaves a single record, so the list agrees with the statistic, which counted the cache once.
    op.setUserCaches({ op.userCaches().first() });

    // Deleting an entry needs write permission on the folder that holds it, so the parent loses it
    // and not the cache.
    const QString caches = t.path(QStringLiteral("~/Library/Caches"));
    ::chmod(QFile::encodeName(caches).constData(), 0555);
    log.clear();
    {
        // Root is not bound by permission bits, so mode 0555 only bites while the removal runs
        // with a user's rights. The scope ends before the mode is put back.
        FakeHelper::UserRights user;
        op.removeUserCaches();
    }
    ::chmod(QFile::encodeName(caches).constData(), 0755);
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("removingUserCache nil") });
    ASSERT_EQ(op.userCaches().size(), 1);
    EXPECT_EQ(op.userCaches().first()->checkState(), CheckState::On);
    EXPECT_TRUE(QFile::exists(locked));
    EXPECT_EQ(kind(CacheOperation::UserCacheKind)->currentCount(), 1);
    // Tried once, really deleted never: the two counts differ by exactly the failed removal.
    EXPECT_EQ(node->deletedCount(), 1u);
    EXPECT_EQ(node->realDeletedCount(), 0u);
}

TEST_F(CacheOperationTest, ANameThatIsNotUtf8IsNeitherOfferedNorCountedNorTakenForItsLookAlike)
{
    op.setIgnoreListDic({});
    // "c\xff" reads as "c" U+FFFD, the text of the look-alike's own name.
    const QString caches = t.folder(QStringLiteral("~/Library/Caches"));
    // The folder is made and probed through raw bytes, because a QString cannot carry the byte
    // 0xff to the file system unchanged.
    const QByteArray raw = QFile::encodeName(caches) + "/c\xff";
    ASSERT_EQ(::mkdir(raw.constData(), 0755), 0);
    const QString text = caches + QStringLiteral("/c") + QChar(QChar::ReplacementCharacter);
    auto rawThere = [&] { return ::access(raw.constData(), F_OK) == 0; };

    op.queryUserCaches();
    EXPECT_TRUE(op.userCaches().isEmpty()) << "its name does not name it";
    EXPECT_EQ(kind(CacheOperation::UserCacheKind)->totalCount(), 0);

    // A record under the text it reads as (as a scan that keeps no bytes makes
    // it) is not reported removed: nothing found by that text is not it gone.
    auto record = std::make_shared<FileEntity>();
    record->setFilePath(text);
    record->setFileName(QFileInfo(text).fileName());
    record->setSize(4096);
    // Built by hand, so it has to be ticked here; an unticked record would be skipped and prove
    // nothing.
    record->setCheckState(CheckState::On);
    op.setUserCaches({ record });
    log.clear();
    op.removeUserCaches();
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("removingUserCache nil") });
    EXPECT_EQ(op.userCaches().size(), 1);
    EXPECT_TRUE(rawThere());

    // With the look-alike beside it, the text is offered once, and a removal
    // by it never takes the other one.
    const QString lookAlike
        = t.sizedFile(QStringLiteral("~/Library/Caches/c") + QChar(QChar::ReplacementCharacter), 10);
    op.clearAllData();
    op.queryUserCaches();
    EXPECT_EQ(relative(op.userCaches()),
        QStringList { QStringLiteral("/Users/tester/Library/Caches/c") + QChar(QChar::ReplacementCharacter) });
    log.clear();
    op.removeUserCaches();
    EXPECT_TRUE(rawThere());
    // Two lines mean one removal and the closing notice. The test accepts either outcome for the
    // look-alike, but the report and the disk must agree.
    EXPECT_EQ(log.lines().size() == 2, !lexists(lookAlike)) << "reported when, and only when, it went";
    ::rmdir(raw.constData());
}

// A stop inside one large cache ends its removal there: what was not reached
// stays on disk, the cache is not reported removed and stays listed, the
// tally holds what went, and the cache after it is not touched.
TEST_F(CacheOperationTest, AStopInsideALargeCacheLeavesItListedAndTalliesWhatWent)
{
    op.setIgnoreListDic({});
    const QString big = t.folder(QStringLiteral("~/Library/Caches/com.big"));
    // Spreads the files evenly, 500 in each of d0 to d3, so the stop falls inside a nested walk.
    for (int i = 0; i < 2000; ++i)
        t.sizedFile(QStringLiteral("~/Library/Caches/com.big/d%1/f%2").arg(i % 4).arg(i), 3000);
    const QString later = t.sizedFile(QStringLiteral("~/Library/Caches/com.zz.cache"), 100);
    op.queryUserCaches();
    const QStringList listed { big.mid(t.root().size()), later.mid(t.root().size()) };
    ASSERT_EQ(relative(op.userCaches()), listed);
    FileEntityList inOrder = op.userCaches();
    // The large cache has to come first: the stop must hit it while the other one is still
    // waiting.
    if (inOrder.first()->filePath() != big)
        std::swap(inOrder.first(), inOrder.last());
    op.setUserCaches(inOrder);

    // Taken before the removal, so that the tally can be checked against what the disk really
    // lost.
    const auto before = TreeDiff::entries(t.root());
    const auto inodesBefore = TreeDiff::inodes(t.root());
    Platform::WalkContext::Tally tally;
    log.clear();
    {
        // As the junk page shows progress: a tally on the removing thread.
        const Platform::WalkContext::Scope showing({ nullptr, &tally });
        WalkStopAt stopping([this] { op.stop(); });
        // The stop comes after 800 tests of the walk: late enough for the more than 400 removals
        // expected below, early enough that part of the 2000 files remains.
        stopping.reset(800);
        op.removeUserCaches();
    }
    EXPECT_EQ(log.lines(), QStringList { QStringLiteral("removingUserCache nil") })
        << "a cache stopped half-way is not reported removed";
    EXPECT_EQ(relative(op.userCaches()), listed);
    EXPECT_EQ(node->realDeletedCount(), 0u);
    EXPECT_EQ(kind(CacheOperation::UserCacheKind)->currentCount(), 2);
    EXPECT_TRUE(QFile::exists(later));

    const auto after = TreeDiff::entries(t.root());
    quint64 lost = 0;
    // With the large cache named as chosen, what is left of it is reported as "kept: ". Any other
    // kind of line would mean a change outside it.
    const QStringList changed = TreeDiff::unexpected(before, after, { big }, lost);
    ASSERT_FALSE(changed.isEmpty()) << "the rest of the cache stays";
    for (const QString& c : changed)
        ASSERT_TRUE(c.startsWith(QStringLiteral("kept: ") + big)) << c.toStdString();
    EXPECT_GT(tally.entriesRemoved(), 400);
    // The tally must match the disk exactly, in entries and in bytes, although the removal was cut
    // short.
    EXPECT_EQ(before.size() - after.size(), tally.entriesRemoved());
    EXPECT_EQ(quint64(tally.bytesFreed()), TreeDiff::freed(inodesBefore, TreeDiff::inodes(t.root())));
    EXPECT_EQ(tally.current(), QFile::encodeName(big));
}

// A record that comes without its size is sized on admission; a Stop during
// that walk leaves part of a size, so the record is not listed at all.
TEST_F(CacheOperationTest, ARecordSizedAsTheScanStopsIsNotListed)
{
    for (int i = 0; i < 200; ++i)
        t.sizedFile(QStringLiteral("~/Library/Caches/com.slow/f%1").arg(i), 3000);
    Record r(t.path(QStringLiteral("~/Library/Caches/com.slow")));
    ASSERT_TRUE(r.status);
    // A precondition: only a record without its size makes addStatus() walk the folder, and
    // without a walk there would be nothing to stop.
    ASSERT_FALSE(r.status->has_allocated_size);
    JunkFileList list;
    // addStatus() is called directly here and not from within a query, so the test opens the stop
    // scope itself.
    const auto scope = op.stopScope();
    WalkStopAt stopping([this] { op.stop(); });
    // Fifty tests fall well within a walk over 200 files, so the size is incomplete when the stop
    // comes.
    stopping.reset(50);
    EXPECT_FALSE(op.addStatus(r.status, list, false));
    EXPECT_GE(stopping.tests(), 50) << "the stop came inside the walk";
    EXPECT_TRUE(list.isEmpty());
}
