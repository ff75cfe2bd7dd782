#include "PellionSnapshot.h"

#include "Pellion/progress/StripeProgressBar.h"
#include "Pellion/progress/determinate/CircularProgressView.h"
#include "Pellion/progress/determinate/ProgressBar.h"
#include "Pellion/progress/radar/RadarIndicatorView.h"
#include "Pellion/progress/radar/RadarProgressView.h"

#include "Platform/AppKit/Animator.h"
#include "support/HeldClock.h"

#include <gtest/gtest.h>

using namespace Platform::AppKit;

namespace {
// A colour is "like" another when each channel is within a few steps.
bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}
// Pixel at view point (x, y) of a 4x snapshot.
QColor at(const QImage& shot, double x, double y) { return shot.pixelColor(int(x * 4), int(y * 4)); }
} // namespace

TEST(StripeProgressBar, GeometryStripesAndRefusedValues)
{
    StripeProgressBar bar(QRectF(0, 0, 100, 12));
    EXPECT_DOUBLE_EQ(bar.progress(), 1.0);
    EXPECT_EQ(bar.stripesLayer()->frame(), QRectF(-30, 0, 150, 12));
    EXPECT_EQ(bar.innerClipLayer()->frame().width(), 99.0);
    ASSERT_TRUE(bar.stripesLayer()->animationForKey(QStringLiteral("x")));

    bar.setProgress(0.0);
    EXPECT_EQ(bar.innerClipLayer()->frame().width(), 0.0);
    // A value outside 0..1 is refused and the old one kept; the program goes on.
    for (double bad : { -0.1, 1.5, std::nan("") }) {
        bar.setProgress(bad);
        EXPECT_DOUBLE_EQ(bar.progress(), 0.0) << bad;
    }
    bar.setShadowWidth(2.0); // wider than the border: refused
    EXPECT_DOUBLE_EQ(bar.shadowWidth(), 1.0);
    bar.setBorderWidth(0.4); // narrower than the shadow: the shadow follows
    EXPECT_DOUBLE_EQ(bar.shadowWidth(), 0.4);

    // A resize rebuilds the images at the new size.
    bar.setFrame(QRectF(0, 0, 200, 20));
    EXPECT_EQ(bar.borderLayer()->contents().size(), QSize(800, 80));
    EXPECT_EQ(bar.stripesLayer()->frame().width(), 30.0 * 8);

    // Starting the stripes again keeps one animation; switching off removes it.
    bar.setAnimationDuration(0.6);
    EXPECT_EQ(bar.stripesLayer()->animationKeys(), QStringList { QStringLiteral("x") });
    EXPECT_DOUBLE_EQ(bar.stripesLayer()->animationForKey(QStringLiteral("x"))->duration(), 0.6);
    // Switched off, the stripes vanish at once and stop when this turn of the event loop
    // ends, unless switched on again within it.
    const auto running = bar.stripesLayer()->animationForKey(QStringLiteral("x"));
    bar.setAnimates(false);
    EXPECT_DOUBLE_EQ(bar.stripesLayer()->opacity(), 0.0);
    EXPECT_EQ(bar.stripesLayer()->animationForKey(QStringLiteral("x")), running);
    bar.setAnimates(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.stripesLayer()->animationForKey(QStringLiteral("x")), running);
    bar.setAnimates(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.stripesLayer()->animationKeys().isEmpty());

    auto eased = StripeProgressBar::defaultAnimationForKey(QStringLiteral("floatValue"));
    ASSERT_TRUE(eased);
    EXPECT_EQ(eased->timingFunction(), TimingFunction::EaseInEaseOut);
    EXPECT_FALSE(StripeProgressBar::defaultAnimationForKey(QStringLiteral("opacity")));
}

// Showing and hiding in quick turns: whatever fades are still running, the bar ends as the
// last request asked and nothing hides it before that request's own fade is over.
TEST(StripeProgressBar, TheLastShowOrHideWins)
{
    HeldClock held;
    const struct {
        const char* name;
        QList<bool> requests; // hidden, one every 0.1 s
        bool hidden;
    } cases[] = {
        { "shown again while fading out", { true, false }, false },
        { "hidden again while fading back in", { true, false, true }, true },
        { "hidden once", { true }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StripeProgressBar bar(QRectF(0, 0, 100, 12));
        for (bool hidden : c.requests) {
            bar.setHidden(hidden);
            Animator::shared().advance(0.1);
        }
        EXPECT_FALSE(bar.isHidden()) << "the last fade is still running";
        Animator::shared().advance(1.0);
        Animator::shared().advance(1.0);
        EXPECT_EQ(bar.isHidden(), c.hidden);
        EXPECT_DOUBLE_EQ(bar.alphaValue(), c.hidden ? 0.0 : 1.0);
        EXPECT_EQ(bar.stripesLayer()->animationForKey(QStringLiteral("x")) != nullptr, !c.hidden);
    }
}

TEST(StripeProgressBar, PictureHalfFilledAndTinted)
{
    StripeProgressBar bar(QRectF(0, 0, 120, 14));
    bar.setProgress(0.5);
    QImage shot = snapshot(bar, "StripeProgressBar_half");
    // The fill is light, the track dark grey.
    EXPECT_GT(at(shot, 30, 7).lightness(), 170);
    EXPECT_LT(at(shot, 90, 7).lightness(), 150);
    EXPECT_GT(at(shot, 90, 7).alpha(), 200);
    bar.setColorTint(QColor(Qt::red));
    shot = snapshot(bar, "StripeProgressBar_tinted");
    EXPECT_GT(at(shot, 30, 7).red(), at(shot, 30, 7).blue() + 50);
    EXPECT_LT(at(shot, 90, 7).lightness(), 150); // the track stays untinted
}

TEST(CircularProgressView, TextArcAndPicture)
{
    CircularProgressView ring(QRectF(0, 0, 100, 100));
    ring.setAnimated(false);
    EXPECT_NEAR(ring.progressLayer()->lineWidth(), 5.0, 1e-9);
    EXPECT_NEAR(ring.backgroundCircle()->lineWidth(), 2.5, 1e-9);
    EXPECT_NEAR(ring.backgroundCircle()->path().boundingRect().width(), 75.0, 1e-6);
    struct Case {
        double value;
        QString text;
        double strokeEnd;
    };
    for (const Case& c : { Case { 0.456, QStringLiteral("45%"), 0.456 }, Case { 1.5, QStringLiteral("150%"), 1.0 },
             Case { -0.2, QStringLiteral("-20%"), 0.0 } }) {
        ring.setProgress(c.value);
        EXPECT_EQ(ring.percentLabelLayer()->string(), c.text);
        EXPECT_DOUBLE_EQ(ring.progressLayer()->strokeEnd(), c.strokeEnd);
        EXPECT_TRUE(ring.progressLayer()->animationKeys().isEmpty()); // jumps without animation
    }
    ring.setForeground(QColor(Qt::blue));
    EXPECT_NEAR(ring.progressLayer()->lineWidth(), 5.0, 1e-9);
    ring.setBackgroundCircleColor(QColor(Qt::gray));
    ring.setFrame(QRectF(0, 0, 100, 100).adjusted(0, 0, 20, 20));
    EXPECT_EQ(ring.backgroundCircle()->strokeColor(), QColor(Qt::gray));

    // Animated: one move under one key, replaced by the next value.
    ring.setFrame(QRectF(0, 0, 100, 100));
    ring.setAnimated(true);
    ring.setProgress(0.25);
    ring.setProgress(0.3);
    EXPECT_EQ(ring.progressLayer()->animationKeys(), QStringList { QStringLiteral("strokeEnd") });
    Animator::shared().advance(1.0);
    const QImage shot = snapshot(ring, "CircularProgressView_quarter");
    // The arc starts at the top and runs clockwise: the right side is blue, the left faint grey.
    EXPECT_TRUE(near(at(shot, 50 + 37.5 * 0.7, 50 - 37.5 * 0.7), QColor(Qt::blue), 40));
    EXPECT_FALSE(near(at(shot, 50 - 37.5 * 0.7, 50 - 37.5 * 0.7), QColor(Qt::blue), 40));
    EXPECT_GT(at(shot, 50 - 37.5, 50).alpha(), 0);
}

TEST(ProgressBar, FillBorderAndCorners)
{
    ProgressBar bar(QRectF(0, 0, 100, 10));
    bar.setAnimated(false);
    bar.setProgress(1.2);
    EXPECT_DOUBLE_EQ(bar.progressLayer()->frame().width(), 120.0);
    EXPECT_EQ(bar.borderLayer()->borderColor().alpha(), 0); // no border colour, no line
    bar.setCornerRadius(0);
    EXPECT_DOUBLE_EQ(bar.layer()->cornerRadius(), 0.0);
    EXPECT_DOUBLE_EQ(bar.progressLayer()->cornerRadius(), 0.0);

    bar.setCornerRadius(5);
    bar.setBorderColor(QColor(Qt::black));
    bar.setForeground(QColor(Qt::green));
    bar.setProgress(0.4);
    const QImage shot = snapshot(bar, "ProgressBar_forty");
    EXPECT_TRUE(near(at(shot, 20, 5), QColor(Qt::green)));
    EXPECT_EQ(at(shot, 70, 5).alpha(), 0);
    EXPECT_TRUE(near(at(shot, 70, 0.1), QColor(Qt::black), 60));
}

TEST(RadarIndicatorView, WedgesRingsAndZeroAngle)
{
    RadarIndicatorView radar(QRectF(0, 0, 200, 200));
    radar.setStartColor(QColor::fromRgbF(0.1f, 0.6f, 0.9f, 1.0f));
    QImage shot = snapshot(radar, "RadarIndicatorView");
    EXPECT_EQ(radar.wedgesDrawn(), 101);
    EXPECT_EQ(radar.ringsDrawn(), 9);
    // The fan starts at 0° (right of the centre) and sweeps up counter-clockwise.
    EXPECT_TRUE(near(at(shot, 145, 97), QColor::fromRgbF(0.1f, 0.6f, 0.9f), 30));
    EXPECT_EQ(at(shot, 145, 103).alpha(), 0);

    // A fan of no width draws its one wedge in the start colour instead of dividing by zero.
    radar.setAngle(0);
    shot = snapshot(radar, "RadarIndicatorView_zero");
    EXPECT_EQ(radar.wedgesDrawn(), 1);

    radar.setFrame(QRectF(0, 0, 300, 200));
    snapshot(radar, "RadarIndicatorView_wide");
    EXPECT_EQ(radar.center(), QPointF(150, 100));

    radar.setAnimate(true);
    radar.setAnimate(true);
    EXPECT_EQ(radar.layer()->animationKeys(), QStringList { QStringLiteral("rotationAnimation") });
    radar.setAnimate(false);
    EXPECT_TRUE(radar.layer()->animationKeys().isEmpty());
}

TEST(RadarProgressView, PieCompletionAndBack)
{
    RadarProgressView radar(QRectF(0, 0, 100, 100));
    radar.setProgress(0.25f);
    QImage shot = snapshot(radar, "RadarProgressView_quarter");
    const QColor green(0x50, 0xD5, 0x65);
    EXPECT_TRUE(near(at(shot, 65, 35), green)); // top right quarter
    EXPECT_FALSE(near(at(shot, 35, 65), green));
    EXPECT_TRUE(radar.completeLayer()->isHidden());

    radar.setProgress(1.0f);
    shot = snapshot(radar, "RadarProgressView_done");
    EXPECT_TRUE(near(at(shot, 35, 65), green));
    EXPECT_FALSE(radar.completeLayer()->isHidden());
    EXPECT_EQ(radar.backgroundLayer()->backgroundColor(), radar.progressColor());

    radar.setProgress(0.5f);
    EXPECT_EQ(radar.backgroundLayer()->backgroundColor().alpha(), 0);
    EXPECT_TRUE(radar.completeLayer()->isHidden());

    radar.setCircleSideWidth(0);
    EXPECT_TRUE(radar.circleLayer()->isHidden());
    EXPECT_DOUBLE_EQ(radar.progressLayer()->frame().width(), 2 * 50.5);
}
