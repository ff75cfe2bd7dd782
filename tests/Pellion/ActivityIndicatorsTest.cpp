/*
 * Checks four indeterminate progress views for their geometry, the values of their animations, the
 * animation keys left on their layers after starts and stops, and in three cases the pixels drawn
 * at rest. Time is moved by hand through the shared Animator, under a held clock where a check
 * depends on the exact moment. A list with a single key proves that a restart replaced the running
 * animation instead of adding to it. Snapshots have 4 pixels per point, hence the factor 4 in the
 * pixel positions.
 */
#include "PellionSnapshot.h"

#include "Pellion/progress/indeterminate/Crawler.h"
#include "Pellion/progress/indeterminate/RotatingArc.h"
#include "Pellion/progress/indeterminate/ShootingStars.h"
#include "Pellion/progress/indeterminate/Spinner.h"

#include "support/HeldClock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Platform::AppKit;

TEST(Spinner, BarsOpacitiesAndSteps)
{
    Spinner spinner(QRectF(0, 0, 60, 60));
    ASSERT_EQ(spinner.starList().size(), 10);
    const QVariantList values = spinner.animation()->values();
    // Bar i is fainter by a tenth per place and keyframe i turns by a tenth of a circle: bar 3 has
    // opacity 0.7, and value 3 is 3π/5. The two belong together, as a turn of one step puts each
    // bar where its neighbour stood.
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(spinner.starList().at(i)->opacity(), 1.0 - i / 10.0, 1e-9);
        EXPECT_NEAR(values.at(i).toDouble(), i * M_PI / 5, 1e-9);
    }
    // The direction is only the sign of the angles, and changing it makes the values anew.
    spinner.setClockwise(true);
    EXPECT_NEAR(spinner.animation()->values().at(1).toDouble(), -M_PI / 5, 1e-9);
    spinner.setStarCount(3);
    EXPECT_EQ(spinner.starList().size(), 3);
    EXPECT_EQ(spinner.containerLayer()->sublayers().size(), 3); // rebuilt, not added to
    // A resize lays the bars out again as well, so it must also clear the old ones first.
    spinner.setFrame(QRectF(0, 0, 70, 70));
    EXPECT_EQ(spinner.containerLayer()->sublayers().size(), 3);

    // Back to ten bars and positive angles, which the step of π/5 checked below relies on.
    spinner.setStarCount(10);
    spinner.setClockwise(false);
    spinner.setAnimate(true);
    spinner.setAnimate(false);
    spinner.setDisplayAfterAnimationEnds(true);
    spinner.setAnimate(true);
    EXPECT_EQ(spinner.containerLayer()->animationKeys(), QStringList { QStringLiteral("rotation") });
    {
        // The turn steps a bar at a time.
        HeldClock held;
        Animator::shared().advance(0.15);
        EXPECT_NEAR(spinner.containerLayer()->presentationDouble(QStringLiteral("transform.rotation")), M_PI / 5, 1e-6);
    }
    spinner.setAnimate(false);
    // The last frame was 70 wide, so the centre is at 35 and the point 27 above it is pixel (140,
    // 32).
    const QImage shot = snapshot(spinner, "Spinner");
    // The first bar stands straight up from the centre, fully opaque.
    EXPECT_GT(shot.pixelColor(35 * 4, (35 - 27) * 4).alpha(), 200);
}

TEST(RotatingArc, ArcCircleAndPoints)
{
    RotatingArc arc(QRectF(0, 0, 80, 80));
    EXPECT_NEAR(arc.backgroundCircle()->strokeColor().alphaF(), 0.4, 0.01);
    arc.setFrame(QRectF(0, 0, 100, 100));
    EXPECT_NEAR(arc.backgroundCircle()->strokeColor().alphaF(), 0.5, 0.01); // a resize draws at 0.5
    // The radius is three eighths of the side: 100 * 0.375 = 37.5. The points below follow from
    // it.
    EXPECT_DOUBLE_EQ(arc.radius(), 37.5);
    EXPECT_DOUBLE_EQ(arc.rotationAnimation()->toValue().toDouble(), -1.0);
    const QPointF c(50, 50);
    // Angles count clockwise from the top: 0 gives y = 50 - 37.5 = 12.5, and just past π/2 gives x
    // = 50 + 37.5 = 87.5. For -2.2 the method returns the zero point, which does not lie on the
    // circle.
    EXPECT_NEAR(arc.updatePointWithCenter(c, 0, 0).y(), 12.5, 1e-5);
    EXPECT_NEAR(arc.updatePointWithCenter(c, M_PI / 2 + 0.0001, 0).x(), 87.5, 1e-3);
    EXPECT_EQ(arc.updatePointWithCenter(c, -2.2, 0), QPointF(0, 0));
    arc.setAnimate(true);
    arc.setAnimate(false);
    arc.setDisplayAfterAnimationEnds(true);
    arc.setAnimate(true);
    EXPECT_EQ(arc.arcLayer()->animationKeys(), QStringList { QStringLiteral("default") });
    arc.setAnimate(false);
    arc.setForeground(QColor(Qt::blue));
    // Both points looked at lie on the circle's diagonals, 37.5 * 0.7 = 26.25 from the centre each
    // way. The upper right one is 12.5 % of the way round and so under the arc; the upper left one
    // is at 87.5 %, where only the half-opaque background circle shows.
    const QImage shot = snapshot(arc, "RotatingArc");
    // The arc runs from the top clockwise over 35 % of the circle.
    EXPECT_GT(shot.pixelColor(int((50 + 37.5 * 0.7) * 4), int((50 - 37.5 * 0.7) * 4)).blue(), 200);
    EXPECT_LT(shot.pixelColor(int((50 - 37.5 * 0.7) * 4), int((50 - 37.5 * 0.7) * 4)).alpha(), 160);
}

TEST(ShootingStars, BarsHalfACycleApart)
{
    ShootingStars stars(QRectF(0, 0, 100, 20));
    EXPECT_EQ(stars.starLayer1()->position(), QPointF(10, 10));
    EXPECT_EQ(stars.starLayer2()->position(), QPointF(50, 10));
    EXPECT_DOUBLE_EQ(stars.animation()->fromValue().toDouble(), -20);
    EXPECT_DOUBLE_EQ(stars.animation()->toValue().toDouble(), 90);
    HeldClock held;
    stars.setAnimate(true);
    // The second bar starts halfway along, so it first runs a lead-in under a key of its own. Once
    // that has ended, within the 0.6 s below, the main animation takes its place.
    EXPECT_TRUE(stars.starLayer2()->animationForKey(QStringLiteral("tempAnimation")));
    Animator::shared().advance(0.6);
    EXPECT_EQ(stars.starLayer2()->animationKeys(), QStringList { QStringLiteral("default") });
    stars.setAnimate(false);
    EXPECT_TRUE(stars.starLayer1()->animationKeys().isEmpty());
    EXPECT_TRUE(stars.starLayer2()->animationKeys().isEmpty());
    // A stop during the lead-in ends it as well: the second bar takes the main animation then too.
    stars.setAnimate(true);
    Animator::shared().advance(0.2);
    stars.setAnimate(false);
    EXPECT_TRUE(stars.starLayer2()->animationKeys().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(stars.starLayer2()->animationKeys(), QStringList { QStringLiteral("default") });
}

TEST(Crawler, FiveDotsOneLapEach)
{
    Crawler crawler(QRectF(0, 0, 100, 100));
    ASSERT_EQ(crawler.starList().size(), 5);
    for (int k = 0; k < 5; ++k) {
        // The dots shrink by 2 points each, 20, 18, 16, 14 and 12, and each starts 0.09 s after
        // the one before, the last at 0.36 s.
        EXPECT_DOUBLE_EQ(crawler.starList().at(k)->bounds().width(), 20.0 - 2 * k);
        const auto lap
            = std::dynamic_pointer_cast<KeyframeAnimation>(crawler.animationGroups().at(k)->animations().first());
        ASSERT_TRUE(lap);
        EXPECT_NEAR(lap->beginTime(), 0.09 * k, 1e-9);
        EXPECT_EQ(lap->calculationMode(), KeyframeAnimation::CalculationMode::CubicPaced);
    }
    crawler.setFrame(QRectF(0, 0, 120, 120));
    EXPECT_EQ(crawler.layer()->sublayers().size(), 5);
    // Started again, each dot keeps one lap rather than running two at once.
    crawler.setAnimate(true);
    crawler.startAnimation();
    for (const auto& dot : crawler.starList())
        EXPECT_EQ(dot->animationKeys(), QStringList { QStringLiteral("") }) << "one lap under the empty key";
    crawler.setAnimate(false);
    crawler.setForeground(QColor(Qt::red));
    crawler.setHidden(false);
    // The frame is now 120 wide, so the point checked is on the vertical centre line, 18 points
    // below the top edge: pixel (240, 72).
    const QImage shot = snapshot(crawler, "Crawler");
    // At rest the dots sit at the top of the circle.
    EXPECT_GT(shot.pixelColor(60 * 4, 18 * 4).red(), 200);
}
