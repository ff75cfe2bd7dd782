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

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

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
    const bool ok = to >= 0 && from >= 0 && Dovudodo::zipInto(to, name, { { QString(), from, {} } });
    ::close(to);
    ::close(from);
    return ok;
}

} // namespace

TEST(MediaUtilityTest, FingerprintsAndPixelValues)
{
    QTemporaryDir dir;
    QImage flat(40, 30, QImage::Format_ARGB32);
    flat.fill(QColor(10, 120, 200));
    const QString flatPath = writeFile(dir.filePath(QStringLiteral("flat.png")), png(flat));
    const QString print = GeneralUtility::produceFingerprintForPicture(flatPath);
    EXPECT_EQ(print, QString(256, QLatin1Char('1')));

    // Dark left half: pixel (x, y) sits at 16 * x + y, so the first 128 characters are the dark columns.
    QImage halves(64, 64, QImage::Format_ARGB32);
    halves.fill(Qt::white);
    QPainter(&halves).fillRect(0, 0, 32, 64, Qt::black);
    const QString halvesPrint
        = GeneralUtility::produceFingerprintForPicture(writeFile(dir.filePath(QStringLiteral("h.png")), png(halves)));
    EXPECT_EQ(halvesPrint, QString(128, QLatin1Char('0')) + QString(128, QLatin1Char('1')));
    EXPECT_EQ(GeneralUtility::hammingDistance(print, halvesPrint), 128);
    EXPECT_EQ(GeneralUtility::hammingDistance(print, print), 0);
    EXPECT_EQ(GeneralUtility::hammingDistance(QString(), QString()), 0);
    EXPECT_TRUE(GeneralUtility::produceFingerprintForPicture(dir.filePath(QStringLiteral("missing.png"))).isNull());

    EXPECT_EQ(GeneralUtility::rgbToGray(qint32(0xFFFFFFFF)), 255);
    EXPECT_EQ(GeneralUtility::rgbToGray(qint32(0xFFFF0000)), 76);
    const QColor c(1, 2, 3, 200);
    EXPECT_EQ(GeneralUtility::colorToInt(c), qint32(0xC8010203));
    EXPECT_EQ(GeneralUtility::intToColor(GeneralUtility::colorToInt(c)), c);
    const qint32 values[] = { -2, -1 };
    EXPECT_EQ(GeneralUtility::average(values, 2), -1); // truncated towards zero
    EXPECT_EQ(GeneralUtility::average(values, 0), 0);
}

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
    const QString refused[]
        = { tree.path(QStringLiteral("~/Documents/pic.png")), caches + QStringLiteral("/../pic.png"),
              caches + QStringLiteral("/.hidden"), caches + QStringLiteral("/no/folder/pic.png") };
    for (const QString& p : refused)
        EXPECT_FALSE(GeneralUtility::downloadUrl(server->url(QStringLiteral("/pic")), p)) << p.toStdString();
    EXPECT_EQ(server->requests().size(), asked); // refused before asking
    EXPECT_FALSE(GeneralUtility::downloadUrl(QStringLiteral("http://127.0.0.1:1/pic"), caches + QStringLiteral("/x")));

    EXPECT_EQ(GeneralUtility::getUrlImage(server->url(QStringLiteral("/pic"))).size(), QSize(4, 4));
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
    EXPECT_FALSE(Dovudodo::unzipByFile(ipa, QStringLiteral("iTunesArtwork"), out));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("iTunesArtwork") });
}
