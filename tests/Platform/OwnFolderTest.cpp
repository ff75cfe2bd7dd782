/*
 * Checks that OwnFolder makes and enters the program's folders without following links, and that
 * replaceFile never writes through one. A user's document serves as the witness: links planted
 * among the program's folders point to it or to its folder, and it must keep its bytes throughout.
 * Refusals are told apart by errno.
 */
#include "Platform/Doors/OwnFolder.h"

#include "support/MacTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <gtest/gtest.h>

using Platform::OwnFolder;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // The marker keeps a file that can't be opened from looking like an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList entriesOf(const QString& folder)
{
    // Hidden and system entries are listed too, so a leftover temporary file or a broken link
    // would show.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(OwnFolder, MadeAndEnteredThroughRealFoldersOnly)
{
    MacTree t;
    const QString documents = t.folder(QStringLiteral("~/Documents"));
    t.file(QStringLiteral("~/Documents/software.dat"), "the user's own");
    const QString support = t.path(QStringLiteral("~/Library/Application Support/RovoRodozoz"));

    // Missing folders are made on the way, once.
    {
        const OwnFolder made(support + QStringLiteral("/tmp"));
        EXPECT_TRUE(made.isOpen());
        EXPECT_TRUE(made.made());
    }
    EXPECT_TRUE(QFileInfo(support + QStringLiteral("/tmp")).isDir());
    // The folder exists by now, so it is entered but not reported as made.
    EXPECT_FALSE(OwnFolder(support + QStringLiteral("/tmp")).made());
    // Mode::Open enters a folder but doesn't create a missing one.
    EXPECT_FALSE(OwnFolder(support + QStringLiteral("/absent"), OwnFolder::Mode::Open).isOpen());
    EXPECT_FALSE(QFileInfo::exists(support + QStringLiteral("/absent")));

    // A link or a file where one of our folders should be refuses; so does a place outside the home.
    t.symlink(QStringLiteral("~/Library/Application Support/RovoRodozoz/config"), documents);
    t.file(QStringLiteral("~/Library/Application Support/RovoRodozoz/download"), "a file");
    // A plain file in the way gives ELOOP just as a link does, also when it is a parent of the
    // wanted folder.
    const struct {
        QString path;
        int error;
    } refused[] = {
        { support + QStringLiteral("/config"), ELOOP },
        { support + QStringLiteral("/config/deeper"), ELOOP },
        { support + QStringLiteral("/download/AdCache"), ELOOP },
        { t.root() + QStringLiteral("/Library/Caches"), EINVAL },
    };
    for (const auto& r : refused) {
        // Cleared so that the value compared below comes from this constructor and not from an
        // earlier row.
        errno = 0;
        const OwnFolder folder(r.path);
        EXPECT_FALSE(folder.isOpen()) << r.path.toStdString();
        EXPECT_EQ(errno, r.error) << r.path.toStdString();
    }
    EXPECT_FALSE(OwnFolder::replaceFile(support + QStringLiteral("/config/software.dat"), "ours"));
    EXPECT_EQ(entriesOf(documents), QStringList { QStringLiteral("software.dat") });
    EXPECT_EQ(bytesOf(documents + QStringLiteral("/software.dat")), "the user's own");

    // A file of ours is written beside its name and renamed over it: a link there is replaced.
    const QString feed = t.symlink(QStringLiteral("~/Library/Application Support/RovoRodozoz/tmp/notify.plist"),
        documents + QStringLiteral("/software.dat"));
    // The rename takes over the link's own name, so the document it pointed to isn't touched.
    ASSERT_TRUE(OwnFolder::replaceFile(feed, "ours"));
    EXPECT_FALSE(QFileInfo(feed).isSymLink());
    EXPECT_EQ(bytesOf(feed), "ours");
    EXPECT_EQ(bytesOf(documents + QStringLiteral("/software.dat")), "the user's own");
}
