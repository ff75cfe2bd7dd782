/*
 * Checks that files are replaced whole: the new content takes over the directory entry, so a link
 * at the path is replaced and not followed, the old mode is kept, and no extra file stays in the
 * folder. The tests start with the writers that take a path, go on to replaceEntry, which works on
 * a name inside an open folder descriptor, and end with copyAll between two descriptors. Results
 * are read back from disk through bytesOf.
 */
#include "Platform/Doors/FileReplace.h"
#include "Platform/KeyedArchive.h"
#include "Platform/PropertyList.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a comparison with
// it proves something only when the expected bytes are not empty.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A settings file that is a link to a file elsewhere: each writer replaces the
// link with its own file and leaves the file elsewhere as it was, byte for byte.
TEST(FileReplace, WritersReplaceALinkNeverWriteThroughIt)
{
    QVariantMap archive = KeyedArchive::object(QStringLiteral("SoftwareConfig"));
    KeyedArchive::encode(archive, QStringLiteral("version"), QStringLiteral("2.0"));
    const struct {
        const char* label;
        std::function<bool(const QString&)> write;
        std::function<bool(const QString&)> readsBack;
    } writers[] = {
        { "keyed archive", [&](const QString& p) { return KeyedArchive::archiveResource(archive, p); },
            [](const QString& p) {
                const auto root = KeyedArchive::unarchiveResource(p);
                return root && root->value(QStringLiteral("version")).toString() == QStringLiteral("2.0");
            } },
        { "property list",
            [](const QString& p) {
                return PropertyList::writeResource(
                    p, QVariantMap { { QStringLiteral("Enabled"), false } }, PropertyList::Format::Xml);
            },
            [](const QString& p) {
                // Compared as a QVariant because toBool() would also give false when the key or
                // the whole file is missing.
                return PropertyList::readResourceDictionary(p).value(QStringLiteral("Enabled")) == QVariant(false);
            } },
        { "bytes", [](const QString& p) { return FileReplace::replaceResource(p, "new"); },
            [](const QString& p) { return bytesOf(p) == "new"; } },
    };
    for (const auto& w : writers) {
        // The link and its target sit in separate folders, so the listing below shows only what
        // the writer left beside the link. Both are new for each writer.
        QTemporaryDir dir, elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("victim"));
        {
            // The inner scope closes the file, which flushes its text to disk before the writer
            // runs.
            QFile f(outside);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the user's own file");
        }
        const QString path = dir.filePath(QStringLiteral("settings.dat"));
        ASSERT_TRUE(QFile::link(outside, path));
        ASSERT_TRUE(w.write(path)) << w.label;
        EXPECT_EQ(bytesOf(outside), QByteArrayLiteral("the user's own file")) << w.label;
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << w.label;
        EXPECT_TRUE(w.readsBack(path)) << w.label;
        // QDir::Hidden is needed so that a leftover file with a dotted name is listed too.
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("settings.dat") })
            << w.label << ": nothing left beside it";
    }
}

TEST(FileReplace, KeepsTheModeOfTheFileItReplacesAndStopsWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Preferences"));
    ASSERT_TRUE(FileReplace::replaceResource(path, "old"));
    // The mode is set after the first write, so the second replacement meets an existing file with
    // a mode to carry over.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_TRUE(FileReplace::replaceResource(path, "new"));
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // st_mode also holds the file type, so a regular file reads as 0100600; the mask leaves 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // The last callback is asked whether to go on. Answering false must end in Stopped, with the
    // entry still holding "new" and no part of "later" left in the folder.
    const auto done = FileReplace::replaceEntry(
        fd, "Preferences", [](int out) { return FileReplace::writeAll(out, "later", 5); }, [] { return false; });
    ::close(fd);
    EXPECT_EQ(done, FileReplace::Outcome::Stopped);
    EXPECT_EQ(bytesOf(path), QByteArrayLiteral("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Preferences") });
    // Missing parent folders are a failure; they are not created on the way.
    EXPECT_FALSE(FileReplace::replaceResource(dir.filePath(QStringLiteral("no/such/folder/x")), "x"));
}

// A copy takes what is left of its source, whatever the source is: a file read
// from part way (copied in the kernel), a pipe (which the kernel does not copy
// from: read and written instead), a file of several megabytes; a descriptor
// that cannot be written fails the copy.
TEST(FileReplace, CopyTakesTheRestOfAnySource)
{
    QTemporaryDir dir;
    QByteArray big(5 << 20, Qt::Uninitialized);
    // The low byte of i * 131 repeats every 256 bytes, so i >> 12 is added to tell 4096-byte
    // blocks apart: byte 0 is 0 and byte 4096 is 1. A block copied from the wrong place therefore
    // shows, as the pattern repeats only after 1 MiB.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 131 + (i >> 12));
    const QString source = dir.filePath(QStringLiteral("source"));
    ASSERT_TRUE(FileReplace::replaceResource(source, big));
    // Copies from the descriptor's current position into a new target. The old target is removed
    // first because O_EXCL refuses an existing file, and a failed copy returns a marker so that it
    // cannot pass for an empty one.
    const auto copied = [&](int from) {
        const QString target = dir.filePath(QStringLiteral("target"));
        QFile::remove(target);
        const int to = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const bool ok = to >= 0 && FileReplace::copyAll(from, to);
        ::close(to);
        return ok ? bytesOf(target) : QByteArrayLiteral("(failed)");
    };

    int from = ::open(QFile::encodeName(source).constData(), O_RDONLY);
    ASSERT_GE(from, 0);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both five-megabyte arrays on a
    // mismatch.
    EXPECT_TRUE(copied(from) == big);
    // The copy must begin at this offset and not rewind: 5242880 - 12345 leaves 5230535 bytes.
    ASSERT_EQ(::lseek(from, 12345, SEEK_SET), 12345);
    EXPECT_TRUE(copied(from) == big.mid(12345));
    ::close(from);

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // Fourteen bytes fit in the pipe's buffer, so this returns before anyone reads. The write end
    // is closed next, or the copy would wait for more input and never see the end.
    ASSERT_EQ(::write(pipeEnds[1], "through a pipe", 14), 14);
    ::close(pipeEnds[1]);
    EXPECT_EQ(copied(pipeEnds[0]), QByteArrayLiteral("through a pipe"));
    ::close(pipeEnds[0]);

    // A new descriptor starts at offset 0, so there are bytes to copy and the failure has to come
    // from writing to the read-only one.
    from = ::open(QFile::encodeName(source).constData(), O_RDONLY);
    const int readOnly = ::open(QFile::encodeName(source).constData(), O_RDONLY);
    EXPECT_FALSE(FileReplace::copyAll(from, readOnly));
    ::close(from);
    ::close(readOnly);
}
