#include "ControlStates.h"

#include "RovoRodozoz/Buttons/DrawButton.h"
#include "RovoRodozoz/Palette/AlertSuperView.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/MaskView.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using namespace ControlStates;

TEST(BackgroundView, CornersBordersAndFills)
{
    BackgroundView v(QRectF(0, 0, 60, 40));
    EXPECT_EQ(v.radius(), 4.0);
    EXPECT_EQ(v.hasArcOptions(), 15u);
    EXPECT_TRUE(v.mouseDownCanMoveWindow());
    // Nothing painted until a fill is set.
    const QImage empty = grab(v, QStringLiteral("BackgroundView-empty"));
    EXPECT_EQ(empty.pixelColor(30, 20).alpha(), 0);

    v.setBackgroundColor(Qt::red);
    v.setRadius(10);
    QImage all = grab(v, QStringLiteral("BackgroundView-rounded"));
    EXPECT_EQ(all.pixelColor(30, 20), QColor(Qt::red));
    EXPECT_EQ(all.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(all.pixelColor(59, 39).alpha(), 0);
    // Only the two left corners rounded (top left 1 + bottom left 4).
    v.setHasArcOptions(5);
    const QImage left = grab(v, QStringLiteral("BackgroundView-left-corners"));
    EXPECT_EQ(left.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(left.pixelColor(0, 39).alpha(), 0);
    EXPECT_EQ(left.pixelColor(59, 0), QColor(Qt::red));
    EXPECT_EQ(left.pixelColor(59, 39), QColor(Qt::red));
    // Any border bit shrinks the fill by 4 on every side; a side with a colour shows a line.
    v.setHasArcOptions(15);
    v.setHasBorderOptions(BackgroundView::Bottom);
    v.setBottomBorderColor(Qt::blue);
    const QImage bordered = grab(v, QStringLiteral("BackgroundView-bottom-border"));
    EXPECT_EQ(bordered.pixelColor(30, 2).alpha(), 0);
    EXPECT_EQ(bordered.pixelColor(30, 5), QColor(Qt::red));
    EXPECT_TRUE(near(bordered.pixelColor(30, 39), QColor(Qt::blue), 10));
    // A gradient wanted but not given falls back to the colour.
    v.setUseGradientBackground(true);
    EXPECT_EQ(grab(v, QStringLiteral("BackgroundView-gradient-fallback")).pixelColor(30, 20), QColor(Qt::red));
    v.setBackgroundGradient(QGradientStops { { 0.0, QColor(Qt::black) }, { 1.0, QColor(Qt::white) } });
    const QImage ramp = grab(v, QStringLiteral("BackgroundView-gradient"));
    EXPECT_LT(ramp.pixelColor(6, 20).red(), ramp.pixelColor(54, 20).red());
    EXPECT_FALSE(v.generateBorderPath(v.bounds(), 3).has_value());

    // Blur: an image of the frame's size only while on and the frame is not empty.
    BackgroundView blur(QRectF(0, 0, 0, 0));
    blur.setUseGaussianBlur(true);
    EXPECT_TRUE(blur.blurImage().isNull());
    blur.setFrame(QRectF(0, 0, 30, 20));
    EXPECT_EQ(blur.blurImage().size(), QSize(30, 20));
    blur.setUseGaussianBlur(false);
    EXPECT_TRUE(blur.blurImage().isNull());
}

TEST(MaskView, SwallowsTheMouseOnlyWhileEnabled)
{
    Platform::AppKit::View window(QRectF(0, 0, 100, 40));
    auto* button = new DrawButton(QRectF(0, 0, 100, 40));
    window.addSubview(button);
    int actions = 0;
    button->setAction([&actions](Platform::AppKit::Control*) { ++actions; });
    auto* mask = new MaskView(QRectF(0, 0, 100, 40));
    window.addSubview(mask);
    window.show();
    EXPECT_FALSE(mask->enabled());
    EXPECT_TRUE(mask->mouseDownCanMoveWindow());
    mask->setEnabled(true);
    // A click that lands on the enabled mask reaches nothing behind it.
    click(*mask, { 50, 20 });
    EXPECT_EQ(actions, 0);
    mask->setEnabled(false);
    // With the mask off, the event goes on to the parent chain as unhandled would.
    mask->hide();
    click(*button, { 50, 20 });
    EXPECT_EQ(actions, 1);

    // The alert panel's view blocks the same way and takes the focus as the pointer moves.
    auto* alert = new AlertSuperView(QRectF(0, 0, 100, 40));
    window.addSubview(alert);
    alert->setEnabled(true);
    click(*alert, { 50, 20 });
    EXPECT_EQ(actions, 1);
    move(*alert, { 40, 20 });
    EXPECT_TRUE(alert->hasFocus() || !window.isActiveWindow());
}
