/*
 * Tests picture fingerprints, pixel arithmetic, downloads into the Caches folder and the artwork
 * preview taken from archives. The helpers at the top turn images into PNG bytes, put bytes on
 * disk and build archives in two ways: through the program's own zipper, or byte by byte for
 * archives that must be malformed. Download tests register routes on the fixture's server first,
 * then fetch them and inspect both the resulting files and the list of requests. Archive tests
 * write an archive, ask for its preview and tell by the colour of one pixel which picture was
 * used.
 */
#include "Corvath/util/GeneralUtility.h"

#include "Dovudodo/Dovudodo.h"

#include "NetworkFixture.h"
#include "support/ImageFixtures.h"
#include "support/MacTree.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Encodes in memory. The buffer writes into the byte array it points to, so the array is declared
// first and outlives it.
QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// Missing parent folders are made first, because opening a file does not create them, and an
// existing file is emptied. The data is flushed when the file object goes at return, so callers
// can read the returned path at once.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// A folder's contents zipped into a new archive of another folder.
bool zipFolder(const QString& into, const QByteArray& name, const QString& folder)
{
    const int to = ::open(QFile::encodeName(into).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int from = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The zipper is reached only when both folders opened. O_DIRECTORY above makes the opening
    // fail for anything that is not a folder.
    const bool ok = to >= 0 && from >= 0 && Dovudodo::zipInto(to, name, { { QString(), from, {} } });
    ::close(to);
    ::close(from);
    return ok;
}

struct ZipEntry {
    QByteArray name, bytes;
    // Unix type and permission bits in octal: 0100644 is a regular file, while the cases below
    // also use 040755 for a folder and 0120777 for a symbolic link.
    unsigned mode = 0100644; // kept in the high half of the external attributes
    // Flips the lowest bit of the checksum in both headers, so they agree with each other but not
    // with the data.
    bool badChecksum = false;
};

// A zip of stored members written here byte by byte, so that what no archiver
// makes (two members of one name, a wrong checksum) can be had too.
QByteArray storedZip(const QList<ZipEntry>& entries)
{
    // The CRC-32 that zip uses, one bit at a time. The subtraction gives a mask of all ones when
    // the low bit is set and zero otherwise, so the polynomial is mixed in only for a set bit.
    // Empty data leaves the start value, whose inverse is 0.
    const auto crc32 = [](const QByteArray& data) {
        quint32 c = 0xffffffffu;
        for (const char ch : data) {
            // Without the cast a negative char would be sign-extended and disturb the upper 24
            // bits.
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // Appends the lowest byte first, as zip requires: 0x04034b50 in 4 bytes becomes 50 4b 03 04.
    const auto le = [](QByteArray& out, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((v >> (8 * i)) & 0xff));
    };
    // The directory records gather separately because they must follow the last member.
    QByteArray zip, central;
    for (const ZipEntry& e : entries) {
        const quint32 crc = crc32(e.bytes) ^ (e.badChecksum ? 1u : 0u);
        // Taken before the header is appended, since the directory record must point at its start.
        // A local header is 30 bytes plus name and data, so after an empty member "Payload/" the
        // next one starts at 38.
        const quint32 at = quint32(zip.size());
        le(zip, 0x04034b50, 4);
        // Version needed, flags, method 0 (stored), time and date; 0x21 is 1 January 1980, the
        // earliest date the format can hold.
        for (const quint32 v : { 20u, 0u, 0u, 0u, 0x21u })
            le(zip, v, 2);
        le(zip, crc, 4);
        // Compressed and plain size are equal because nothing is compressed.
        le(zip, quint32(e.bytes.size()), 4);
        le(zip, quint32(e.bytes.size()), 4);
        le(zip, quint32(e.name.size()), 2);
        le(zip, 0, 2);
        zip += e.name + e.bytes;
        le(central, 0x02014b50, 4);
        // The 3 in the high byte marks the entry as made on Unix, which gives the mode written
        // below its meaning.
        for (const quint32 v : { (3u << 8) | 20u, 20u, 0u, 0u, 0u, 0x21u })
            le(central, v, 2);
        le(central, crc, 4);
        le(central, quint32(e.bytes.size()), 4);
        le(central, quint32(e.bytes.size()), 4);
        le(central, quint32(e.name.size()), 2);
        // Extra field length, comment length, disk number and internal attributes.
        for (int i = 0; i < 4; ++i)
            le(central, 0, 2);
        // For example 0100644 is 0x81A4 and is stored as 0x81A40000.
        le(central, quint32(e.mode) << 16, 4);
        le(central, at, 4);
        central += e.name;
    }
    // Must be read before the directory is appended, or the end record would point past it.
    const quint32 start = quint32(zip.size());
    zip += central;
    le(zip, 0x06054b50, 4);
    // Two 2-byte disk numbers written as one zero.
    le(zip, 0, 4);
    // The member count stands twice, for this disk and for the whole archive.
    le(zip, quint32(entries.size()), 2);
    le(zip, quint32(entries.size()), 2);
    le(zip, quint32(central.size()), 4);
    le(zip, start, 4);
    le(zip, 0, 2);
    return zip;
}

QImage filled(Qt::GlobalColor color)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST(MediaUtilityTest, FingerprintsAndPixelValues)
{
    QTemporaryDir dir;
    QImage flat(40, 30, QImage::Format_ARGB32);
    flat.fill(QColor(10, 120, 200));
    const QString flatPath = writeFile(dir.filePath(QStringLiteral("flat.png")), png(flat));
    const QString print = GeneralUtility::produceFingerprintForPicture(flatPath);
    // One character for each cell of a 16 by 16 grid; with no cell darker than the rest, all are
    // 1.
    EXPECT_EQ(print, QString(256, QLatin1Char('1')));

    // Dark left half: pixel (x, y) sits at 16 * x + y, so the first 128 characters are the dark columns.
    QImage halves(64, 64, QImage::Format_ARGB32);
    halves.fill(Qt::white);
    // The unnamed painter ends with this statement, so the drawing is finished before the image is
    // encoded.
    QPainter(&halves).fillRect(0, 0, 32, 64, Qt::black);
    const QString halvesPrint
        = GeneralUtility::produceFingerprintForPicture(writeFile(dir.filePath(QStringLiteral("h.png")), png(halves)));
    EXPECT_EQ(halvesPrint, QString(128, QLatin1Char('0')) + QString(128, QLatin1Char('1')));
    // The flat print is all ones, so the two differ exactly in the 128 dark cells.
    EXPECT_EQ(GeneralUtility::hammingDistance(print, halvesPrint), 128);
    EXPECT_EQ(GeneralUtility::hammingDistance(print, print), 0);
    EXPECT_EQ(GeneralUtility::hammingDistance(QString(), QString()), 0);
    EXPECT_TRUE(GeneralUtility::produceFingerprintForPicture(dir.filePath(QStringLiteral("missing.png"))).isNull());

    EXPECT_EQ(GeneralUtility::rgbToGray(qint32(0xFFFFFFFF)), 255);
    EXPECT_EQ(GeneralUtility::rgbToGray(qint32(0xFFFF0000)), 76);
    const QColor c(1, 2, 3, 200);
    // Alpha takes the top byte: 200 is 0xC8, followed by 01, 02 and 03.
    EXPECT_EQ(GeneralUtility::colorToInt(c), qint32(0xC8010203));
    EXPECT_EQ(GeneralUtility::intToColor(GeneralUtility::colorToInt(c)), c);
    const qint32 values[] = { -2, -1 };
    // The sum -3 over 2 is -1.5; rounding down would give -2.
    EXPECT_EQ(GeneralUtility::average(values, 2), -1); // truncated towards zero
    // A count of zero must give 0, not a division by zero.
    EXPECT_EQ(GeneralUtility::average(values, 0), 0);
}

// Gives these tests the network fixture under a suite name of their own, as googletest does not
// allow TEST and TEST_F to share one.
class MediaDownloadTest : public NetworkTest { };

TEST_F(MediaDownloadTest, OnlyStatus200OverVerifiedHttpsIntoTheCaches)
{
    MacTree tree;
    const QString caches = tree.folder(QStringLiteral("~/Library/Caches"));
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    server->setRoute("/pic", { png(red) });
    server->setRoute("/gone", { "missing", 404 });
    server->setRoute("/text", { "not a picture" });

    const QString target = caches + QStringLiteral("/pic.png");
    EXPECT_TRUE(GeneralUtility::downloadUrl(server->url(QStringLiteral("/pic")), target));
    EXPECT_EQ(QImage(target).pixelColor(1, 1), QColor(Qt::red));
    ASSERT_FALSE(server->requests().isEmpty());
    EXPECT_EQ(server->requests().last().headers.value("user-agent"), QByteArray("rUZ-Ideviz-ODE"));

    const QString other = caches + QStringLiteral("/gone.bin");
    EXPECT_FALSE(GeneralUtility::downloadUrl(server->url(QStringLiteral("/gone")), other));
    EXPECT_FALSE(QFile::exists(other));
    const qsizetype asked = server->requests().size();
    // In turn: outside the Caches, climbing out of them, a hidden name, and a folder that does not
    // exist.
    const QString refused[]
        = { tree.path(QStringLiteral("~/Documents/pic.png")), caches + QStringLiteral("/../pic.png"),
              caches + QStringLiteral("/.hidden"), caches + QStringLiteral("/no/folder/pic.png") };
    for (const QString& p : refused)
        EXPECT_FALSE(GeneralUtility::downloadUrl(server->url(QStringLiteral("/pic")), p)) << p.toStdString();
    EXPECT_EQ(server->requests().size(), asked); // refused before asking
    EXPECT_FALSE(GeneralUtility::downloadUrl(QStringLiteral("http://127.0.0.1:1/pic"), caches + QStringLiteral("/x")));

    EXPECT_EQ(GeneralUtility::getUrlImage(server->url(QStringLiteral("/pic"))).size(), QSize(4, 4));
    // Answered with 200, but the body cannot be decoded as a picture.
    EXPECT_TRUE(GeneralUtility::getUrlImage(server->url(QStringLiteral("/text"))).isNull());
    EXPECT_TRUE(GeneralUtility::getUrlImage(server->url(QStringLiteral("/gone"))).isNull());
    EXPECT_TRUE(GeneralUtility::getUrlImage(QString()).isNull());
}

// A Caches name that is a link or a second name of a document is replaced by
// the download, never written through; a Caches folder on the way that is a
// link refuses.
TEST_F(MediaDownloadTest, NeverWritesThroughALinkInTheCaches)
{
    MacTree tree;
    const QString letter = tree.file(QStringLiteral("~/Documents/Letter.txt"), "Dear reader,");
    server->setRoute("/pic", { "picture" });
    const QString caches = tree.folder(QStringLiteral("~/Library/Caches"));
    const QString linked = tree.symlink(QStringLiteral("~/Library/Caches/linked.png"), letter);
    const QString second = caches + QStringLiteral("/second.png");
    // A hard link shares the letter's data, so writing into it in place would change the letter.
    // The link check below cannot notice that; the letter's text at the end does.
    ASSERT_EQ(::link(QFile::encodeName(letter).constData(), QFile::encodeName(second).constData()), 0);
    for (const QString& p : { linked, second }) {
        EXPECT_TRUE(GeneralUtility::downloadUrl(server->url(QStringLiteral("/pic")), p)) << p.toStdString();
        EXPECT_FALSE(QFileInfo(p).isSymLink()) << p.toStdString();
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == "picture") << p.toStdString();
    }
    tree.symlink(QStringLiteral("~/Library/Caches/com.example.app"), QFileInfo(letter).path());
    EXPECT_FALSE(GeneralUtility::downloadUrl(
        server->url(QStringLiteral("/pic")), caches + QStringLiteral("/com.example.app/Letter.txt")));
    QFile f(letter);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "Dear reader,");
    // Hidden files are listed too, so a partial download left beside the letter would show.
    EXPECT_EQ(QDir(QFileInfo(letter).path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("Letter.txt") });
}

TEST(MediaUtilityTest, ArchiveArtworkIsExtractedThroughTheChecks)
{
    QTemporaryDir dir;
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    writeFile(dir.filePath(QStringLiteral("app/iTunesArtwork")), png(blue));
    writeFile(dir.filePath(QStringLiteral("app/Payload/App.app/Info.plist")), "x");
    const QString ipa = dir.filePath(QStringLiteral("App.ipa"));
    ASSERT_TRUE(zipFolder(dir.path(), "App.ipa", dir.filePath(QStringLiteral("app"))));
    // A folder in the temporary folder named like the archive is neither emptied nor used.
    const QString sameName = GeneralUtility::tempPath() + QStringLiteral("/App.ipa");
    writeFile(sameName + QStringLiteral("/keep"), "mine");
    const QImage art = GeneralUtility::getIpaPreviewImage(ipa);
    ASSERT_FALSE(art.isNull());
    EXPECT_EQ(art.pixelColor(3, 3), QColor(Qt::blue));
    EXPECT_TRUE(QFileInfo(sameName + QStringLiteral("/keep")).isFile());
    // This folder lies under the shared temporary path, so the test's own directory does not
    // remove it.
    QDir(sameName).removeRecursively();

    writeFile(dir.filePath(QStringLiteral("bare/readme")), "x");
    const QString bare = dir.filePath(QStringLiteral("Bare.ipa"));
    ASSERT_TRUE(zipFolder(dir.path(), "Bare.ipa", dir.filePath(QStringLiteral("bare"))));
    EXPECT_TRUE(GeneralUtility::getIpaPreviewImage(bare).isNull());

    // The extraction itself: one plain member name, never over what is there.
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    EXPECT_FALSE(Dovudodo::unzipByFile(ipa, QStringLiteral("../iTunesArtwork"), out));
    EXPECT_FALSE(Dovudodo::unzipByFile(ipa, QStringLiteral("missing"), out));
    EXPECT_TRUE(Dovudodo::unzipByFile(ipa, QStringLiteral("iTunesArtwork"), out));
    // The same call succeeded just before; now the name is taken and it must fail.
    EXPECT_FALSE(Dovudodo::unzipByFile(ipa, QStringLiteral("iTunesArtwork"), out));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("iTunesArtwork") });
}

// The artwork is taken only from the one regular member of its name, read
// whole and true to its checksum.
TEST(MediaUtilityTest, ArchiveArtworkIsTheOneRegularMemberOfItsName)
{
    QTemporaryDir dir;
    const QByteArray blue = png(filled(Qt::blue)), red = png(filled(Qt::red));
    const QByteArray name("iTunesArtwork");
    const struct {
        const char* what;
        // The refused cases still carry a decodable blue picture where possible, so that a null
        // preview comes from the member's name, count or checksum and not from the image.
        QList<ZipEntry> entries;
        bool shown;
    } cases[] = {
        { "one regular member", { { name, blue } }, true },
        { "beside other members", { { "Payload/", {}, 040755 }, { name, blue }, { "x", "y" } }, true },
        { "a link by that name", { { name, "/etc/passwd", 0120777 } }, false },
        { "a folder by that name", { { name, {}, 040755 } }, false },
        { "two members of that name", { { name, blue }, { name, red } }, false },
        { "a wrong checksum", { { name, blue, 0100644, true } }, false },
        { "only a similar name", { { "Payload/iTunesArtwork", blue } }, false },
    };
    for (const auto& c : cases) {
        const QString ipa = writeFile(dir.filePath(QStringLiteral("case.ipa")), storedZip(c.entries));
        const QImage art = GeneralUtility::getIpaPreviewImage(ipa);
        EXPECT_EQ(!art.isNull(), c.shown) << c.what;
        if (c.shown && !art.isNull()) {
            EXPECT_EQ(art.pixelColor(3, 3), QColor(Qt::blue)) << c.what;
        }
    }
}

// An archive of the home is read as it was opened: swapped back and forth with
// a link to another archive while it is read, the preview is its own picture
// or none, never the other's.
TEST(MediaUtilityTest, ArchiveArtworkComesFromTheArchiveOpened)
{
    MacTree tree;
    const QString ipa = tree.file(QStringLiteral("~/Downloads/App.ipa"),
        storedZip({ { "iTunesArtwork", png(filled(Qt::blue)) }, { "Payload/App.app/Info.plist", "x" } }));
    const QString other = tree.file(
        QStringLiteral("/Users/Shared/Other.ipa"), storedZip({ { "iTunesArtwork", png(filled(Qt::red)) } }));
    const QByteArray name = QFile::encodeName(ipa), aside = name + ".link";
    ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), aside.constData()), 0);
    std::atomic<bool> run { true };
    std::thread swapper([&] {
        // The exchange is atomic, so the archive's name exists at every moment and leads either to
        // the archive or to the link.
        while (run.load())
            ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, aside.constData(), RENAME_EXCHANGE);
    });
    QList<QColor> seen;
    for (int i = 0; i < 300; ++i) {
        const QImage art = GeneralUtility::getIpaPreviewImage(ipa);
        if (!art.isNull() && !seen.contains(art.pixelColor(3, 3)))
            seen.append(art.pixelColor(3, 3));
    }
    // The thread uses locals of this test by reference and must be joined before they go.
    run = false;
    swapper.join();
    // Blue or nothing at all both pass, since the outcome of each read depends on timing.
    EXPECT_FALSE(seen.contains(QColor(Qt::red)));
}
