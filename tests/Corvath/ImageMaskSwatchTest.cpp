#include "Corvath/category/NSImageExtendTool.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace ExtendTool;

TEST(ImageMaskSwatch, MaskRowsArePaddedTo16BytesAndFollowTheImage)
{
    for (const auto& [w, row] : { std::pair { 10, 16 }, { 16, 16 }, { 17, 32 } }) {
        QImage source(w, 4, QImage::Format_ARGB32);
        source.fill(Qt::transparent);
        source.setPixelColor(0, 0, Qt::white);
        const QImage mask = createMaskWithImage(source);
        ASSERT_EQ(mask.size(), QSize(w, 4));
        EXPECT_EQ(mask.bytesPerLine(), row) << w;
        EXPECT_EQ(mask.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(qGray(mask.pixel(0, 0)), 255);
        EXPECT_EQ(qGray(mask.pixel(1, 1)), 0); // transparent reads as masked out
    }
    EXPECT_TRUE(createMaskWithImage(QImage()).isNull());
}

TEST(ImageMaskSwatch, SwatchFillsTheInsetRoundedRectangle)
{
    const QImage inset = imageWithColor(Qt::red, QSizeF(20, 10), 3);
    ASSERT_EQ(inset.size(), QSize(20, 10));
    EXPECT_EQ(qAlpha(inset.pixel(0, 5)), 0); // the outer 1-point border stays clear
    EXPECT_EQ(qAlpha(inset.pixel(19, 5)), 0);
    EXPECT_EQ(inset.pixelColor(10, 5), QColor(Qt::red));
    EXPECT_LT(qAlpha(inset.pixel(1, 1)), 64); // the rounded corner, antialiased
    const QImage whole = imageWithColor(Qt::blue, QSizeF(20, 10), 0, 0);
    EXPECT_EQ(whole.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(whole.pixelColor(19, 9), QColor(Qt::blue));
}
