/*
 * Checks that ImageSource reports the Exif orientation without applying it. Small PNG and JPEG
 * files are built in memory, given an orientation block, and read in two ways: straight from the
 * bytes and from the decoded image. Both must agree, so the value has to travel with the QImage. A
 * last part repeats this through a file on disk.
 */
#include "Platform/ImageSource.h"

#include "support/ImageFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Platform::ImageSource;

// The orientation is read from JPEG and PNG Exif blocks in either byte order; files
// without one, damaged blocks and other data give 0, and the picture stays as stored.
TEST(ImageSource, OrientationComesFromTheExifBlock)
{
    // The sides differ so that a turn would show: orientation 6 applied to 6x4 would give 4x6.
    const QImage picture = ImageFixtures::marked(6, 4, QPoint(0, 0));
    const QByteArray png = ImageFixtures::encode(picture, "png"), jpg = ImageFixtures::encode(picture, "jpg");
    const struct {
        const char* name;
        QByteArray data;
        // Exif defines 1 to 8, so 9 counts as no orientation and gives 0.
        int expected;
    } rows[] = {
        { "jpeg big-endian", ImageFixtures::withOrientation(jpg, 6), 6 },
        { "jpeg little-endian", ImageFixtures::withOrientation(jpg, 3, true), 3 },
        { "png", ImageFixtures::withOrientation(png, 8), 8 },
        { "png little-endian", ImageFixtures::withOrientation(png, 2, true), 2 },
        { "plain png", png, 0 },
        { "plain jpeg", jpg, 0 },
        { "out of range", ImageFixtures::withOrientation(png, 9), 0 },
        { "cut short", ImageFixtures::withOrientation(jpg, 6).left(30), 0 },
        { "not an image", QByteArray("hello"), 0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ImageSource::orientationOfData(r.data), r.expected);
        const QImage image = ImageSource::imageWithData(r.data);
        // Bytes that don't decode give a null image, which carries no orientation, whatever the
        // row expects of the data.
        EXPECT_EQ(ImageSource::orientation(image), image.isNull() ? 0 : r.expected);
        if (!image.isNull()) {
            EXPECT_EQ(image.size(), QSize(6, 4)) << "kept as stored, not turned";
        }
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("turned.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ImageFixtures::withOrientation(png, 5));
    file.close();
    EXPECT_EQ(ImageSource::orientation(ImageSource::imageWithContentsOfFile(path)), 5);
    EXPECT_TRUE(ImageSource::imageWithContentsOfFile(dir.filePath(QStringLiteral("none.png"))).isNull());
}
