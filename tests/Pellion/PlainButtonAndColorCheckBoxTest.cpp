/*
 * Checks a push button and two kinds of check box by sending mouse events straight to them and
 * reading state, layers and pixels. Pictures have 4 pixels to a unit, so probes are written as a
 * position times 4. The tests advance the shared animator by hand to bring animations to their end
 * before looking at the result. The button's action arrives through the event loop, which has to
 * be run before the action can be counted.
 */
#include "PellionSnapshot.h"

#include "Pellion/button/Button.h"
#include "Pellion/button/checkbox/CircleCheckBox.h"
#include "Pellion/button/checkbox/ColorCheckBox.h"

#include "Platform/AppKit/Animator.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Platform::AppKit;

namespace {

void mouse(QWidget& w, QEvent::Type type, QPointF p)
{
    // As in Qt's own events, buttons() holds the state after the event: left is down after a press
    // and no longer after a release. The event goes to w even when p lies outside it, as it does
    // while a widget grabs the mouse.
    QMouseEvent e(type, p, w.mapToGlobal(p), Qt::LeftButton,
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// A move with the left button held.
void drag(QWidget& w, QPointF p)
{
    QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Alpha is not compared, so a fully clear pixel, which reads as (0, 0, 0), counts as near black.
bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(PellionButton, ActionOnReleaseInsideOnTheNextPass)
{
    Pellion::Button button(QRectF(0, 0, 80, 30));
    int sent = 0;
    button.setAction([&sent](Control*) { ++sent; });
    struct Case {
        QPointF release;
        int sent;
    };
    // The button is 80 wide, so a release at x = 40 is inside and one at 120 is outside.
    for (const Case& c : { Case { { 40, 15 }, 1 }, Case { { 120, 15 }, 0 } }) {
        sent = 0;
        mouse(button, QEvent::MouseButtonPress, { 40, 15 });
        EXPECT_TRUE(button.isMouseDown());
        mouse(button, QEvent::MouseButtonRelease, c.release);
        EXPECT_FALSE(button.isMouseDown()); // the pressed look ends either way
        EXPECT_EQ(sent, 0); // not before the next pass
        QCoreApplication::processEvents();
        EXPECT_EQ(sent, c.sent);
    }
    // A release without a press sends nothing.
    mouse(button, QEvent::MouseButtonRelease, { 40, 15 });
    QCoreApplication::processEvents();
    EXPECT_EQ(sent, 0);
    button.setTextString(QStringLiteral("Go"));
    EXPECT_DOUBLE_EQ(button.displayString().attributesAtIndex(0).font().pointSizeF(), 14.0);
}

TEST(PellionButton, HoverPressAndPictures)
{
    Pellion::Button button(QRectF(0, 0, 100, 30));
    button.setTextString(QStringLiteral("Open"));
    button.setBackgroundColor(QColor(0, 120, 255));
    EXPECT_DOUBLE_EQ(button.alphaValue(), 0.8);
    QImage shot = snapshot(button, "PellionButton_idle");
    const QColor idle = shot.pixelColor(8 * 4, 15 * 4);
    EXPECT_NEAR(idle.alphaF(), 0.8, 0.02);
    EXPECT_EQ(shot.pixelColor(1 * 4, 1 * 4).alpha(), 0); // outside the rounded rectangle
    QEvent enter(QEvent::Enter);
    button.mouseEntered(&enter);
    Animator::shared().advance(1.0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(button.alphaValue(), 1.0);
    mouse(button, QEvent::MouseButtonPress, { 50, 15 });
    shot = snapshot(button, "PellionButton_pressed");
    // The pressed fill is the background colour at 70 percent: 120 * 0.7 = 84 and 255 * 0.7 =
    // 178.5.
    EXPECT_TRUE(near(shot.pixelColor(8 * 4, 15 * 4), QColor(0, 84, 178)));
    // Dragged outside, the press goes on in the normal fill; back inside it is pressed again.
    drag(button, { 150, 15 });
    EXPECT_FALSE(button.isMouseIn());
    shot = snapshot(button, "PellionButton_draggedOut");
    EXPECT_TRUE(near(shot.pixelColor(8 * 4, 15 * 4), QColor(0, 120, 255)));
    drag(button, { 50, 15 });
    EXPECT_TRUE(button.isMouseIn());
    EXPECT_TRUE(near(snapshot(button, "PellionButton_draggedBack").pixelColor(8 * 4, 15 * 4), QColor(0, 84, 178)));
    mouse(button, QEvent::MouseButtonRelease, { 50, 15 });
    QEvent leave(QEvent::Leave);
    button.mouseExited(&leave);
    Animator::shared().advance(1.0);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(button.alphaValue(), 0.8);
}

TEST(ColorCheckBox, PicturesOfEachState)
{
    ColorCheckBox box(QRectF(0, 0, 16, 16));
    const QColor blue = ColorCheckBox::defaultBackgroundColor();
    box.setState(ColorCheckBox::OnState);
    QImage shot = snapshot(box, "ColorCheckBox_on");
    EXPECT_TRUE(near(shot.pixelColor(2 * 4, 2 * 4), blue));
    // A point on the tick, given as fractions of the side: 16 / 2.0618 = 7.76 and 16 / 1.57894 =
    // 10.13, which is pixel (31, 40). The wider tolerance of 40 leaves room for the line's edges
    // blending with the blue.
    EXPECT_TRUE(near(shot.pixelColor(int(16 / 2.0618 * 4), int(16 / 1.57894 * 4)), QColor(Qt::white), 40));
    box.setState(ColorCheckBox::MixedState);
    shot = snapshot(box, "ColorCheckBox_mixed");
    EXPECT_TRUE(near(shot.pixelColor(8 * 4, 8 * 4), QColor(Qt::white), 40));
    // The mixed mark is white at the centre but does not reach 4 units above it, where the fill
    // must show.
    EXPECT_TRUE(near(shot.pixelColor(8 * 4, 4 * 4), blue));
    box.setState(ColorCheckBox::OffState);
    shot = snapshot(box, "ColorCheckBox_off");
    EXPECT_FALSE(near(shot.pixelColor(8 * 4, 4 * 4), blue));
    box.setState(ColorCheckBox::OnState);
    box.setBackgroundColor(QColor(Qt::red));
    shot = snapshot(box, "ColorCheckBox_red");
    EXPECT_TRUE(near(shot.pixelColor(2 * 4, 2 * 4), QColor(Qt::red)));
}

// A box placed by its frame fills it; one laid out by constraints is inset by its width beyond 16.
TEST(ColorCheckBox, ABoxLaidOutByConstraintsIsInset)
{
    const QColor blue = ColorCheckBox::defaultBackgroundColor();
    for (bool byFrame : { true, false }) {
        SCOPED_TRACE(byFrame);
        ColorCheckBox box(QRectF(0, 0, 20, 20));
        box.setTranslatesAutoresizingMaskIntoConstraints(byFrame);
        box.setState(ColorCheckBox::OnState);
        const QImage shot = snapshot(box, byFrame ? "ColorCheckBox_byFrame" : "ColorCheckBox_byConstraints");
        // At 20 wide the inset is 20 - 16 = 4, so a probe 2 from the top or left edge is blue only
        // without it; 5 is past the inset, so the last probe is blue in both cases.
        EXPECT_EQ(near(shot.pixelColor(10 * 4, 2 * 4), blue), byFrame);
        EXPECT_EQ(near(shot.pixelColor(2 * 4, 10 * 4), blue), byFrame);
        EXPECT_TRUE(near(shot.pixelColor(10 * 4, 5 * 4), blue));
    }
}

TEST(ColorCheckBox, MadeOnTheGuiThreadAtOnceAndElsewhereThroughIt)
{
    // On the GUI thread the box is built in place: no wait for a queue that is this thread.
    std::unique_ptr<ColorCheckBox> here(ColorCheckBox::make(QRectF(0, 0, 16, 16)));
    ASSERT_TRUE(here);
    EXPECT_EQ(here->backgroundColor(), ColorCheckBox::defaultBackgroundColor());

    std::atomic<ColorCheckBox*> there { nullptr };
    std::atomic<bool> done { false };
    std::thread worker([&] {
        there = ColorCheckBox::make(QRectF(0, 0, 16, 16));
        done = true;
    });
    // A bound against a hang, grown under a sanitizer: the worker waits for the GUI thread's turn.
    EXPECT_TRUE(
        spinUntil([&] { return done.load(); }, 10000 * std::max(1, qEnvironmentVariableIntValue("RRZ_TEST_SLOWDOWN"))));
    // Joining must come after the spin: make() in the worker waits for this thread to do its part,
    // and a thread stuck in join() runs no events. With the variable unset the bound is 10000 *
    // max(1, 0) ms, ten seconds.
    worker.join();
    std::unique_ptr<ColorCheckBox> made(there.load());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(made->backgroundColor(), ColorCheckBox::defaultBackgroundColor());
}

TEST(CircleCheckBox, ClicksInsideTheCircleOnlyAndStylesLook)
{
    CircleCheckBox box(QRectF(0, 0, 40, 40));
    mouse(box, QEvent::MouseButtonPress, { 2, 2 }); // a corner of the square: outside the circle
    EXPECT_FALSE(box.on());
    mouse(box, QEvent::MouseButtonPress, { 20, 20 });
    EXPECT_TRUE(box.on());
    // The flat style morphs the tick and fades the box in; kept at the end.
    EXPECT_TRUE(box.checkMarkLayer()->animationForKey(QStringLiteral("path")));
    EXPECT_NEAR(box.onBoxLayer()->animationForKey(QStringLiteral("opacity"))->duration(), 0.2 / 5, 1e-12);
    Animator::shared().advance(1.0);
    QImage shot = snapshot(box, "CircleCheckBox_flat_on");
    EXPECT_TRUE(near(shot.pixelColor(6 * 4, 20 * 4), ColorCheckBox::defaultBackgroundColor()));

    // Resizing keeps the clickable circle where it was.
    box.setFrame(QRectF(0, 0, 80, 80));
    EXPECT_EQ(box.circleMap().boundingRect().width(), 32.0);
    // Tells the old circle from a grown one. The point is outside even the old 40 x 40 square, so
    // the box stays on; a circle scaled with the frame would be 64 across around (40, 40), and the
    // point, 28.3 from its centre, would switch the box off.
    mouse(box, QEvent::MouseButtonPress, { 60, 60 });
    EXPECT_TRUE(box.on());
    box.setFrame(QRectF(0, 0, 40, 40));

    struct Case {
        QString style;
        // The animation expected on the on box; empty means none, as for a style name the box does
        // not know.
        QString key;
        QColor boxFill;
        QColor tick;
    };
    const QColor blue = ColorCheckBox::defaultBackgroundColor();
    for (const Case& c : { Case { CircleCheckBox::stroke(), QStringLiteral("strokeEnd"), Qt::transparent, blue },
             Case { CircleCheckBox::fill(), QStringLiteral("transform"), blue, Qt::white },
             Case { CircleCheckBox::bounce(), QStringLiteral("opacity"), blue, Qt::white },
             Case { QStringLiteral("NoSuchStyle"), QString(), blue, Qt::white } }) {
        box.setAnimatorName(c.style);
        // The box is on at this point, so it goes off first to make setOn(true) a real change that
        // starts the style's animation.
        box.setOn(false);
        box.setOn(true);
        EXPECT_EQ(box.onBoxLayer()->fillColor(), c.boxFill) << c.style.toStdString();
        EXPECT_EQ(box.checkMarkLayer()->strokeColor(), c.tick) << c.style.toStdString();
        EXPECT_EQ(box.checkMarkLayer()->lineCap(), ShapeLayer::LineCap::Round);
        EXPECT_EQ(box.checkMarkLayer()->lineJoin(), ShapeLayer::LineJoin::Round);
        const QStringList keys = box.onBoxLayer()->animationKeys();
        EXPECT_EQ(keys.isEmpty(), c.key.isEmpty()) << c.style.toStdString();
        EXPECT_TRUE(c.key.isEmpty() || keys.contains(c.key)) << c.style.toStdString();
        // Runs this style's animations out, so the picture shows their end and none are left over
        // for the next style.
        Animator::shared().advance(1.0);
        snapshot(box, qPrintable(QStringLiteral("CircleCheckBox_") + c.style));
    }
    // Off: the on box fades out and stays faded.
    box.setAnimatorName(CircleCheckBox::flat());
    box.setOn(false, true);
    Animator::shared().advance(1.0);
    shot = snapshot(box, "CircleCheckBox_off");
    // With the fade finished, the layer has to keep the faded value; if it went back to its start,
    // the blue would show here again.
    EXPECT_FALSE(near(shot.pixelColor(6 * 4, 20 * 4), blue));
}
