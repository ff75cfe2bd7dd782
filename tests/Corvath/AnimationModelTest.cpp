/*
 * Checks what a layer's own transform holds once a factory animation has been applied, and how the
 * turn factory reads its axis. The wanted side is built from plain QTransform calls, and the clock
 * is never moved, since the end value must be there at once.
 */
#include "Corvath/animation/Animation.h"
#include "Platform/AppKit/Layer.h"

#include <QTransform>

#include <cmath>

#include <gtest/gtest.h>

namespace AK = Platform::AppKit;

// After applyAnimation the model holds the end value of every key path the factory animates.
TEST(AnimationModel, ApplyLeavesTheModelAtTheEndValue)
{
    const struct {
        const char* name;
        Animation::Basic animation;
        QTransform expected;
    } rows[] = {
        { "move x", Animation::moveXStayFinalWithDuration(0.4, 12), QTransform::fromTranslate(12, 0) },
        { "move y", Animation::moveYStayFinalWithDuration(0.4, 0, 10), QTransform::fromTranslate(0, 10) },
        { "scale", Animation::scaleWithFromValue(1.0, 2.0, 0.3, 0.0, 0.0), QTransform::fromScale(2, 2) },
        { "rotation", Animation::rotationWithRepeatCount(1, M_PI / 2, 1), QTransform().rotateRadians(M_PI / 2) },
    };
    for (const auto& row : rows) {
        // A new layer for each row, so that a move left by one doesn't add to the next.
        AK::Layer layer;
        Animation::applyAnimation(&layer, *row.animation);
        const QTransform t = layer.transform();
        // Compares the linear part and the offset number by number, which leaves room for rounding
        // in the quarter turn.
        for (const auto& [got, want] : { std::pair { t.m11(), row.expected.m11() }, { t.m12(), row.expected.m12() },
                 { t.m21(), row.expected.m21() }, { t.m22(), row.expected.m22() }, { t.dx(), row.expected.dx() },
                 { t.dy(), row.expected.dy() } })
            EXPECT_NEAR(got, want, 1e-9) << row.name;
    }
}

// A turn about the axis (0, 0, d): only the sign of d counts, and no axis is no turn.
TEST(AnimationModel, TurnIsAboutTheAxisNotAMultipleOfTheAngle)
{
    // A direction of 2 still turns by 90 degrees, not 180, and -3 by -90.
    const struct {
        int direction;
        double degrees;
    } rows[] = { { 1, 90 }, { 2, 90 }, { -3, -90 }, { 0, 0 } };
    for (const auto& row : rows) {
        const auto a = Animation::rotationWithDuration(1, 90, row.direction, 1, 0, nullptr);
        EXPECT_EQ(a->toValue().value<QTransform>(), QTransform().rotate(row.degrees)) << row.direction;
    }
}
