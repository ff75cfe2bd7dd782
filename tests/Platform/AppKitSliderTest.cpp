/*
 * Checks a timing curve by itself and as the pace of a running animation, then a slider's mapping
 * between points and values. The animation test drives the shared animator by hand, so its result
 * does not hang on real time. The slider test sends events straight to the widget and follows
 * value, knob and action count from one step to the next.
 */
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/Slider.h"
#include "Platform/AppKit/TimingCurve.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {
void mouse(QWidget& w, QEvent::Type type, QPointF p, Qt::MouseButtons held)
{
    // A move names no button as its cause, while a press or release names the left one; the held
    // buttons are passed separately, and they are what makes a move a drag.
    QMouseEvent e(
        type, p, w.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}
} // namespace

// A curve by control points paces a basic animation, overshooting where its y leaves 0..1.
TEST(AppKitTimingCurve, PacesABasicAnimationAndOvershoots)
{
    EXPECT_DOUBLE_EQ(curveFraction({ 0.8, 2.5 }, { 0.35, 0.5 }, 0), 0);
    EXPECT_DOUBLE_EQ(curveFraction({ 0.8, 2.5 }, { 0.35, 0.5 }, 1), 1);
    // With these control points x and y follow the same polynomial, so the fraction equals the
    // time; the tolerance leaves room for solving x numerically.
    EXPECT_NEAR(curveFraction({ 0, 0 }, { 1, 1 }, 0.3), 0.3, 1e-6) << "the straight curve";
    double highest = 0;
    for (double t = 0; t <= 1; t += 0.01)
        highest = std::max(highest, curveFraction({ 0.8, 2.5 }, { 0.35, 0.5 }, t));
    EXPECT_GT(highest, 1.1);

    Animator::shared().setHeld(true);
    auto layer = Layer::make();
    auto a = BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
    a->setFromValue(0.0);
    a->setToValue(1.0);
    a->setDuration(1.0);
    setTimingCurve(*a, { 0.8, 2.5 }, { 0.35, 0.5 });
    EXPECT_TRUE(timingCurve(*a));
    layer->addAnimation(*a, QStringLiteral("opacity"));
    Animator::shared().advance(0.5);
    // Half of the one-second duration has passed. The curve gives about 1.285 there, so the
    // presented opacity must not be cut off at 1.
    EXPECT_NEAR(
        layer->presentationDouble(QStringLiteral("opacity")), curveFraction({ 0.8, 2.5 }, { 0.35, 0.5 }, 0.5), 1e-6);
    Animator::shared().advance(1.0);
    // The animator is shared by the whole process, so a hold left on would reach later tests.
    Animator::shared().setHeld(false);
}

TEST(AppKitSlider, PressDragKeysAndKnob)
{
    QWidget window;
    window.resize(220, 40);
    auto* slider = new Slider(QRectF(0, 0, 220, 40), &window);
    slider->setMaxValue(100);
    int actions = 0;
    slider->setAction([&](Control*) { ++actions; });
    window.show();
    // The knob's centre runs from 10 to 210.
    EXPECT_EQ(slider->cell()->knobRect(), QRectF(0, 10, 20, 20));
    // 200 points of travel cover 100 values: (60 - 10) / 200 * 100 = 25.
    mouse(*slider, QEvent::MouseButtonPress, { 60, 20 }, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 25);
    mouse(*slider, QEvent::MouseMove, { 300, 20 }, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 100) << "held within the range";
    mouse(*slider, QEvent::MouseButtonRelease, { 300, 20 }, Qt::NoButton);
    mouse(*slider, QEvent::MouseMove, { 60, 20 }, Qt::NoButton);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 100) << "a move without a press changes nothing";
    // Press, drag, release and the stray move add up to two actions.
    EXPECT_EQ(actions, 2);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(slider, &left);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 95);
    EXPECT_EQ(actions, 3);
    // Value 95 puts the knob's left edge at 95 * 2 = 190.
    EXPECT_EQ(slider->cell()->knobRect(), QRectF(190, 10, 20, 20));
    // Both ends of the range are now 0, so a position taken as a share of the range would divide
    // by zero.
    slider->setMaxValue(0);
    EXPECT_EQ(slider->cell()->knobRect(), QRectF(0, 10, 20, 20)) << "an empty range keeps the knob at the start";
}
