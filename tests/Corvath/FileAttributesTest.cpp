/*
 * Tests the file-attribute helpers of GeneralUtility, and some C walkers beneath them, on small
 * trees that MacTree builds. Expected allocated sizes are not constants: they are summed from what
 * lstat reports for the same entries, so they hold whatever block size the disk has. The size
 * tests send one tree through several walkers that count differently, then change one condition,
 * such as a stop flag, a mount, a folder moved away or few free descriptors. A walk that cannot
 * finish must answer with an empty optional, which these tests keep apart from a true size of 0.
 * Process-wide limits are put back before results are compared.
 */
#include "Corvath/util/GeneralUtility.h"

#include "FileLayerSupport.h"

#include "Corvath/mac_file/file_traverse.h"
#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/mac_file/walk_stop.h"

#include "Platform/Dispatch.h"
#include "Platform/Metadata.h"
#include "Platform/UserDefaults.h"
#include "Platform/WalkContext.h"
#include "support/MacTree.h"
#include "support/ProbedMounts.h"
#include "support/QtPrinters.h"
#include "support/WalkStopAt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <dirent.h>
#include <functional>
#include <optional>

namespace {

// Brings the signed results of get_folder_size and get_file_count to the type the other sizes
// have, so one table can hold them. An empty result stays empty and does not turn into 0, since
// the difference is what the stopped walks are tested for.
std::optional<quint64> asSize(std::optional<long long> n)
{
    if (!n)
        return std::nullopt;
    return quint64(*n);
}

// The disk space an entry takes by itself. lstat keeps a symbolic link from being followed, so a
// link yields its own blocks and a folder yields its own without its contents.
quint64 allocatedOf(const QString& path)
{
    struct stat st { };
    ::lstat(QFile::encodeName(path).constData(), &st);
    // st_blocks counts units of 512 bytes whatever block size the file system uses, so st_blksize
    // must not be used here. A file of 8 such units takes 4096 bytes even if its length is 1.
    return quint64(st.st_blocks) * 512;
}

} // namespace

TEST(FileAttributes, KindsByLowerCasedExtension)
{
    // The flags are independent because one extension may stand in several lists: art.psd is
    // expected as a picture and as text. The paths need not exist, since the kind rests on the
    // name alone.
    const struct {
        const char* path;
        bool archive, picture, text, video, audio;
    } cases[] = {
        { "/x/backup.TAR", true, false, false, false, false },
        { "/x/x.torrent", true, false, false, false, false },
        { "/x/a.tar.gz.part", false, false, false, false, false },
        { "/x/art.psd", false, true, true, false, false }, // the lists overlap
        { "/x/Main.Go", false, false, true, false, false },
        { "/x/clip.MOV", false, false, false, true, false },
        { "/x/song.m4b", false, false, false, false, true },
        { "/x/.png", false, false, false, false, false }, // a dot name has no extension
        { "", false, false, false, false, false },
    };
    for (const auto& c : cases) {
        const QString p = QString::fromLatin1(c.path);
        EXPECT_EQ(GeneralUtility::isArchiveFile(p), c.archive) << c.path;
        EXPECT_EQ(GeneralUtility::isPictureFile(p), c.picture) << c.path;
        EXPECT_EQ(GeneralUtility::isTextFile(p), c.text) << c.path;
        EXPECT_EQ(GeneralUtility::isVideoFile(p), c.video) << c.path;
        EXPECT_EQ(GeneralUtility::isAudioFile(p), c.audio) << c.path;
        // The one lookup the trash rows use answers as the first test that passes.
        using Kind = GeneralUtility::FileKind;
        // The order of this chain is the precedence that kindOfExtension must keep. For art.psd
        // both picture and text are set, and picture is asked first, so Picture is expected.
        const Kind first = c.archive ? Kind::Archive
            : c.audio                ? Kind::Audio
            : c.video                ? Kind::Video
            : c.picture              ? Kind::Picture
            : c.text                 ? Kind::Text
                                     : Kind::None;
        const QString name = p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // The extension is handed over in its original case ("TAR"), so the lookup has to ignore
        // case itself. The test is dot > 0 and not >= 0: in ".png" the dot is at 0, which gives a
        // null string and Kind::None, as does a name with no dot.
        EXPECT_EQ(GeneralUtility::kindOfExtension(dot > 0 ? name.mid(dot + 1) : QString()), first) << c.path;
    }
}

TEST(FileAttributes, ExecutablesAndDigests)
{
    MacTree t;
    // The content matters further down: "abc" is the standard test input whose digests are widely
    // published.
    const QString tool = t.file(QStringLiteral("~/bin/tool"), "abc");
    EXPECT_TRUE(GeneralUtility::isExecutableFile(tool));
    EXPECT_FALSE(GeneralUtility::isExecutableFile(t.file(QStringLiteral("~/bin/tool.sh"))));
    EXPECT_FALSE(GeneralUtility::isExecutableFile(t.folder(QStringLiteral("~/bin/folder"))));
    EXPECT_FALSE(GeneralUtility::isExecutableFile(t.path(QStringLiteral("~/bin/missing"))));

    // These are the MD5 and the SHA-1 of the three bytes "abc", so generateHashOfFile is tied to
    // SHA-1 and to lower-case hexadecimal.
    EXPECT_EQ(GeneralUtility::generateMD5OfFile(tool), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(GeneralUtility::generateHashOfFile(tool), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    // A folder and a missing path have no digest. The answer must be a null string, not merely an
    // empty one, and not the digest of empty input.
    for (const QString& none : { t.path(QStringLiteral("~/bin")), t.path(QStringLiteral("~/bin/missing")) }) {
        EXPECT_TRUE(GeneralUtility::generateMD5OfFile(none).isNull());
        EXPECT_TRUE(GeneralUtility::generateHashOfFile(none).isNull());
    }
}

TEST(FileAttributes, FileManagerAndSpotlightDictionaries)
{
    MacTree t;
    const QString file = t.file(QStringLiteral("~/doc.txt"), "12345");
    ::chmod(QFile::encodeName(file).constData(), 0640);
    const QString link = t.symlink(QStringLiteral("~/link"), file);

    QVariantMap common = GeneralUtility::commonAttributesOfFile(file);
    EXPECT_EQ(common.value(QStringLiteral("NSFileType")), QStringLiteral("NSFileTypeRegular"));
    EXPECT_EQ(common.value(QStringLiteral("NSFileSize")).toULongLong(), 5u);
    // The literal is octal and the comparison is exact, so the value may hold the permission bits
    // only. With the file type bits of st_mode left in, it would differ.
    EXPECT_EQ(common.value(QStringLiteral("NSFilePosixPermissions")).toInt(), 0640);
    // The link points at a regular file, so this fails if the attributes are read through the
    // link.
    EXPECT_EQ(GeneralUtility::commonAttributesOfFile(link).value(QStringLiteral("NSFileType")),
        QStringLiteral("NSFileTypeSymbolicLink"));
    EXPECT_EQ(GeneralUtility::commonAttributesOfFile(t.home()).value(QStringLiteral("NSFileType")),
        QStringLiteral("NSFileTypeDirectory"));

    ASSERT_TRUE(t.metadata(file, QStringLiteral("kMDItemUseCount"), 3));
    const QVariantMap all = GeneralUtility::allAttributesOfFile(file);
    EXPECT_EQ(all.value(QStringLiteral("NSFileSize")).toULongLong(), 5u);
    EXPECT_EQ(all.value(QStringLiteral("kMDItemUseCount")).toInt(), 3);
    EXPECT_EQ(GeneralUtility::specialAttributesOfFile(file), GeneralUtility::attributesOfApp(file));

    // Only the first of these two names has been set on the file. The result must leave the other
    // one out altogether, not hold it with an invalid value.
    const QStringList names = { QStringLiteral("kMDItemUseCount"), QStringLiteral("kMDItemLastUsedDate") };
    EXPECT_EQ(GeneralUtility::dicForMDItem(file, names),
        (QVariantMap { { QStringLiteral("kMDItemUseCount"), qlonglong(3) } }));
    EXPECT_TRUE(GeneralUtility::dicForMDItem(file, {}).isEmpty());

    const QString missing = t.path(QStringLiteral("~/missing"));
    EXPECT_TRUE(GeneralUtility::commonAttributesOfFile(missing).isEmpty());
    EXPECT_TRUE(GeneralUtility::specialAttributesOfFile(missing).isEmpty());
    // The merged dictionary must be empty as well, so neither of its sources may add a default
    // entry for a path that does not exist.
    EXPECT_TRUE(GeneralUtility::allAttributesOfFile(missing).isEmpty());
    EXPECT_TRUE(GeneralUtility::dicForMDItem(missing, names).isEmpty());
}

TEST(FileAttributes, DateSetters)
{
    MacTree t;
    const QString file = t.file(QStringLiteral("~/dated"), "x");
    const QDateTime created(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    // The 500 milliseconds check that fractions of a second survive being written and read back;
    // whole seconds alone would not show a loss.
    const QDateTime modified(QDate(2011, 12, 13), QTime(14, 15, 16, 500), Qt::UTC);
    ASSERT_TRUE(GeneralUtility::setCreatedDate(created, file));
    ASSERT_TRUE(GeneralUtility::setModifiedDate(modified, file));
    // Read after both setters have run, so this also shows that setting the modification date
    // leaves the creation date as it was.
    const QVariantMap common = GeneralUtility::commonAttributesOfFile(file);
    EXPECT_EQ(common.value(QStringLiteral("NSFileCreationDate")).toDateTime(), created);
    EXPECT_EQ(common.value(QStringLiteral("NSFileModificationDate")).toDateTime(), modified);

    const QString missing = t.path(QStringLiteral("~/missing"));
    EXPECT_FALSE(GeneralUtility::setCreatedDate(created, missing));
    EXPECT_FALSE(GeneralUtility::setModifiedDate(modified, missing));
    // The file exists here, unlike in the two lines above: this setter is expected to report
    // failure even so.
    EXPECT_FALSE(GeneralUtility::setLastOpenedDate(modified, file));
}

TEST(FileAttributes, AllocatedSizesBelowAFolder)
{
    MacTree t;
    EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(t.path(QStringLiteral("~/missing"))), 0u);
    // An empty folder measures 0 although it may own blocks itself: the folder that is asked for
    // is left out of its own sum, while folders below it are counted.
    EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(t.folder(QStringLiteral("~/empty"))), 0u);

    const QString a = t.sizedFile(QStringLiteral("~/top/a"), 10000);
    const QString sub = t.folder(QStringLiteral("~/top/sub"));
    const QString b = t.sizedFile(QStringLiteral("~/top/sub/b"), 5000);
    // Removing the folder frees each link, never what it leads to: up the
    // descent, out to a folder elsewhere, to a file elsewhere, or nowhere.
    const QString loop = t.symlink(QStringLiteral("~/top/sub/loop"), t.path(QStringLiteral("~/top")));
    const QString far = t.sizedFile(QStringLiteral("~/Documents/thesis/far"), 200000);
    // The last target has a name of 300 characters, longer than common file systems allow, so
    // following it would fail in another way than a dangling link does. The link to far would add
    // some 200000 bytes if it were followed.
    const QList<QString> links { t.symlink(QStringLiteral("~/top/docs"), t.path(QStringLiteral("~/Documents"))),
        t.symlink(QStringLiteral("~/top/sub/far"), far),
        t.symlink(QStringLiteral("~/top/dangling"), t.path(QStringLiteral("~/nowhere"))),
        t.symlink(QStringLiteral("~/top/long"), t.path(QStringLiteral("~/%1").arg(QString(300, QLatin1Char('x'))))) };
    // The sum takes in sub as a folder but not top, in line with the empty folder measuring 0
    // above.
    quint64 want = allocatedOf(a) + allocatedOf(sub) + allocatedOf(b) + allocatedOf(loop);
    for (const QString& link : links)
        want += allocatedOf(link);
    // Guards against a comparison of nothing with nothing, which would pass if the file system
    // reported no blocks for the data.
    EXPECT_GT(allocatedOf(a), 0u);
    EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(t.path(QStringLiteral("~/top"))), want);
    EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(a), allocatedOf(a));

    // The catalog total adds resource forks, leaves folders' own blocks out and follows no link.
    ASSERT_TRUE(Platform::Metadata::setResource(b, "icns", 1, QByteArray(1000, 'r')));
    // With a null buffer and size 0, lgetxattr returns only the length of the attribute. It is
    // asked for instead of assumed because the stored fork is larger than the 1000 bytes of its
    // one resource. A failure gives -1, which the next line catches.
    const ssize_t fork = ::lgetxattr(QFile::encodeName(b).constData(), "user.com.apple.ResourceFork", nullptr, 0);
    ASSERT_GT(fork, 1000);
    quint64 ownOfLinks = allocatedOf(loop);
    for (const QString& link : links)
        ownOfLinks += allocatedOf(link);
    // Unlike the allocated size above, this sum lacks the blocks of sub, and it adds the fork of b
    // by its length in bytes.
    EXPECT_EQ(GeneralUtility::folderSizeOfFSRef(t.path(QStringLiteral("~/top"))),
        allocatedOf(a) + allocatedOf(b) + ownOfLinks + quint64(fork));
}

// Sizes asked while a scan runs end when it is stopped, whichever way they are asked.
namespace {

using SizeOf = std::function<std::optional<quint64>(const QString&)>;

// size(path) on a helper of Dispatch::apply, which hands it the caller's walk
// context; the caller takes the other index and waits for the helper to come.
std::optional<quint64> onHelper(const SizeOf& size, const QString& path, bool* ranOnHelper)
{
    // The caller is remembered so that the block can tell which of the two threads it runs on, as
    // apply may give either index to either thread.
    QThread* const caller = QThread::currentThread();
    std::optional<quint64> got;
    std::mutex lock;
    std::condition_variable arrived;
    int here = 0;
    Platform::Dispatch::apply(2, 2, [&](long long) {
        // The two indexes meet here before either goes on, so one thread cannot run both in turn.
        // The wait ends after 30 seconds so that the test fails instead of hanging if no helper
        // comes: the caller then does both, got stays empty and ranOnHelper stays false.
        std::unique_lock hold(lock);
        ++here;
        arrived.notify_all();
        arrived.wait_for(hold, std::chrono::seconds(30), [&] { return here == 2; });
        // Released before the measuring, so that the walk does not hold back the other thread,
        // which needs the mutex to leave its wait.
        hold.unlock();
        if (QThread::currentThread() != caller) {
            // Just one thread writes got, as the other index belongs to the caller, so no lock is
            // needed for it. It is read once apply has returned.
            got = size(path);
            *ranOnHelper = true;
        }
    });
    return got;
}

} // namespace

// A scan's sizes end with it: the flag set while a walk runs ends the walk,
// on the scan's own thread and on the helpers it hands work to, and the walk
// then gives no size rather than a part.
TEST(FileAttributes, SizesEndWithTheScanThatAsksThem)
{
    MacTree t;
    // Spreads 20 files over four folders, sub0 to sub3, with five files in each, so a walk has
    // several folders to pass and can be stopped between them.
    for (int i = 0; i < 20; ++i)
        t.sizedFile(QStringLiteral("~/top/sub%1/f").arg(i % 4) + QString::number(i), 5000);
    const QString top = t.path(QStringLiteral("~/top"));
    const quint64 whole = GeneralUtility::sizeOfFileWithPath(top).value_or(0);
    const quint64 catalog = GeneralUtility::folderSizeOfFSRef(top).value_or(0);
    // The files hold 100000 bytes, and a walk without a result was turned into 0 above, so this
    // also fails if the first measuring gave nothing.
    ASSERT_GT(whole, 20u * 5000);

    int32_t stop = 0;
    {
        // Counts the walks' tests and sets the flag at the chosen one.
        WalkStopAt setting([&stop] { __atomic_store_n(&stop, 1, __ATOMIC_RELEASE); });
        const struct {
            const char* name;
            SizeOf size;
            quint64 full;
            std::optional<quint64> stopped;
        } sizes[] = {
            { "sizeOfFileWithPath", [](const QString& p) { return GeneralUtility::sizeOfFileWithPath(p); }, whole,
                std::nullopt },
            { "folderSizeOfFSRef", &GeneralUtility::folderSizeOfFSRef, catalog, std::nullopt },
        };
        for (const auto& s : sizes) {
            for (const bool helper : { false, true }) {
                SCOPED_TRACE(std::string(s.name) + (helper ? " on a helper" : " on the scan's thread"));
                // The scope ties the flag to this thread. For the helper rounds the flag gets to
                // the other thread only through the context that apply passes on, so those rounds
                // test that handover.
                const mac_file::WalkStopScope scope(&stop);
                bool ranOnHelper = false;
                const auto measure = [&] { return helper ? onHelper(s.size, top, &ranOnHelper) : s.size(top); };
                // The previous round leaves the flag at 1, so it must be cleared before the full
                // walk, or that walk would end at once.
                stop = 0;
                setting.reset();
                EXPECT_EQ(measure(), s.full) << "a running scan measures everything";
                // The number of tests in a full walk is the yardstick: the stopped walk must make
                // fewer, which shows that it ended early and did not merely drop its result at the
                // end.
                const int wholeWalk = setting.tests();
                // From here the flag goes up at the fifth test, in the middle of the walk and not
                // before it.
                setting.reset(5);
                EXPECT_EQ(measure(), s.stopped);
                EXPECT_EQ(ranOnHelper, helper);
                EXPECT_LT(setting.tests(), wholeWalk) << "the walk ended where the flag was set";
                // This resets the counter only. The flag is still 1 from the stopped walk, so the
                // next measuring must end even though nothing sets the flag again.
                setting.reset();
                {
                    const mac_file::WalkStopScope inner(nullptr);
                    EXPECT_EQ(measure(), s.stopped) << "a scope without a flag keeps the scan's";
                }
            }
        }
    }
    // The flag is still 1 at this point, so a full size shows that it lost its hold when the scope
    // was destroyed.
    EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(top), whole) << "the flag ends with its scope";
    EXPECT_EQ(GeneralUtility::folderSizeOfFSRef(top), catalog);

    // Stopped part way, a walk gives no size rather than the part it summed.
    ProbedMounts mounts;
    int entered = 0;
    // The flag is raised on the second folder entered, so something has already been visited and a
    // partial sum would be there to return. A plain store is enough, as these walks run on this
    // thread.
    mounts.onEntering([&](const QString&) {
        if (++entered == 2)
            stop = 1;
    });
    const mac_file::WalkStopScope scope(&stop);
    const struct {
        const char* what;
        std::function<std::optional<quint64>()> size;
        std::optional<quint64> stopped;
    } partWay[] = {
        { "allocated", [&] { return GeneralUtility::sizeOfFileWithPath(top); }, std::nullopt },
        { "catalog", [&] { return GeneralUtility::folderSizeOfFSRef(top); }, std::nullopt },
        { "logical", [&] { return asSize(get_folder_size(native(top))); }, std::nullopt },
        { "count", [&] { return asSize(get_file_count(native(top))); }, std::nullopt },
        { "files", [&] { return GeneralUtility::countOfFileWithPath(top); }, std::nullopt },
    };
    for (const auto& s : partWay) {
        // Both must be reset for each walker, as the last one left the flag at 1 and the counter
        // at 2.
        stop = 0;
        entered = 0;
        EXPECT_EQ(s.size(), s.stopped) << s.what;
        // A count that is still 2 proves that no further folder was entered once the flag was up.
        EXPECT_EQ(entered, 2) << s.what;
        EXPECT_TRUE(mac_file::walk_stop_requested());
    }
}

// The GUI thread must never walk the disk, and the tests learn when it did
// from the count of walks started there: each walk that sizes or lists, run
// on the GUI thread, adds one; run elsewhere, none.
TEST(FileAttributes, WalksOnTheGuiThreadAreCounted)
{
    MacTree t;
    t.sizedFile(QStringLiteral("~/box/a/f"), 3000);
    t.sizedFile(QStringLiteral("~/box/b"), 3000);
    const QString box = t.path(QStringLiteral("~/box"));
    // The counts below mean nothing unless the test body itself runs on the thread that is
    // counted.
    ASSERT_TRUE(Platform::Dispatch::isMainThread());
    const struct {
        const char* walk;
        std::function<void()> run;
    } walks[] = {
        { "size", [&] { GeneralUtility::sizeOfFileWithPath(box); } },
        { "catalog size", [&] { GeneralUtility::folderSizeOfFSRef(box); } },
        { "listing", [&] { free_file_list(trv_all_file(native(box), nullptr, nullptr)); } },
        { "one level", [&] { free_file_list(trv_sub_dir(native(box), nullptr, nullptr)); } },
    };
    for (const auto& w : walks) {
        // The counter runs on through the whole process, so only the difference is compared, never
        // the value itself.
        const qint64 before = Platform::WalkContext::walksOnGuiThread();
        w.run();
        EXPECT_EQ(Platform::WalkContext::walksOnGuiThread(), before + 1) << w.walk;
        // The same walk on another thread must leave the counter where it is. The join comes
        // first, so the walk is over before the counter is read.
        std::thread elsewhere(w.run);
        elsewhere.join();
        EXPECT_EQ(Platform::WalkContext::walksOnGuiThread(), before + 1) << w.walk << " off the GUI thread";
    }
}

// A file with several names is freed only when all of them go: it counts
// once, and not at all while one of its names lies outside what is sized.
TEST(FileAttributes, FilesWithSeveralNamesCountOnceAndOnlyWithAllTheirNames)
{
    MacTree t;
    // link() does not create folders, so the parent of the new name is made first. Both names lie
    // in one MacTree, as a hard link cannot cross file systems.
    const auto hardLink = [&](const QString& from, const QString& to) {
        t.folder(QFileInfo(to).path());
        return ::link(native(t.path(from)), native(t.path(to))) == 0;
    };
    const QString both = t.sizedFile(QStringLiteral("~/item/both"), 20000);
    ASSERT_TRUE(hardLink(QStringLiteral("~/item/both"), QStringLiteral("~/item/sub/both2")));
    const QString away = t.sizedFile(QStringLiteral("~/item/away"), 30000);
    ASSERT_TRUE(hardLink(QStringLiteral("~/item/away"), QStringLiteral("~/Documents/away")));
    const QString three = t.sizedFile(QStringLiteral("~/item/three"), 40000);
    ASSERT_TRUE(hardLink(QStringLiteral("~/item/three"), QStringLiteral("~/item/sub/three2")));
    ASSERT_TRUE(hardLink(QStringLiteral("~/item/three"), QStringLiteral("~/Documents/three3")));
    const QString plain = t.sizedFile(QStringLiteral("~/item/sub/plain"), 5000);
    const QString sub = t.path(QStringLiteral("~/item/sub"));
    ASSERT_GT(allocatedOf(both), 0u);

    // For item: both has its two names inside and counts once; away has one of two names in
    // Documents and three one of three, so neither counts. That leaves 20000 + 5000 = 25000
    // logical bytes. For sub alone, both2 and three2 have other names outside it, so only plain is
    // left. Sized by itself, both is one name of two and gives 0.
    const struct {
        QString path;
        quint64 freed;
        long long logical;
    } cases[] = {
        { t.path(QStringLiteral("~/item")), allocatedOf(sub) + allocatedOf(both) + allocatedOf(plain), 20000 + 5000 },
        { sub, allocatedOf(plain), 5000 },
        { both, 0, 0 },
        { away, 0, 0 },
        { plain, allocatedOf(plain), 5000 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(c.path), c.freed) << c.path.toStdString();
        EXPECT_EQ(get_folder_size(native(c.path)), c.logical) << c.path.toStdString();
    }
    // The catalog size follows the same rule for names but leaves out the blocks of sub.
    EXPECT_EQ(
        GeneralUtility::folderSizeOfFSRef(t.path(QStringLiteral("~/item"))), allocatedOf(both) + allocatedOf(plain));
}

// Sizes go as deep as removal does, on a few descriptors.
TEST(FileAttributes, DeepTreesAreSizedWhole)
{
    MacTree t;
    const QString top = t.folder(QStringLiteral("~/deep"));
    // A walk that kept one descriptor open for each level could not get through a tree this deep
    // under the limit set below.
    const DeepTree made = makeDeepTree(top, 1000, 100);

    struct rlimit old { };
    ::getrlimit(RLIMIT_NOFILE, &old);
    struct rlimit low = old;
    low.rlim_cur = rlim_t(limitLeaving(32));
    // Only the soft limit is lowered. The hard one stays as it was, so the old value can be set
    // again without privileges.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const std::optional<quint64> size = GeneralUtility::sizeOfFileWithPath(top);
    const std::optional<long long> logical = get_folder_size(native(top));
    const std::optional<long long> count = get_file_count(native(top));
    const std::optional<quint64> catalog = GeneralUtility::folderSizeOfFSRef(top);
    ::setrlimit(RLIMIT_NOFILE, &old);
    // Compared only after the old limit is back, since it holds for the whole process, including
    // the test framework and the removal below.
    EXPECT_EQ(size, quint64(made.folders + made.files));
    // 1000 files of 100 bytes each make 100000 logical bytes; a walk that gave up at some depth
    // would report less.
    EXPECT_EQ(logical, 1000 * 100);
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(catalog, quint64(made.files));
    EXPECT_TRUE(removeDeepTree(top));
}

// Removal never enters a folder of another file system or mount, so sizes
// count it as itself; a mount point sized as an item frees nothing below it.
TEST(FileAttributes, AMountInsideCountsAsItself)
{
    MacTree t;
    const QString own = t.sizedFile(QStringLiteral("~/item/own"), 5000);
    const QString inner = t.folder(QStringLiteral("~/item/inner"));
    t.sizedFile(QStringLiteral("~/item/inner/big"), 200000);
    t.sizedFile(QStringLiteral("~/item/inner/deeper/more"), 100000);
    const QString item = t.path(QStringLiteral("~/item"));
    // Holds for both ways of finding a mount. The sizes are asked for inside the lambda because a
    // bind mount changes what lstat sees at inner: the root of the mounted folder in place of the
    // covered one.
    const auto expectAsItself = [&](const char* how) {
        EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(item), allocatedOf(own) + allocatedOf(inner)) << how;
        EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(inner), 0u) << how;
        EXPECT_EQ(GeneralUtility::folderSizeOfFSRef(item), allocatedOf(own)) << how;
        EXPECT_EQ(get_folder_size(native(item)), 5000) << how;
        // Only own is counted: the two files below inner are out of reach, and inner is a folder.
        EXPECT_EQ(GeneralUtility::countOfFileWithPath(item), 1u) << how;
    };
    {
        // The probe lives in its own block, so the bind mount further down has to be recognised
        // without its help.
        ProbedMounts mounts;
        mounts.add(inner);
        expectAsItself("told by the probe");
    }
    // A bind mount keeps the device: only the mount tells.
    t.sizedFile(QStringLiteral("~/Elsewhere/huge"), 300000);
    const BindMount bound(t.path(QStringLiteral("~/Elsewhere")), inner);
    // Mounting needs rights that the test run may lack. This part is then passed over and the
    // probe case stands alone.
    if (bound.isMounted())
        expectAsItself("a bind mount");
}

// A file mounted over a name inside an item is left by removal (it cannot be
// unlinked), so it frees nothing, whatever file it shows: one from elsewhere,
// or the item's own file seen a second time.
TEST(FileAttributes, AFileMountedInsideFreesNothing)
{
    MacTree t;
    const QString own = t.sizedFile(QStringLiteral("~/item/own"), 8000);
    const QString over = t.sizedFile(QStringLiteral("~/item/cache/over"), 100);
    const QString big = t.sizedFile(QStringLiteral("~/Elsewhere/big"), 300000);
    const QString item = t.path(QStringLiteral("~/item"));
    const QString cache = t.path(QStringLiteral("~/item/cache"));
    // Taken before anything is mounted. The blocks of over are missing on purpose, while the
    // folder holding it still counts.
    const quint64 freed = allocatedOf(own) + allocatedOf(cache);
    const auto expectFreesNothing = [&](const char* how) {
        EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(item), freed) << how;
        EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(over), 0u) << how;
        EXPECT_EQ(get_folder_size(native(item)), 8000) << how;
        // The listing of the item counts it alike.
        FileList* top = trv_all_contain_parent(native(item), nullptr, nullptr);
        // Inside a lambda ASSERT_NE leaves the lambda only, so the test goes on with the next case
        // after a failure.
        ASSERT_NE(top, nullptr) << how;
        EXPECT_TRUE(top->status->has_allocated_size) << how;
        EXPECT_EQ(quint64(top->status->allocated_size), freed) << how;
        free_file_list(top->child);
    };
    {
        ProbedMounts mounts;
        mounts.add(over);
        expectFreesNothing("told by the probe");
    }
    // In both cases the device number is the same as around it, so comparing devices would not
    // reveal the mount. In the second, own shows up under two paths although it has a single link;
    // it must still count once, at its real name.
    const struct {
        const char* how;
        QString source;
    } binds[] = {
        { "a file of the same file system bound over it", big },
        { "the item's own file bound over it", own },
    };
    for (const auto& b : binds) {
        // The mount object lives for one round, so the next source is bound on over itself and not
        // on top of the previous mount.
        const BindMount bound(b.source, over);
        if (bound.isMounted())
            expectFreesNothing(b.how);
    }
}

// A walk cut short by a folder that moved away meanwhile gives no size: what
// it had not reached yet is out of its reach, so its sum is a part.
TEST(FileAttributes, AFolderMovedAwayDuringTheWalkLeavesNoSize)
{
    MacTree t;
    QString chain = QStringLiteral("~/top");
    // Builds d1 to d20, each inside the one before and holding one file. The folder later is a
    // sibling of d1, so there is also something to visit outside the chain.
    for (int i = 1; i <= 20; ++i) {
        chain += QStringLiteral("/d%1").arg(i);
        t.sizedFile(chain + QStringLiteral("/f"), 1000);
    }
    t.sizedFile(QStringLiteral("~/top/later/f"), 1000);
    const QString top = t.path(QStringLiteral("~/top"));
    // Shows that the tree is measured when left alone, so the empty result further down can only
    // come from the move.
    ASSERT_TRUE(GeneralUtility::sizeOfFileWithPath(top).has_value());

    // Deep down, a folder higher up the chain moves out: the way back up ends there.
    const QString moving = t.path(QStringLiteral("~/top/d1/d2/d3/d4/d5"));
    const QString moved = t.path(QStringLiteral("~/Outside/d5"));
    t.folder(QStringLiteral("~/Outside"));
    ProbedMounts mounts;
    bool movedAway = false;
    mounts.onEntering([&](const QString& at) {
        // Fires on reaching d20, fifteen levels below d5, which then leaves the tree with the walk
        // still inside it. The flag keeps the move from being tried twice and records that it
        // worked.
        if (!movedAway && at.endsWith(QStringLiteral("/d20")))
            movedAway = QFile::rename(moving, moved);
    });
    EXPECT_EQ(GeneralUtility::sizeOfFileWithPath(top), std::nullopt);
    ASSERT_TRUE(movedAway);
    // The tree is put back and the flag cleared so that the handler moves the folder again during
    // the count.
    ASSERT_TRUE(QFile::rename(moved, moving));
    movedAway = false;
    EXPECT_EQ(get_file_count(native(top)), std::nullopt) << "a count is cut short alike";
    EXPECT_TRUE(movedAway);
}

TEST(FileAttributes, CountsNeverWrapBelowZero)
{
    MacTree t;
    const QString file = t.file(QStringLiteral("~/box/one"));
    t.file(QStringLiteral("~/box/two"));
    t.file(QStringLiteral("~/box/inner/three"));
    EXPECT_EQ(GeneralUtility::countOfFileWithPath(file), 1u);
    EXPECT_EQ(GeneralUtility::countOfItemNotContainSubItemWithPath(file), 0u);
    // Both functions count the files at every depth and not the folder inner: one, two and three
    // make 3. They differ for a single file, which is 1 for the first and 0 for the second.
    EXPECT_EQ(GeneralUtility::countOfFileWithPath(t.path(QStringLiteral("~/box"))), 3u);
    EXPECT_EQ(GeneralUtility::countOfItemNotContainSubItemWithPath(t.path(QStringLiteral("~/box"))), 3u);
    EXPECT_EQ(GeneralUtility::countOfFileWithPath(t.path(QStringLiteral("~/missing"))), 0u);

    // A folder that cannot be opened (no descriptor left) makes the helper
    // answer -2; that must stay 0, not become 2^64 - 2.
    struct rlimit old { };
    ::getrlimit(RLIMIT_NOFILE, &old);
    struct rlimit low = old;
    // A low limit makes the loop below run out after a few dozen files instead of the many
    // thousands a system may allow.
    low.rlim_cur = 64;
    ::setrlimit(RLIMIT_NOFILE, &low);
    QList<int> taken;
    // Takes descriptors until open fails, so that the count cannot open even the top folder.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.append(fd);
    const quint64 count = GeneralUtility::countOfItemNotContainSubItemWithPath(t.path(QStringLiteral("~/box")));
    // The descriptors are given back before the comparison, so the test framework can open files
    // again when it reports.
    for (int fd : taken)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(count, 0u);
}

TEST(FileAttributes, SizeWithUnit)
{
    // Bytes are shown whole whatever decimals say, as in 1023. With -1 the number of decimals
    // follows the unit: none for KB (1536 / 1024 = 1.5 becomes 2), one for MB (1.5), two for GB
    // (2.345678901 becomes 2.35), and trailing zeros go, so 2000000000 gives 2. Decimals given by
    // the caller are kept even if they are zeros, as in 5.000.
    const struct {
        quint64 bytes;
        int decimals; // -1: chosen by the unit
        bool base1000;
        const char* number;
        const char* unit;
    } cases[] = {
        { 1023, 2, false, "1023", "B" },
        { 1024, 2, false, "1.00", "KB" },
        { 1048576, 2, false, "1024.00", "KB" }, // 1024 is not above the threshold
        { 1048577 * 3, 1, false, "3.0", "MB" },
        { 5368709120ull, 3, false, "5.000", "GB" },
        { 1500000, -1, true, "1.5", "MB" },
        { 2000000000, -1, true, "2", "GB" },
        { 2100000000, -1, true, "2.1", "GB" },
        { 2345678901ull, -1, true, "2.35", "GB" },
        { 999, -1, true, "999", "B" },
        { 12000000, -1, true, "12", "MB" },
        { 5000, 0, true, "5", "KB" },
        { 12582912, -1, false, "12", "MB" },
        { 1536, -1, false, "2", "KB" },
    };
    for (const auto& c : cases) {
        // The value -1 is a mark of this table only. It selects the call without a decimals
        // argument and is not passed on.
        const QStringList got = c.base1000
            ? (c.decimals < 0 ? GeneralUtility::getSizeAndUnitFor1000(c.bytes)
                              : GeneralUtility::getSizeAndUnitFor1000(c.bytes, c.decimals))
            : (c.decimals < 0 ? GeneralUtility::getSizeAndUnitFor1024(c.bytes)
                              : GeneralUtility::getSizeAndUnitFor1024(c.bytes, c.decimals));
        EXPECT_EQ(got, (QStringList { QString::fromLatin1(c.number), QString::fromLatin1(c.unit) })) << c.bytes;
    }
}

TEST(FileAttributes, StoredSettings)
{
    MacTree t;
    // The value comes first and the key second. Without a key nothing may be stored, which is
    // checked on the whole dictionary because there is no key to look up.
    GeneralUtility::saveData(QStringLiteral("v"), QString());
    EXPECT_TRUE(Platform::UserDefaults::standard().dictionary().isEmpty());
    // The reverse case: the key is good but the value is invalid, and reading it back must find
    // nothing.
    GeneralUtility::saveData(QVariant(), QStringLiteral("k"));
    EXPECT_FALSE(GeneralUtility::readDataForKey(QStringLiteral("k")).isValid());

    GeneralUtility::saveData(QVariantList { 1, 2 }, QStringLiteral("k"));
    EXPECT_EQ(GeneralUtility::readDataForKey(QStringLiteral("k")), QVariant(QVariantList { 1, 2 }));
    GeneralUtility::removeDataForKey(QStringLiteral("k"));
    EXPECT_FALSE(GeneralUtility::readDataForKey(QStringLiteral("k")).isValid());
}

TEST(FileAttributes, RunningExecutables)
{
    MacTree t;
    const QString exe = t.path(QStringLiteral("/Applications/Nap.app/Contents/MacOS/Nap"));
    t.folder(QStringLiteral("/Applications/Nap.app/Contents/MacOS"));
    // A private copy of sleep gives the process a path that no other process runs from, so the
    // answers cannot be upset by a sleep started elsewhere.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    EXPECT_FALSE(GeneralUtility::appIsRunningAtPath(exe));

    QProcess nap;
    nap.start(exe, { QStringLiteral("30") });
    ASSERT_TRUE(nap.waitForStarted());
    EXPECT_TRUE(GeneralUtility::appIsRunningAtPath(exe));
    // One character short, the path is still a prefix of the running one, so a match by prefix
    // would wrongly say yes.
    EXPECT_FALSE(GeneralUtility::appIsRunningAtPath(exe.left(exe.size() - 1))); // exactly that path
    nap.kill();
    // kill() only sends the signal. Without this wait the process might still be there when the
    // next line asks.
    nap.waitForFinished();
    EXPECT_FALSE(GeneralUtility::appIsRunningAtPath(exe));
    EXPECT_FALSE(GeneralUtility::appIsRunningAtPath(QString()));
}
