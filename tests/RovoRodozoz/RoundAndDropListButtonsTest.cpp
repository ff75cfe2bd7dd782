/*
 * Drives a round button and a drop-list button with synthesized mouse events and compares what
 * they report and draw with expected values. State is read in two ways: from the buttons' layers,
 * animations and popover, and from pixels of pictures grabbed at chosen points. Time for the
 * animated ring is moved by hand through the shared animator, so a halfway state can be examined.
 * Within a test the steps build on one another, since the same button carries its progress, mouse
 * state and colours from one check to the next.
 */
#include "ControlStates.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Popover.h"
#include "Platform/AppKit/ViewController.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"
#include "RovoRodozoz/Buttons/RoundButton.h"
#include "RovoRodozoz/Lists/DropListButton.h"
#include "RovoRodozoz/Lists/PopoverDelegate.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "support/HeldClock.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
namespace AK = Platform::AppKit;

namespace {

// The target for a button's action. The button is given the method's name as bytes, so `pressed`
// has to be invokable through the meta-object, and the count tells whether a click got through.
class Clicks : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void pressed(QObject*) { ++count; }
    int count = 0;
};

// A list that counts its refreshes.
class List : public AK::ViewController, public PopoverDelegate {
public:
    // Refresh is the one operation claimed here; any other gets false.
    bool answers(Operation op) const override { return op == Operation::Refresh; }
    void refresh() override { ++refreshes; }
    int refreshes = 0;

protected:
    // The popover's content size is later expected to equal this view's 160 by 90.
    void loadView() override { setView(new AK::View(QRectF(0, 0, 160, 90))); }
};

} // namespace

// The ring follows the clamped progress, the label the unclamped one; reset empties at once.
TEST(RoundButton, RingAndLabelFollowProgress)
{
    // Declared before the button, so it is destroyed after it.
    HeldClock held;
    RoundButton b(QRectF(0, 0, 100, 100));
    struct Case {
        double progress, ring;
        const char* label;
    };
    // The label drops the fraction instead of rounding: 0.456 is 45.6 percent and reads 45%. The
    // first two cases lie outside 0 to 1, where ring and label part ways.
    const Case cases[] = { { -0.2, 0, "-20%" }, { 1.5, 1, "150%" }, { 0.456, 0.456, "45%" } };
    for (const Case& c : cases) {
        b.setProgress(c.progress);
        EXPECT_EQ(b.progressLayer()->strokeEnd(), c.ring);
        EXPECT_EQ(b.percentLabelLayer()->string(), QString::fromLatin1(c.label));
    }
    // Animated over 0.9 s.
    b.setProgress(0.0);
    // One second is longer than the 0.9 s animation, so the ring rests at 0 before the next run
    // starts.
    AK::Animator::shared().advance(1.0);
    b.setProgress(1.0);
    AK::Animator::shared().advance(0.3);
    // After 0.3 s of 0.9 s the shown value must lie strictly between the ends; no exact value is
    // asked for, which keeps the check independent of the timing curve.
    const double mid = b.progressLayer()->presentationDouble(QStringLiteral("strokeEnd"));
    EXPECT_GT(mid, 0.0);
    EXPECT_LT(mid, 1.0);
    b.removeProgress();
    // No time is advanced after the removal, so a ring still animating towards empty would show
    // more than 0 here. The animated flag must survive the jump.
    EXPECT_EQ(b.progressLayer()->presentationDouble(QStringLiteral("strokeEnd")), 0.0) << "at once";
    EXPECT_TRUE(b.percentLabelLayer()->isHidden());
    EXPECT_TRUE(b.animated());
}

// Breathing once however often started; stopping shows the label; stopping without breathing
// leaves it hidden.
TEST(RoundButton, BreathingAndThePercentLabel)
{
    RoundButton b(QRectF(0, 0, 100, 100));
    b.stopBreathingEffect();
    EXPECT_TRUE(b.percentLabelLayer()->isHidden());
    b.startBreathingEffect();
    const auto first = b.backgroundCircle()->animationForKey(QStringLiteral("opacity"));
    b.startBreathingEffect();
    // Comparing with the animation fetched before the second start shows that it was neither
    // replaced nor restarted as a new one.
    EXPECT_EQ(b.backgroundCircle()->animationForKey(QStringLiteral("opacity")), first);
    EXPECT_EQ(b.backgroundCircle()->animationKeys().size(), 1);
    EXPECT_TRUE(first->autoreverses());
    b.stopBreathingEffect();
    EXPECT_FALSE(b.backgroundCircle()->animationForKey(QStringLiteral("opacity")));
    EXPECT_FALSE(b.percentLabelLayer()->isHidden());
    EXPECT_TRUE(RoundButton::defaultAnimationForKey(QStringLiteral("borderColorAlpha")));
    EXPECT_FALSE(RoundButton::defaultAnimationForKey(QStringLiteral("opacity")));
}

// A circle button's outline is the circle inscribed in the bounds less twice the border; a
// click inside the bounds but outside the circle sends nothing; the look as pictures.
TEST(RoundButton, CircleOutlineClickAndLook)
{
    RoundButton b(QRectF(0, 0, 100, 100));
    b.setButtonStyle(RoundButton::Circle);
    // An inset of 4 on each side of 100 leaves 100 - 2 * 4 = 92.
    const QRectF outline = b.generatePath().boundingRect();
    EXPECT_NEAR(outline.left(), 4, 0.5);
    EXPECT_NEAR(outline.top(), 4, 0.5);
    EXPECT_NEAR(outline.width(), 92, 1);
    EXPECT_NEAR(outline.height(), 92, 1);
    Clicks clicks;
    b.setTarget(&clicks);
    b.setAction(QByteArrayLiteral("pressed"));
    // This point is about 62 from the centre at (50, 50), beyond the circle's radius of 46, yet
    // inside the square around the circle. A test against the bounding box alone would count it.
    ControlStates::click(b, QPointF(6, 6));
    EXPECT_EQ(clicks.count, 0);
    ControlStates::click(b, QPointF(50, 50));
    EXPECT_EQ(clicks.count, 1);

    b.setBackgroundColor(QColor(0x20, 0x30, 0x40));
    b.setBorderColor(QColor(0x80, 0x80, 0x80));
    // With animation off, the half ring is at its final length when the picture is taken, without
    // advancing the clock.
    b.setAnimated(false);
    b.setProgress(0.5);
    // The start and stop pair is what brings the percent label into view.
    b.startBreathingEffect();
    b.stopBreathingEffect();
    const QImage shot = ControlStates::grab(b, QStringLiteral("RoundButton-half"));
    EXPECT_EQ(shot.pixelColor(2, 2).alpha(), 0) << "outside the circle";
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(50, 20), QColor(0x20, 0x30, 0x40), 4)) << "fill";
    EXPECT_FALSE(b.percentLabelLayer()->isHidden());
    int ring = 0;
    const QColor orange = ControlStates::onClear(CommonColors::shared().textImportColor());
    // Counts matching pixels over the whole picture, so the ring's exact place does not matter.
    // Half a circle of radius 46 is about 144 points long, which leaves room above the limit of
    // 100.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ring += ControlStates::near(shot.pixelColor(x, y), orange, 40);
    EXPECT_GT(ring, 100) << "the progress ring";

    // The gradient angle goes back to 90; equal to the radial angle, the gradient is radial.
    b.setBackgroundGradient({ { 0.0, Qt::red }, { 1.0, Qt::blue } }, 30);
    // Leaving the angle out must restore 90 and not keep the 30 of the call before.
    b.setBackgroundGradient({ { 0.0, Qt::red }, { 1.0, Qt::blue } });
    EXPECT_EQ(b.backgroundGradientAngle(), 90.0);
    const QImage linear = ControlStates::grab(b, QStringLiteral("RoundButton-gradient"));
    EXPECT_GT(linear.pixelColor(50, 10).blue(), linear.pixelColor(50, 90).blue()) << "blue at the top (y-up 90°)";
    b.setBackgroundViewGradientRadialAngle(90);
    const QImage radial = ControlStates::grab(b, QStringLiteral("RoundButton-radial"));
    // Both points lie about 40 from the centre, on opposite sides, so a radial gradient gives them
    // nearly the same blue where the linear one did not.
    EXPECT_NEAR(radial.pixelColor(50, 10).blue(), radial.pixelColor(50, 90).blue(), 10);
}

// The arrow at the right edge; a press and release on it opens the list (refreshed first), a
// press on the body released on the arrow does not; no controller, nothing shown.
TEST(DropListButton, ArrowOpensTheListOnlyForAClickOnIt)
{
    DropListButton b(QRectF(0, 0, 100, 30));
    // The area spans x 90 to 100 and y 11 to 23, so (95, 15) is on the arrow and (30, 15) on the
    // body.
    EXPECT_EQ(b.arrowArea().boundingRect(), QRectF(90, 11, 10, 12));
    ControlStates::click(b, QPointF(95, 15));
    EXPECT_FALSE(b.popover()->isShown()) << "no list to show";

    List list;
    b.setPopoverViewController(&list);
    ControlStates::press(b, QPointF(30, 15));
    ControlStates::release(b, QPointF(95, 15));
    EXPECT_FALSE(b.popover()->isShown());
    ControlStates::click(b, QPointF(95, 15));
    EXPECT_TRUE(b.popover()->isShown());
    // A count of one also shows that the refused press and release before did not refresh the
    // list.
    EXPECT_EQ(list.refreshes, 1);
    EXPECT_EQ(b.popover()->contentSize(), QSizeF(160, 90));
    // `list` is destroyed before the button, so the popover must stop showing its view first.
    b.popover()->close();
}

// Each look as a picture: body and arrow colours by state; disabled ignores the mouse.
TEST(DropListButton, LooksByMouseState)
{
    const CommonColors& p = CommonColors::shared();
    DropListButton b(QRectF(0, 0, 100, 30));
    // White is expected away from the arrow, yellow with the mouse on it and gray when disabled;
    // no step expects green.
    b.setNomalArrowColor(Qt::white, Qt::yellow, Qt::green, Qt::gray);
    b.setTitle(QStringLiteral("Sort"));
    struct Step {
        const char* name;
        std::function<void()> act;
        QColor body, arrow;
    };
    // Order matters, because every step acts on the button as the previous one left it. The leave
    // follows a press that was never released and must still bring back the normal colours.
    const Step steps[] = {
        { "rest", [] {}, p.buttonNormalColor(), Qt::white },
        { "hovered-body", [&] { ControlStates::enter(b, QPointF(30, 15)); }, p.buttonHoverColor(), Qt::white },
        { "hovered-arrow", [&] { ControlStates::move(b, QPointF(95, 15)); }, p.buttonHoverColor(), Qt::yellow },
        { "pressed-body", [&] { ControlStates::press(b, QPointF(30, 15)); }, p.buttonDownColor(), Qt::white },
        { "left", [&] { ControlStates::leave(b); }, p.buttonNormalColor(), Qt::white },
        { "disabled",
            [&] {
                b.setEnabled(false);
                // The mouse enters after disabling, so a hover colour in the picture would mean
                // the event was still handled.
                ControlStates::enter(b, QPointF(30, 15));
            },
            p.buttonDisableColor(), Qt::gray },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        const QImage shot = ControlStates::grab(b, QStringLiteral("DropListButton-%1").arg(QLatin1String(s.name)));
        // One pixel stands for the body and one for the arrow; the arrow is compared more loosely,
        // 30 against 4.
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(8, 15), ControlStates::onClear(s.body), 4))
            << shot.pixelColor(8, 15).name(QColor::HexArgb).toStdString();
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(95, 13), ControlStates::onClear(s.arrow), 30))
            << shot.pixelColor(95, 13).name(QColor::HexArgb).toStdString();
    }
    // Relies on the last step having left the button disabled.
    EXPECT_EQ(b.attributedTitle().attributesAtIndex(0).foreground().color(), p.textDisableColor());
}

#include "RoundAndDropListButtonsTest.moc"
