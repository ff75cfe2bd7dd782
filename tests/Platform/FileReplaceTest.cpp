#include "Platform/FileReplace.h"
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
        { "keyed archive", [&](const QString& p) { return KeyedArchive::archiveRootObject(archive, p); },
            [](const QString& p) {
                const auto root = KeyedArchive::unarchiveFile(p);
                return root && root->value(QStringLiteral("version")).toString() == QStringLiteral("2.0");
            } },
        { "property list",
            [](const QString& p) {
                return PropertyList::write(
                    p, QVariantMap { { QStringLiteral("Enabled"), false } }, PropertyList::Format::Xml);
            },
            [](const QString& p) {
                return PropertyList::readDictionary(p).value(QStringLiteral("Enabled")) == QVariant(false);
            } },
        { "bytes", [](const QString& p) { return FileReplace::replaceFile(p, "new"); },
            [](const QString& p) { return bytesOf(p) == "new"; } },
    };
    for (const auto& w : writers) {
        QTemporaryDir dir, elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("victim"));
        {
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
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("settings.dat") })
            << w.label << ": nothing left beside it";
    }
}

TEST(FileReplace, KeepsTheModeOfTheFileItReplacesAndStopsWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Preferences"));
    ASSERT_TRUE(FileReplace::replaceFile(path, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_TRUE(FileReplace::replaceFile(path, "new"));
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const auto done = FileReplace::replaceEntry(
        fd, "Preferences", [](int out) { return FileReplace::writeAll(out, "later", 5); }, [] { return false; });
    ::close(fd);
    EXPECT_EQ(done, FileReplace::Outcome::Stopped);
    EXPECT_EQ(bytesOf(path), QByteArrayLiteral("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("Preferences") });
    EXPECT_FALSE(FileReplace::replaceFile(dir.filePath(QStringLiteral("no/such/folder/x")), "x"));
}
