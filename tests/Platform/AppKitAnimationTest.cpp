/*
 * Checks animations at two levels. Some tests call sample() at chosen times, with no clock
 * involved, and compare the result with a number worked out by hand. Others attach animations to a
 * layer, move the shared Animator forward and read presentation values, keys and delegate reports.
 * A layer runs its own copy of what it is given, so later changes to the original do not reach it.
 * Reports about replaced or removed animations arrive on a later turn of the event loop, so events
 * are drained before those are counted.
 */
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/ShapeLayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineF>
#include <QPainterPath>
#include <QThread>
#include <QTransform>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>

using namespace Platform::AppKit;

namespace {

// Turns a false return from sample() into an empty optional, which keeps "no value for this key at
// this time" apart from a real value of 0.
std::optional<double> sampleAt(const Animation& a, double time, const Layer& layer, const QString& key)
{
    QVariant v;
    if (!a.sample(time, key, layer, v))
        return std::nullopt;
    return v.toDouble();
}

// Stores the key path and the flag rather than the animation itself, so the list stays readable
// after the layer has dropped its copy.
struct Recorder : AnimationDelegate {
    QList<std::pair<QString, bool>> stops;
    void animationDidStop(Animation& animation, bool finished) override
    {
        stops.append({ animation.keyPath(), finished });
    }
};

// The second pass picks up whatever handlers in the first one left queued.
void drainEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// One basic animation of "opacity" from 0 to 1 over 1 s, under different timing settings.
TEST(AppKitAnimation, BasicTimingFollowsRepeatReverseAndFill)
{
    struct Case {
        const char* name;
        float repeat;
        bool autoreverse;
        FillMode fill;
        double time;
        std::optional<double> expected;
    };
    // A repeat count of 0 still plays one pass. With 3 repeats, 1.25 s is 0.25 s into the second
    // pass, giving 0.25. Autoreverse makes the pass 2 s long: 1.75 s is 0.75 s into the way back,
    // so 1 - 0.75 = 0.25, and the value held after the end is the starting 0.
    const Case cases[] = {
        { "midway", 0, false, FillMode::Removed, 0.25, 0.25 },
        { "before start, no fill", 0, false, FillMode::Removed, -0.5, std::nullopt },
        { "before start, backwards fill", 0, false, FillMode::Backwards, -0.5, 0.0 },
        { "after end, no fill", 0, false, FillMode::Removed, 1.5, std::nullopt },
        { "after end, forwards fill", 0, false, FillMode::Forwards, 1.5, 1.0 },
        { "second repetition", 3, false, FillMode::Removed, 1.25, 0.25 },
        { "reversing half", 0, true, FillMode::Removed, 1.75, 0.25 },
        { "reversed end held", 0, true, FillMode::Both, 5.0, 0.0 },
    };
    auto layer = Layer::make();
    for (const Case& c : cases) {
        auto a = BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
        a->setFromValue(0.0);
        a->setToValue(1.0);
        a->setDuration(1.0);
        a->setRepeatCount(c.repeat);
        a->setAutoreverses(c.autoreverse);
        a->setFillMode(c.fill);
        const auto v = sampleAt(*a, c.time, *layer, QStringLiteral("opacity"));
        // Ends the test on a mismatch, so c.expected is known to hold a value when it is
        // dereferenced below.
        ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.name;
        if (v) {
            EXPECT_NEAR(*v, *c.expected, 1e-9) << c.name;
        }
    }
}

TEST(AppKitAnimation, ByValueAndCumulativeRepeatsKeepTurning)
{
    auto layer = Layer::make();
    layer->setTransform(QTransform().rotateRadians(0.5));
    auto spin = BasicAnimation::animationWithKeyPath(QStringLiteral("transform.rotation"));
    spin->setByValue(M_PI / 4);
    spin->setCumulative(true);
    spin->setRepeatCount(FLT_MAX);
    spin->setDuration(0.375);
    // Starts from the layer's own rotation and adds a quarter turn's half per pass.
    EXPECT_NEAR(*sampleAt(*spin, 0.0, *layer, QStringLiteral("transform.rotation")), 0.5, 1e-9);
    // 2.5 passes have gone by, and each finished pass stays added: 0.5 + 2.5 * 0.7854 is about
    // 2.463. Without the cumulative flag the third pass would start over at 0.5 and give about
    // 0.893.
    EXPECT_NEAR(
        *sampleAt(*spin, 0.375 * 2.5, *layer, QStringLiteral("transform.rotation")), 0.5 + 2.5 * M_PI / 4, 1e-6);
    EXPECT_FALSE(sampleAt(*spin, 1.0, *layer, QStringLiteral("opacity")));
    // FLT_MAX passes of 0.375 s come to about 1.3e38 s, which is finite but endless in practice.
    EXPECT_GT(spin->activeDuration(), 1e30);
}

TEST(AppKitAnimation, GroupRunsChildrenOnItsClock)
{
    // Two children at double speed, the second starting halfway: the ring's stroke cycle.
    auto layer = ShapeLayer::make();
    layer->setStrokeEnd(0.9);
    auto child = [](const char* key, double begin) {
        auto a = BasicAnimation::animationWithKeyPath(QString::fromLatin1(key));
        a->setFromValue(0.0);
        a->setToValue(0.9);
        a->setDuration(1.5);
        a->setSpeed(2.0);
        a->setBeginTime(begin);
        return a;
    };
    auto group = AnimationGroup::animation();
    group->setDuration(1.5);
    group->setAnimations({ child("strokeStart", 0), child("strokeEnd", 0.75) });

    const QString start = QStringLiteral("strokeStart"), end = QStringLiteral("strokeEnd");
    // At speed 2 a child's 1.5 s take 0.75 s of group time. After 0.375 s the first child is
    // halfway, 0.9 / 2 = 0.45. By 1.125 s it is over and, having no fill, gives nothing, while the
    // second child, begun at 0.75 s, is now halfway itself.
    EXPECT_NEAR(*sampleAt(*group, 0.375, *layer, start), 0.45, 1e-9);
    EXPECT_FALSE(sampleAt(*group, 0.375, *layer, end)); // not begun: the model's 0.9 shows
    EXPECT_FALSE(sampleAt(*group, 1.125, *layer, start));
    EXPECT_NEAR(*sampleAt(*group, 1.125, *layer, end), 0.45, 1e-9);
    EXPECT_NEAR(group->activeDuration(), 1.5, 1e-12);

    // A copy owns its children: changing the original later does not reach it.
    auto copy = std::static_pointer_cast<AnimationGroup>(group->clone());
    group->animations().first()->setDuration(3.0);
    EXPECT_DOUBLE_EQ(copy->animations().first()->duration(), 1.5);
}

TEST(AppKitAnimation, KeyframesAndInterpolatedValues)
{
    auto layer = Layer::make();
    auto k = KeyframeAnimation::animationWithKeyPath(QStringLiteral("opacity"));
    k->setValues({ 0.0, 1.0, 0.5 });
    // Key times are fractions of the duration. 0.1 is halfway through the first step, so 0.5; 0.6
    // is halfway between 0.2 and 1.0, so the value is midway between 1.0 and 0.5, which is 0.75.
    k->setKeyTimes({ 0.0, 0.2, 1.0 });
    k->setDuration(1.0);
    EXPECT_NEAR(*sampleAt(*k, 0.1, *layer, QStringLiteral("opacity")), 0.5, 1e-9);
    EXPECT_NEAR(*sampleAt(*k, 0.6, *layer, QStringLiteral("opacity")), 0.75, 1e-9);

    // A circle morphs into a pill and a pill into a wider one.
    const QPainterPath circle = roundedRectPath(QRectF(0, 0, 20, 20), 10);
    const QPainterPath pill = roundedRectPath(QRectF(0, 0, 40, 20), 10);
    const QPainterPath wide = roundedRectPath(QRectF(0, 0, 60, 20), 10);
    auto midway = [](const QPainterPath& a, const QPainterPath& b) {
        return interpolateValue(QVariant::fromValue(a), QVariant::fromValue(b), 0.5)
            .value<QPainterPath>()
            .boundingRect();
    };
    EXPECT_NEAR(midway(circle, pill).width(), 30, 2.0); // resampled along the length
    EXPECT_NEAR(midway(circle, pill).height(), 20, 0.5);
    EXPECT_NEAR(midway(pill, wide).width(), 50, 1e-9);
    EXPECT_NEAR(midway(pill, wide).height(), 20, 1e-9);
    // A path and a string have no middle, so the first value comes back unchanged.
    EXPECT_EQ(
        interpolateValue(QVariant::fromValue(circle), QVariant(QStringLiteral("x")), 0.5), QVariant::fromValue(circle));
    const auto turn
        = interpolateValue(QVariant::fromValue(QTransform()), QVariant::fromValue(QTransform().rotateRadians(1.0)), 0.5)
              .value<QTransform>();
    // For a pure rotation m11 is the cosine and m12 the sine, so atan2 gives back the angle.
    EXPECT_NEAR(std::atan2(turn.m12(), turn.m11()), 0.5, 1e-9);
}

// Paced cubic key frames share the time by the distance each step covers, along a smooth
// curve through the values; key times take no part.
TEST(AppKitAnimation, CubicPacedKeyframesShareTheTimeByDistance)
{
    auto layer = Layer::make();
    const QString opacity = QStringLiteral("opacity");
    auto k = KeyframeAnimation::animationWithKeyPath(opacity);
    k->setValues({ 0.0, 1.0, 4.0 });
    k->setKeyTimes({ 0.0, 0.9, 1.0 });
    k->setDuration(1.0);
    // Before the mode is switched, key times do count: 0.45 is half of the first step's 0.9, hence
    // 0.5. The same key times stay set below, where they must have no effect.
    EXPECT_NEAR(*sampleAt(*k, 0.45, *layer, opacity), 0.5, 1e-9);
    k->setCalculationMode(KeyframeAnimation::CalculationMode::CubicPaced);
    // Holds the last value, so the sample at exactly 1 s does not depend on whether the end itself
    // still counts as active.
    k->setFillMode(FillMode::Forwards);
    // The steps cover distances 1 and 3 out of 4, so the value 1 is reached at 0.25. 0.625 is
    // halfway through the second step, where a straight line would give 2.5. A cubic with slope (4
    // - 0) / 2 = 2 at the middle value and (4 - 1) / 2 = 1.5 at the last gives 2.5 + (2 - 1.5) / 8
    // = 2.5625.
    const struct {
        double time, value;
    } numbers[] = { { 0, 0 }, { 0.25, 1 }, { 0.625, 2.5625 }, { 1, 4 } };
    for (const auto& c : numbers)
        EXPECT_NEAR(*sampleAt(*k, c.time, *layer, opacity), c.value, 1e-9) << c.time;

    auto move = KeyframeAnimation::animationWithKeyPath(QStringLiteral("position"));
    move->setValues({ QPointF(0, 0), QPointF(3, 4), QPointF(3, 10) });
    move->setCalculationMode(KeyframeAnimation::CalculationMode::CubicPaced);
    // The legs are 5 and 6 long, 11 in all, so 1.1 s allows 0.1 s per unit and the middle point is
    // reached at 0.5 s.
    move->setDuration(1.1);
    QVariant at;
    ASSERT_TRUE(move->sample(0.5, QStringLiteral("position"), *layer, at));
    EXPECT_NEAR(QLineF(at.toPointF(), QPointF(3, 4)).length(), 0, 1e-9);
}

// A null key is no key; "" is a key like any other, so a second animation replaces the first.
TEST(AppKitAnimation, EmptyKeyReplacesNullKeyAdds)
{
    auto fade = BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
    fade->setDuration(10);
    // Guards the loop below: if this literal were null, both rounds would test the same case.
    ASSERT_FALSE(QStringLiteral("").isNull());
    for (const QString& key : { QString(), QStringLiteral("") }) {
        Recorder recorder;
        fade->setDelegate(&recorder);
        auto layer = Layer::make();
        layer->addAnimation(*fade, key);
        layer->addAnimation(*fade, key);
        drainEvents();
        EXPECT_EQ(recorder.stops.size(), key.isNull() ? 0 : 1) << "replaced only under a key";
        // An animation added without a key can be neither listed nor looked up, though no stop was
        // reported for it.
        EXPECT_EQ(layer->animationKeys(), key.isNull() ? QStringList() : QStringList { key });
        EXPECT_EQ(layer->animationForKey(key) != nullptr, !key.isNull());
        // Clears the layer and delivers its reports while this round's recorder still exists.
        layer->removeAllAnimations();
        drainEvents();
    }
}

TEST(AppKitAnimation, LayerRunsCopiesAndTellsDelegates)
{
    Recorder recorder;
    auto layer = Layer::make();
    auto fade = BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
    fade->setFromValue(0.0);
    fade->setToValue(0.5);
    fade->setDuration(1.0);
    fade->setDelegate(&recorder);

    layer->addAnimation(*fade, QStringLiteral("fade"));
    fade->setToValue(1.0); // the layer keeps its own copy
    EXPECT_DOUBLE_EQ(
        std::static_pointer_cast<BasicAnimation>(layer->animationForKey(QStringLiteral("fade")))->toValue().toDouble(),
        0.5);

    Animator::shared().advance(0.5);
    // Halfway from 0 to 0.5. The tolerance is wide because the clock is not held here, so real
    // time passes on top of the advance.
    EXPECT_NEAR(layer->presentationDouble(QStringLiteral("opacity")), 0.25, 0.05);
    Animator::shared().advance(1.0);
    EXPECT_EQ(layer->animationForKey(QStringLiteral("fade")), nullptr);
    EXPECT_DOUBLE_EQ(layer->presentationDouble(QStringLiteral("opacity")), 1.0); // back to the model
    ASSERT_EQ(recorder.stops.size(), 1);
    EXPECT_TRUE(recorder.stops.first().second);

    // Kept at its end: the value holds and the end is told once.
    fade->setFillMode(FillMode::Forwards);
    fade->setRemovedOnCompletion(false);
    layer->addAnimation(*fade, QStringLiteral("fade"));
    // Both advances run past the end, yet only one report is added to the earlier one, making 2.
    Animator::shared().advance(2.0);
    Animator::shared().advance(2.0);
    EXPECT_DOUBLE_EQ(layer->presentationDouble(QStringLiteral("opacity")), 1.0);
    EXPECT_NE(layer->animationForKey(QStringLiteral("fade")), nullptr);
    EXPECT_EQ(recorder.stops.size(), 2);

    // Replaced or removed early: told as not finished, on a later turn.
    recorder.stops.clear();
    fade->setRemovedOnCompletion(true);
    layer->addAnimation(*fade, QStringLiteral("a"));
    layer->addAnimation(*fade, QStringLiteral("a"));
    layer->removeAllAnimations();
    EXPECT_TRUE(recorder.stops.isEmpty());
    drainEvents();
    // One report for the first "a", replaced by the second, and one for the second, removed. The
    // finished "fade" was still attached and is removed too, but its end has been told already, so
    // it does not make a third.
    EXPECT_EQ(recorder.stops.size(), 2);
    for (const auto& stop : recorder.stops)
        EXPECT_FALSE(stop.second);
}

TEST(AppKitAnimation, GoneDelegateIsNotCalled)
{
    auto layer = Layer::make();
    auto fade = BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
    fade->setDuration(0.1);
    {
        // Destroyed at the end of this block, while the layer still runs an animation that refers
        // to it.
        Recorder gone;
        fade->setDelegate(&gone);
        layer->addAnimation(*fade, QStringLiteral("fade"));
    }
    // The delegate was set on the original only, yet the layer's copy must see it cleared as well.
    EXPECT_EQ(layer->animationForKey(QStringLiteral("fade"))->delegate(), nullptr);
    Animator::shared().advance(1.0); // would crash on a dangling delegate
    EXPECT_EQ(layer->animationForKey(QStringLiteral("fade")), nullptr);
}

TEST(AppKitAnimation, RegisteredActionAnimatesPathChanges)
{
    auto layer = ShapeLayer::make();
    QPainterPath small, large;
    small.addRoundedRect(QRectF(0, 0, 20, 20), 10, 10);
    large.addRoundedRect(QRectF(0, 0, 40, 20), 10, 10);
    layer->setPath(small);
    EXPECT_TRUE(layer->animationKeys().isEmpty()); // no action, no animation

    // The action serves as a template: it has no key path and no values. The layer supplies
    // "path", the old path as the start and the new one as the end, and keeps the duration.
    auto action = BasicAnimation::animationWithKeyPath(QString());
    action->setDuration(0.1);
    layer->setAction(QStringLiteral("path"), action);
    layer->setPath(large);
    auto running = std::dynamic_pointer_cast<BasicAnimation>(layer->animationForKey(QStringLiteral("path")));
    ASSERT_TRUE(running);
    EXPECT_EQ(running->keyPath(), QStringLiteral("path"));
    EXPECT_DOUBLE_EQ(running->duration(), 0.1);
    EXPECT_EQ(running->fromValue().value<QPainterPath>(), small);
    EXPECT_EQ(running->toValue().value<QPainterPath>(), large);
    EXPECT_EQ(layer->path(), large); // the model changes at once
    Animator::shared().advance(0.2);
    EXPECT_EQ(layer->presentationValue(QStringLiteral("path")).value<QPainterPath>(), large);
}

// A held clock stands still whatever the wall clock does and moves only by
// advance; let go, it carries on from there without a jump either way.
TEST(AppKitAnimation, HeldClockMovesOnlyByHand)
{
    auto& clock = Animator::shared();
    clock.setHeld(true);
    const double start = clock.now();
    // Gives the wall clock 100 ms to show up in now() if holding did not work.
    QThread::msleep(100);
    EXPECT_EQ(clock.now(), start);
    clock.advance(0.5);
    EXPECT_DOUBLE_EQ(clock.now(), start + 0.5);
    // Started before the release and read after now(), so the measured wall time spans at least
    // what the clock may have moved. Reversing either order could make the upper bound fail on a
    // correct clock.
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    clock.setHeld(false);
    const double moved = clock.now() - (start + 0.5);
    const double wall = double(sinceRelease.nsecsElapsed()) / 1e9;
    EXPECT_GE(moved, 0);
    EXPECT_LE(moved, wall + 1e-6) << "letting go must not add the held time";
}
