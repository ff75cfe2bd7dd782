#include "Corvath/animation/Animation.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Layer.h"

#include <gtest/gtest.h>

namespace AK = Platform::AppKit;

TEST(AnimationFactory, DescriptorsAsTheRowsGiveThem)
{
    const struct {
        const char* name;
        std::shared_ptr<AK::BasicAnimation> a;
        const char* keyPath;
        float repeat;
        bool reverses, removed;
        AK::FillMode fill;
        AK::TimingFunction timing;
        double begin;
    } rows[] = {
        { "opacity forever", Animation::opacityWithDuration(1, 0.2, 0.8), "opacity", Animation::Forever, true, true,
            AK::FillMode::Removed, AK::TimingFunction::Linear, 0 },
        { "opacity kept", Animation::opacityStayFinalWithRepeat(2, 0.5, 0.3), "opacity", 2, false, false,
            AK::FillMode::Forwards, AK::TimingFunction::EaseInEaseOut, 0.3 },
        { "move x", Animation::moveXStayFinalWithDuration(0.4, 12), "transform.translation.x", 0, true, false,
            AK::FillMode::Forwards, AK::TimingFunction::EaseInEaseOut, 0 },
        { "move y backwards", Animation::moveYStayFinalWithDuration(0.4, 0, 10, 0.1), "transform.translation.y", 0,
            false, true, AK::FillMode::Backwards, AK::TimingFunction::Linear, 0.1 },
        { "move y ease-in", Animation::moveYStayFinalWithDurationBeginRepeat(0.4, 0, 10, 0.2, 3),
            "transform.translation.y", 3, false, false, AK::FillMode::Forwards, AK::TimingFunction::EaseIn, 0.2 },
        { "spin", Animation::rotationWithRepeatCount(Animation::Forever, M_PI, 1), "transform.rotation.z",
            Animation::Forever, false, false, AK::FillMode::Forwards, AK::TimingFunction::Linear, 0 },
        { "turn", Animation::rotationWithDuration(0.2, 90, -1, 0, nullptr), "transform", 0, false, false,
            AK::FillMode::Forwards, AK::TimingFunction::Linear, 0 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.a->keyPath(), QString::fromLatin1(r.keyPath));
        EXPECT_EQ(r.a->repeatCount(), r.repeat);
        EXPECT_EQ(r.a->autoreverses(), r.reverses);
        EXPECT_EQ(r.a->isRemovedOnCompletion(), r.removed);
        EXPECT_EQ(r.a->fillMode(), r.fill);
        EXPECT_EQ(r.a->timingFunction(), r.timing);
        EXPECT_EQ(r.a->beginTime(), r.begin);
    }
    // A quarter turn about (0, 0, -1): clockwise in y-up numbers.
    const QTransform t = Animation::rotationWithDuration(0.2, 90, -1, 0, nullptr)->toValue().value<QTransform>();
    const QPointF p = t.map(QPointF(1, 0));
    EXPECT_NEAR(p.x(), 0, 1e-9);
    EXPECT_NEAR(p.y(), -1, 1e-9);
    EXPECT_TRUE(Animation::rotationWithDuration(0.2, 90, 1, 2, 0.5, nullptr)->isCumulative());
}

TEST(AnimationFactory, AppliedAnimationsLeaveTheModelAtTheEndAndGroupsKeepTheirParts)
{
    auto layer = AK::Layer::make();
    layer->setOpacity(1.0);
    auto fade = AK::BasicAnimation::animationWithKeyPath(QStringLiteral("opacity"));
    fade->setToValue(0.25);
    fade->setDuration(0.5);
    Animation::applyAnimation(layer.get(), *fade);
    EXPECT_EQ(layer->opacity(), 0.25);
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

    auto g = Animation::groupAnimations({ Animation::moveXStayFinalWithDuration(0.3, 5) }, 1.0, 2, 0.1);
    EXPECT_EQ(g->animations().size(), 1);
    EXPECT_TRUE(g->autoreverses());
    EXPECT_FALSE(g->isRemovedOnCompletion());
    EXPECT_FALSE(Animation::groupAnimationChips({}, 1.0, 2, 0.1)->autoreverses());

    for (unsigned code : { 0u, 10u, 15u, 26u, 31u, 42u, 47u, 49u })
        EXPECT_FALSE(Animation::animationFunctionForType(code).has_value()) << code;
    EXPECT_EQ(Animation::animationFunctionForType(1)->type(), QEasingCurve::InQuad);
    EXPECT_EQ(Animation::animationFunctionForType(48)->type(), QEasingCurve::InOutBounce);
}
