#include "Corvath/mac_file/file_erase/file_erase.h"

#include "FileOpsSupport.h"

#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray pathBytes(const QString& p) { return QFile::encodeName(p); }

} // namespace

TEST(FileEraseTest, EachStrengthOverwritesInPlaceAndKeepsTheLength)
{
    MacTree tree;
    const QByteArray original(10000, 'A');
    using Erase = int (*)(const char*);
    for (Erase erase : { &erase_file_guttman, &erase_file_amer_standard, &erase_file_single_random }) {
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
    const QString fifo = tree.path(QStringLiteral("~/pipe"));
    ASSERT_EQ(::mkfifo(pathBytes(fifo).constData(), 0600), 0);
    const QString linkedParent = tree.symlink(QStringLiteral("~/Through"), folder);
    QTemporaryDir outside;
    QFile out(outside.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write("outside") == 7);
    out.close();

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
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit low = before;
    low.rlim_cur = 5000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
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
    EXPECT_NE(QByteArray(reinterpret_cast<char*>(a), 64), QByteArray(reinterpret_cast<char*>(b), 64));
    spc_rand_destroy();

    EXPECT_EQ(random_character_with_digit(0), 0);
    const int v = random_character_with_digit(8);
    EXPECT_GE(v, -128);
    EXPECT_LE(v, 127);
    EXPECT_EQ(complement_character_with_char(5, 8), 5);
    EXPECT_EQ(complement_character_with_char(char(-3), 8), 3);
    EXPECT_EQ(complement_character_with_char(char(-3), 0), 0);
}
