#include "Corvath/util/ImageTemplate.h"

#include "support/Shots.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

bool near(QColor a, QColor b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Paper is warm: far more red than blue.
bool isPaper(const QColor& c) { return c.alpha() > 200 && c.red() > 200 && c.red() - c.blue() > 60; }

} // namespace

TEST(ImageTemplate, DispatchByStyleAndOwnSizeForZero)
{
    const ImageTemplate picture(solid(40, 30, Qt::blue));
    for (qint64 style : { 0, 3, 8 }) {
        const QImage copy = picture.imageWithTemplate(style, QSizeF(20, 15));
        EXPECT_EQ(copy.deviceIndependentSize(), QSizeF(20, 15)) << style;
        EXPECT_EQ(copy.pixelColor(copy.width() / 2, copy.height() / 2), QColor(Qt::blue)) << style;
    }
    EXPECT_EQ(picture.imageWithTemplate(StyleAvatar, QSizeF(0, 0)).size(), QSize(40, 30));
    EXPECT_EQ(picture.imageWithTemplate(StyleDocumentIcon, QSizeF(0, 0)).size(), QSize(30, 30));
    EXPECT_EQ(picture.imageWithTemplate(StyleFramed, QSizeF(0, 0)).size(), QSize(40, 30));
    EXPECT_EQ(picture.imageWithTemplate(StyleDocumentIcon, QSizeF(512, 300)).size(), QSize(300, 300));

    // Nothing to draw into, nothing to draw: no image rather than a division by zero.
    EXPECT_TRUE(ImageTemplate().imageWithTemplate(StyleFramed, QSizeF(50, 50)).isNull());
    EXPECT_TRUE(picture.imageWithTemplate(StyleFramed, QSizeF(0, 50)).isNull());
    EXPECT_TRUE(picture.imageWithTemplate(StyleAvatar, QSizeF(0, 50)).isNull());
    EXPECT_TRUE(picture.imageWithTemplate(StyleDocumentIcon, QSizeF(50, 0)).isNull());
}

TEST(ImageTemplate, AvatarCutsACircleAndShowsBlackWhereThePictureLeavesIt)
{
    // A 200 x 100 picture is drawn 100 x 50 across the middle of the 95-point disc.
    const QImage avatar = ImageTemplate(solid(200, 100, Qt::red)).avatarWithSize(QSizeF(100, 100));
    saveShot(avatar, screenshotFolder(), QStringLiteral("image-template-avatar"));
    ASSERT_EQ(avatar.size(), QSize(100, 100));
    EXPECT_TRUE(near(avatar.pixelColor(50, 50), Qt::red));
    EXPECT_TRUE(near(avatar.pixelColor(10, 50), Qt::red)); // inside the circle, inside the picture
    EXPECT_TRUE(near(avatar.pixelColor(50, 10), Qt::black)); // inside the circle, above the picture
    EXPECT_TRUE(near(avatar.pixelColor(50, 90), Qt::black));
    for (QPoint outside : { QPoint(2, 2), QPoint(97, 2), QPoint(2, 97), QPoint(97, 97), QPoint(50, 0) })
        EXPECT_EQ(avatar.pixelColor(outside).alpha(), 0) << outside.x() << "," << outside.y();
}

TEST(ImageTemplate, DocumentIconPutsThePictureInThePageWindow)
{
    // On a 300-point icon the window's lower-left corner is at (72.07, 71.48) y-up; a square
    // picture fills 166.4 x 166.4 of it, so y-down rows 62 to 228.
    const QImage icon = ImageTemplate(solid(50, 50, Qt::green)).documentIconWithSize(QSizeF(512, 300));
    saveShot(icon, screenshotFolder(), QStringLiteral("image-template-document"));
    ASSERT_EQ(icon.size(), QSize(300, 300));
    EXPECT_TRUE(near(icon.pixelColor(155, 145), Qt::green));
    EXPECT_TRUE(near(icon.pixelColor(75, 225), Qt::green));
    EXPECT_TRUE(near(icon.pixelColor(155, 65), Qt::green)); // counted from the bottom, not the top
    EXPECT_TRUE(near(icon.pixelColor(155, 232), Qt::white));
    EXPECT_TRUE(near(icon.pixelColor(75, 240), Qt::white)); // the page below the picture
    EXPECT_TRUE(near(icon.pixelColor(100, 30), Qt::white)); // and above it
    EXPECT_EQ(icon.pixelColor(2, 150).alpha(), 0); // beyond the page and its shadow
    EXPECT_GT(icon.pixelColor(54, 150).alpha(), 0); // the shadow just left of the page
    EXPECT_LT(icon.pixelColor(54, 150).alpha(), 200);
}

TEST(ImageTemplate, FramedPutsThePictureOnACardWithThePaperCorner)
{
    // 400 x 300 into 200 x 200: a 200 x 150 canvas, card (4, 4, 187, 137) y-up, inner
    // frame (12.1, 12.1, 170.8, 120.8), corner side 35 at the bottom left.
    const QImage framed = ImageTemplate(solid(400, 300, Qt::blue)).framedWithSize(QSizeF(200, 200));
    saveShot(framed, screenshotFolder(), QStringLiteral("image-template-framed"));
    ASSERT_EQ(framed.size(), QSize(200, 150));
    EXPECT_TRUE(near(framed.pixelColor(100, 75), Qt::blue));
    EXPECT_TRUE(near(framed.pixelColor(14, 75), Qt::blue));
    // The card around the inner frame, greyed only by the picture's own shadow.
    for (QPoint card : { QPoint(100, 13), QPoint(188, 75) }) {
        const QColor c = framed.pixelColor(card);
        EXPECT_TRUE(c.alpha() == 255 && c.red() > 150 && near(c, QColor(c.red(), c.red(), c.red()), 3))
            << card.x() << "," << card.y();
    }
    EXPECT_LT(framed.pixelColor(1, 1).alpha(), 16); // the card's shadow falls right and down
    EXPECT_GT(framed.pixelColor(193, 146).alpha(), 30); // so it shows at the bottom right
    EXPECT_TRUE(isPaper(framed.pixelColor(3, 146))) << qPrintable(framed.pixelColor(3, 146).name());
    EXPECT_FALSE(isPaper(framed.pixelColor(30, 110))); // above the fold: the card or the picture
}

TEST(ImageTemplate, CornerIsAPaperTriangleAtTheOrigin)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.translate(0, 60);
        p.scale(1, -1);
        ImageTemplate().drawCornerWithSideLength(p, 40);
    }
    EXPECT_TRUE(isPaper(image.pixelColor(4, 55))); // y-up (4, 4)
    EXPECT_EQ(image.pixelColor(40, 5).alpha(), 0); // far above the hypotenuse
    EXPECT_FALSE(isPaper(image.pixelColor(35, 30))); // beyond the hypotenuse: at most shadow
}
