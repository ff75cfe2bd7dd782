/*
 * Checks drawing helpers by painting into small images and reading single pixels back. The line
 * test counts pure red pixels in a row, and the etching test compares shades at a few points of
 * one column. Shadow and shading values are checked directly, without painting.
 */
#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSShadowExtendTool.h"
#include "Platform/AppKit/View.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Starts out opaque white, so a red pixel can come only from the drawing being checked.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The columns of a row drawn in red.
QList<int> redColumns(const QImage& image, int row)
{
    // Only exact red counts. A line smeared over two rows by antialiasing would leave paler pixels
    // in both, and the list would be empty.
    QList<int> xs;
    for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, row)) == QColor(Qt::red))
            xs << x;
    return xs;
}

// Adds nothing but the constructors, so the tests see the base class's own orientation, in which y
// grows upward.
class UpView : public Platform::AppKit::View {
public:
    using View::View;
};

} // namespace

TEST(DrawingExtendTool, PixelThinLinesLandOnOneRowOrColumn)
{
    QWidget flipped;
    flipped.resize(20, 10);
    UpView up(QRectF(0, 0, 20, 10));
    // In a height of 10, position 2 is row 2 counted from the top and row 10 - 1 - 2 = 7 counted
    // from the bottom. An inset of 3 at both ends of a width of 20 leaves 14 pixels, starting at
    // column 3.
    const struct {
        const char* name;
        const QWidget* view;
        int position, inset;
        bool horizontal, flip;
        int row;
    } rows[] = {
        { "flipped, from the top", &flipped, 2, 3, true, false, 2 },
        { "flipped, counted from the bottom", &flipped, 2, 3, true, true, 7 },
        { "y-up, from the bottom", &up, 2, 3, true, false, 7 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QImage image = canvas(20, 10);
        QPainter painter(&image);
        ExtendTool::drawPixelThickLineAtPosition(
            Qt::red, painter, r.position, r.inset, QRectF(0, 0, 20, 10), r.view, r.horizontal, r.flip);
        // Painting has to be finished before the pixels are read.
        painter.end();
        EXPECT_EQ(redColumns(image, r.row).size(), 14);
        EXPECT_EQ(redColumns(image, r.row).first(), 3);
        EXPECT_TRUE(redColumns(image, r.row - 1).isEmpty());
        EXPECT_TRUE(redColumns(image, r.row + 1).isEmpty());
    }
    // A vertical line, and nothing at all without a view.
    QImage image = canvas(20, 10);
    QPainter painter(&image);
    // The inset of 1 keeps row 0 free of the first line. The second line has inset 0, so had it
    // been drawn without a view, column 9 would appear in both rows checked below.
    ExtendTool::drawPixelThickLineAtPosition(Qt::red, painter, 4, 1, QRectF(0, 0, 20, 10), &flipped, false, false);
    ExtendTool::drawPixelThickLineAtPosition(Qt::red, painter, 9, 0, QRectF(0, 0, 20, 10), nullptr, false, false);
    painter.end();
    EXPECT_EQ(redColumns(image, 5), QList<int> { 4 });
    EXPECT_TRUE(redColumns(image, 0).isEmpty());

    const auto shadow = ExtendTool::initWithColor(Qt::blue, QSizeF(1, -2), 3);
    EXPECT_EQ(shadow.shadowColor, QColor(Qt::blue));
    EXPECT_EQ(shadow.shadowOffset, QSizeF(1, -2));
    EXPECT_EQ(shadow.shadowBlurRadius, 3);
}

TEST(DrawingExtendTool, EtchedShapeHasAHighlightBelowAGradientAndAnInnerShadowAbove)
{
    // The rows sit on both sides of two steps: the blur goes from 1 to 4 between 32 and 33, the
    // drop from -1 to -2 between 64 and 65.
    const struct {
        double width, drop, blur;
    } shading[] = { { 32, -1, 1 }, { 33, -1, 4 }, { 64, -1, 4 }, { 65, -2, 4 } };
    for (const auto& s : shading) {
        EXPECT_EQ(ExtendTool::etchedShadingForWidth(s.width).dropOffset, s.drop) << s.width;
        EXPECT_EQ(ExtendTool::etchedShadingForWidth(s.width).innerBlur, s.blur) << s.width;
    }
    QImage shape(40, 40, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    // The temporary painter ends with this statement, so the shape is complete before it is used.
    QPainter(&shape).fillRect(QRect(5, 5, 30, 30), Qt::black);
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    // Red and blue differ in this background, so equal values inside the shape prove that the grey
    // covers it.
    image.fill(QColor(0x80, 0x60, 0x60));
    QPainter painter(&image);
    // The target is as large as the image, so nothing is scaled and the square at 5..34 moves by
    // 10.
    ExtendTool::drawEtchedInRect(shape, painter, QRectF(10, 10, 40, 40));
    painter.end();
    QTemporaryDir dir;
    image.scaled(240, 240).save(dir.filePath(QStringLiteral("etched.png")));

    // The shape spans 15..44: a white line under it, none above it.
    EXPECT_EQ(QColor(image.pixel(30, 45)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(30, 14)), QColor(0x80, 0x60, 0x60));
    // Grey inside, lighter at the bottom, darkest under the top edge.
    const QColor top = image.pixel(30, 15), middle = image.pixel(30, 25), bottom = image.pixel(30, 38);
    EXPECT_EQ(middle.red(), middle.blue());
    EXPECT_LT(top.red(), middle.red());
    EXPECT_LT(middle.red(), bottom.red());
    EXPECT_GT(bottom.red(), 0x68);
    EXPECT_LT(middle.red(), 0x70);
    // Nothing drawn for an empty image.
    QImage untouched = canvas(4, 4);
    QPainter p(&untouched);
    ExtendTool::drawEtchedInRect(QImage(), p, QRectF(0, 0, 4, 4));
    p.end();
    EXPECT_EQ(QColor(untouched.pixel(1, 1)), QColor(Qt::white));
}
