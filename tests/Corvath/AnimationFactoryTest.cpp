/*
 * Checks the animation factories in three ways: by reading the fields of what they build, by
 * looking at a layer at a chosen moment, and by driving timers and grouped view changes to their
 * end. Time comes from the one shared Animator, which the tests move on with advance, some of them
 * under a HeldClock. What a layer holds and what it shows are kept apart: addAnimation is checked
 * by the shown value, while applyAnimation must also set the layer's own value.
 */
#include "Corvath/animation/Animation.h"
#include "Corvath/animation/DelegatedProgressAnimation.h"
#include "Corvath/category/NSAnimationContextExtendTool.h"
#include "Platform/AppKit/AnimationContext.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/TimerAnimation.h"
#include "Platform/AppKit/View.h"
#include "support/HeldClock.h"

#include <QPainterPath>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace AK = Platform::AppKit;

TEST(AnimationFactory, DescriptorsAsTheRowsGiveThem)
{
    HeldClock held;
    // Read after the clock is held and before the rows are built, so begin times counted from now
    // can be compared without a margin.
    const double now = AK::Animator::shared().now();
    // Rows that share a factory differ in the overload they call. For instance,
    // moveXStayFinalWithDuration autoreverses with two arguments but not with four. The last two
    // columns belong together: begin is an offset from now when fromNow is set, and otherwise the
    // plain number the animation must hold.
    const struct {
        const char* name;
        std::shared_ptr<AK::BasicAnimation> a;
        const char* keyPath;
        float repeat;
        bool reverses, removed;
        AK::FillMode fill;
        AK::TimingFunction timing;
        double begin;
        bool fromNow;
    } rows[] = {
        { "opacity forever", Animation::opacityWithDuration(1, 0.2, 0.8), "opacity", Animation::Forever, true, true,
            AK::FillMode::Removed, AK::TimingFunction::Linear, 0, false },
        { "opacity kept", Animation::opacityStayFinalWithRepeat(2, 0.5, 0.3), "opacity", 2, false, false,
            AK::FillMode::Forwards, AK::TimingFunction::EaseInEaseOut, 0.3, true },
        { "move x", Animation::moveXStayFinalWithDuration(0.4, 12), "transform.translation.x", 0, true, false,
            AK::FillMode::Forwards, AK::TimingFunction::EaseInEaseOut, 0, false },
        { "move x raw begin", Animation::moveXStayFinalWithDuration(0.4, 12, 2, 0.25), "transform.translation.x", 2,
            false, false, AK::FillMode::Forwards, AK::TimingFunction::EaseInEaseOut, 0.25, false },
        { "move y backwards", Animation::moveYStayFinalWithDuration(0.4, 0, 10, 0.1), "transform.translation.y", 0,
            false, true, AK::FillMode::Backwards, AK::TimingFunction::Linear, 0.1, true },
        { "move y ease-in", Animation::moveYStayFinalWithDurationBeginRepeat(0.4, 0, 10, 0.2, 3),
            "transform.translation.y", 3, false, false, AK::FillMode::Forwards, AK::TimingFunction::EaseIn, 0.2, true },
        { "scale raw begin", Animation::scaleWithFromValue(1, 2, 0.4, 1, 0.15), "transform.scale", 1, false, false,
            AK::FillMode::Forwards, AK::TimingFunction::Linear, 0.15, false },
        { "spin", Animation::rotationWithRepeatCount(Animation::Forever, M_PI, 1), "transform.rotation.z",
            Animation::Forever, false, false, AK::FillMode::Forwards, AK::TimingFunction::Linear, 0, false },
        { "turn", Animation::rotationWithDuration(0.2, 90, -1, 0, nullptr), "transform", 0, false, false,
            AK::FillMode::Forwards, AK::TimingFunction::Linear, 0, false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.a->keyPath(), QString::fromLatin1(r.keyPath));
        EXPECT_EQ(r.a->repeatCount(), r.repeat);
        EXPECT_EQ(r.a->autoreverses(), r.reverses);
        EXPECT_EQ(r.a->isRemovedOnCompletion(), r.removed);
        EXPECT_EQ(r.a->fillMode(), r.fill);
        EXPECT_EQ(r.a->timingFunction(), r.timing);
        EXPECT_EQ(r.a->beginTimeBase(), AK::BeginTimeBase::LayerClock);
        // For "opacity kept" this expects now + 0.3, for "move x raw begin" just 0.25 whatever the
        // clock says.
        EXPECT_DOUBLE_EQ(r.a->beginTime(), (r.fromNow ? now : 0) + r.begin);
    }
    // A quarter turn about (0, 0, -1): clockwise in y-up numbers.
    const QTransform t = Animation::rotationWithDuration(0.2, 90, -1, 0, nullptr)->toValue().value<QTransform>();
    // The point (1, 0) lands on (0, -1); a turn the other way would give (0, 1).
    const QPointF p = t.map(QPointF(1, 0));
    EXPECT_NEAR(p.x(), 0, 1e-9);
    EXPECT_NEAR(p.y(), -1, 1e-9);
    // The overload with a repeat count adds its turns up, so a second round goes on from the end
    // of the first instead of starting over.
    EXPECT_TRUE(Animation::rotationWithDuration(0.2, 90, 1, 2, 0.5, nullptr)->isCumulative());
}

TEST(AnimationFactory, AppliedAnimationsLeaveTheModelAtTheEndAndGroupsKeepTheirParts)
{
    auto layer = AK::Layer::make();
    layer->setOpacity(1.0);
    // No from value is set, so applyAnimation has to take it from the layer: 1.0 before the call,
    // while the layer's own opacity becomes 0.25 at once.
    auto fade = AK::BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
    fade->setToValue(0.25);
    fade->setDuration(0.5);
    Animation::applyAnimation(layer.get(), *fade);
    EXPECT_EQ(layer->opacity(), 0.25);
    // The key path doubles as the key, which is why a second animation of the same property takes
    // the place of the first.
    EXPECT_EQ(layer->animationKeys(), QStringList { QStringLiteral("opacity") });
    EXPECT_EQ(std::static_pointer_cast<AK::BasicAnimation>(layer->animationForKey(QStringLiteral("opacity")))
                  ->fromValue()
                  .toDouble(),
        1.0);
    // Applying again replaces the running one.
    Animation::applyAnimation(layer.get(), *fade);
    EXPECT_EQ(layer->animationKeys().size(), 1);
    Animation::endAnimation(layer.get());
    EXPECT_TRUE(layer->animationKeys().isEmpty());

    // With the same duration, repeat count and begin, groupAnimations plays back and forth and
    // groupAnimationChips does not.
    auto g = Animation::groupAnimations({ Animation::moveXStayFinalWithDuration(0.3, 5) }, 1.0, 2, 0.1);
    EXPECT_EQ(g->animations().size(), 1);
    EXPECT_TRUE(g->autoreverses());
    EXPECT_FALSE(g->isRemovedOnCompletion());
    EXPECT_FALSE(Animation::groupAnimationChips({}, 1.0, 2, 0.1)->autoreverses());

    // Codes without a curve give an empty optional, among them 0, the value 49 just past the last
    // curve checked here, and some gaps between. A caller has to test the result before using it.
    for (unsigned code : { 0u, 10u, 15u, 26u, 31u, 42u, 47u, 49u })
        EXPECT_FALSE(Animation::animationFunctionForType(code).has_value()) << code;
    EXPECT_EQ(Animation::animationFunctionForType(1)->type(), QEasingCurve::InQuad);
    EXPECT_EQ(Animation::animationFunctionForType(48)->type(), QEasingCurve::InOutBounce);
}

// Every factory move, looked at halfway through its run: what is drawn (the presentation
// transform) is the value the animation gives, along y as along x.
TEST(AnimationFactory, MovesAreDrawnHalfwayAlongEitherAxis)
{
    HeldClock held;
    const QString x = QStringLiteral("transform.translation.x");
    // The delay is the time between adding the animation and its start. It goes into the advance
    // below, so each row is looked at half a second into its one-second run.
    const struct {
        const char* name;
        std::function<Animation::Basic()> make;
        double delay; // before the move starts on a layer
        bool apply; // through applyAnimation, from what is shown
    } rows[] = {
        { "x from to", [] { return Animation::moveXStayFinalWithDurationFromTo(1, 0, 10, 0, 0); }, 0, false },
        { "y delayed, backwards", [] { return Animation::moveYStayFinalWithDuration(1, 0, 10, 0.5); }, 0.5, false },
        { "y repeat then begin", [] { return Animation::moveYStayFinalWithDurationRepeatBegin(1, 0, 10, 1, 0.5); }, 0.5,
            false },
        { "y from to", [] { return Animation::moveYStayFinalWithDuration(1, 0, 10); }, 0, false },
        { "y begin then repeat", [] { return Animation::moveYStayFinalWithDurationBeginRepeat(1, 0, 10, 0.5, 1); }, 0.5,
            false },
        { "y without a from value",
            [] {
                auto a = Animation::moveYStayFinalWithDuration(1, 0, 10);
                // Leaves a move with only an end. applyAnimation must fill in the start from the
                // layer, which stands at 0.
                a->setFromValue(QVariant());
                return a;
            },
            0, true },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto layer = AK::Layer::make();
        const auto a = r.make();
        if (r.apply)
            Animation::applyAnimation(layer.get(), *a);
        else
            layer->addAnimation(*a, a->keyPath());
        // With a delay of 0.5 this moves the clock by 1.0, of which the move itself has used 0.5.
        AK::Animator::shared().advance(r.delay + 0.5);
        const double shown = layer->presentationDouble(a->keyPath());
        // The curves differ, and one that eases in is still below 5 at half time. A wide band
        // therefore serves for all rows and still rules out both ends.
        EXPECT_GT(shown, 1) << "halfway, not at either end";
        EXPECT_LT(shown, 9) << "halfway, not at either end";
        const QTransform drawn = layer->presentationTransform();
        EXPECT_NEAR(a->keyPath() == x ? drawn.dx() : drawn.dy(), shown, 1e-9);
        // The other axis must stay at exactly 0, so a y move that was drawn along x would show up
        // here.
        EXPECT_EQ(a->keyPath() == x ? drawn.dy() : drawn.dx(), 0);
        AK::Animator::shared().advance(1);
        // By now the run is over. A move that fills forwards stays at 10, while the backwards one
        // falls back and is left out.
        if (a->fillMode() == AK::FillMode::Forwards) {
            EXPECT_DOUBLE_EQ(layer->presentationDouble(a->keyPath()), 10);
        }
    }
}

// A raw begin time counts in a group from the group's start and lies long past on a layer;
// one made from now starts that much later on a layer and never within a group.
TEST(AnimationFactory, RawBeginTimesAndBeginTimesFromNow)
{
    HeldClock held;
    // Takes the clock far from zero. Near zero, a raw begin of 0.5 and one counted from now would
    // look alike.
    AK::Animator::shared().advance(100);
    const QString x = QStringLiteral("transform.translation.x"), y = QStringLiteral("transform.translation.y");

    auto layer = AK::Layer::make();
    // Both moves ask for a begin of 0.5, but x stores the bare number and y adds the current time
    // to it.
    layer->addAnimation(*Animation::moveXStayFinalWithDurationFromTo(1, 0, 10, 0, 0.5), x);
    layer->addAnimation(*Animation::moveYStayFinalWithDurationRepeatBegin(1, 0, 10, 0, 0.5), y);
    AK::Animator::shared().advance(0.25);
    EXPECT_DOUBLE_EQ(layer->presentationDouble(x), 10) << "long over, kept at its end";
    EXPECT_DOUBLE_EQ(layer->presentationDouble(y), 0) << "not begun: the model shows";
    AK::Animator::shared().advance(0.75);
    // One second has passed since the move was added. Half of it was the wait, so the one-second
    // run is at 0.5 and y at 5.
    EXPECT_NEAR(layer->presentationDouble(y), 5, 1e-3);

    // In a group the roles change. Begin times count from the group's start, so after one second x
    // is halfway, while y would begin some hundred seconds in, long after the two-second group has
    // ended.
    auto grouped = AK::Layer::make();
    grouped->addAnimation(
        *Animation::groupAnimationChips({ Animation::moveXStayFinalWithDurationFromTo(1, 0, 10, 0, 0.5),
                                            Animation::moveYStayFinalWithDurationRepeatBegin(1, 0, 10, 0, 0.5) },
            2, 0, 0),
        QStringLiteral("group"));
    AK::Animator::shared().advance(1.0);
    EXPECT_NEAR(grouped->presentationDouble(x), 5, 1e-3);
    EXPECT_DOUBLE_EQ(grouped->presentationDouble(y), 0);
}

// Applying an animation leaves the layer's own value at the end, whatever the key path.
TEST(AnimationFactory, AppliedAnimationsKeepTheEndOfEveryKeyPath)
{
    // Mixes points, sizes, colours and numbers, since each kind has to survive the way through a
    // QVariant into the layer.
    const struct {
        const char* keyPath;
        QVariant to;
    } rows[] = {
        { "anchorPoint", QPointF(0, 1) },
        { "shadowRadius", 7.0 },
        { "shadowOffset", QSizeF(2, -2) },
        { "shadowOpacity", 0.5 },
        { "shadowColor", QColor(Qt::red) },
        { "borderWidth", 3.0 },
        { "borderColor", QColor(Qt::blue) },
        { "transform.scale.x", 2.0 },
        { "transform.translation.y", 6.0 },
        { "transform.rotation.z", 0.5 },
        { "cornerRadius", 4.0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.keyPath);
        auto layer = AK::Layer::make();
        auto a = AK::BasicAnimation::animationWithKeyPath(QString::fromLatin1(r.keyPath));
        a->setToValue(r.to);
        a->setDuration(0.5);
        Animation::applyAnimation(layer.get(), *a);
        // The clock isn't moved between applying and reading, so the layer must hold the end value
        // from the start of the run.
        const QVariant model = layer->valueForKeyPath(a->keyPath());
        // Numbers get a small margin because a scale or a rotation may come back with rounding;
        // the other kinds must match exactly.
        if (r.to.typeId() == QMetaType::Double) {
            EXPECT_NEAR(model.toDouble(), r.to.toDouble(), 1e-9);
        } else {
            EXPECT_EQ(model, r.to);
        }
        EXPECT_TRUE(layer->animationForKey(a->keyPath()));
    }
}

TEST(AnimationFactory, KeyframeMoveFollowsTheCurveToItsEnd)
{
    auto layer = AK::Layer::make();
    layer->setPosition(QPointF(10, 10));
    // The last two numbers are the end point. With an empty path the curve starts from the layer's
    // position, (10, 10).
    auto once = Animation::keyframeAniamtion(QPainterPath(), 20, 80, 60, 90, 100, 50, layer.get());
    EXPECT_EQ(once->duration(), 0.5);
    EXPECT_EQ(once->timingFunction(), AK::TimingFunction::EaseOut);
    EXPECT_EQ(once->repeatCount(), 0);
    EXPECT_FALSE(once->isRemovedOnCompletion());
    EXPECT_EQ(once->valueForKey(Animation::EndPositionKey).toPointF(), QPointF(100, 50));
    EXPECT_EQ(once->path().pointAtPercent(0), QPointF(10, 10));
    layer->addAnimation(*once, QStringLiteral("move"));
    // Ten times the duration of 0.5 s. The animation isn't removed when it ends, so the layer goes
    // on showing the end point.
    AK::Animator::shared().advance(5);
    EXPECT_EQ(layer->presentationValue(QStringLiteral("position")).toPointF(), QPointF(100, 50));

    // Here the number after the path is the duration, and this form runs back and forth without
    // end.
    auto endless = Animation::keyframeAniamtion(QPainterPath(), 2, 0, 0, 0, 0, 5, 5, layer.get());
    EXPECT_EQ(endless->duration(), 2);
    EXPECT_TRUE(endless->autoreverses());
    EXPECT_EQ(endless->repeatCount(), Animation::Forever);
    EXPECT_EQ(endless->timingFunction(), AK::TimingFunction::EaseIn);
}

TEST(AnimationFactory, PauseFreezesALayerAndResumeGoesOnFromThere)
{
    auto layer = AK::Layer::make();
    auto fade = AK::BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    // At 100 s a stray second moves the opacity by 0.01, which is the margin used below.
    fade->setDuration(100);
    layer->addAnimation(*fade, QStringLiteral("fade"));
    AK::Animator::shared().advance(50);
    Animation::pauseAnimation(layer.get());
    const double paused = layer->presentationDouble(QStringLiteral("opacity"));
    EXPECT_NEAR(paused, 0.5, 0.01);
    // Ten times the length of the fade passes while the layer is paused, and the shown value must
    // not move at all.
    AK::Animator::shared().advance(1000);
    EXPECT_EQ(layer->presentationDouble(QStringLiteral("opacity")), paused);
    EXPECT_FALSE(layer->animationKeys().isEmpty()) << "a frozen animation does not end";
    Animation::resumeAnimation(layer.get());
    EXPECT_EQ(layer->speed(), 1.0);
    EXPECT_NEAR(layer->presentationDouble(QStringLiteral("opacity")), paused, 0.01);
    AK::Animator::shared().advance(25);
    // 25 of 100 seconds add 0.25, so about 0.75 is shown. Had the pause been counted, the fade
    // would be long over.
    EXPECT_NEAR(layer->presentationDouble(QStringLiteral("opacity")), paused + 0.25, 0.01);
    // Both calls must accept a null layer and simply return.
    Animation::pauseAnimation(nullptr);
    Animation::resumeAnimation(nullptr);
}

TEST(AnimationFactory, PushTransitionAndTimerDrivenProgress)
{
    auto push = Animation::pushAnimation(QVariant(), 0.7);
    EXPECT_EQ(push->type(), QStringLiteral("reveal"));
    EXPECT_EQ(push->subtype(), QStringLiteral("fromLeft"));
    EXPECT_EQ(push->endProgress(), 0.4f);
    EXPECT_EQ(push->duration(), 0.7);
    EXPECT_EQ(push->fillMode(), AK::FillMode::Forwards);
    EXPECT_FALSE(push->isRemovedOnCompletion());
    // At the end of its 0.7 s the transition stands at its end progress, so it stops 40 percent of
    // the way through. The f matters, as a float 0.4 is not equal to the double 0.4.
    EXPECT_EQ(push->progressAt(0.7), 0.4f);

    // The factory hands out a plain pointer, and the caller has to delete it.
    std::unique_ptr<AK::TimerAnimation> move(Animation::moveWithDuration(3, 1, 2));
    EXPECT_EQ(move->animationBlockingMode(), AK::TimerAnimation::BlockingMode::Nonblocking);
    EXPECT_EQ(move->animationCurve(), AK::TimerAnimation::Curve::EaseInOut);
    EXPECT_EQ(move->progressMarks(), (QList<float> { 0.1f, 0.2f, 0.5f, 1.0f }));

    struct Listener : DelegatedProgressAnimationDelegate {
        QList<double> values;
        void delegatedProgressAnimation(DelegatedProgressAnimation*, double, double value) override { values << value; }
    } listener;
    DelegatedProgressAnimation progress(10, AK::TimerAnimation::Curve::Linear);
    progress.setStart(10);
    progress.setEnd(20);
    progress.setProgressDelegate(&listener);
    // Setting the progress by hand calls the delegate without starting the timer: 10 + 0.5 * (20 -
    // 10) = 15.
    progress.setCurrentProgress(0.5f);
    EXPECT_EQ(listener.values, QList<double> { 15 });
    progress.setProgressMarks({ 0.2f, 1.0f });
    // A blocking animation would hold startAnimation until the end, and the test could not move
    // the clock itself.
    progress.setAnimationBlockingMode(AK::TimerAnimation::BlockingMode::Nonblocking);
    QList<float> marks;
    int ended = 0;
    QObject::connect(&progress, &AK::TimerAnimation::progressMarkReached, &progress, [&](float m) { marks << m; });
    QObject::connect(&progress, &AK::TimerAnimation::animationDidEnd, &progress, [&] { ++ended; });
    progress.startAnimation();
    EXPECT_TRUE(progress.isAnimating());
    // One step jumps past both marks and the end. Each mark must still be reported once and in
    // order, followed by a single end signal and the exact end value.
    AK::Animator::shared().advance(100);
    EXPECT_FALSE(progress.isAnimating());
    EXPECT_EQ(marks, (QList<float> { 0.2f, 1.0f }));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(listener.values.last(), 20);
}

TEST(AnimationFactory, GroupedViewAnimationRunsItsCompletionOnce)
{
    AK::View view(QRectF(0, 0, 10, 10));
    int done = 0;
    // Changes made inside the second function take their duration and curve from the context, and
    // the first function runs when they are done.
    ExtendTool::groupWithDuration(
        100, AK::TimingFunction::Linear, [&] { ++done; },
        [&](AK::AnimationContext& c) {
            EXPECT_EQ(c.duration(), 100);
            EXPECT_EQ(c.timingFunction(), AK::TimingFunction::Linear);
            AK::AnimationContext::animateFrame(&view, QRectF(100, 0, 10, 10));
            AK::AnimationContext::animateAlpha(&view, 0);
        });
    // The context lasts only as long as the function with the changes; the animations it started
    // go on without it.
    EXPECT_EQ(AK::AnimationContext::currentContext(), nullptr);
    AK::Animator::shared().advance(50);
    EXPECT_NEAR(view.frame().x(), 50, 1);
    EXPECT_EQ(done, 0);
    AK::Animator::shared().advance(100);
    // The first of these steps passes the end at 100 s. The second is there to show that the
    // completion doesn't run again.
    AK::Animator::shared().advance(100);
    EXPECT_EQ(view.frame().x(), 100);
    EXPECT_EQ(view.alphaValue(), 0);
    EXPECT_EQ(done, 1);
    // Outside a grouping a change is at once; a group without changes still completes.
    AK::AnimationContext::animateAlpha(&view, 1);
    EXPECT_EQ(view.alphaValue(), 1);
    ExtendTool::groupWithDuration(0, [&] { ++done; }, {});
    // Gives the animator a turn without moving time, enough for an empty group of zero length to
    // complete.
    AK::Animator::shared().advance(0);
    EXPECT_EQ(done, 2);
}

TEST(AnimationFactory, PreparedViewsRunTheirTransitionOnEveryChangeOfSubviews)
{
    // Adds done as 0 or 1, so a transition that was cut short doesn't count. It is declared ahead
    // of the view and so outlives it, which matters because a transition is still running when the
    // test ends.
    struct Stops : AK::AnimationDelegate {
        int finished = 0;
        void animationDidStop(AK::Animation&, bool done) override { finished += done; }
    } stops;
    HeldClock held;
    AK::View view(QRectF(0, 0, 40, 20));
    // Something to be replaced: the check below finds subviews as the sole key, so preparing a
    // view drops the animations it had before.
    view.setAnimations(
        { { QStringLiteral("frameOrigin"), AK::BasicAnimation::animationWithKeyPath(QStringLiteral("opacity")) } });
    Animation::prepareAnimationViews(QStringLiteral("push"), QStringLiteral("fromTop"), 0.4, 2, &view, &stops);
    EXPECT_TRUE(view.wantsLayer());
    ASSERT_EQ(view.animations().keys(), QList<QString> { QStringLiteral("subviews") });
    auto prepared
        = std::static_pointer_cast<AK::TransitionAnimation>(view.animations().value(QStringLiteral("subviews")));
    EXPECT_EQ(prepared->type(), QStringLiteral("push"));
    EXPECT_EQ(prepared->subtype(), QStringLiteral("fromTop"));
    EXPECT_EQ(prepared->speed(), 2);
    EXPECT_EQ(prepared->delegate(), &stops);

    auto* child = new AK::View(QRectF(0, 0, 10, 10));
    view.addSubview(child);
    auto running = view.layer()->runningTransition();
    ASSERT_TRUE(running);
    // The duration stays as given; the speed of 2 shortens the run but isn't worked into this
    // number.
    EXPECT_EQ(running->duration(), 0.4);
    // At twice the speed the push is over after 0.2 s of the clock.
    AK::Animator::shared().advance(0.25);
    EXPECT_FALSE(view.layer()->runningTransition());
    EXPECT_EQ(stops.finished, 1);
    // Taking a subview away starts the transition as adding one does. Once outside the view, the
    // child is deleted by the test.
    child->removeFromSuperview();
    EXPECT_TRUE(view.layer()->runningTransition());
    delete child;
}

// Covers the form without a duration: it takes 4 seconds, turns to the angle passed in, and
// carries a second value under ToValueKey that is half as large again. The form with a duration
// has no such value, and asking for it gives an invalid QVariant.
TEST(AnimationFactory, TheShortSpinKeepsThreeHalvesOfPi)
{
    auto spin = Animation::rotationWithRepeatCount(2, M_PI);
    EXPECT_EQ(spin->duration(), 4.0);
    EXPECT_EQ(spin->toValue().toDouble(), M_PI);
    EXPECT_DOUBLE_EQ(spin->valueForKey(Animation::ToValueKey).toDouble(), 3 * M_PI / 2);
    EXPECT_FALSE(Animation::rotationWithRepeatCount(2, M_PI, 1)->valueForKey(Animation::ToValueKey).isValid());
}
