/*
 * Drives a value slider, the bubble over its knob, its image cell and the animation helper with Qt
 * events and a clock that tests move by hand. TrackingFixture puts one slider in a window, acts as
 * its delegate and records actions and bubble messages; Texts supplies bubble texts. Events go
 * through sendEvent, so an expectation can follow directly. Tests that hold the shared Animator
 * step it with advance and let go of it at the end, since the other tests use the same one. Pixel
 * checks read pictures grabbed from the window.
 */
#include "RovoRodozoz/Sliders/ValueTrackingSlider.h"
#include "RovoRodozoz/Palette/LayerAnimationAdditions.h"
#include "RovoRodozoz/Sliders/ValuePopUpView.h"
#include "RovoRodozoz/Sliders/ValueTrackingSliderCell.h"

#include "ControlStates.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Layer.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;
using Platform::AppKit::Layer;

namespace {

// A slider of 200 x 110: its knob (20 points) runs from x 0 to 180, centred at y 55.
struct TrackingFixture : ValueTrackingSliderDelegate {
    QWidget window;
    ValueTrackingSlider* slider = new ValueTrackingSlider(QRectF(0, 0, 200, 110), &window);
    int actions = 0;
    QStringList told;
    TrackingFixture()
    {
        window.resize(200, 110);
        // With the range 0 to 10, a fraction of the knob's travel stands for ten times itself:
        // at(0.3) is x 64 and means the value 3.
        slider->setMaxValue(10);
        slider->setAction([this](Platform::AppKit::Control*) { ++actions; });
        slider->setDelegate(this);
        window.show();
    }
    void sliderWillDisplayPopUpView(ValueTrackingSlider*) override { told << QStringLiteral("willDisplay"); }
    void sliderWillHidePopUpView(ValueTrackingSlider*) override { told << QStringLiteral("willHide"); }
    void sliderDidHidePopUpView(ValueTrackingSlider*) override { told << QStringLiteral("didHide"); }
    // The pointer over the knob's centre for a fraction of the range.
    static QPointF at(double fraction) { return QPointF(10 + 180 * fraction, 55); }
    void drag(double fraction)
    {
        const QPointF p = at(fraction);
        // A drag in Qt is a move with no button of its own and the held button among the pressed
        // ones; without the left button there it would be plain hovering.
        QMouseEvent e(QEvent::MouseMove, p, slider->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    }
    void key(int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    }
    void wheel(double notches)
    {
        // Qt counts the angle in eighths of a degree, 120 to the usual notch. The product is cut
        // to a whole number, so half a notch gives 60.
        QWheelEvent e(QPointF(50, 50), slider->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, int(notches * 120)),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &e);
    }
};

// A null answer makes the source write the number itself, 2 as "2 GB"; any other answer is handed
// back as it stands.
struct Texts : ValueTrackingSliderDataSource {
    QString answer;
    QString stringForValue(ValueTrackingSlider*, float value) override
    {
        return answer.isNull() ? QString::number(value) + QStringLiteral(" GB") : answer;
    }
};

} // namespace

TEST(LayerAnimationAdditions, StartsFromWhatIsShownAndReplacesTheRunningMove)
{
    Animator::shared().setHeld(true);
    auto layer = Layer::make();
    AnimationAdditions::animateKey(*layer, QStringLiteral("opacity"), 0.0, 1.0, [](auto& a) { a.setDuration(1.0); });
    EXPECT_EQ(layer->opacity(), 1.0) << "the model value moves at once";
    Animator::shared().advance(0.5);
    // The null start asks for the value on screen. Half a second into a one-second move from 0 to
    // 1 that is 0.5, while the model already says 1.0; starting from the model would make the
    // layer jump.
    AnimationAdditions::animateKey(*layer, QStringLiteral("opacity"), QVariant(), 0.0);
    const auto running = std::dynamic_pointer_cast<Platform::AppKit::BasicAnimation>(
        layer->animationForKey(QStringLiteral("opacity")));
    ASSERT_TRUE(running);
    EXPECT_NEAR(running->fromValue().toDouble(), 0.5, 0.01) << "from the value shown mid-way";
    EXPECT_EQ(running->duration(), 0) << "the default duration without customising";
    EXPECT_EQ(layer->animationKeys(), QStringList { QStringLiteral("opacity") });
    EXPECT_EQ(layer->opacity(), 0.0);
    Animator::shared().setHeld(false);
}

TEST(ValuePopUp, OutlineSizeAndColourTracking)
{
    ValuePopUpView view;
    EXPECT_TRUE(view.pathForRect(QRectF(), 0).isEmpty());
    // Near an edge the arrow's base is cut at the body's edge.
    const QPainterPath path = view.pathForRect(QRectF(0, 0, 60, 43), -25);
    EXPECT_GE(path.boundingRect().left(), 0);
    // The middle of a 60-wide body is x 30, and the offset of -25 moves the tip to 5. The probe
    // lies 2 points above the bottom, where the arrow is already narrow, so a tip standing
    // elsewhere would miss it.
    EXPECT_TRUE(path.contains(QPointF(5.5, 41))) << "the tip stands at x 5";
    view.setFrame(QRectF(10, 0, 60, 43), 0, QStringLiteral("1"));
    view.setFrame(QRectF(20, 0, 60, 43), 0, QStringLiteral("2"));
    // Only the origin and the text differ between the two frames, so the second needs no new
    // outline. The outlines asked for through pathForRect above are not counted.
    EXPECT_EQ(view.pathBuilds(), 1) << "the same size and offset keep the outline";
    EXPECT_EQ(view.textLayer()->string(), QStringLiteral("2"));

    // Size: the text's measure by the padding factors, rounded up in single precision.
    view.setFont(QFont());
    const QSizeF size = view.popUpSizeForString(QStringLiteral("12.50"));
    EXPECT_EQ(size.width(), std::ceil(size.width()));
    EXPECT_GT(size.height(), 13);

    // A fixed colour ends tracking: the offset neither recolours nor answers.
    struct Place : ValuePopUpViewDelegate {
        double offset = 0.5;
        QColor told;
        double currentValueOffset() const override { return offset; }
        void colorDidUpdate(const QColor& c) override { told = c; }
    } place;
    view.setDelegate(&place);
    // No key times are given, so the two colours lie at the ends: the delegate's offset 0.5 is
    // half way between red and blue, near (128, 0, 128).
    view.setAnimatedColors({ Qt::red, Qt::blue }, {});
    EXPECT_TRUE(ControlStates::near(place.told, QColor(128, 0, 128), 2)) << "half way along the gradient";
    QColor answered;
    view.setAnimationOffset(1.0, [&](const QColor& c) { answered = c; });
    EXPECT_TRUE(ControlStates::near(answered, Qt::blue, 2));
    view.setColor(QColor(0, 255, 0, 128));
    EXPECT_EQ(view.opaqueColor(), QColor(0, 255, 0)) << "full opacity";
    // Cleared first, or the blue from the earlier answer would still be valid here.
    answered = QColor();
    view.setAnimationOffset(0.0, [&](const QColor& c) { answered = c; });
    EXPECT_FALSE(answered.isValid());
    EXPECT_EQ(view.color(), QColor(0, 255, 0, 128));
}

TEST(ValuePopUp, ShowGrowsFromTheShownSizeAndHideAlwaysCompletes)
{
    Animator::shared().setHeld(true);
    ValuePopUpView view(QRectF(0, 0, 60, 43));
    view.showAnimated(true);
    auto transform
        = [&view] { return view.layer()->presentationValue(QStringLiteral("transform")).value<QTransform>().m11(); };
    EXPECT_NEAR(transform(), 0.5, 0.01) << "the grow starts at half size";
    Animator::shared().advance(0.5);
    EXPECT_NEAR(transform(), 1.0, 0.01);
    EXPECT_NEAR(view.layer()->presentationDouble(QStringLiteral("opacity")), 1.0, 0.01);
    view.hideAnimated(true, {});
    Animator::shared().advance(0.2);
    // Read rather than computed, so the test does not depend on the timing curve of the hide.
    const double shown = transform();
    view.showAnimated(true);
    EXPECT_NEAR(transform(), shown, 0.01) << "a show during a hide starts from the size shown";
    int completions = 0;
    view.hideAnimated(false, [&] { ++completions; });
    // Without animation the completion has run by the time hideAnimated returns: the clock has not
    // moved since.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(view.layer()->opacity(), 0.0);
    EXPECT_TRUE(view.layer()->transform().isIdentity());
    Animator::shared().advance(1.0);
    Animator::shared().setHeld(false);
}

TEST(ValueTrackingSliderCellTest, ImagesOrTheStandardLook)
{
    QImage knob(12, 12, QImage::Format_ARGB32);
    knob.fill(Qt::red);
    EXPECT_FALSE(ValueTrackingSliderCell::initWithKnobImage(QImage()));
    auto dropped = ValueTrackingSliderCell::initWithKnobImage(knob, knob, QImage());
    EXPECT_TRUE(dropped->knobImage().isNull()) << "a missing bar image drops all three";
    QImage low(4, 4, QImage::Format_ARGB32), high(4, 6, QImage::Format_ARGB32);
    auto cell = ValueTrackingSliderCell::initWithKnobImage(knob, low, high);
    EXPECT_EQ(cell->currentKnobRect(), QRectF());
    const QRectF bar(0, 10, 100, 4);
    EXPECT_EQ(cell->beforeKnobRect(bar), QRectF(0, 10, 0, 4)) << "split at 0 before the first drawing";
    // The bar's middle is y 12, and each image keeps its own height around it: the 6-high image
    // starts at 9, the 4-high one at 10. The empty knob rectangle puts the split at x 0, which
    // leaves the whole width to the part after the knob.
    EXPECT_EQ(cell->afterKnobRect(bar), QRectF(0, 9, 100, 6));
}

TEST(ValueTrackingSliderTest, PressDragKeysAndWheel)
{
    TrackingFixture f;
    // The press already sets the value and sends the first action; the drag sends the second and
    // the release none, hence the count of 2 below.
    ControlStates::press(*f.slider, f.at(0.3));
    EXPECT_NEAR(f.slider->doubleValue(), 3, 1e-9);
    EXPECT_TRUE(f.slider->popUpViewAlwaysOn());
    f.drag(0.75);
    EXPECT_NEAR(f.slider->doubleValue(), 7.5, 1e-9);
    EXPECT_EQ(f.slider->popUpView()->text(), QStringLiteral("7.50"));
    ControlStates::release(*f.slider, f.at(0.75));
    EXPECT_FALSE(f.slider->popUpViewAlwaysOn());
    EXPECT_EQ(f.actions, 2);
    Animator::shared().advance(1.0);
    EXPECT_EQ(
        f.told, (QStringList { QStringLiteral("willDisplay"), QStringLiteral("willHide"), QStringLiteral("didHide") }));

    // An arrow key moves by a twentieth of the range, here 0.5: from 7.5 to 8, then two steps down
    // to 7. Each of the three presses sends one action, taking the count from 2 to 5.
    f.key(Qt::Key_Right);
    EXPECT_NEAR(f.slider->doubleValue(), 8, 1e-9);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    EXPECT_NEAR(f.slider->doubleValue(), 7, 1e-9);
    EXPECT_EQ(f.actions, 5);
    // A line is worth a hundredth of the range, so three lines add 0.3, and the whole notch sends
    // a single action.
    f.wheel(1); // three lines
    EXPECT_NEAR(f.slider->doubleValue(), 7.3, 1e-9);
    EXPECT_EQ(f.actions, 6);
    // Setting the value from code sends no action: the count stays at 6 through this call as well
    // as through the key.
    f.slider->setDoubleValue(10);
    f.key(Qt::Key_Right);
    EXPECT_EQ(f.actions, 6) << "nothing past the end";

    // A bubble shown on purpose is hidden by the next press.
    f.slider->showPopUpViewAnimated(false);
    ControlStates::click(*f.slider, f.at(0.5));
    EXPECT_FALSE(f.slider->popUpViewAlwaysOn());
}

TEST(ValueTrackingSliderTest, BubbleTextPlaceAndColours)
{
    TrackingFixture f;
    const struct {
        double value;
        const char* text;
    } formats[] = { { 0.125, "0.13" }, { 3, "3.00" } };
    // 0.125 is exact in binary and lies midway between 0.12 and 0.13. The expected text pins such
    // ties to rounding up, where rounding half to even would give 0.12.
    for (const auto& c : formats) {
        f.slider->setDoubleValue(c.value);
        EXPECT_EQ(f.slider->popUpView()->text(), QString::fromLatin1(c.text));
    }
    // An empty answer falls back to the number at the widest size.
    Texts texts;
    texts.answer = QStringLiteral("");
    f.slider->setDataSource(&texts);
    f.slider->setDoubleValue(5);
    EXPECT_EQ(f.slider->popUpView()->text(), QStringLiteral("5.00"));
    const QSizeF widest = f.slider->calculatePopUpViewSize();
    EXPECT_EQ(f.slider->popUpView()->frame().size(), widest);
    texts.answer = QString();
    f.slider->setDoubleValue(2);
    EXPECT_EQ(f.slider->popUpView()->text(), QStringLiteral("2 GB"));

    // At the ends the bubble stays inside the slider and its arrow points at the knob.
    f.slider->setDataSource(nullptr);
    // At 0 the knob's centre is x 10, less than half the bubble's width, so the bubble stops at
    // the left edge and its arrow moves left of the middle by the difference. A bubble 50 wide
    // would have the offset 10 - 25 = -15.
    f.slider->setDoubleValue(0);
    EXPECT_EQ(f.slider->popUpView()->frame().left(), 0);
    EXPECT_NEAR(f.slider->popUpView()->arrowCenterOffset(), 10 - widest.width() / 2, 1e-9);
    f.slider->setDoubleValue(10);
    EXPECT_EQ(f.slider->popUpView()->frame().right(), 200);
    EXPECT_EQ(f.slider->popUpView()->frame().bottom(), f.slider->thumbRect().top());

    // One colour is a fixed colour; a gradient colours the bubble and the track tint.
    f.slider->setPopUpViewAnimatedColors({ Qt::green });
    EXPECT_TRUE(f.slider->popUpViewAnimatedColors().isEmpty());
    EXPECT_EQ(f.slider->popUpViewColor(), QColor(Qt::green));
    // Key times are given in slider values and kept as sorted fractions of the range: 10 and 0
    // become 0 and 1. The colours keep their own order, so red belongs to the start.
    f.slider->setPopUpViewAnimatedColors({ Qt::red, Qt::blue }, { 10, 0 });
    EXPECT_EQ(f.slider->keyTimes(), (QList<double> { 0, 1 }));
    f.slider->setDoubleValue(0);
    EXPECT_TRUE(ControlStates::near(f.slider->minimumTrackTintColor(), Qt::red, 2));
    // A tint set by hand ends the automatic one. Turning that on again recolours the track at
    // once, with no change of value.
    f.slider->setMinimumTrackTintColor(Qt::yellow);
    EXPECT_FALSE(f.slider->autoAdjustTrackColor());
    f.slider->setAutoAdjustTrackColor(true);
    EXPECT_TRUE(f.slider->autoAdjustTrackColor());
    EXPECT_TRUE(ControlStates::near(f.slider->minimumTrackTintColor(), Qt::red, 2));
}

// An empty range has no place along the gradient: the bubble keeps its colour and the
// slider draws its bar without a knob.
TEST(ValueTrackingSliderTest, EmptyRangeKeepsTheColourAndDrawsOnlyTheBar)
{
    TrackingFixture f;
    f.slider->setPopUpViewAnimatedColors({ Qt::red, Qt::blue });
    f.slider->setMaxValue(0);
    EXPECT_EQ(f.slider->valueRange(), 0);
    f.slider->setDoubleValue(0);
    EXPECT_TRUE(ControlStates::near(f.slider->popUpView()->opaqueColor(), Qt::red, 2));
    EXPECT_TRUE(ControlStates::near(f.slider->minimumTrackTintColor(), Qt::red, 2));
    const QImage shot = ControlStates::grab(f.window, QStringLiteral("value-slider-empty-range"));
    EXPECT_GT(shot.pixelColor(100, 55).alpha(), 20) << "the bar";
    // The height y 50 lies above the bar but inside a knob, so colour at this point could only
    // come from a knob.
    EXPECT_EQ(shot.pixelColor(10, 50).alpha(), 0) << "no knob at the start";
}

// The layers drop their animations when the window goes away: the gradient comes back when
// the application becomes active again, and when the slider enters a window; a slider out of
// a window no longer follows the application.
TEST(ValueTrackingSliderTest, GradientReinstalledOnActivationAndInAWindow)
{
    TrackingFixture f;
    f.slider->setPopUpViewAnimatedColors({ Qt::red, Qt::blue });
    auto* layer = f.slider->popUpView()->colorAnimLayer();
    const auto drop = [&] { layer->removeAnimationForKey(QStringLiteral("fillColor")); };
    drop();
    ASSERT_FALSE(f.slider->popUpView()->isTrackingColors());
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(f.slider->popUpView()->isTrackingColors());

    QWidget other;
    auto* host = new Platform::AppKit::View(QRectF(0, 0, 200, 110), &other);
    f.slider->removeFromSuperview();
    drop();
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(f.slider->popUpView()->isTrackingColors()) << "out of a window, not followed";
    // The other window is never shown and no activation follows, so entering it has to be enough
    // to bring the gradient back.
    host->addSubview(f.slider);
    EXPECT_TRUE(f.slider->popUpView()->isTrackingColors()) << "into a window";
}

TEST(ValueTrackingSliderTest, PicturesOfEachState)
{
    TrackingFixture f;
    f.slider->setDoubleValue(5);
    QImage shot = ControlStates::grab(f.window, QStringLiteral("value-slider-resting"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(100, 50), Qt::white, 10)) << "the knob's top";
    EXPECT_EQ(shot.pixelColor(100, 20).alpha(), 0) << "no bubble at rest";
    const QColor tint = ControlStates::onClear(f.slider->minimumTrackTintColor());
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(40, 55), tint, 12)) << "the passed bar in the bubble's colour";

    f.slider->showPopUpViewAnimated(false);
    shot = ControlStates::grab(f.window, QStringLiteral("value-slider-bubble"));
    // The value 5 puts the knob's centre, and so the arrow, at x 100. Three points in from the top
    // left corner is inside the body; two points in from the bottom left is below the body and
    // beside the arrow.
    const QRect bubble = f.slider->popUpView()->geometry();
    const QColor body = shot.pixelColor(bubble.left() + 3, bubble.top() + 3);
    EXPECT_TRUE(ControlStates::near(body, ControlStates::onClear(f.slider->popUpViewColor()), 12))
        << body.name().toStdString();
    EXPECT_TRUE(ControlStates::near(
        shot.pixelColor(100, bubble.bottom() - 3), ControlStates::onClear(f.slider->popUpViewColor()), 40))
        << "the arrow's tip over the knob";
    EXPECT_EQ(shot.pixelColor(bubble.left() + 2, bubble.bottom() - 2).alpha(), 0) << "beside the arrow";

    // Image cell: the knob image stands centred on the knob.
    QImage knob(12, 12, QImage::Format_ARGB32);
    knob.fill(Qt::red);
    QWidget window;
    window.resize(200, 110);
    auto* pictured = ValueTrackingSlider::initWithKnobImage(knob, &window);
    ASSERT_TRUE(pictured);
    pictured->setFrame(QRectF(0, 0, 200, 110));
    pictured->setMaxValue(10);
    pictured->setDoubleValue(10);
    window.show();
    shot = ControlStates::grab(window, QStringLiteral("value-slider-knob-image"));
    // For the top value the knob's centre is x 190, so a 12-point image starts at 190 - 6 = 184
    // across and 55 - 6 = 49 down. The rectangle is empty until the cell has drawn, so the grab
    // has to come first.
    EXPECT_EQ(pictured->sliderCell()->currentKnobRect(), QRectF(184, 49, 12, 12));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(190, 55), Qt::red));
}

TEST(ValueTrackingSliderTest, AnimatedValueMovesTheBubbleOverTime)
{
    Animator::shared().setHeld(true);
    TrackingFixture f;
    f.slider->setDoubleValue(2);
    const double from = f.slider->popUpView()->frame().x();
    f.slider->setDoubleValue(8, true);
    EXPECT_DOUBLE_EQ(f.slider->doubleValue(), 8);
    // For 8 the knob's centre is x 154 and the bubble ends centred over it. The value itself is 8
    // at once; only the bubble's place takes time.
    const double to = 10 + 180 * 0.8 - f.slider->popUpView()->frame().width() / 2;
    Animator::shared().advance(0.25);
    const double mid = f.slider->popUpView()->frame().x();
    EXPECT_GT(mid, from + 1);
    EXPECT_LT(mid, to - 1);
    Animator::shared().advance(0.5);
    EXPECT_NEAR(f.slider->popUpView()->frame().x(), to, 1e-6);
    Animator::shared().setHeld(false);
}
