#include "Corvath/util/GeneralUtility.h"

#include "support/ImageFixtures.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace {

QImage leftRed(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
    return image;
}

QImage png(const QByteArray& bytes) { return QImage::fromData(bytes, "PNG"); }

} // namespace

TEST(ImageThumbnails, RotationsTurnCounterClockwiseOnTheirCanvas)
{
    const QImage image = leftRed(100, 50);
    EXPECT_EQ(GeneralUtility::image(image, 360).cacheKey(), image.cacheKey());
    EXPECT_EQ(GeneralUtility::image(image, 720).cacheKey(), image.cacheKey());
    const struct {
        double degrees;
        QSize canvas;
        QPoint red; // where the left half lands
    } turns[] = {
        { 90, { 50, 100 }, { 25, 90 } },
        { -90, { 50, 100 }, { 25, 10 } },
        { 180, { 100, 50 }, { 90, 25 } },
        { 45, { 120, 120 }, { 40, 80 } },
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(t.degrees);
        const QImage turned = GeneralUtility::image(image, t.degrees);
        EXPECT_EQ(turned.size(), t.canvas);
        EXPECT_EQ(turned.pixelColor(t.red), QColor(Qt::red));
    }
    // On a canvas of the same size: a quarter turn squeezes the turned image into it.
    const QImage same = GeneralUtility::rotateImage(image, 90.0f);
    EXPECT_EQ(same.size(), QSize(100, 50));
    EXPECT_EQ(same.pixelColor(50, 45), QColor(Qt::red));
    EXPECT_EQ(same.pixelColor(50, 5), QColor(Qt::blue));
    const QImage unturned = GeneralUtility::rotateImage(image);
    // Into (0, 0, 50, 100) y-up: the lower half of a tall box at the left, nothing at the right.
    EXPECT_EQ(unturned.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(unturned.pixelColor(75, 25).alpha(), 0);

    QImage canvas(60, 60, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        GeneralUtility::rotateImage(leftRed(40, 20), 90.0f, QRectF(10, 20, 40, 20), p);
    }
    EXPECT_EQ(canvas.pixelColor(30, 15), QColor(Qt::red)) << "a quarter turn of the painter's own numbers";

    const QPointF p = GeneralUtility::getRotatePoint(QPointF(0, 0), QPointF(1, 0), 90);
    EXPECT_NEAR(p.x(), 0, 1e-12);
    EXPECT_NEAR(p.y(), 1, 1e-12);
}

TEST(ImageThumbnails, ScalingsThumbnailsAndCuts)
{
    EXPECT_EQ(GeneralUtility::scalingImage(leftRed(10, 10), 30, 7).size(), QSize(30, 7));
    EXPECT_EQ(png(GeneralUtility::ratioScalingImage(leftRed(10, 10), 30, 7)).size(), QSize(30, 7));
    EXPECT_TRUE(GeneralUtility::ratioScalingImage(QImage(), 30, 7).isEmpty());
    const struct {
        QSize image;
        int edge;
        QSize expected;
    } thumbs[] = { { { 300, 200 }, 100, { 100, 66 } }, { { 200, 300 }, 100, { 66, 100 } },
        { { 1000, 1 }, 100, { 100, 1 } }, { { 20, 20 }, 100, { 100, 100 } } };
    for (const auto& t : thumbs)
        EXPECT_EQ(GeneralUtility::createThumbnailWithImage(leftRed(t.image.width(), t.image.height()), t.edge).size(),
            t.expected)
            << t.image.width();
    EXPECT_TRUE(GeneralUtility::createThumbnailWithImage(QImage(), 10).isNull());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ImageFixtures::encode(leftRed(300, 200), "png"));
    file.close();
    EXPECT_EQ(GeneralUtility::createThumbnail(path, 100).size(), QSize(100, 66));
    EXPECT_TRUE(GeneralUtility::createThumbnail(dir.filePath(QStringLiteral("none.png")), 100).isNull());

    // The middle 200 x 200 of a 300 x 200 image with red sides: green only.
    QImage framed(300, 200, QImage::Format_ARGB32);
    framed.fill(Qt::red);
    QPainter(&framed).fillRect(50, 0, 200, 200, Qt::green);
    const QImage square = png(GeneralUtility::createThumbnail(framed, 50, 50));
    ASSERT_EQ(square.size(), QSize(50, 50));
    for (const QPoint at : { QPoint(0, 25), QPoint(49, 25), QPoint(25, 0), QPoint(25, 49) })
        EXPECT_EQ(square.pixelColor(at), QColor(Qt::green)) << at.x() << "," << at.y();
    EXPECT_TRUE(GeneralUtility::createThumbnail(QImage(), 50, 50).isEmpty());
    const QImage tall = GeneralUtility::cutImageForSize(leftRed(100, 300), 100, 100, QStringLiteral("W"));
    EXPECT_EQ(tall.size(), QSize(100, 100));
    EXPECT_EQ(tall.pixelColor(10, 50), QColor(Qt::red));
}

TEST(ImageThumbnails, GreyCopyDropsColourAndAlpha)
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(0, 0, 10, 10, Qt::white);
    const QImage grey = GeneralUtility::grayscaleImage(image);
    EXPECT_EQ(grey.size(), QSize(20, 10));
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(qGray(grey.pixel(5, 5)), 255);
    EXPECT_EQ(qGray(grey.pixel(15, 5)), 0) << "transparency turns black";
    EXPECT_TRUE(GeneralUtility::nsimageToCGImageRef(QImage()).isNull());
}
