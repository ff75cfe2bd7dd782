/*
 * Drives the animated check, the ripple button and the sliding switch with synthetic mouse events
 * and checks their geometry, state, delegate calls and painted pixels. Animations take their time
 * from one animator shared by the whole process, so the tests move it by hand: act on a control,
 * let posted events run, advance the animator, then look. Where a test wants the first moment of
 * an animation it flushes the events without advancing. Pixel checks pick points that only one
 * part of the control can cover in the state at hand.
 */
#include "RovoRodozoz/Buttons/AnimateSwitch.h"
#include "RovoRodozoz/Buttons/AnimatedCheckView.h"
#include "RovoRodozoz/Buttons/RippleButton.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "ControlStates.h"

#include "Platform/AppKit/Animator.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;

namespace {

// Posted events are delivered before time moves, so that an animation started by deferred work
// already exists when the animator advances. The other way round it would still stand at its
// beginning when the test looks.
void settle(double seconds = 1.0)
{
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::processEvents();
    Animator::shared().advance(seconds);
}

} // namespace

TEST(AnimatedCheck, SizeScaleAndClicks)
{
    QWidget window;
    auto* big = new AnimatedCheckView(QRectF(10, 10, 68, 68), &window);
    // The given square has its centre at 10 + 34 = 44, and a side of 40 about that centre starts
    // at 44 - 20 = 24.
    EXPECT_EQ(big->frame(), QRectF(24, 24, 40, 40)) << "a 40-point square about the same centre";
    EXPECT_DOUBLE_EQ(big->scale(), 40.0 / 68);
    auto* small = new AnimatedCheckView(QRectF(0, 0, 20, 20), &window);
    // The scale is not simply the given side over 68, which would be about 0.29 here.
    EXPECT_DOUBLE_EQ(small->scale(), 0.75);
    // Only the difference is checked, so the number of builds that construction takes may change
    // freely.
    const int builds = small->builds();
    small->setPathSize(40);
    EXPECT_EQ(small->builds(), builds) << "the same size builds nothing";

    int actions = 0;
    big->setAction([&](Platform::AppKit::Control*) { ++actions; });
    window.show();
    // Released outside the round area: no toggle, no action.
    ControlStates::press(*big, QPointF(20, 20));
    // The point (2, 2) is inside the 40-point view but about 25 from its centre (20, 20), beyond
    // any circle that fits in it. The test fails if the hit area becomes the whole frame.
    ControlStates::release(*big, QPointF(2, 2));
    settle();
    EXPECT_EQ(big->mouseStatus(), AnimatedCheckView::ReleasedOutside);
    EXPECT_FALSE(big->checked());
    ControlStates::click(*big, QPointF(20, 20));
    settle();
    EXPECT_TRUE(big->checked());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(big->mouseStatus(), AnimatedCheckView::ReleasedInside);
    // Checking twice animates once.
    big->setChecked(true);
    // Flushes without advancing: a second animation started by mistake would still be attached
    // here, while a full settle could let it finish unnoticed.
    QCoreApplication::sendPostedEvents(nullptr, 0);
    EXPECT_EQ(big->shape()->animationForKey(QStringLiteral("strokeStart")), nullptr);
    // Without mouse handling a click does nothing at all.
    big->setAcceptMouseEvent(false);
    ControlStates::click(*big, QPointF(20, 20));
    settle();
    EXPECT_TRUE(big->checked());
    EXPECT_EQ(actions, 1);
}

TEST(AnimatedCheck, PicturesOfBothStates)
{
    QWidget window;
    // Made from the 68-point design it draws at 40 points.
    auto* view = new AnimatedCheckView(QRectF(-14, -14, 68, 68), &window);
    window.show();
    // The centre is -14 + 34 = 20, which puts the 40-point view exactly at the window's origin.
    EXPECT_EQ(view->frame(), QRectF(0, 0, 40, 40));
    // The mark's long arm, and the top of the ring.
    const QPoint arm(25, 18), ring(20, 2);
    QImage shot = ControlStates::grab(*view, QStringLiteral("check-unchecked"));
    EXPECT_LT(shot.pixelColor(arm).alpha(), 10);
    const int ringAlpha = shot.pixelColor(ring).alpha();
    // Both bounds count: a lower alpha would mean that no ring was drawn, a higher one that it is
    // opaque.
    EXPECT_TRUE(ringAlpha > 30 && ringAlpha < 160) << "the translucent ring: " << ringAlpha;
    view->setChecked(true);
    // Time must stand still here. Advancing would carry strokeEnd away from the circle's end,
    // where the slide begins, and could already finish the three animations.
    QCoreApplication::sendPostedEvents(nullptr, 0);
    EXPECT_EQ(view->shape()->animationKeys().size(), 3);
    EXPECT_NEAR(view->shape()->presentationDouble(QStringLiteral("strokeEnd")), view->circleStrokeEnd(), 0.01)
        << "the slide starts from the circle";
    settle();
    shot = ControlStates::grab(*view, QStringLiteral("check-checked"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(arm), Qt::white, 10));
    EXPECT_EQ(view->shape()->lineWidth(), 5);
    view->setChecked(false);
    settle();
    shot = ControlStates::grab(*view, QStringLiteral("check-unchecked-again"));
    EXPECT_LT(shot.pixelColor(arm).alpha(), 10);
}

namespace {
// Records the calls of both delegate interfaces in one list, so that a comparison with the whole
// list also proves which calls did not come.
struct Gestures : MouseEventGestureDelegate, RippleButtonDelegate {
    QStringList seen;
    void mouseBegan(QMouseEvent*, QWidget*) override { seen << QStringLiteral("began"); }
    void mouseCancelled(QMouseEvent*, QWidget*) override { seen << QStringLiteral("cancelled"); }
    void mouseEnded(QMouseEvent*, QWidget*) override { seen << QStringLiteral("ended"); }
    void rotationStarted(RippleButton*) override { seen << QStringLiteral("started"); }
    void rotationCompleted(RippleButton*) override { seen << QStringLiteral("completed"); }
};
} // namespace

TEST(RippleButtonTest, StylesGesturesAndRotation)
{
    QWidget window;
    auto* button = new RippleButton(QRectF(0, 0, 40, 40), &window);
    window.show();
    EXPECT_EQ(button->layer()->backgroundColor(), CommonColors::shared().buttonBackgroundColor());
    // Types beyond either end of the range fall back to Raised.
    for (qint64 type : { 5, -1 }) {
        button->setType(type);
        EXPECT_EQ(button->buttonType(), quint64(RippleButton::Raised)) << type;
    }
    Gestures gestures;
    button->setButtonDelegate(&gestures);
    // Without images a press still turns (nothing visible) and reports both ends.
    ControlStates::press(*button, QPointF(20, 20));
    EXPECT_TRUE(button->ripLayer()->userIsHolding());
    ControlStates::release(*button, QPointF(80, 80));
    EXPECT_FALSE(button->ripLayer()->userIsHolding()) << "a release outside cancels";
    // The turn begins at the press, and its completion is reported only once the animation has
    // run. The cancelled release does not stop it: after the next settle the button is rotated.
    EXPECT_EQ(gestures.seen, QStringList { QStringLiteral("started") });
    EXPECT_FALSE(button->rotated());
    settle(0.35);
    EXPECT_TRUE(button->rotated());
    EXPECT_EQ(gestures.seen.last(), QStringLiteral("completed"));

    // The gestures go to the mouse delegate; style 3 never turns.
    button->setRipMouseDelegate(&gestures);
    button->setButtonType(RippleButton::CircularNoRotation);
    // Half of the 40-point side, which turns the square into a circle.
    EXPECT_EQ(button->layer()->cornerRadius(), 20);
    gestures.seen.clear();
    ControlStates::click(*button, QPointF(20, 20));
    // The recorder is still the button delegate as well, so the absence of "started" in this list
    // is what shows that this style does not turn.
    EXPECT_EQ(gestures.seen, (QStringList { QStringLiteral("began"), QStringLiteral("ended") }));

    // Disabled: no shadow and nothing reported.
    button->setEnable(false);
    EXPECT_FALSE(button->ripLayer()->enableElevation());
    gestures.seen.clear();
    ControlStates::click(*button, QPointF(20, 20));
    EXPECT_TRUE(gestures.seen.isEmpty());

    // The image's square, and a second normal image that changes nothing shown.
    QImage first(10, 10, QImage::Format_ARGB32), second(10, 10, QImage::Format_ARGB32);
    first.fill(Qt::red);
    second.fill(Qt::blue);
    auto* imaged = new RippleButton(QRectF(0, 0, 40, 40), RippleButton::Raised, Qt::blue, &window);
    imaged->setImageSize(24);
    imaged->setImageNormal(first);
    // A 24-point image centred in 40 points leaves (40 - 24) / 2 = 8 on each side.
    EXPECT_EQ(imaged->btImageLayer()->frame(), QRectF(8, 8, 24, 24));
    imaged->setImageNormal(second);
    EXPECT_EQ(imaged->btImageLayer()->contents(), first);
    EXPECT_EQ(imaged->rippleColor(), QColor(Qt::blue));
}

TEST(RippleButtonTest, TwoImagesSwapHalfWay)
{
    // Held, so that real time spent on painting does not move the turn and the steps below add up
    // exactly. The animator is shared, so the hold must be lifted before the next test; the checks
    // are all EXPECTs, and a failed one still lets the test get there.
    Animator::shared().setHeld(true);
    QWidget window;
    auto* button = new RippleButton(QRectF(0, 0, 40, 40), &window);
    QImage normal(10, 10, QImage::Format_ARGB32), turned(10, 10, QImage::Format_ARGB32);
    normal.fill(Qt::red);
    turned.fill(Qt::blue);
    button->setImageNormal(normal);
    button->setImageRotated(turned);
    window.show();
    QImage shot = ControlStates::grab(window, QStringLiteral("ripple-button-rest"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(3, 20), QColor(0xD6, 0xD6, 0xD6)));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(20, 20), Qt::red));
    button->rotate();
    Animator::shared().advance(0.1);
    // The first half turns the image by 45 degrees in 0.15 seconds, so after 0.1 seconds it stands
    // at two thirds of that, about 0.52 radians.
    EXPECT_NEAR(
        button->btImageLayer()->presentationDouble(QStringLiteral("transform.rotation")), M_PI / 4 * 0.1 / 0.15, 0.05);
    // Makes 0.16 seconds in all, just past the end of the first half, where the contents change.
    Animator::shared().advance(0.06);
    EXPECT_EQ(button->btImageLayer()->contents(), turned) << "swapped half-way";
    Animator::shared().advance(0.2);
    EXPECT_TRUE(button->rotated());
    // Held down: the tint and the grown circle lie over the face and the image, which
    // has turned home again.
    ControlStates::press(*button, QPointF(3, 20));
    // Many short steps, two seconds together, also give time to an animation that starts only when
    // another one ends.
    for (int i = 0; i < 20; ++i)
        Animator::shared().advance(0.1);
    EXPECT_FALSE(button->rotated());
    shot = ControlStates::grab(window, QStringLiteral("ripple-button-held"));
    EXPECT_FALSE(ControlStates::near(shot.pixelColor(3, 20), QColor(0xD6, 0xD6, 0xD6), 6)) << "tinted";
    const QColor image = shot.pixelColor(20, 20);
    // The tint shifts the exact colour, so red only has to lead blue clearly. The turned image is
    // blue and would fail this.
    EXPECT_GT(image.red(), image.blue() + 40) << "the normal image under the tint";
    ControlStates::release(*button, QPointF(3, 20));
    Animator::shared().advance(1.0);
    Animator::shared().setHeld(false);

    // Circular: the corners are cut.
    window.resize(100, 50);
    auto* round = new RippleButton(QRectF(50, 0, 40, 40), RippleButton::Circular, QColor(), &window);
    round->show();
    shot = ControlStates::grab(window, QStringLiteral("ripple-button-circular"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(70, 20), QColor(0xD6, 0xD6, 0xD6)));
    // This point is about 27 from the button's centre (70, 20), outside the corner radius of 20.
    EXPECT_LT(shot.pixelColor(51, 1).alpha(), 40);
}

TEST(AnimateSwitchTest, GeometryRadiiAndColours)
{
    QWidget window;
    auto* toggle = AnimateSwitch::initWithHeight(24, &window);
    window.show();
    // The width follows from the height: 24 * 1.6 = 38.4. The knob keeps 1 point of space all
    // round, so it is 22 across, and its radius stays 1 below the track's.
    EXPECT_DOUBLE_EQ(toggle->frame().width(), 38.4);
    EXPECT_EQ(toggle->circle()->frame(), QRectF(1, 1, 22, 22));
    EXPECT_EQ(toggle->backView()->layer()->cornerRadius(), 12);
    EXPECT_EQ(toggle->circle()->layer()->cornerRadius(), 11);
    toggle->setRadius(4);
    EXPECT_EQ(toggle->backView()->layer()->cornerRadius(), 4);
    EXPECT_EQ(toggle->circle()->layer()->cornerRadius(), 3);
    // A negative radius brings back the automatic one, half the height.
    toggle->setRadius(-1);
    EXPECT_EQ(toggle->backView()->layer()->cornerRadius(), 12);

    toggle->setHasToggleBorder(false);
    // The width is kept while the border is off and takes effect when it is switched on.
    toggle->setToggleBorderWidth(3);
    EXPECT_EQ(toggle->circle()->layer()->borderWidth(), 0);
    toggle->setHasToggleBorder(true);
    EXPECT_EQ(toggle->circle()->layer()->borderWidth(), 3);

    toggle->setFillColor(Qt::red);
    EXPECT_EQ(toggle->backView()->layer()->borderColor(), QColor(Qt::lightGray)) << "off only stores the fill";
    int actions = 0;
    toggle->setAction([&](Platform::AppKit::Control*) { ++actions; });
    ControlStates::click(*toggle, QPointF(5, 12));
    EXPECT_TRUE(toggle->isOn()) << "the state flips at the click";
    EXPECT_EQ(actions, 0) << "the action follows the slide";
    settle(0.4);
    EXPECT_EQ(actions, 1);
    // The knob rests 1 point from the right end: 38.4 - 22 - 1 = 15.4.
    EXPECT_NEAR(toggle->circle()->frame().x(), 15.4, 1e-9);
    // The fill is the border itself: at half the height, 12 of 24, the upper and lower edges meet
    // in the middle. A change of height must therefore renew the border width, as checked further
    // down with 15 for a height of 30.
    EXPECT_EQ(toggle->backView()->layer()->borderWidth(), 12);
    EXPECT_EQ(toggle->backView()->layer()->borderColor(), QColor(Qt::red));
    toggle->setIsOn(true);
    settle(0.4);
    EXPECT_EQ(actions, 1) << "the same state does nothing";
    toggle->setHeight(30);
    EXPECT_EQ(toggle->backView()->layer()->borderWidth(), 15) << "still filled at the new size";
    EXPECT_DOUBLE_EQ(toggle->frame().width(), 48);

    // Loaded from an interface file: 24 high whatever the file says, where the file put it.
    QVariantMap coder;
    coder.insert(QStringLiteral("frame"), QRectF(10, 20, 80, 50));
    auto* loaded = AnimateSwitch::initWithCoder(coder, &window);
    EXPECT_EQ(loaded->height(), 24);
    EXPECT_EQ(loaded->frame(), QRectF(10, 20, 38.4, 24));
    EXPECT_EQ(loaded->circle()->frame(), QRectF(1, 1, 22, 22));
}

TEST(AnimateSwitchTest, PicturesOfBothStates)
{
    QWidget window;
    window.resize(60, 40);
    auto* toggle = new AnimateSwitch(QRectF(0, 0, 48, 30), &window);
    window.show();
    QImage shot = ControlStates::grab(window, QStringLiteral("animate-switch-off"));
    // When off, the 28-point knob covers x 1 to 29, so x 36 shows bare track.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(36, 15), Qt::white)) << "the track's white middle";
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(24, 0), QColor(Qt::lightGray), 30)) << "the thin outline";
    toggle->setIsOn(true);
    settle(0.4);
    shot = ControlStates::grab(window, QStringLiteral("animate-switch-on"));
    // When on, the knob covers x 19 to 47. So x 10 is now filled track, and x 33 below is the
    // knob's centre.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(10, 15), CommonColors::shared().buttonNormalBackgroundColor()))
        << "filled by the border";
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(33, 15), Qt::white)) << "the knob at the right";
}
