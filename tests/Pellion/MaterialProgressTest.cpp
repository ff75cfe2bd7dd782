/*
 * Exercises the progress ring by reading back its layers and animations, with a few rendered
 * pictures at the end. Setters and frame changes go in first; the tests then look at the arc, the
 * carrier that rotates it and the text layer. Time is moved by hand through the shared Animator,
 * so a cycle ends after an explicit advance and not after a real wait. Stopping is followed by a
 * late callback, so the tests that switch the ring off also let pending events run before their
 * last checks.
 */
#include "PellionSnapshot.h"

#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Pellion/progress/indeterminate/Rainbow.h"

#include "Platform/AppKit/Animator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Platform::AppKit;

namespace {

// Counts rebuilds, so a test can tell a real change from a setter call that changed nothing. A
// call to configureLayers() made while the base class is being constructed does not reach this
// override, so the count starts at 0 whatever the constructor does.
class CountingRing : public MaterialProgress {
public:
    using MaterialProgress::MaterialProgress;
    int configured = 0;
    void configureLayers() override
    {
        ++configured;
        // The base version must still run: the direction test also reads the text position that
        // the rebuild sets.
        MaterialProgress::configureLayers();
    }
};

// For a pure rotation m12 is the sine and m11 the cosine. The result lies between -pi and pi, so
// 0.9 of a turn (5.65) comes back as -0.63; callers compare through std::remainder for that
// reason.
double angleOf(const QTransform& t) { return std::atan2(t.m12(), t.m11()); }

// The whole group is stored under the key "strokeEnd", which is also the key path of one animation
// inside it. The result is null when nothing runs under that key or when what runs is not a group.
std::shared_ptr<AnimationGroup> runningGroup(const MaterialProgress& ring)
{
    return std::dynamic_pointer_cast<AnimationGroup>(
        ring.progressLayer()->animationForKey(QStringLiteral("strokeEnd")));
}

} // namespace

TEST(MaterialProgress, RingOfTwentyEightPoints)
{
    MaterialProgress ring(QRectF(0, 0, 28, 28));
    EXPECT_DOUBLE_EQ(ring.duration(), 1.5);
    EXPECT_DOUBLE_EQ(ring.strokeEnd(), 0.9);
    // The ring reports -1 while its arc is 1.05 wide: with no width set, the arc takes a tenth of
    // its radius, 10.5 / 10 here and 15 / 10 = 1.5 once the frame is 40 points.
    EXPECT_DOUBLE_EQ(ring.lineWidth(), -1.0);
    EXPECT_DOUBLE_EQ(ring.cornerRadius(), 14.0); // the background is a disc

    const auto& arc = ring.progressLayer();
    const QRectF circle = arc->path().boundingRect();
    EXPECT_NEAR(circle.width(), 21.0, 1e-6); // radius 10.5
    EXPECT_NEAR(circle.center().x(), 14.0, 1e-6);
    EXPECT_NEAR(arc->lineWidth(), 1.05, 1e-12);
    EXPECT_DOUBLE_EQ(arc->strokeEnd(), 0.9);
    EXPECT_EQ(arc->lineCap(), ShapeLayer::LineCap::Round);
    EXPECT_EQ(arc->strokeColor(), ring.foreground());
    EXPECT_NEAR(ring.percentLabelLayer()->fontSize(), 4.2, 1e-12);
    EXPECT_NEAR(ring.percentLabelLayer()->position().y(), 14 * 0.15, 1e-12);

    // The layer tree: carrier and text on the view's layer, the arc on the carrier; a
    // rebuild moves the same layers instead of adding copies.
    ring.setFrame(QRectF(0, 0, 40, 40));
    // Asserted, because first() and last() below need a list that is not empty.
    ASSERT_EQ(ring.layer()->sublayers().size(), 2);
    EXPECT_EQ(ring.layer()->sublayers().first(), ring.backgroundRotationLayer());
    EXPECT_EQ(ring.layer()->sublayers().last(), ring.percentLabelLayer());
    EXPECT_EQ(ring.backgroundRotationLayer()->sublayers(), (QList<LayerPtr> { arc }));
    EXPECT_NEAR(arc->lineWidth(), 1.5, 1e-12);

    ring.setLineWidth(3.0); // applied at once
    EXPECT_DOUBLE_EQ(arc->lineWidth(), 3.0);
}

TEST(MaterialProgress, DirectionFlipsTheViewAndMovesTheText)
{
    CountingRing ring(QRectF(0, 0, 28, 28));
    ring.setIsClockwise(false);
    // Setting the direction the ring already has must not rebuild the layers.
    EXPECT_EQ(ring.configured, 0);
    ring.setIsClockwise(true);
    EXPECT_EQ(ring.configured, 1);
    EXPECT_TRUE(ring.isFlipped());
    // The text moves to the mirrored height: 14 * 0.15 = 2.1 before and 14 * 1.85 = 25.9 now, the
    // two adding up to the side of 28.
    EXPECT_NEAR(ring.percentLabelLayer()->position().y(), 14 * 1.85, 1e-12);
}

TEST(MaterialProgress, FrameChangeClearsTextAndRebuildsStrokeAnimations)
{
    MaterialProgress ring(QRectF(0, 0, 28, 28));
    ring.updateText(QStringLiteral("Loading"));
    EXPECT_EQ(ring.percentLabelLayer()->string(), QStringLiteral("Loading"));
    // A null string clears the text like an empty one.
    ring.updateText(QString());
    EXPECT_EQ(ring.percentLabelLayer()->string(), QStringLiteral(""));
    ring.updateText(QStringLiteral("Loading"));

    // Started before the values change, so that a group built with the old ones is already running
    // when the frame change rebuilds.
    ring.setAnimate(true);
    ring.setDuration(3.0);
    ring.setStrokeEnd(0.5);
    ring.setFrame(QRectF(0, 0, 30, 30));
    EXPECT_EQ(ring.percentLabelLayer()->string(), QStringLiteral(""));

    const auto built = ring.animationGroup()->animations();
    ASSERT_EQ(built.size(), 2);
    // These casts are unchecked and rely on both entries being basic animations, in the order
    // strokeStart, strokeEnd.
    const auto start = std::static_pointer_cast<BasicAnimation>(built[0]);
    const auto end = std::static_pointer_cast<BasicAnimation>(built[1]);
    EXPECT_EQ(start->keyPath(), QStringLiteral("strokeStart"));
    EXPECT_EQ(end->keyPath(), QStringLiteral("strokeEnd"));
    EXPECT_DOUBLE_EQ(start->duration(), 3.0);
    // Half of the new duration. At speed 2 the 3.0 of the start animation play in 1.5, which is
    // when this one begins.
    EXPECT_DOUBLE_EQ(end->beginTime(), 1.5);
    EXPECT_DOUBLE_EQ(end->toValue().toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(start->speed(), 2.0);
    EXPECT_EQ(start->timingFunction(), TimingFunction::EaseInEaseOut);
    // The group and the spin keep the lengths they were made with.
    EXPECT_DOUBLE_EQ(ring.animationGroup()->duration(), 1.5);
    // A quarter of the original 1.5, not of the new 3.0.
    EXPECT_DOUBLE_EQ(ring.rotationAnimation()->duration(), 0.375);

    // The running cycle is not replaced; the next one is the rebuilt group.
    EXPECT_DOUBLE_EQ(runningGroup(ring)->animations()[0]->duration(), 1.5);
    // Just past the group's 1.5, so one cycle ends and the next begins with the rebuilt
    // animations.
    Animator::shared().advance(1.6);
    ASSERT_TRUE(runningGroup(ring));
    EXPECT_DOUBLE_EQ(runningGroup(ring)->animations()[0]->duration(), 3.0);
    ring.setAnimate(false);
}

TEST(MaterialProgress, CyclesTurnTheArcUntilSwitchedOff)
{
    MaterialProgress ring(QRectF(0, 0, 28, 28));
    ring.setAnimate(true);
    EXPECT_FALSE(ring.isHidden());
    ASSERT_TRUE(runningGroup(ring));
    const auto spin = std::dynamic_pointer_cast<BasicAnimation>(
        ring.backgroundRotationLayer()->animationForKey(QStringLiteral("transform.rotation")));
    ASSERT_TRUE(spin);
    // An eighth of a turn per 0.375 makes half a turn in a cycle of 1.5. Being cumulative, each
    // repeat goes on from where the last one ended instead of jumping back.
    EXPECT_NEAR(spin->byValue().toDouble(), M_PI / 4, 1e-15);
    EXPECT_TRUE(spin->isCumulative());

    // Each finished cycle turns the arc on by 0.9 of a turn and starts the next.
    double expected = 0;
    for (int cycle = 0; cycle < 3; ++cycle) {
        Animator::shared().advance(1.6);
        // In turns the expected values are 0.9, 0.8 and 0.7, since whole turns are dropped.
        expected = std::fmod(expected + 0.9 * 2 * M_PI, 2 * M_PI);
        EXPECT_NEAR(ring.currentRotation(), expected, 1e-9) << cycle;
        EXPECT_NEAR(std::remainder(angleOf(ring.progressLayer()->transform()) - expected, 2 * M_PI), 0, 1e-9);
        EXPECT_TRUE(runningGroup(ring)) << cycle;
    }

    ring.setAnimate(false);
    EXPECT_TRUE(ring.isHidden());
    EXPECT_TRUE(ring.progressLayer()->animationKeys().isEmpty());
    EXPECT_TRUE(ring.backgroundRotationLayer()->animationKeys().isEmpty());
    // The counter goes back to 0 although the arc's transform keeps its last turn, as checked
    // below.
    EXPECT_DOUBLE_EQ(ring.currentRotation(), 0.0);
    EXPECT_DOUBLE_EQ(ring.strokeEnd(), 0.9);
    // The callback that follows the removal does not start another cycle; the arc keeps its turn.
    spinUntil([] { return false; });
    EXPECT_TRUE(ring.progressLayer()->animationKeys().isEmpty());
    EXPECT_NEAR(std::remainder(angleOf(ring.progressLayer()->transform()) - expected, 2 * M_PI), 0, 1e-9);
}

TEST(MaterialProgress, RainbowRecoloursFromItsPalette)
{
    const auto light = Rainbow::lightColorList();
    const auto dark = Rainbow::darkColorList();
    ASSERT_EQ(light.size(), 16);
    ASSERT_EQ(dark.size(), 17);
    // QColor keeps 16 bits a channel, so the component is compared with a tolerance.
    EXPECT_NEAR(light.first().redF(), 0.9461, 1e-4);
    EXPECT_EQ(dark.last(), QColor::fromRgbF(0, 0, 0, 1));
    const QColor random = Rainbow::randomColor();
    EXPECT_EQ(random.alphaF(), 1.0f);

    for (bool onLight : { false, true }) {
        Rainbow ring(QRectF(0, 0, 28, 28));
        EXPECT_EQ(ring.background(), QColor(Qt::transparent));
        ring.setOnLightOffDark(onLight);
        // A marker colour, set before the start so that a recolouring at any later point ends the
        // wait below.
        ring.progressLayer()->setStrokeColor(QColor(1, 2, 3));
        ring.setAnimate(true);
        ring.setAnimate(false);
        // Recoloured also at the callback that follows the stop.
        ASSERT_TRUE(spinUntil([&] { return ring.progressLayer()->strokeColor() != QColor(1, 2, 3); }));
        EXPECT_TRUE((onLight ? light : dark).contains(ring.progressLayer()->strokeColor()));
    }
}

TEST(MaterialProgress, DrawsTheArcInItsForeground)
{
    MaterialProgress ring(QRectF(0, 0, 28, 28));
    ring.setBackground(QColor(0xEE, 0xEE, 0xEE));
    // The sample at the top lies on the circle's centre line; with 1.5 points of stroke on either
    // side its pixel is not blended at an edge.
    ring.setLineWidth(3.0);
    const QImage rest = snapshot(ring, "material-progress-rest");
    // The arc runs counter-clockwise from 3 o'clock over 0.9 of the circle; the gap lies
    // just below 3 o'clock, the arc is drawn above it.
    auto near = [&](const QImage& image, double x, double y) { return image.pixelColor(int(x * 4), int(y * 4)); };
    const QColor fg = ring.foreground();
    EXPECT_EQ(near(rest, 14, 3.5).rgb(), fg.rgb()); // top of the ring
    // About 16 degrees below 3 o'clock. The gap spans 36 degrees, and each round cap takes roughly
    // 8 of them, so this point stays clear of both.
    EXPECT_EQ(near(rest, 14 + 10.5, 14 + 3).rgb(), QColor(0xEE, 0xEE, 0xEE).rgb()); // the gap
    EXPECT_EQ(near(rest, 1, 1).alpha(), 0); // outside the disc

    ring.setIsClockwise(true);
    ring.updateText(QStringLiteral("42"));
    snapshot(ring, "material-progress-clockwise");
    ring.setIsClockwise(false);
    ring.setAnimate(true);
    // Still inside the first 1.5, so the picture shows a cycle under way.
    Animator::shared().advance(0.4);
    snapshot(ring, "material-progress-running");
    ring.setAnimate(false);
}
