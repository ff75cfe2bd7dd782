/*
 * Checks the Spotlight-style metadata, Finder information and resource forks that
 * Platform::Metadata keeps for files. Values come from the file's status until a stored attribute
 * overrides them, and the tests write such attributes both through the helpers and as raw extended
 * attributes. Reads must tell a missing item from a missing value, and writes must leave
 * neighbouring data alone. Foreign or damaged attribute bytes have to read as no value.
 */
#include "Platform/Metadata.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/xattr.h>
#include <unistd.h>

namespace Md = Platform::Metadata;

TEST(Metadata, StatusGivesSizeKindAndDateUntilAttributesSayOtherwise)
{
    MacTree t;
    const QString file = t.file(QStringLiteral("~/notes.txt"), "hello");
    const QString folder = t.folder(QStringLiteral("~/Stuff"));
    MacTree::App foo;
    foo.name = QStringLiteral("Foo");
    foo.bundleId = QStringLiteral("com.foo");
    const QString app = t.app(foo);

    // Nothing has been stored yet, so these values are derived from the file itself: the size 5 is
    // the length of "hello".
    QVariantMap m = Md::attributes(file);
    EXPECT_EQ(m.value(QStringLiteral("kMDItemLogicalSize")).toLongLong(), 5);
    EXPECT_TRUE(m.value(QStringLiteral("kMDItemContentCreationDate")).toDateTime().isValid());
    EXPECT_FALSE(m.value(QStringLiteral("kMDItemKind")).toString().isEmpty());
    // Reading a file says nothing about its use.
    EXPECT_FALSE(m.contains(QStringLiteral("kMDItemLastUsedDate")));
    EXPECT_FALSE(m.contains(QStringLiteral("kMDItemUseCount")));

    EXPECT_EQ(Md::value(folder, QStringLiteral("kMDItemKind")).toString(), QStringLiteral("Folder"));
    // A folder has a kind but no logical size; the value is invalid, not 0.
    EXPECT_FALSE(Md::value(folder, QStringLiteral("kMDItemLogicalSize")).isValid());
    EXPECT_EQ(Md::value(app, QStringLiteral("kMDItemKind")).toString(), QStringLiteral("Application"));

    // Given in UTC, so the stored date compares equal whatever time zone the tests run in.
    const QDateTime used(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    ASSERT_TRUE(t.metadata(file, QStringLiteral("kMDItemUseCount"), 7));
    ASSERT_TRUE(t.metadata(file, QStringLiteral("kMDItemLastUsedDate"), used));
    ASSERT_TRUE(t.metadata(file, QStringLiteral("kMDItemKind"), QStringLiteral("Notes")));
    // The map is read again because it is a snapshot; the one taken above doesn't follow the new
    // attributes.
    m = Md::attributes(file);
    EXPECT_EQ(m.value(QStringLiteral("kMDItemUseCount")).toLongLong(), 7);
    EXPECT_EQ(m.value(QStringLiteral("kMDItemLastUsedDate")).toDateTime(), used);
    EXPECT_EQ(m.value(QStringLiteral("kMDItemKind")).toString(), QStringLiteral("Notes"));
    EXPECT_EQ(Md::value(file, QStringLiteral("kMDItemUseCount")).toLongLong(), 7);

    // An invalid QVariant takes the attribute away. The use count has nothing in the file's status
    // to fall back on, so it becomes invalid again.
    ASSERT_TRUE(t.metadata(file, QStringLiteral("kMDItemUseCount"), QVariant()));
    EXPECT_FALSE(Md::value(file, QStringLiteral("kMDItemUseCount")).isValid());

    // The read's error tells whether the item is there.
    int error = -1;
    // The error starts at -1, so the 0 below must have been written by this call and isn't left
    // over.
    EXPECT_EQ(Md::value(file, QStringLiteral("kMDItemLastUsedDate"), &error).toDateTime(), used);
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(Md::value(folder, QStringLiteral("kMDItemLastUsedDate"), &error).isValid());
    // ENODATA means the item exists but has no such value; ENOENT further down means the item
    // itself is gone. Callers need the difference, as both reads return an invalid value.
    EXPECT_EQ(error, ENODATA);
    EXPECT_EQ(Md::value(folder, QStringLiteral("kMDItemKind"), &error).toString(), QStringLiteral("Folder"));
    EXPECT_FALSE(Md::value(file + QStringLiteral(".gone"), QStringLiteral("kMDItemKind"), &error).isValid());
    EXPECT_EQ(error, ENOENT);
}

TEST(Metadata, RefusesWhatItCannotKeep)
{
    MacTree t;
    const QString file = t.file(QStringLiteral("~/a"), "x");
    const QString missing = t.path(QStringLiteral("~/missing"));
    EXPECT_FALSE(Md::hasItem(missing));
    EXPECT_TRUE(Md::attributes(missing).isEmpty());
    EXPECT_FALSE(Md::setValue(missing, QStringLiteral("kMDItemUseCount"), 1));
    // Only Spotlight keys, and never a name that leaves the attribute namespace.
    EXPECT_FALSE(Md::setValue(file, QStringLiteral("NSFileSize"), 1));
    // The slash is what makes this key unacceptable, although it begins with the right prefix.
    EXPECT_FALSE(Md::setValue(file, QStringLiteral("kMDItem/x"), 1));

    // A foreign value that is no property list is ignored, not misread.
    ::lsetxattr(QFile::encodeName(file).constData(), "user.kMDItemUseCount", "12", 2, 0);
    // The attribute holds the two characters 1 and 2, which could pass for a number; it must not
    // come back as 12.
    EXPECT_FALSE(Md::value(file, QStringLiteral("kMDItemUseCount")).isValid());
}

TEST(Metadata, HiddenFlagKeepsTheOtherFinderInformation)
{
    MacTree t;
    // By path and on the item held open alike.
    const auto open = [](const QString& path, bool hidden) {
        // Opened for reading only: setHiddenOpen must manage with a descriptor that can't write
        // the file's contents.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && Md::setHiddenOpen(fd, hidden);
        if (fd >= 0)
            ::close(fd);
        return ok;
    };
    const struct {
        const char* form;
        std::function<bool(const QString&, bool)> set;
    } forms[] = { { "by path", Md::setHidden }, { "open", open } };
    for (const auto& f : forms) {
        const QString file = t.file(QStringLiteral("~/visible ") + QLatin1String(f.form), "x");
        // The type code and the flags share one 32-byte Finder information block. Setting the type
        // first shows whether changing the hidden flag rewrites just its own bit or wipes the
        // rest.
        ASSERT_TRUE(Md::setFileType(file, "TEXT")) << f.form;
        EXPECT_FALSE(Md::isHidden(file)) << f.form;

        ASSERT_TRUE(f.set(file, true)) << f.form;
        EXPECT_TRUE(Md::isHidden(file)) << f.form;
        EXPECT_EQ(Md::finderFlags(file) & Md::kIsInvisible, Md::kIsInvisible) << f.form;
        EXPECT_EQ(Md::fileType(file), QByteArray("TEXT")) << f.form;

        ASSERT_TRUE(f.set(file, false)) << f.form;
        EXPECT_FALSE(Md::isHidden(file)) << f.form;
        EXPECT_EQ(Md::fileType(file), QByteArray("TEXT")) << f.form;
    }

    // A leading dot hides a file without any flag being set.
    EXPECT_TRUE(Md::isHidden(t.file(QStringLiteral("~/.dotted"))));
    EXPECT_FALSE(Md::setHidden(t.path(QStringLiteral("~/missing")), true));
    // A missing item reads as a full block of 32 zero bytes, so callers can index into it without
    // checking its length.
    EXPECT_EQ(Md::finderInfo(t.path(QStringLiteral("~/missing"))), QByteArray(32, '\0'));
}

TEST(Metadata, ResourceForkKeepsEveryResource)
{
    MacTree t;
    const QString file = t.file(QStringLiteral("~/forked"), "data fork");
    ASSERT_TRUE(Md::setResource(file, "alis", 0, "first"));
    ASSERT_TRUE(Md::setResource(file, "icns", 128, QByteArray(300, 'i')));
    ASSERT_TRUE(Md::setResource(file, "alis", 1, "second"));
    // Writes an existing type and id again with a text of another length. The other resources must
    // survive the change, and the old entry must be replaced, not joined by a second one.
    ASSERT_TRUE(Md::setResource(file, "alis", 0, "replaced"));

    EXPECT_EQ(Md::resource(file, "alis", 0), QByteArray("replaced"));
    EXPECT_EQ(Md::resource(file, "alis", 1), QByteArray("second"));
    EXPECT_EQ(Md::resource(file, "icns", 128), QByteArray(300, 'i'));
    EXPECT_TRUE(Md::resource(file, "alis", 2).isEmpty());
    // A resource type is a code of exactly four bytes; this one has seven.
    EXPECT_FALSE(Md::setResource(file, "toolong", 0, "x"));

    // A damaged fork (offsets past its end) reads as empty instead of reading past it.
    QByteArray junk(80, '\0');
    // The map itself is well formed, so the lookup gets as far as the bad offset. It starts at 16
    // and is 64 long, ending at 80 with the fork. The type list is at 16 + 28 = 44, its first type
    // at 46, and the reference list at 44 + 10 = 54, where id 0 matches. Only the data start,
    // 0xFFFFFFF0, lies outside the 80 bytes.
    qToBigEndian<quint32>(0xFFFFFFF0, junk.data()); // data far away
    qToBigEndian<quint32>(16, junk.data() + 4); // map
    qToBigEndian<quint32>(64, junk.data() + 12); // map length
    qToBigEndian<quint16>(28, junk.data() + 16 + 24); // type list
    junk.replace(46, 4, "alis"); // one type, one reference
    qToBigEndian<quint16>(10, junk.data() + 52);
    qToBigEndian<quint16>(0xFFFF, junk.data() + 56); // no name; data offset 0
    ::lsetxattr(
        QFile::encodeName(file).constData(), "user.com.apple.ResourceFork", junk.constData(), size_t(junk.size()), 0);
    EXPECT_TRUE(Md::resource(file, "alis", 0).isEmpty());
}
