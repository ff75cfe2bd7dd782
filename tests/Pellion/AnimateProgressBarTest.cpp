#include "PellionSnapshot.h"

#include "Pellion/progress/AnimateProgressBar.h"
#include "Platform/AppKit/Animator.h"

#include <gtest/gtest.h>

using Platform::AppKit::Animator;

TEST(AnimateProgressBar, ModesProgressAndOneSetOfLayers)
{
    AnimateProgressBar bar(QRectF(0, 0, 200, 8));
    EXPECT_EQ(bar.progressMode(), -1);
    EXPECT_EQ(bar.radius(), 3.0);
    const qsizetype layers = bar.layer()->sublayers().size();
    EXPECT_EQ(layers, 4);

    bar.setProgressMode(0);
    bar.setProgress(1.7);
    EXPECT_EQ(bar.progress(), 1.0);
    bar.setProgress(0.5);
    EXPECT_EQ(bar.determinateLayer()->frame(), QRectF(0, 0, 100, 8));
    Animator::shared().advance(0.7);
    const QImage half = snapshot(bar, "AnimateProgressBar-half");
    // The fill to the middle, the track after it (the snapshot is 4 pixels per point).
    EXPECT_EQ(half.pixelColor(4 * 50, 16), QColor(0x32, 0xB1, 0xFA));
    EXPECT_EQ(half.pixelColor(4 * 150, 16), QColor(0xD6, 0xD6, 0xD6));
    bar.setProgress(-3);
    EXPECT_EQ(bar.progress(), 0.0);
    EXPECT_EQ(bar.determinateLayer()->frame().width(), 0.0);
    EXPECT_TRUE(bar.determinateLayer()->animationKeys().isEmpty());

    // Indeterminate: one set of sliding animations however often it starts.
    bar.setProgressMode(1);
    EXPECT_TRUE(bar.animating());
    bar.startAnimation();
    bar.setProgressMode(0);
    bar.setProgressMode(1);
    EXPECT_EQ(bar.primaryIndeterminateLayer()->animationKeys().size(), 2);
    EXPECT_EQ(bar.secondaryIndeterminateLayer()->animationKeys().size(), 2);
    EXPECT_EQ(bar.layer()->sublayers().size(), layers);
    Animator::shared().advance(0.6);
    snapshot(bar, "AnimateProgressBar-indeterminate");

    // Sweep: the fill colour with one running band.
    bar.setProgressMode(2);
    EXPECT_FALSE(bar.animating());
    EXPECT_TRUE(bar.primaryIndeterminateLayer()->animationKeys().isEmpty());
    EXPECT_EQ(bar.gradientLayer()->animationKeys(), QStringList { QStringLiteral("locations") });
    Animator::shared().advance(0.3);
    const QImage sweep = snapshot(bar, "AnimateProgressBar-sweep");
    // The bar in the fill colour; the band's place depends on the clock, so it is only looked at.
    EXPECT_EQ(sweep.pixelColor(4 * 2, 16).blue(), 0xFA);
    bar.setProgressMode(5);
    EXPECT_TRUE(bar.gradientLayer()->animationKeys().isEmpty());
    EXPECT_TRUE(bar.gradientLayer()->isHidden());

    bar.setRadius(4.0);
    EXPECT_EQ(bar.layer()->cornerRadius(), 4.0);
    const QColor fill = bar.fillColor();
    bar.setFillColor(QColor());
    EXPECT_EQ(bar.determinateLayer()->backgroundColor(), fill);
}
