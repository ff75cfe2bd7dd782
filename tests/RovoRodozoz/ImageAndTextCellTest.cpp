/*
 * Checks how an icon-and-text cell places its icon, classifies a hit point, fades the icon in
 * outline rows and sizes its field editor. The geometry test calls the cell directly with
 * rectangles. The fading test paints the cell onto an image and reads a pixel back, and the last
 * test hosts the cell in a real text field and clicks it. The cells are built afresh per case,
 * because an icon's first measured size sticks to its cell.
 */
#include "RovoRodozoz/Lists/ImageAndTextCell.h"
#include "Platform/AppKit/TextField.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {
QImage solid(int side, QColor colour)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}
} // namespace

TEST(ImageAndTextCell, IconGeometryFollowsTheFirstHeight)
{
    ImageAndTextCell cell;
    EXPECT_TRUE(cell.imageRectForBounds(QRectF(0, 0, 200, 30)).isNull());
    EXPECT_TRUE(cell.imageRectForBoundsEx(QRectF(0, 0, 200, 30)).isNull());
    cell.reserveWidth = 20;
    // The reserved slot ignores the frame's origin: a frame at (10, 5) still gives x 3 and y 0.
    EXPECT_EQ(cell.imageRectForBounds(QRectF(10, 5, 200, 30)), QRectF(3, 0, 16, 16));

    ImageAndTextCell icon;
    icon.image = solid(24, Qt::red);
    // The 24-pixel image is laid out at 20. Across, 10 + 3 = 13; down, (30 - 20) / 2 = 5, plus 2,
    // plus the frame's 5, gives 12.
    EXPECT_EQ(icon.imageRectForBounds(QRectF(10, 5, 200, 30)), QRectF(13, 5 + std::ceil(5.0 + 2), 20, 20));
    icon.image = solid(64, Qt::red); // the first size stays
    // The argument 64 no longer matters once a size has been worked out.
    EXPECT_EQ(icon.calculateImageSize(64), QSizeF(20, 20));
    EXPECT_EQ(icon.imageRectForBoundsEx(QRectF(0, 0, 200, 30)), QRectF(16, std::ceil(5.0 + 20), 20, 20));

    EXPECT_EQ(icon.hitTestForPoint(QPointF(5, 5), QRectF(0, 0, 200, 30)), ImageAndTextCell::HitContentArea);
    // At x 100 the point is past the icon, so the text flag joins the content flag.
    EXPECT_EQ(icon.hitTestForPoint(QPointF(100, 5), QRectF(0, 0, 200, 30)),
        ImageAndTextCell::HitContentArea | ImageAndTextCell::HitEditableTextArea);
    EXPECT_EQ(icon.hitTestForPoint(QPointF(300, 5), QRectF(0, 0, 200, 30)), ImageAndTextCell::HitNone);
}

TEST(ImageAndTextCell, OutlineRowsFadeTheirIconsUnlessTheyHaveAValue)
{
    struct Case {
        bool outline, haveValue, statue;
        double alpha;
    };
    // A value keeps the icon at full strength in an outline row, but isStatue brings the fade back
    // even with a value.
    for (const Case& c : { Case { true, false, false, 0.4 }, Case { true, true, false, 1.0 },
             Case { true, true, true, 0.4 }, Case { false, false, false, 1.0 } }) {
        ImageAndTextCell cell;
        cell.awakeFromNib();
        cell.image = solid(26, Qt::black);
        cell.isOutlineviewCell = c.outline;
        cell.isHaveValue = c.haveValue;
        cell.isStatue = c.statue;
        QImage canvas(200, 30, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        cell.drawWithFrame(p, QRectF(0, 0, 200, 30), nullptr);
        p.end();
        // A black icon over white leaves 255 * (1 - alpha): 153 at 0.4 and 0 at 1.0. The margin of
        // 3 absorbs rounding.
        EXPECT_NEAR(qRed(canvas.pixel(12, 12)), 255 * (1 - c.alpha), 3) << c.outline << c.haveValue << c.statue;
    }
}

// The field editor of an editing or selecting cell covers the text's own rectangle, not
// the whole row height.
TEST(ImageAndTextCell, TheFieldEditorCoversOnlyTheText)
{
    for (const bool editable : { true, false }) {
        SCOPED_TRACE(editable);
        Platform::AppKit::TextField field(QRectF(0, 0, 200, 40));
        auto cell = std::make_unique<ImageAndTextCell>();
        cell->image = solid(24, Qt::red);
        // The field takes the cell over here, so the code below reaches it through field.cell().
        field.setCell(std::move(cell));
        field.setStringValue(QStringLiteral("Leftover"));
        field.setEditable(editable);
        field.setSelectable(true);
        field.show();
        QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(100, 20));
        ASSERT_TRUE(field.currentEditor());
        const QRectF text = field.cell()->titleRectForBounds(field.bounds());
        EXPECT_LT(text.height(), 30);
        // The editor is 2 narrower on either side than the title, then rounded outwards to whole
        // pixels.
        EXPECT_EQ(field.currentEditor()->geometry(), text.adjusted(2, 0, -2, 0).toAlignedRect());
        QImage picture(field.size(), QImage::Format_ARGB32);
        picture.fill(Qt::white);
        field.render(&picture);
        const QString folder = qEnvironmentVariable("RRZ_SNAPSHOT_DIR");
        if (!folder.isEmpty())
            picture.save(folder + QStringLiteral("/imagetextcell-editing-%1.png").arg(editable));
    }
}
