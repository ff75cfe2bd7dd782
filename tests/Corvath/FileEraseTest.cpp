/*
 * Runs the three path erasers, their descriptor-level counterparts and the random-byte functions
 * on real files in a temporary Mac tree. A typical case writes known bytes, erases by path, then
 * reads the file back and compares length and content. The path erasers answer 1 for overwritten,
 * 2 when only a name was removed, and 0 for refused or failed, whereas the descriptor functions
 * answer 0 for success and -1 for refusal. The random sources are process-wide descriptors, so the
 * tests also look at whether they are closed (-1) afterwards.
 */
#include "Corvath/mac_file/file_erase/file_erase.h"

#include "FileOpsSupport.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes are returned by value, so a constData() pointer taken from the result lasts only to
// the end of the full expression. Use it inside the call, as the tests do.
QByteArray pathBytes(const QString& p) { return QFile::encodeName(p); }

using Erase = int (*)(const char*);
const Erase kErasers[] = { &erase_file_guttman, &erase_file_amer_standard, &erase_file_single_random };

// Gives the same inode a second name. link() fails if the new name is taken, so the name must be
// gone before each reuse.
bool hardLink(const QString& from, const QString& to)
{
    return ::link(pathBytes(from).constData(), pathBytes(to).constData()) == 0;
}

// Counts 512-byte units. The struct starts zeroed, so a failed stat reads as 0 blocks.
blkcnt_t blocksOf(const QString& p)
{
    struct stat st { };
    ::stat(pathBytes(p).constData(), &st);
    return st.st_blocks;
}

// Gives up to n bytes from offset at: fewer near the end of the file, none if it cannot be opened
// or positioned.
QByteArray readAt(const QString& p, qint64 at, qint64 n)
{
    QFile f(p);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(at))
        return QByteArray();
    return f.read(n);
}

} // namespace

TEST(FileEraseTest, EachStrengthOverwritesInPlaceAndKeepsTheLength)
{
    // The 10,000 bytes are not a whole number of 4,096-byte blocks (two blocks and 1,808 bytes),
    // so an eraser that rounded its last write up would change the length.
    MacTree tree;
    // Two byte values: a pattern pass writes one random value everywhere, which
    // could be the very byte of a file made of one.
    const QByteArray original = QByteArray("AB").repeated(5000);
    for (Erase erase : kErasers) {
        // Written anew in each round, because the previous eraser left its own bytes under this
        // name.
        const QString f = tree.file(QStringLiteral("~/Documents/secret.txt"), original);
        EXPECT_EQ(erase(pathBytes(f).constData()), 1);
        const QByteArray after = contents(f);
        EXPECT_EQ(after.size(), original.size());
        // The pattern wipe writes one byte value everywhere; the random ones change nearly every byte.
        EXPECT_NE(after, original);
        EXPECT_TRUE(lexists(f)); // overwritten, not removed
    }
    EXPECT_EQ(spc_devurand_fd, -1);

    const QString empty = tree.file(QStringLiteral("~/empty"), QByteArray());
    const int fd = ::open(pathBytes(empty).constData(), O_RDWR);
    // With nothing to overwrite, a wipe still counts as done and must not lengthen the file.
    EXPECT_EQ(spc_fd_wipe(fd), 0);
    EXPECT_EQ(spec_fd_single_wipe(fd), 0);
    ::close(fd);
    EXPECT_EQ(contents(empty), QByteArray());
}

TEST(FileEraseTest, RefusesAnythingButARegularFileInsideTheTree)
{
    MacTree tree;
    const QString target = tree.file(QStringLiteral("~/keep.txt"), "keep");
    const QString link = tree.symlink(QStringLiteral("~/link.txt"), target);
    const QString folder = tree.folder(QStringLiteral("~/Folder"));
    tree.file(QStringLiteral("~/Folder/inner"), "inner");
    // Opening a pipe for reading alone or writing alone waits for the other end, so an eraser that
    // did so would hang here instead of answering 0.
    const QString fifo = tree.path(QStringLiteral("~/pipe"));
    ASSERT_EQ(::mkfifo(pathBytes(fifo).constData(), 0600), 0);
    // Here the last name is a regular file and only its parent is a link, so looking at the last
    // name alone would not notice.
    const QString linkedParent = tree.symlink(QStringLiteral("~/Through"), folder);
    QTemporaryDir outside;
    QFile out(outside.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write("outside") == 7);
    out.close();

    // The null QString stands for a null pointer; the loop below turns it into one.
    const QString refused[] = { QString(), link, folder, fifo, linkedParent + QStringLiteral("/inner"), out.fileName(),
        tree.path(QStringLiteral("~/missing")), tree.home(), tree.root() };
    for (const QString& p : refused)
        EXPECT_EQ(erase_file_single_random(p.isNull() ? nullptr : pathBytes(p).constData()), 0) << p.toStdString();
    EXPECT_EQ(contents(target), QByteArray("keep"));
    EXPECT_EQ(contents(folder + QStringLiteral("/inner")), QByteArray("inner"));
    EXPECT_EQ(contents(out.fileName()), QByteArray("outside"));
}

TEST(FileEraseTest, AFailedPassIsReportedNotCalledDone)
{
    MacTree tree;
    const QString f = tree.file(QStringLiteral("~/big.bin"), QByteArray(10000, 'B'));
    // A file-size limit below the file's length makes the writes past it fail.
    struct rlimit before { };
    ::getrlimit(RLIMIT_FSIZE, &before);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit return an
    // error that the eraser can report.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit low = before;
    // Only the soft limit is lowered, so it can be raised again without extra rights. Of the
    // 10,000 bytes, those from offset 5,000 on cannot be written.
    low.rlim_cur = 5000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    // Both answers are kept and checked only after the limit is back, since test output written to
    // a file would fall under it too.
    const int single = erase_file_single_random(pathBytes(f).constData());
    const int pattern = erase_file_amer_standard(pathBytes(f).constData());
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(single, 0);
    EXPECT_EQ(pattern, 0);
}

TEST(FileEraseTest, RandomSourcesReopenAfterDestroy)
{
    ASSERT_EQ(spc_rand_init(), 0);
    spc_rand_destroy();
    EXPECT_EQ(spc_devrand_fd, -1);
    EXPECT_EQ(spc_devrand_fd_noblock, -1);
    EXPECT_EQ(spc_devurand_fd, -1);
    unsigned char a[64] = {}, b[64] = {};
    EXPECT_EQ(spc_rand(a, sizeof a), 0); // opens the devices anew rather than reading a closed descriptor
    EXPECT_EQ(spc_keygen(b, sizeof b), 0);
    // Two independent 64-byte draws are practically never equal, while two buffers left at their
    // zeros would be.
    EXPECT_NE(QByteArray(reinterpret_cast<char*>(a), 64), QByteArray(reinterpret_cast<char*>(b), 64));
    spc_rand_destroy();

    EXPECT_EQ(random_character_with_digit(0), 0);
    const int v = random_character_with_digit(8);
    EXPECT_GE(v, -128);
    EXPECT_LE(v, 127);
    // With 8 digits the result is the magnitude, so 5 stays 5 and -3 becomes 3; with 0 digits it
    // is 0.
    EXPECT_EQ(complement_character_with_char(5, 8), 5);
    EXPECT_EQ(complement_character_with_char(char(-3), 8), 3);
    EXPECT_EQ(complement_character_with_char(char(-3), 0), 0);
}

TEST(FileEraseTest, AFileWithOtherNamesLosesOnlyThisNameAndKeepsItsContent)
{
    MacTree tree;
    const QString doc = tree.file(QStringLiteral("~/Documents/Taxes-2023.pdf"), "taxes of 2023");
    QTemporaryDir outside;
    const QString outer = outside.filePath(QStringLiteral("elsewhere.txt"));
    QFile out(outer);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write("outside the tree") == 16);
    out.close();
    const QString cache = tree.path(QStringLiteral("~/Library/Caches/com.example/blob"));
    tree.folder(QStringLiteral("~/Library/Caches/com.example"));

    // One other name lies inside the tree and one outside it. Hard links work only within one file
    // system, so both temporary folders must share one.
    for (const QString& other : { doc, outer }) {
        const QByteArray before = contents(other);
        for (Erase erase : kErasers) {
            // This works again in each round because the eraser before it removed the cache name.
            ASSERT_TRUE(hardLink(other, cache));
            // Only the cache's name goes; the content is the other name's too.
            EXPECT_EQ(erase(pathBytes(cache).constData()), 2) << other.toStdString();
            EXPECT_FALSE(lexists(cache));
            EXPECT_EQ(contents(other), before);
        }
        // A descriptor of a file with other names is not overwritten either.
        ASSERT_TRUE(hardLink(other, cache));
        // A descriptor does not say which name to drop, so these functions can only refuse. The
        // test then unlinks the name itself to free it for the next round.
        const int fd = ::open(pathBytes(cache).constData(), O_RDWR);
        EXPECT_EQ(spc_fd_wipe(fd), -1);
        EXPECT_EQ(spec_fd_wipe_ame(fd), -1);
        EXPECT_EQ(spec_fd_single_wipe(fd), -1);
        ::close(fd);
        ::unlink(pathBytes(cache).constData());
        EXPECT_EQ(contents(other), before);
    }
}

TEST(FileEraseTest, ASparseFileIsOverwrittenOnlyWhereItHoldsData)
{
    MacTree tree;
    constexpr qint64 kSize = 16 << 20, kMiddle = 8 << 20, kData = 8192;
    QByteArray secret;
    // Builds "0 1 2 3 ..." up to 8,192 bytes, text that neither a single repeated byte nor random
    // data will match.
    for (int i = 0; secret.size() < kData; ++i)
        secret += QByteArray::number(i) + ' ';
    secret.truncate(kData);
    for (Erase erase : kErasers) {
        const QString f = tree.path(QStringLiteral("~/Library/Caches/sparse.bin"));
        {
            QFile w(f);
            // Resizing first makes all 16 MiB one hole; the two writes then fill 8 KiB at the
            // start and 8 KiB at the middle.
            ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate) && w.resize(kSize));
            ASSERT_TRUE(w.seek(0) && w.write(secret) == kData && w.seek(kMiddle) && w.write(secret) == kData);
            // flush() hands Qt's buffer to the kernel and fsync() makes the file system allocate
            // the blocks, so that the count read next is settled.
            w.flush();
            ::fsync(w.handle());
        }
        const blkcnt_t before = blocksOf(f);
        // The data needs about 32 units of 512 bytes, far below the 8,192 that make up a quarter
        // of the file.
        ASSERT_LT(before * 512, kSize / 4); // the file system keeps holes
        EXPECT_EQ(erase(pathBytes(f).constData()), 1);
        // Writing into a hole would allocate blocks and raise this count.
        EXPECT_LE(blocksOf(f), before);
        EXPECT_EQ(QFileInfo(f).size(), kSize);
        EXPECT_NE(readAt(f, 0, kData), secret);
        EXPECT_NE(readAt(f, kMiddle, kData), secret);
        EXPECT_EQ(readAt(f, kMiddle / 2, 4096), QByteArray(4096, '\0'));
    }
}

TEST(FileEraseTest, PatternBytesTakeAnyValue)
{
    // Drawn bit by bit, a value must not be all zeros or all ones as a rule.
    QSet<int> drawn;
    for (int i = 0; i < 64; ++i)
        drawn.insert(random_character_with_digit(8) & 0xFF);
    // Fair draws give about 57 different values out of 64. One bit repeated eight times would give
    // only 0x00 and 0xFF, so 16 separates the two clearly.
    EXPECT_GE(drawn.size(), 16);

    MacTree tree;
    QSet<char> written;
    for (int i = 0; i < 8; ++i) {
        const QString f = tree.file(QStringLiteral("~/pattern%1.bin").arg(i), QByteArray(5000, 'A'));
        ASSERT_EQ(erase_file_amer_standard(pathBytes(f).constData()), 1);
        const QByteArray after = contents(f);
        ASSERT_EQ(after.size(), 5000);
        EXPECT_EQ(after, QByteArray(5000, after.at(0))); // one pattern byte throughout
        written.insert(after.at(0));
    }
    // Either value can turn up by chance in a file or two, but eight fair draws that are all 0x00
    // or 0xFF are practically impossible.
    written.remove('\0');
    written.remove(char(0xFF));
    EXPECT_FALSE(written.isEmpty());
}
