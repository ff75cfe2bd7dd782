#include "Platform/FolderNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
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
