/*
 * Runs the slider, its parts and the label view as live widgets and checks their values, states,
 * geometry and grabbed pixels. SliderFixture puts one slider in a shown window and counts the
 * actions it sends; tests press and release through ControlStates and move the pointer with
 * drag(). A drag that has ended no longer moves the value, so the order of these calls matters.
 * The picture test also advances the shared Animator by hand before it looks at the bubble. The
 * label tests need no slider: they follow the cached size, then an archive round trip.
 */
#include "RovoRodozoz/Fields/NSLabel.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Sliders/BubbleLabel.h"
#include "RovoRodozoz/Sliders/Slider.h"
#include "RovoRodozoz/Sliders/SliderIcon.h"
#include "RovoRodozoz/Sliders/SliderThumbView.h"
#include "RovoRodozoz/Sliders/SliderTickMarksView.h"

#include "ControlStates.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Drawing.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;

namespace {

// A slider of 140 x 90: its track runs from x 20 to 120 (100 points) at y 69.
struct SliderFixture {
    // Stands before the slider because members are initialised in this order and the slider's
    // initialiser takes its address as parent.
    QWidget window;
    Slider* slider = new Slider(QRectF(0, 0, 140, 90), &window);
    int actions = 0;
    explicit SliderFixture(double maximum = 10, double step = 0)
    {
        window.resize(140, 90);
        slider->setMaximumValue(maximum);
        slider->setStep(step);
        // The action keeps a pointer to this fixture, so the fixture has to stay where it was
        // built.
        slider->setAction([this](Platform::AppKit::Control*) { ++actions; });
        window.show();
    }
    // The pointer at a fraction of the track.
    static QPointF at(double fraction) { return QPointF(20 + 100 * fraction, 69); }
    // Sends the move straight to the slider, so its effect can be checked on the next line. The
    // fraction may pass 1: 1.05 puts the pointer at x 125, beyond the end of the track at 120.
    void drag(double fraction)
    {
        const QPointF p = at(fraction);
        // A move changes no button, hence NoButton, but reports the left one as still held, which
        // makes it a drag.
        QMouseEvent e(QEvent::MouseMove, p, slider->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &e);
    }
};

} // namespace

// A dot stands at its value's share of the width, and the maximum gets a dot even when the step
// misses it: step 3 on 0 to 10 gives 30, 60 and 90, then 100. With the range reversed the values
// fall while the positions still rise, so 8 sits at 20.
TEST(FlatSlider, TickDotsAndTheValueTheySnapTo)
{
    const struct {
        const char* name;
        double minimum, maximum, step;
        QList<double> xs;
        // Floats, because the list is compared whole with tickValues() and both must hold the same
        // element type.
        QList<float> values;
    } cases[] = {
        { "even steps", 0, 10, 2.5, { 0, 25, 50, 75, 100 }, { 0, 2.5f, 5, 7.5f, 10 } },
        { "a short last step", 0, 10, 3, { 0, 30, 60, 90, 100 }, { 0, 3, 6, 9, 10 } },
        { "a reversed range", 10, 0, 2, { 0, 20, 40, 60, 80, 100 }, { 10, 8, 6, 4, 2, 0 } },
        { "no step", 0, 10, 0, {}, {} },
    };
    for (const auto& c : cases) {
        SliderTickMarksView ticks;
        ticks.setFrame(QRectF(0, 0, 100, 2));
        ticks.setMinimumValue(c.minimum);
        ticks.setMaximumValue(c.maximum);
        ticks.setStep(c.step);
        QList<double> xs;
        for (const auto& dot : ticks.tickLayers())
            xs.append(dot->frame().center().x());
        EXPECT_EQ(xs, c.xs) << c.name;
        EXPECT_EQ(ticks.tickValues(), c.values) << c.name;
    }
    SliderTickMarksView ticks;
    ticks.setFrame(QRectF(0, 0, 100, 2));
    ticks.setMaximumValue(10);
    ticks.setStep(2.5);
    // 4.9 is 0.1 away from the dot at 5 and 2.4 away from the one at 2.5.
    EXPECT_EQ(ticks.theNearestTickValueFromValue(4.9), 5.0);
    // 3.75 is 1.25 away from both 2.5 and 5.
    EXPECT_EQ(ticks.theNearestTickValueFromValue(3.75), 2.5) << "a tie goes to the dot before";
    EXPECT_EQ(ticks.theNearestTickValueFromValue(0), 0.0);
    // Only the frame changes here; the step is not set again, so the resize alone has to move the
    // last dot from 100 to 50.
    ticks.setFrame(QRectF(0, 0, 50, 2));
    EXPECT_EQ(ticks.tickLayers().last()->frame().center().x(), 50.0) << "a new width rebuilds the dots";
    ticks.setStep(0);
    EXPECT_EQ(ticks.theNearestTickValueFromValue(7), 0.0) << "without dots every value snaps to the minimum";

    // Only the minimum is set, so the range runs down from 10 to the default maximum. 7.2 is 0.8
    // away from 8 and 1.2 away from 6.
    SliderTickMarksView reversed;
    reversed.setFrame(QRectF(0, 0, 100, 2));
    reversed.setMinimumValue(10);
    reversed.setStep(2);
    EXPECT_EQ(reversed.theNearestTickValueFromValue(7.2), 8.0);

    SliderIcon icon;
    EXPECT_FALSE(icon.hasContent());
    // A new QImage of this size holds undefined pixels until it is filled.
    QImage dot(8, 8, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    icon.setImage(dot);
    EXPECT_TRUE(icon.hasContent());
}

// The last dot of a range that single precision cannot hold (0.7 is kept as 0.699999988)
// lies below the maximum: the end of the track belongs to it, not to the minimum.
TEST(FlatSlider, DragToTheEndOfARangeSinglePrecisionCannotHoldGivesTheMaximum)
{
    SliderFixture f(0.7, 0.1);
    ControlStates::press(*f.slider, f.at(0.6));
    // 0.6 of the track is 0.42, and the nearest dot is 0.4. Dots are kept in single precision, so
    // the value is compared with a tolerance.
    EXPECT_NEAR(f.slider->value(), 0.4, 1e-6);
    f.drag(1.0);
    // Compared exactly: the end of the track gives the maximum as a double, not the slightly
    // smaller last dot.
    EXPECT_EQ(f.slider->value(), 0.7);
    f.drag(1.02);
    EXPECT_EQ(f.slider->value(), 0.7);
    ControlStates::release(*f.slider, f.at(1.02));
}

TEST(FlatSlider, PressAndDragFollowThePointer)
{
    SliderFixture f;
    ControlStates::press(*f.slider, f.at(0.3));
    // The pointer is at x 50, 30 points into a track of 100, so the value is 0.3 of 10.
    EXPECT_DOUBLE_EQ(f.slider->value(), 3);
    EXPECT_EQ(f.actions, 1);
    EXPECT_TRUE(f.slider->mouseIsHeldDrag());
    EXPECT_EQ(f.slider->thumbView()->state(), SliderThumbView::Focused);
    EXPECT_EQ(f.slider->thumbView()->nodeWidth(), 24);
    EXPECT_NEAR(f.slider->thumbView()->frame().center().x(), 50, 0.01) << "the thumb sits under the pointer";
    ControlStates::release(*f.slider, f.at(0.3));
    EXPECT_FALSE(f.slider->mouseIsHeldDrag());
    // A second press at the same place starts a new drag but leaves the value at 3, so the action
    // count stays at 1. The drags below depend on this press.
    ControlStates::press(*f.slider, f.at(0.3));
    EXPECT_EQ(f.actions, 1) << "the same value sends nothing";

    // 2 % past the end keeps the drag at the maximum; 5 % past ends it.
    f.drag(1.02);
    // x 122 would map to 10.2; the value is held to the range.
    EXPECT_DOUBLE_EQ(f.slider->value(), 10);
    EXPECT_TRUE(f.slider->mouseIsHeldDrag());
    // At x 125 the drag ends although the button is still reported as held, and the thumb drops
    // its focused state without a release.
    f.drag(1.05);
    EXPECT_FALSE(f.slider->mouseIsHeldDrag());
    EXPECT_EQ(f.slider->thumbView()->state(), SliderThumbView::Normal);
    f.drag(0.5);
    EXPECT_DOUBLE_EQ(f.slider->value(), 10) << "an ended drag no longer moves the value";
    ControlStates::release(*f.slider, f.at(0.5));

    // Steps: the pointer snaps to the nearest dot.
    SliderFixture stepped(10, 2.5);
    // 0.49 of the track is 4.9, nearest to the dot at 5. The later 0.36 is 3.6, which is 1.1 away
    // from 2.5 and 1.4 away from 5.
    ControlStates::press(*stepped.slider, stepped.at(0.49));
    EXPECT_DOUBLE_EQ(stepped.slider->value(), 5);
    stepped.drag(0.36);
    EXPECT_DOUBLE_EQ(stepped.slider->value(), 2.5);
    ControlStates::release(*stepped.slider, stepped.at(0.36));

    // A disabled slider takes no press.
    f.slider->setSliderEnabled(false);
    // An enabled slider would go to 2 here; the value must stay at the 10 left by the drag above.
    ControlStates::press(*f.slider, f.at(0.2));
    EXPECT_DOUBLE_EQ(f.slider->value(), 10);
}

TEST(FlatSlider, RangeValueAndBubbleText)
{
    SliderFixture f;
    // Reads the label anew at each call, so one lambda serves every check on this slider.
    auto shown = [&f] { return f.slider->bubble()->label()->text(); };
    f.slider->setValue(12);
    EXPECT_DOUBLE_EQ(f.slider->value(), 10);
    EXPECT_EQ(shown(), QStringLiteral("12")) << "the bubble shows the value as given";
    // The value serves as an index into these texts. An index past the last one, such as 3, falls
    // back to the number itself.
    f.slider->setBubbleDatasource({ QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("high") });
    const QStringList want { QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("high"),
        QStringLiteral("3") };
    for (int v = 0; v < 4; ++v) {
        f.slider->setValue(v);
        EXPECT_EQ(shown(), want.at(v)) << v;
    }

    SliderFixture swapped;
    swapped.slider->setMinimumValue(0.3);
    // This maximum lies below the minimum just set, so the two change places. The 0.3 comes back
    // as the nearest single precision number, the 0.1 exactly as given.
    swapped.slider->setMaximumValue(0.1);
    EXPECT_EQ(swapped.slider->minimumValue(), 0.1);
    EXPECT_EQ(swapped.slider->maximumValue(), 0.30000001192092896);

    // The bubble is sized for the widest value: "100.0".
    SliderFixture wide(100);
    wide.slider->setPrecision(1);
    const QFontMetricsF metrics(Platform::AppKit::drawingFont(wide.slider->bubble()->label()->font()));
    // The label is 10 points wider than its text, and the bubble 16 wider than the label: a text
    // of 30 gives a label of 40 and a bubble 56 wide and about 67.2 high.
    EXPECT_DOUBLE_EQ(wide.slider->bubble()->labelWidth(), metrics.horizontalAdvance(QStringLiteral("100.0")) + 10);
    const QSizeF size = wide.slider->bubble()->fittingSize();
    EXPECT_DOUBLE_EQ(size.width(), wide.slider->bubble()->labelWidth() + 16);
    // The factor is the float 1.2 widened to double. A plain 1.2 differs by more than
    // EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(size.height(), size.width() * double(1.2f));

    // Replacing an end image keeps one arrangement: the track starts after it.
    QImage icon(10, 10, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    f.slider->setLeftImage(icon);
    f.slider->setLeftImage(icon);
    // The track starts at 30 instead of 20 and is 10 points shorter, so it still ends at 120. Its
    // 2 points of height lie round y 69.
    EXPECT_EQ(f.slider->trackView()->frame(), QRectF(30, 68, 90, 2));
    EXPECT_FALSE(f.slider->leftIcon()->isHidden());
    EXPECT_TRUE(f.slider->rightIcon()->isHidden());
}

// The thumb holds the bubble only while it is on: off takes it out, on puts it back hidden.
TEST(FlatSlider, BubbleOffLeavesTheThumb)
{
    SliderThumbView thumb(nullptr);
    EXPECT_FALSE(thumb.bubble()->parentWidget()) << "not added before it is turned on";
    thumb.setEnableBubble(true);
    EXPECT_EQ(thumb.bubble()->parentWidget(), &thumb);
    EXPECT_TRUE(thumb.bubble()->isHidden());
    thumb.setEnableBubble(false);
    // Turning it off clears the parent, yet bubble() still returns the object, ready to be put
    // back.
    EXPECT_FALSE(thumb.bubble()->parentWidget());
    // A widget without a parent becomes a window when shown, so this call must leave the bubble
    // hidden while it is off.
    thumb.showBubble();
    EXPECT_FALSE(thumb.bubble()->isVisible()) << "never a window of its own";
    thumb.setEnableBubble(true);
    EXPECT_EQ(thumb.bubble()->parentWidget(), &thumb);
}

TEST(FlatSlider, PicturesOfEachState)
{
    const CommonColors& p = CommonColors::shared();
    SliderFixture f(10, 2.5);
    // At the minimum: a white ring round the node's middle.
    QImage shot = ControlStates::grab(f.window, QStringLiteral("flat-slider-minimum"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(20, 69), Qt::white)) << "white ring's middle";
    EXPECT_GT(shot.pixelColor(70, 69).alpha(), 20) << "the grey track";
    // Half way: the filled part and a filled disc in the primary colour.
    f.slider->setValue(5);
    shot = ControlStates::grab(f.window, QStringLiteral("flat-slider-half"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(70, 69), p.colorPrimary500())) << "disc";
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(40, 69), p.colorPrimary500())) << "filled track";
    EXPECT_EQ(shot.pixelColor(95, 69), Qt::black) << "a step dot";
    // Dragged: the bubble pops up above the node.
    ControlStates::press(*f.slider, f.at(0.5));
    // Moves the pop-up animation on without waiting, then lets queued events run, so that the
    // bubble is out and the node hidden when they are checked.
    Animator::shared().advance(0.5);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.slider->thumbView()->bubble()->isHidden());
    EXPECT_TRUE(f.slider->thumbView()->node()->isHidden());
    shot = ControlStates::grab(f.window, QStringLiteral("flat-slider-dragged"));
    // The bubble's geometry is relative to the thumb. Adding the thumb's position gives slider
    // coordinates, which are also window coordinates because the slider sits at the window's
    // origin.
    const QRect bubble = f.slider->thumbView()->bubble()->geometry().translated(f.slider->thumbView()->pos());
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(bubble.center().x(), bubble.top() + 6), p.colorPrimary500()));
    EXPECT_EQ(shot.pixelColor(bubble.left() + 1, bubble.bottom() - 1).alpha(), 0) << "the pin's point is narrow";
    ControlStates::release(*f.slider, f.at(0.5));
    Animator::shared().advance(0.5);
    EXPECT_TRUE(f.slider->thumbView()->bubble()->isHidden());
    EXPECT_FALSE(f.slider->thumbView()->node()->isHidden());
    // Disabled: a small node in the disabled colour with a gap cut into the track.
    f.slider->setSliderEnabled(false);
    f.slider->updateColors();
    shot = ControlStates::grab(f.window, QStringLiteral("flat-slider-disabled"));
    // The node is 12 wide round x 70 and so reaches from 64 to 76; x 63, read below, is just
    // outside it.
    EXPECT_EQ(f.slider->thumbView()->nodeWidth(), 12);
    EXPECT_EQ(shot.pixelColor(63, 69).alpha(), 0) << "the gap beside the node";
    EXPECT_GT(shot.pixelColor(40, 69).alpha(), 20) << "the track before the gap";
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(70, 69), ControlStates::onClear(f.slider->disabledColor()), 6))
        << "the node in the disabled colour";
}

namespace {
// Counts each invalidation and then passes it on, so that the label still measures itself afresh.
struct CountingLabel : NSLabel {
    int invalidations = 0;
    void invalidateIntrinsicContentSize() override
    {
        ++invalidations;
        NSLabel::invalidateIntrinsicContentSize();
    }
};
} // namespace

TEST(LabelView, MeasureCacheAndDefaults)
{
    NSLabel empty;
    EXPECT_EQ(empty.intrinsicContentSize(), QSizeF(0, 0));
    EXPECT_EQ(empty.baselineOffsetFromBottom(), 0);
    EXPECT_EQ(empty.font(), empty.defaultFont());
    EXPECT_FALSE(empty.isOpaque());
    empty.setBackgroundColor(Qt::white);
    EXPECT_TRUE(empty.isOpaque());
    // One step below full alpha is enough to stop the label from being opaque.
    empty.setBackgroundColor(QColor(255, 255, 255, 254));
    EXPECT_FALSE(empty.isOpaque());
    // An invalid colour is replaced by a default: transparent for the background, black for the
    // text.
    empty.setBackgroundColor(QColor());
    EXPECT_EQ(empty.backgroundColor(), QColor(Qt::transparent));
    empty.setTextColor(QColor());
    EXPECT_EQ(empty.textColor(), QColor(Qt::black));

    CountingLabel label;
    const QString text = QStringLiteral("Orbit Notes");
    label.setText(text);
    label.setText(text);
    EXPECT_EQ(label.invalidations, 1) << "the same string object again";
    // This constructor copies the characters into a new buffer, so the text is equal but no longer
    // shares its data with the first.
    label.setText(QString(text.constData(), text.size()));
    EXPECT_EQ(label.invalidations, 2) << "an equal string in another object";

    const QFontMetricsF metrics(Platform::AppKit::drawingFont(label.font()));
    const QSizeF size = label.intrinsicContentSize();
    // Sizes are rounded up to whole points: a text 61.2 wide would give 62.
    EXPECT_EQ(size.width(), std::ceil(metrics.horizontalAdvance(text)));
    EXPECT_EQ(size.height(), std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()));
    EXPECT_EQ(label.baselineOffsetFromBottom(), std::ceil(metrics.descent()));
    // Wrapping settings take effect at the next invalidation only.
    label.setNumberOfLines(0);
    label.setPreferredMaxLayoutWidth(30);
    EXPECT_EQ(label.intrinsicContentSize(), size);
    // Setting the break mode drops the cached size, so the line count and the width set above now
    // take effect.
    label.setLineBreakMode(NSLabel::TruncateTail);
    EXPECT_GT(label.intrinsicContentSize().height(), size.height()) << "wraps within 30 points";
    EXPECT_EQ(label.baselineOffsetFromBottom(), 0);
    label.setNumberOfLines(3);
    // Setting the alignment also causes a new measurement, which picks up the line count of 3.
    label.setTextAlignment(NSLabel::Left);
    EXPECT_EQ(label.intrinsicContentSize(), size) << "any other count is one line";
}

TEST(LabelView, ArchiveAndPicture)
{
    NSLabel label(QRectF(0, 0, 120, 24));
    label.setText(QStringLiteral("plain"));
    // Plain and attributed text exclude each other: setting one makes the other null, and a null
    // one is left out of the archive.
    label.setAttributedText(QStringLiteral("<b>bold</b>"));
    EXPECT_TRUE(label.text().isNull());
    QVariantMap archive = label.encodeWithCoder();
    EXPECT_FALSE(archive.contains(QStringLiteral("text")));
    EXPECT_EQ(archive.value(QStringLiteral("attributedText")).toString(), QStringLiteral("<b>bold</b>"));
    label.setText(QStringLiteral("plain"));
    EXPECT_TRUE(label.attributedText().isNull());
    archive = label.encodeWithCoder();
    EXPECT_FALSE(archive.contains(QStringLiteral("attributedText")));
    label.setTextAlignment(NSLabel::Center);
    label.setTextColor(Qt::red);
    // The caller owns the label that initWithCoder() returns.
    std::unique_ptr<NSLabel> copy(NSLabel::initWithCoder(label.encodeWithCoder()));
    EXPECT_EQ(copy->text(), QStringLiteral("plain"));
    EXPECT_EQ(copy->textAlignment(), NSLabel::Center);
    EXPECT_EQ(copy->textColor(), QColor(Qt::red));
    EXPECT_EQ(copy->font(), label.font());
    // Without these keys the decoder has to fall back on its own defaults, which are checked
    // below.
    for (const char* key : { "numberOfLines", "textAlignment", "lineBreakMode", "preferredMaxLayoutWidth" })
        archive.remove(QString::fromLatin1(key));
    std::unique_ptr<NSLabel> bare(NSLabel::initWithCoder(archive));
    EXPECT_EQ(bare->numberOfLines(), 1);
    EXPECT_EQ(bare->textAlignment(), NSLabel::Left);
    EXPECT_EQ(bare->lineBreakMode(), quint64(NSLabel::TruncateTail));
    EXPECT_EQ(bare->preferredMaxLayoutWidth(), 0);

    // A long text on one line is cut at the tail, in its colour over the background.
    label.setBackgroundColor(Qt::white);
    // The label was centred above; left alignment makes the text start at the left edge again.
    label.setTextAlignment(NSLabel::Left);
    label.setText(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    const QImage shot = ControlStates::grab(label, QStringLiteral("label-truncated"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(119, 1), Qt::white));
    // Counts the pixels that are clearly red. The white background also has a high red value, but
    // its green of 255 rules it out.
    int red = 0;
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 24; ++y)
            red += shot.pixelColor(x, y).red() > 200 && shot.pixelColor(x, y).green() < 80;
    EXPECT_GT(red, 30);
}
