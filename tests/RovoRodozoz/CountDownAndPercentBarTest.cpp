/*
 * Exercises two small painted controls, a countdown ring and a bar of coloured shares, by setting
 * values and reading back figures and pixels. The helpers circle() and bar() hand most tests a
 * control that is already set up; ControlStates::grab then renders it, and chosen pixels are
 * compared with the colour constants. The bar's reveal runs on the shared Animator, so a test
 * moves time forward itself with advance() instead of waiting for a real second.
 */
#include "ControlStates.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/ShapeLayer.h"
#include "RovoRodozoz/Palette/CountDownCircleView.h"
#include "RovoRodozoz/Palette/PercentBar.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::Animator;

namespace {

const QColor kRing(0xDC, 0xDC, 0xDC);
const QColor kArc(0x35, 0xDE, 0xC5);

// A 60-point circle with a 4-point ring, so the ring's pixels are whole.
std::unique_ptr<CountDownCircleView> circle(qint64 seconds, qint64 max)
{
    auto c = std::make_unique<CountDownCircleView>(QRectF(0, 0, 60, 60));
    // Must come before the setters: awakeFromNib puts in its own border width (1), seconds (-1)
    // and maximum (0), and would overwrite values set earlier.
    c->awakeFromNib();
    c->setBorderWidth(4);
    c->setMaxSeconds(max);
    c->setSecondsDigit(seconds);
    return c;
}

bool anyNear(const QImage& image, const QRect& box, QColor colour)
{
    // QRect's right() and bottom() are the last pixels inside, hence <=: the box (18, 18, 24, 24)
    // covers 18 to 41. The wide tolerance of 30 lets smoothed text edges count.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (ControlStates::near(image.pixelColor(x, y), colour, 30))
                return true;
    return false;
}

} // namespace

TEST(CountDownCircleView, InterfaceFileValuesAndOneRedrawPerChange)
{
    CountDownCircleView c(QRectF(0, 0, 60, 60));
    EXPECT_EQ(c.secondsDigit(), 0);
    EXPECT_FALSE(c.borderColor().isValid());
    c.awakeFromNib();
    EXPECT_EQ(c.cachedTextSize(), 26.0);
    EXPECT_EQ(c.borderWidth(), 1.0);
    EXPECT_EQ(c.secondsDigit(), -1);
    EXPECT_EQ(c.maxSeconds(), 0);
    EXPECT_EQ(c.borderColor(), kArc);
    EXPECT_EQ(c.fontColor(), kArc);
    ControlStates::grab(c, QStringLiteral("CountDown-idle"));
    c.setSecondsDigit(5);
    EXPECT_TRUE(c.needsDisplay());
    ControlStates::grab(c, QStringLiteral("CountDown-five"));
    // The grab before this has drawn the view and so cleared its redraw flag. Setting 5 over 5
    // must leave the flag down.
    c.setSecondsDigit(5);
    EXPECT_FALSE(c.needsDisplay());
}

// Each state as a picture: left and right of the ring, and the number in the middle.
TEST(CountDownCircleView, RingArcAndNumberPerState)
{
    struct Case {
        const char* name;
        qint64 seconds, max;
        bool drawn;
        QColor left, right;
    };
    // The arc covers the time used up, (max - seconds) / max: 0 of 10 at "full", 5 of 10 at
    // "half", 10 of 10 at "none left". A negative count draws nothing at all.
    const Case cases[] = {
        { "negative", -1, 10, false, {}, {} },
        { "full", 10, 10, true, kRing, kRing },
        { "half", 5, 10, true, kRing, kArc }, // clockwise from the top: the right half
        { "none left", 0, 10, true, kArc, kArc },
    };
    for (const Case& c : cases) {
        auto v = circle(c.seconds, c.max);
        const QImage shot = ControlStates::grab(*v, QStringLiteral("CountDown-%1").arg(QLatin1String(c.name)));
        if (!c.drawn) {
            EXPECT_FALSE(anyNear(shot, shot.rect(), kRing)) << c.name;
            EXPECT_EQ(shot.pixelColor(3, 30).alpha(), 0) << c.name;
            continue;
        }
        // Columns 3 and 56 mirror each other, each three pixels in from its edge of the 60-point
        // view, so they sample the ring at nine and three o'clock.
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(3, 30), c.left, 10)) << c.name;
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(56, 30), c.right, 10)) << c.name;
        // This middle box lies wholly inside the ring, so the arc's colour found here can only
        // come from the number.
        EXPECT_TRUE(anyNear(shot, QRect(18, 18, 24, 24), kArc)) << c.name;
    }
}

// With no full count the arc has nothing to be measured against: the ring and number
// only, in their colours.
TEST(CountDownCircleView, ZeroMaximumDrawsTheRingWithoutAnArc)
{
    auto v = circle(5, 0);
    const QImage shot = ControlStates::grab(*v, QStringLiteral("CountDown-noMaximum"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(3, 30), kRing, 10));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(56, 30), kRing, 10));
    // The arc starts at the top, so even a short one would show at this point.
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(30, 3), kRing, 10));
    EXPECT_TRUE(anyNear(shot, QRect(18, 18, 24, 24), kArc));
    EXPECT_EQ(v->borderColor(), kArc);
}

namespace {

const QColor kRed(0xE0, 0x40, 0x40);
const QColor kBlue(0x30, 0x60, 0xE0);
const QColor kTrack(0xEC, 0xED, 0xF6);

std::unique_ptr<PercentBar> bar()
{
    auto b = std::make_unique<PercentBar>(QRectF(0, 0, 200, 20));
    // Both ends of each gradient are alike, which makes every block one flat colour to compare.
    // Colours go in before the shares, because shares without colours are refused.
    b->setBlockColor({ { kRed, kRed }, { kBlue, kBlue } });
    return b;
}

} // namespace

TEST(PercentBar, BlocksAreRevealedFromTheLeftOverOneSecond)
{
    auto b = bar();
    // On 200 points the shares give red 0 to 60, blue 60 to 160 and bare track beyond. Nothing is
    // revealed until the animator advances, so pixel 30 still shows track at first.
    b->setBlockPercent({ 0.3, 0.5 });
    const QImage start = ControlStates::grab(*b, QStringLiteral("PercentBar-start"));
    EXPECT_TRUE(ControlStates::near(start.pixelColor(30, 10), kTrack));
    Animator::shared().advance(1.5);
    const QImage shot = ControlStates::grab(*b, QStringLiteral("PercentBar-revealed"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(30, 10), kRed));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(100, 10), kBlue));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(180, 10), kTrack));
    EXPECT_NEAR(b->progressWidth(), 160, 0.01);
}

TEST(PercentBar, NewSharesReplaceTheBlocksAndTinyBlocksGrowOnePoint)
{
    auto b = bar();
    b->setBlockPercent({ 0.3, 0.5 });
    b->setBlockPercent({ 0.5, 0.002 });
    // Two layers, not four: the second call removed the blocks of the first.
    EXPECT_EQ(b->gradientLayer()->sublayers().size(), 2);
    // 0.4 points grow to 1.4, and the reveal by their share.
    EXPECT_NEAR(b->gradientLayer()->sublayers().at(1)->frame().width(), 1.4, 1e-9);
    // 200 * 0.502 is 100.4, plus 1.4 gives 101.8 points, so pixel 150 below is still track.
    EXPECT_NEAR(b->progressWidth(), 200 * (0.502 + 1.4 / 200), 1e-6);
    Animator::shared().advance(1.5);
    const QImage shot = ControlStates::grab(*b, QStringLiteral("PercentBar-replaced"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(60, 10), kRed));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(150, 10), kTrack));

    // Without colours the shares are refused and the blocks stay.
    PercentBar bare(QRectF(0, 0, 200, 20));
    bare.setBlockPercent({ 0.4 });
    EXPECT_TRUE(bare.blockPercent().isEmpty());
}
