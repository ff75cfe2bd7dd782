/*
 * Checks the image tools for fitting, cropping, scaling, rotating, mirroring, orientation and
 * stretching by drawing small pictures of flat colours and probing single pixels of the result.
 * Pixel probes count y downwards from the top, as QImage does, while the rectangles passed to the
 * tools count y upwards from the bottom, so the two must not be mixed when a case is added. Flat
 * colours let one pixel tell which part of the source landed there, and alpha tells whether
 * anything was drawn at all. Probes near a seam or on lossy data use a tolerance instead of an
 * exact match.
 */
#include "Corvath/category/NSImageExtendToolFit.h"
#include "Corvath/category/NSImageExtendToolRotate.h"
#include "Corvath/category/NSImageExtendToolStretch.h"
#include "Platform/ImageSource.h"

#include "support/ImageFixtures.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace ExtendTool;

namespace {

// Columns of colours, each `width` wide, all rows alike.
QImage columns(const QList<QColor>& colours, int width, int height)
{
    // The number of colours sets the width: four colours of 50 give an image 200 wide.
    QImage image(width * int(colours.size()), height, QImage::Format_ARGB32);
    QPainter p(&image);
    for (int i = 0; i < colours.size(); ++i)
        p.fillRect(i * width, 0, width, height, colours.at(i));
    return image;
}

QImage rows(const QList<QColor>& colours, int width, int height)
{
    // The first colour ends on top, because y runs downwards here.
    QImage image(width, height * int(colours.size()), QImage::Format_ARGB32);
    QPainter p(&image);
    for (int i = 0; i < colours.size(); ++i)
        p.fillRect(0, i * height, width, height, colours.at(i));
    return image;
}

// The rows (top, bottom) in which anything was drawn.
std::pair<int, int> drawnRows(const QImage& image, int x)
{
    // Both ends are inclusive and stay -1 if the column is blank. Only fully opaque pixels count,
    // so a half-covered edge row is left out, and gaps between the two ends go unnoticed.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y).alpha() == 255) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    return { top, bottom };
}

// Adds up the differences of the three colour channels; alpha is not compared, so a caller that
// cares about transparency has to check it separately.
bool close(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < tolerance;
}

void save(const QImage& image, const QString& name)
{
    // Pictures are written only when the variable names a folder, so a normal run leaves no files.
    // The result of saving is ignored and cannot fail a test.
    const QString folder = qEnvironmentVariable("RRZ_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

const QColor red(Qt::red), green(Qt::green), blue(Qt::blue), white(Qt::white);

} // namespace

// Which part of an image each fitting keeps, by the colour at the middle and the rows drawn.
TEST(ImageGeometry, FittingCropsOrFitsByMethod)
{
    const QImage wide = columns({ red, green, green, blue }, 50, 100); // 200 x 100
    const QImage tall = rows({ red, blue }, 100, 100); // 100 x 200, red on top
    // The wide image fitted whole is halved to 100 x 50, leaving 25 blank rows above and below,
    // hence 25 to 74. The centred crop of the tall one keeps source rows 50 to 149, so its red
    // half ends at row 49, just where the middle is probed.
    const struct {
        const char* name;
        QImage result;
        QColor middle;
        std::pair<int, int> drawn; // at x = 50
    } cases[] = {
        { "cropped wide", imageCroppedToFitSize(wide, QSizeF(100, 100)), green, { 0, 99 } },
        { "fitted wide", imageScaledToFitSize(wide, QSizeF(100, 100)), green, { 25, 74 } },
        { "top-left of tall", imageToFitSize(tall, QSizeF(100, 100), FitCropTopLeft), red, { 0, 99 } },
        { "bottom-right of tall", imageToFitSize(tall, QSizeF(100, 100), FitCropBottomRight), blue, { 0, 99 } },
        { "centre of tall", imageToFitSize(tall, QSizeF(100, 100), FitCropCentred), red, { 0, 99 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        save(c.result, QStringLiteral("fit-%1").arg(QLatin1String(c.name)));
        EXPECT_EQ(c.result.size(), QSize(100, 100));
        EXPECT_TRUE(close(c.result.pixelColor(50, 49), c.middle)) << c.result.pixelColor(50, 49).name().toStdString();
        EXPECT_EQ(drawnRows(c.result, 50), c.drawn);
    }
    // The cropped wide image is its middle square: no red or blue at its sides.
    const QImage cropped = imageCroppedToFitSize(wide, QSizeF(100, 100));
    // Cropping keeps source columns 50 to 149, exactly the two green ones. The probes stay one
    // pixel inside the edge and allow a small difference.
    EXPECT_TRUE(close(cropped.pixelColor(1, 50), green));
    EXPECT_TRUE(close(cropped.pixelColor(98, 50), green));

    // 150 x 100 fitted whole into 100 x 100: 67 high, from y 16.5 (not rounded).
    const QImage odd = imageScaledToFitSize(columns({ red }, 150, 100), QSizeF(100, 100));
    // The picture spans y 16.5 to 83.5, so rows 16 and 83 are half covered, rows 17 to 82 are
    // full, and rows 15 and 84 are blank.
    EXPECT_EQ(odd.pixelColor(50, 15).alpha(), 0);
    EXPECT_GT(odd.pixelColor(50, 16).alpha(), 0);
    EXPECT_LT(odd.pixelColor(50, 16).alpha(), 255) << "half a row: the offset is not rounded";
    EXPECT_EQ(odd.pixelColor(50, 17).alpha(), 255);
    EXPECT_EQ(odd.pixelColor(50, 82).alpha(), 255);
    EXPECT_LT(odd.pixelColor(50, 83).alpha(), 255);
    EXPECT_EQ(odd.pixelColor(50, 84).alpha(), 0);

    // The rectangle's origin moves the drawing right and up inside the new image.
    const QImage moved = imageToFitRect(columns({ red }, 100, 100), QRectF(10, 10, 100, 100), FitWhole);
    // The size stays 100 x 100 while the drawing starts 10 from the left and 10 from the bottom.
    // That leaves columns 0 to 9 and rows 90 to 99 blank and pushes the rest off the right and
    // top.
    EXPECT_EQ(moved.size(), QSize(100, 100));
    EXPECT_EQ(moved.pixelColor(5, 50).alpha(), 0);
    EXPECT_EQ(moved.pixelColor(50, 95).alpha(), 0);
    EXPECT_EQ(moved.pixelColor(50, 5), red);
    EXPECT_TRUE(imageToFitSize(QImage(), QSizeF(10, 10), FitWhole).isNull());
}

TEST(ImageGeometry, PartsStretchesScalesAndCentredDrawing)
{
    // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    QImage quads(100, 100, QImage::Format_ARGB32);
    {
        // The inner block ends the painter before the image is read or passed on.
        QPainter p(&quads);
        p.fillRect(0, 0, 50, 50, red);
        p.fillRect(50, 0, 50, 50, green);
        p.fillRect(0, 50, 50, 50, blue);
        p.fillRect(50, 50, 50, 50, white);
    }
    const QImage topLeft = imageFromRect(quads, QRectF(0, 50, 50, 50)); // y-up: the upper half
    EXPECT_EQ(topLeft.size(), QSize(50, 50));
    EXPECT_EQ(topLeft.pixelColor(25, 25), red);
    // An origin at y 0 means the bottom edge, so this is the lower right quadrant.
    EXPECT_EQ(imageFromRect(quads, QRectF(50, 0, 50, 50)).pixelColor(25, 25), white);

    const QImage stretched = ExtendTool::resize(quads, 10, 30);
    EXPECT_EQ(stretched.size(), QSize(10, 30));
    // The image is squeezed to 10 x 30 without keeping its shape. Pixel (2, 25) comes from about
    // (25, 85) in the source, well inside the blue quadrant.
    EXPECT_TRUE(close(stretched.pixelColor(2, 25), blue));

    const QImage half = columns({ red }, 100, 50);
    // Keeping the proportions, the smaller factor wins: 300/100 is 3 and 300/50 is 6, so 100 x 50
    // becomes 300 x 150. Sizes are compared in device-independent units, so the pixel density of
    // the result does not matter.
    EXPECT_EQ(scaleImageToSize(half, QSizeF(300, 300), true).deviceIndependentSize(), QSizeF(300, 150));
    EXPECT_EQ(scaleImageToSize(half, QSizeF(300, 300), false).deviceIndependentSize(), QSizeF(300, 300));

    // An image larger than the canvas is shrunk to fit, 400 x 200 to 100 x 50. A smaller one keeps
    // its size and is only centred: (100 - 40) / 2 gives left 30 and (100 - 20) / 2 gives top 40.
    const struct {
        QSize image;
        QRect expected;
    } centred[] = { { { 400, 200 }, { 0, 25, 100, 50 } }, { { 40, 20 }, { 30, 40, 40, 20 } } };
    for (const auto& c : centred) {
        QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the checks below read alpha to see what was
        // drawn.
        canvas.fill(Qt::transparent);
        {
            QPainter p(&canvas);
            drawCenteredInRect(columns({ red }, c.image.width(), c.image.height()), p, QRectF(0, 0, 100, 100), 2, 1.0);
        }
        const auto drawn = drawnRows(canvas, 50);
        EXPECT_EQ(drawn.first, c.expected.top()) << c.image.width();
        // QRect::bottom() is top + height - 1, here 25 + 50 - 1 = 74, which matches the inclusive
        // last row from drawnRows.
        EXPECT_EQ(drawn.second, c.expected.bottom()) << c.image.width();
        // The shrunk image starts at column 0 and has no pixel to its left to probe.
        if (c.expected.left() > 0) {
            EXPECT_EQ(canvas.pixelColor(c.expected.left() - 1, 50).alpha(), 0);
        }
        EXPECT_EQ(canvas.pixelColor(c.expected.left(), 50).alpha(), 255);
    }

    const QImage bitmap = newCGImage(quads);
    EXPECT_EQ(imageFromCGImageRef(bitmap).pixelColor(75, 75), white);
    EXPECT_TRUE(newCGImage(QImage()).isNull());
}

TEST(ImageGeometry, RotationsAndMirrors)
{
    const QImage leftRed = columns({ red, blue }, 50, 50); // 100 x 50
    const QImage turned = imageRotatedByDegrees(leftRed, 90);
    save(turned, QStringLiteral("rotate-90"));
    EXPECT_EQ(turned.size(), QSize(50, 100));
    EXPECT_EQ(turned.pixelColor(25, 90), red) << "counter-clockwise: the left side goes down";
    EXPECT_EQ(turned.pixelColor(25, 10), blue);

    const QImage square = columns({ red }, 100, 100);
    const QImage slanted = imageRotatedByDegrees(square, 45);
    save(slanted, QStringLiteral("rotate-45"));
    // The diagonal of the square is 100 times the square root of 2, about 141.4, and the canvas is
    // rounded up so that no corner is cut off.
    EXPECT_EQ(slanted.size(), QSize(142, 142));
    EXPECT_EQ(slanted.pixelColor(71, 71), red);
    // The canvas corners lie outside the turned square and must stay transparent.
    EXPECT_EQ(slanted.pixelColor(2, 2).alpha(), 0);

    const QImage topRed = rows({ red, blue }, 20, 10);
    // The red rows 0 to 9 of this 20 x 20 image end up at 10 to 19.
    EXPECT_EQ(flipImageVertically(topRed).pixelColor(5, 15), red);
    EXPECT_EQ(flipImageHorizontally(leftRed).pixelColor(90, 25), red);
    // QImage equality needs the same size, format and pixels, so mirroring twice must lose
    // nothing.
    EXPECT_EQ(flipImageVertically(flipImageVertically(topRed)), topRed);
    EXPECT_EQ(flipImageHorizontally(flipImageHorizontally(leftRed)), leftRed);
}

// A 3 x 2 picture stored with its top-left pixel marked, read back under each stored
// orientation and turned upright: where the mark lands.
TEST(ImageGeometry, OrientationIsFixedByTheStoredValue)
{
    // PNG is lossless, so the mark can be compared with the exact colour. One encoding serves
    // every case; only the orientation tag differs.
    const QByteArray png = ImageFixtures::encode(ImageFixtures::marked(3, 2, QPoint(0, 0)), "png");
    // Values 5 to 8 swap the sides, so 3 x 2 becomes 2 x 3. Value 3 is a half turn, which takes
    // the top-left mark to (2, 1); value 6 is a quarter turn clockwise, which takes it to the top
    // right, (1, 0).
    const struct {
        int orientation;
        QSize size;
        QPoint mark;
    } cases[] = {
        { 2, { 3, 2 }, { 2, 0 } },
        { 3, { 3, 2 }, { 2, 1 } },
        { 4, { 3, 2 }, { 0, 1 } },
        { 5, { 2, 3 }, { 0, 0 } },
        { 6, { 2, 3 }, { 1, 0 } },
        { 7, { 2, 3 }, { 1, 2 } },
        { 8, { 2, 3 }, { 0, 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QImage stored = Platform::ImageSource::imageWithData(ImageFixtures::withOrientation(png, c.orientation));
        const QImage upright = fixOrientation(stored);
        EXPECT_EQ(upright.size(), c.size);
        EXPECT_EQ(upright.pixelColor(c.mark), red);
        // Exactly one red pixel may remain, which rules out a mark that was smeared or drawn
        // twice.
        int marks = 0;
        for (int y = 0; y < upright.height(); ++y)
            for (int x = 0; x < upright.width(); ++x)
                marks += upright.pixelColor(x, y) == red;
        EXPECT_EQ(marks, 1);
        // The turned image must no longer report its stored orientation, or a later pass could
        // turn it again.
        EXPECT_EQ(Platform::ImageSource::orientation(upright), 0);
    }
    // Upright or untagged: the very same image.
    for (const QByteArray& data : { png, ImageFixtures::withOrientation(png, 1) }) {
        const QImage image = Platform::ImageSource::imageWithData(data);
        // Equal cache keys mean that both images share the same data, so nothing was redrawn or
        // copied.
        EXPECT_EQ(fixOrientation(image).cacheKey(), image.cacheKey());
    }
    // A camera's JPEG turned a quarter: its left half ends on top.
    const QByteArray jpg
        = ImageFixtures::withOrientation(ImageFixtures::encode(columns({ red, blue }, 16, 16), "jpg"), 6);
    const QImage photo = fixOrientation(Platform::ImageSource::imageWithData(jpg));
    save(photo, QStringLiteral("orientation-jpeg-6"));
    EXPECT_EQ(photo.size(), QSize(16, 32));
    // JPEG changes colours slightly, hence the wider tolerance. Rows 4 and 28 lie well away from
    // the seam at row 16, where the two colours blend.
    EXPECT_TRUE(close(photo.pixelColor(8, 4), red, 60));
    EXPECT_TRUE(close(photo.pixelColor(8, 28), blue, 60));
}

// Nine 10 x 10 blocks stretched to 100 x 40: corners unchanged, edges and centre stretched.
TEST(ImageGeometry, StretchableImagesKeepTheirCornersAndCaps)
{
    const QList<QColor> nine { Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::black, Qt::gray,
        Qt::darkGreen };
    QImage source(30, 30, QImage::Format_ARGB32);
    {
        QPainter p(&source);
        // Blocks are numbered row by row from the top left: block 5 is at column 2, row 1. The
        // probes below use the same numbers.
        for (int i = 0; i < 9; ++i)
            p.fillRect((i % 3) * 10, (i / 3) * 10, 10, 10, nine.at(i));
    }
    const QImage big = stretchableImageWithSize(source, QSizeF(100, 40), { 10, 10, 10, 10 });
    save(big, QStringLiteral("stretch-nine"));
    ASSERT_EQ(big.size(), QSize(100, 40));
    // With borders of 10 the centre grows to 80 x 20. The probes at (8, 8), (12, 5) and (88, 5)
    // sit close to the block seams, where smoothing while stretching would mix neighbouring
    // colours.
    const struct {
        QPoint at;
        int block;
    } probes[] = { { { 1, 1 }, 0 }, { { 8, 8 }, 0 }, { { 50, 5 }, 1 }, { { 12, 5 }, 1 }, { { 88, 5 }, 1 },
        { { 95, 5 }, 2 }, { { 5, 20 }, 3 }, { { 50, 20 }, 4 }, { { 95, 25 }, 5 }, { { 5, 35 }, 6 }, { { 50, 35 }, 7 },
        { { 98, 38 }, 8 } };
    for (const auto& p : probes)
        EXPECT_EQ(big.pixelColor(p.at), nine.at(p.block)) << p.at.x() << "," << p.at.y();
    // The slices come in the same order as the blocks, top row first, but in y-up coordinates: the
    // top edge therefore starts at 40 - 10 = 30.
    const QList<QRectF> slices = nineSlices(QRectF(0, 0, 100, 40), { 10, 10, 10, 10 });
    EXPECT_EQ(slices.at(1), QRectF(10, 30, 80, 10)) << "the top edge, y-up";
    EXPECT_EQ(slices.at(4), QRectF(10, 10, 80, 20));

    const QImage caps = columns({ red, green, green, blue }, 10, 20); // 40 x 20
    // The caps of 10 stay as they are and the middle becomes 60 wide: 10 + 60 + 10 = 80. The right
    // cap thus begins at column 70, and 74 is inside it.
    const QImage wide = stretchableImageWithLeftCapWidth(caps, 10, 60, 10);
    save(wide, QStringLiteral("stretch-three"));
    ASSERT_EQ(wide.size(), QSize(80, 20));
    EXPECT_EQ(wide.pixelColor(5, 10), red);
    EXPECT_EQ(wide.pixelColor(40, 10), green);
    EXPECT_EQ(wide.pixelColor(74, 10), blue);
    // A middle of zero width is allowed: the two caps simply meet at column 10.
    const QImage noMiddle = stretchableImageWithLeftCapWidth(caps, 10, 0, 10);
    ASSERT_EQ(noMiddle.size(), QSize(20, 20));
    EXPECT_EQ(noMiddle.pixelColor(5, 10), red);
    EXPECT_EQ(noMiddle.pixelColor(15, 10), blue);
}
