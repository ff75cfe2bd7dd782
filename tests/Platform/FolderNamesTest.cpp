#include "Platform/FolderNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(FolderNames, LeaveOutNamesThatDoNotReadBackAsTheirBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lookAlike = QStringLiteral("c") + QChar(QChar::ReplacementCharacter);
    // "c\xff" and "d\xfe" are not UTF-8: they read with U+FFFD, "c\xff" as the look-alike's text.
    for (const QByteArray& name : { QByteArray("c\xff"), QByteArray("d\xfe"), QFile::encodeName(lookAlike),
             QByteArray("plain"), QByteArray(".hidden") }) {
        const int fd
            = ::open(QByteArray(QFile::encodeName(dir.path()) + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    EXPECT_EQ(Platform::folderNames(dir.path(), QDir::Files | QDir::Hidden),
        (QStringList { QStringLiteral(".hidden"), lookAlike, QStringLiteral("plain") }));
    EXPECT_EQ(Platform::folderNames(dir.path(), QDir::Files), (QStringList { lookAlike, QStringLiteral("plain") }));
    for (const char* name : { "c\xff", "d\xfe" })
        ::unlink(QByteArray(QFile::encodeName(dir.path()) + '/' + name).constData());
}

// More entries than one read of the descriptor holds: each is met once, the
// dot entries never, types as the file system gives them.
TEST(FolderNames, EveryEntryOfALargeFolderIsMetOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSet<QByteArray> made;
    for (int i = 0; i < 700; ++i) {
        const QByteArray name = QByteArray("entry-with-a-rather-long-name-") + QByteArray::number(i);
        made.insert(name);
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        if (i % 7 == 0) {
            ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
            continue;
        }
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    QList<QByteArray> met;
    int folders = 0, unknown = 0;
    EXPECT_TRUE(Platform::forEachEntry(fd, [&](const char* name, unsigned char type) {
        met.append(QByteArray(name));
        folders += type == DT_DIR;
        unknown += type == DT_UNKNOWN;
    }));
    ::close(fd);
    EXPECT_EQ(met.size(), made.size());
    EXPECT_EQ(QSet<QByteArray>(met.cbegin(), met.cend()), made);
    if (unknown == 0) { // some file systems do not give types
        EXPECT_EQ(folders, 100);
    }
    EXPECT_FALSE(Platform::forEachEntry(-1, [](const char*, unsigned char) {}));
}

// Where the file system fills each read, a read with room left for the
// longest name ends the listing without another call; a read that the
// longest names filled to within less than one more entry does not.
TEST(FolderNames, AShortReadEndsTheListingOnlyWhereTheFileSystemFillsEachRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int probe = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(probe, 0);
    const bool fills = Platform::FolderEntries::shortReadsEnd(probe);
    ::close(probe);
    if (!fills)
        GTEST_SKIP() << "the temporary folder's file system may stop a read early";
    struct Case {
        int count;
        int nameLength; // 255: about 117 entries fill a read to within 8 bytes
    };
    for (const Case c : { Case { 0, 1 }, Case { 1, 8 }, Case { 500, 255 }, Case { 700, 40 } }) {
        const QString folder = dir.path() + QStringLiteral("/c%1-%2").arg(c.count).arg(c.nameLength);
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
        QSet<QByteArray> made;
        for (int i = 0; i < c.count; ++i) {
            QByteArray name = QByteArray::number(i) + '-';
            name.append(QByteArray(c.nameLength - name.size(), 'n'));
            made.insert(name);
            const QByteArray path = QFile::encodeName(folder) + '/' + name;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0) << name.size();
            ::close(fd);
        }
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        QSet<QByteArray> met;
        {
            Platform::FolderEntries entries(fd, true);
            while (const dirent64* e = entries.next()) {
                const QByteArray name(e->d_name);
                if (name != "." && name != "..")
                    met.insert(name);
            }
            EXPECT_FALSE(entries.failed());
        }
        ::close(fd);
        EXPECT_EQ(met.size(), made.size()) << c.count << " names of " << c.nameLength;
        EXPECT_TRUE(met == made) << c.count << " names of " << c.nameLength;
    }
}
