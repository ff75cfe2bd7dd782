/*
 * Runs the path helpers against real files, folders, links and pipes that each test builds in its
 * own MacTree. The answers come from different sources: leading bytes for file types, stored
 * metadata for applications, Finder flags for aliases and the item's own mode for permissions.
 * Missing items, empty paths and pipes recur throughout, because the helpers must answer for those
 * without failing or blocking. Text-only normalisation and the creation of new items are checked
 * as well.
 */
#include "Corvath/category/NSStringExtendToolPath.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Metadata.h"
#include "support/MacTree.h"
#include "support/WithoutFileOverride.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace ExtendTool;

TEST(PathExtendTool, FileExtensionFromLeadingBytes)
{
    MacTree t;
    // The pair "FFD8FFE0" and "FFD8" shows that a signature must be present in full. In the last
    // row a PNG signature starts at byte 20, just past the part that is looked at.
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
        // The names f0, f1 and so on carry no extension, so a type can come from the content
        // alone.
        const QString path = t.file(QStringLiteral("/data/f%1").arg(i++), c.bytes);
        const QString got = fileExtension(path);
        if (c.type)
            EXPECT_EQ(got, QLatin1String(c.type)) << c.bytes.toHex().constData();
        else
            EXPECT_TRUE(got.isEmpty()) << c.bytes.toHex().constData() << " gave " << qPrintable(got);
    }

    // Nothing to read: missing, a folder, a pipe (reading it would block).
    const QString pipe = t.path(QStringLiteral("/data/pipe"));
    // Opening a pipe for reading waits for a writer, so a helper that opened it without checking
    // the type first would hang the test here.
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
    // This test stores a kind for two items whose paths suggest the opposite: a bare tool marked
    // as an application and an .app folder marked as a plain one.
    t.metadata(tool, QStringLiteral("kMDItemKind"), QStringLiteral("APPLICATION"));
    t.metadata(renamed, QStringLiteral("kMDItemKind"), QStringLiteral("Folder"));

    EXPECT_TRUE(isAppFile(app));
    EXPECT_TRUE(isAppFile(tool)) << "the stored kind wins and is compared without case";
    EXPECT_FALSE(isAppFile(renamed)) << "the stored kind wins over the name";
    // A path ending in .app is not enough when nothing exists there.
    for (const QString& p : { folder, QString(), QStringLiteral(""), t.path(QStringLiteral("/Applications/Gone.app")) })
        EXPECT_FALSE(isAppFile(p)) << qPrintable(p);
}

TEST(PathExtendTool, AliasIsWhatTheFinderFlagsSay)
{
    MacTree t;
    const QString target = t.folder(QStringLiteral("~/Target"));
    const QString folder = t.folder(QStringLiteral("~/Aliases"));
    // The alias goes into the folder under the given name, so both folders have to exist before
    // this call and the path checked below is folder plus "/To Target".
    GeneralUtility::makeAliasToFolder(target, folder, QStringLiteral("To Target"));
    const QString plain = t.file(QStringLiteral("~/Aliases/plain"), "x");
    const QString link = t.symlink(QStringLiteral("~/Aliases/link"), target);

    EXPECT_TRUE(isAlias(folder + QStringLiteral("/To Target")));
    // A symbolic link does not count as an alias, and neither does the folder an alias points to.
    for (const QString& p : { plain, link, target, QString(), t.path(QStringLiteral("~/Aliases/missing")) })
        EXPECT_FALSE(isAlias(p)) << qPrintable(p);
}

TEST(PathExtendTool, NormalizeAndImageTest)
{
    // ".." is dropped, not resolved, so x stays in the result: Users, x, "a:b" without its colon,
    // then c. The leading slash goes too.
    EXPECT_EQ(normalize(QStringLiteral("/Users/x/../a:b/./c")), QStringLiteral("Users/x/ab/c"));
    // "*?" loses both characters, and the component left empty disappears instead of leaving a
    // double slash.
    EXPECT_EQ(normalize(QStringLiteral("//a/*?/b/")), QStringLiteral("a/b"));
    EXPECT_EQ(normalize(QString()), QStringLiteral(""));

    MacTree t;
    // A known extension settles the answer and the content is not consulted: photo.JPG passes with
    // nonsense inside, while notes.txt fails despite JPEG bytes. The leading bytes decide for
    // names without an extension.
    const struct {
        const char* name;
        QByteArray bytes;
        bool image;
    } cases[] = {
        { "photo.JPG", QByteArray("not read"), true },
        { "notes.txt", QByteArray::fromHex("FFD8FFE0"), false },
        { "jpegish", QByteArray::fromHex("FFD8FFE0"), true },
        { "tiffbig", QByteArray::fromHex("4D4D002A"), true },
        { "short", QByteArray::fromHex("FFD8"), false },
        { "zip", QByteArray::fromHex("504B0304"), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isImageFile(t.file(QStringLiteral("/d/") + QLatin1String(c.name), c.bytes)), c.image) << c.name;
    EXPECT_FALSE(isImageFile(t.path(QStringLiteral("/d/missing"))));
}

TEST(PathExtendTool, TypeAndPermissionsOfTheItemItself)
{
    MacTree t;
    const QString dir = t.folder(QStringLiteral("/d/dir"));
    // Modes are set explicitly because those given at creation depend on the umask of the process.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
    const QString file = t.file(QStringLiteral("/d/f"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QString link = t.symlink(QStringLiteral("/d/link"), dir);
    const QString pipe = t.path(QStringLiteral("/d/pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString missing = t.path(QStringLiteral("/d/missing"));

    // The first character is d for a folder and a dash for a file or a pipe; three groups of
    // owner, group and other rights follow. Mode 0640 gives "rw-", "r--" and "---". Missing and
    // null paths give ten dashes. The mode of a link differs between systems, so its text is not
    // compared.
    const struct {
        QString path;
        uint32_t type;
        const char* perms; // null: not checked
    } cases[] = {
        { dir, PathTypeDirectory, "drwxr-xr-x" },
        { file, PathTypeRegular, "-rw-r-----" },
        { link, PathTypeLink, nullptr },
        { pipe, PathTypeFifo, "-rw-------" },
        { missing, PathTypeUnknown, "----------" },
        { QString(), PathTypeUnknown, "----------" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typeOfPath(c.path), c.type) << qPrintable(c.path);
        if (c.perms) {
            EXPECT_EQ(posixPermissions(c.path), QLatin1String(c.perms)) << qPrintable(c.path);
        }
    }
    // The link itself, not the folder it points to.
    EXPECT_FALSE(posixPermissions(link).startsWith(QLatin1Char('d')));
}

TEST(PathExtendTool, Sha1OfReadOnlyFileAnyChunkSize)
{
    MacTree t;
    // Larger than the smallest chunks so the reads really are split.
    const QByteArray content = QByteArray("abc").repeated(5000);
    // The expected digest is computed by Qt over the whole content at once, so it does not depend
    // on how the file is split.
    const QString expect = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
    const QString file = t.file(QStringLiteral("/d/ro"), content);
    // A file the process may not write still gets its digest.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    // Root is not bound by mode bits, so 0444 would prove nothing for it; the digest is therefore
    // taken inside runWithoutFileOverride.
    runWithoutFileOverride([&] { EXPECT_EQ(sha1OfPath(file), expect); });
    // A chunk size of 0 must still give the full digest. With 7, the 15000 bytes end in a short
    // read of 6, and 1 << 20 is larger than the whole file.
    for (unsigned chunk : { 0u, 1u, 7u, 4096u, 1u << 20 })
        EXPECT_EQ(sha1OfPathWithChunkSize(file, chunk), expect) << chunk;
    // An empty file has a real digest, the SHA-1 of no bytes. It must not be confused with the
    // null string that stands for "could not be read".
    EXPECT_EQ(
        sha1OfPath(t.file(QStringLiteral("/d/empty"))), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));

    const QString pipe = t.path(QStringLiteral("/d/pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& p :
        { QString(), t.folder(QStringLiteral("/d/dir")), t.path(QStringLiteral("/d/none")), pipe }) {
        EXPECT_TRUE(sha1OfPath(p).isNull()) << qPrintable(p);
        EXPECT_TRUE(sha1OfPathWithChunkSize(p, 16).isNull()) << qPrintable(p);
    }
}

TEST(PathExtendTool, SolePathAndMakeBeside)
{
    MacTree t;
    const QString taken = t.file(QStringLiteral("/d/a.txt"), "x");
    // A path in use is answered with a different one, and a free path comes back unchanged. Which
    // name replaces the taken one is left open here.
    EXPECT_NE(solePath(taken), taken);
    EXPECT_EQ(solePath(t.path(QStringLiteral("/d/free"))), t.path(QStringLiteral("/d/free")));
    EXPECT_EQ(solePath(QString()), QString());
    // The helpers return the path they created, so the checks use that result. The folder must be
    // made before the file that goes inside it.
    const QString made = makeDir(t.path(QStringLiteral("/d/new")), false, false);
    EXPECT_EQ(made, t.path(QStringLiteral("/d/new")));
    EXPECT_TRUE(QFileInfo(made).isDir());
    const QString f = makeFile(t.path(QStringLiteral("/d/new/f")), false, false);
    EXPECT_TRUE(QFileInfo(f).isFile());
}
