#include "Corvath/category/NSStringExtendToolPath.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Metadata.h"
#include "support/MacTree.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace ExtendTool;

TEST(PathExtendTool, FileExtensionFromLeadingBytes)
{
    MacTree t;
    const struct {
        QByteArray bytes;
        const char* type; // null: nothing
    } cases[] = {
        { QByteArray::fromHex("255044462D312E340A"), "pdf" },
        { QByteArray::fromHex("504B030414000000"), "zip" },
        { QByteArray::fromHex("D0CF11E0A1B11AE10000"), "office" },
        { QByteArray::fromHex("4D4D002A00000008"), "tif" }, // big-endian TIFF
        { QByteArray::fromHex("000001B3"), "mpg" }, // late in the table
        { QByteArray::fromHex("FFD8FFE0"), "jpg" },
        { QByteArray::fromHex("FFD8"), nullptr }, // shorter than the signature
        { QByteArray("plain text"), nullptr },
        { QByteArray(), nullptr },
        // Only the first 20 bytes count.
        { QByteArray(20, 'x') + QByteArray::fromHex("89504E47"), nullptr },
    };
    int i = 0;
    for (const auto& c : cases) {
        const QString path = t.file(QStringLiteral("/data/f%1").arg(i++), c.bytes);
        const QString got = fileExtension(path);
        if (c.type)
            EXPECT_EQ(got, QLatin1String(c.type)) << c.bytes.toHex().constData();
        else
            EXPECT_TRUE(got.isEmpty()) << c.bytes.toHex().constData() << " gave " << qPrintable(got);
    }

    // Nothing to read: missing, a folder, a pipe (reading it would block).
    const QString pipe = t.path(QStringLiteral("/data/pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& p :
        { QString(), t.path(QStringLiteral("/data/missing")), t.folder(QStringLiteral("/data/dir")), pipe })
        EXPECT_TRUE(fileExtension(p).isEmpty()) << qPrintable(p);

    // A link to a file reads the file.
    const QString png = t.file(QStringLiteral("/data/p"), QByteArray::fromHex("89504E470D0A1A0A"));
    EXPECT_EQ(fileExtension(t.symlink(QStringLiteral("/data/link"), png)), QStringLiteral("png"));
}

TEST(PathExtendTool, AppFileBySpotlightKind)
{
    MacTree t;
    MacTree::App foo;
    foo.name = QStringLiteral("Foo");
    foo.bundleId = QStringLiteral("com.v.foo");
    const QString app = t.app(foo);
    const QString folder = t.folder(QStringLiteral("/Applications/Plain"));
    const QString tool = t.file(QStringLiteral("/usr/bin/tool"), "x");
    const QString renamed = t.folder(QStringLiteral("/Applications/Docs.app"));
    t.metadata(tool, QStringLiteral("kMDItemKind"), QStringLiteral("APPLICATION"));
    t.metadata(renamed, QStringLiteral("kMDItemKind"), QStringLiteral("Folder"));

    EXPECT_TRUE(isAppFile(app));
    EXPECT_TRUE(isAppFile(tool)) << "the stored kind wins and is compared without case";
    EXPECT_FALSE(isAppFile(renamed)) << "the stored kind wins over the name";
    for (const QString& p : { folder, QString(), QStringLiteral(""), t.path(QStringLiteral("/Applications/Gone.app")) })
        EXPECT_FALSE(isAppFile(p)) << qPrintable(p);
}

TEST(PathExtendTool, AliasIsWhatTheFinderFlagsSay)
{
    MacTree t;
    const QString target = t.folder(QStringLiteral("~/Target"));
    const QString folder = t.folder(QStringLiteral("~/Aliases"));
    GeneralUtility::makeAliasToFolder(target, folder, QStringLiteral("To Target"));
    const QString plain = t.file(QStringLiteral("~/Aliases/plain"), "x");
    const QString link = t.symlink(QStringLiteral("~/Aliases/link"), target);

    EXPECT_TRUE(isAlias(folder + QStringLiteral("/To Target")));
    for (const QString& p : { plain, link, target, QString(), t.path(QStringLiteral("~/Aliases/missing")) })
        EXPECT_FALSE(isAlias(p)) << qPrintable(p);
}
