/*
 * Checks the shared behaviour of progress views: the look they start with, which setters cause a
 * redesign or a layer rebuild, how the animate switch drives start, stop and visibility, and how
 * progress values are stored. Two subclasses count calls to the overridden hooks, while the tests
 * drive the public setters and read the counters, the getters or the layer. Counters are compared
 * with exact numbers, so one hook call too many fails just like a missing one.
 */
#include "Pellion/progress/DeterminateAnimation.h"
#include "Pellion/progress/IndeterminateAnimation.h"

#include <gtest/gtest.h>

namespace {

class Probe : public IndeterminateAnimation {
public:
    using IndeterminateAnimation::IndeterminateAnimation;
    // These initialisers run after the base constructor, so hook calls made while the base is
    // being built are not counted.
    int configured = 0, redesigned = 0, started = 0, stopped = 0;
    void configureLayers() override
    {
        ++configured;
        IndeterminateAnimation::configureLayers();
    }
    void notifyViewRedesigned() override
    {
        ++redesigned;
        IndeterminateAnimation::notifyViewRedesigned();
    }
    // Unlike the two hooks above, these do not forward to the base; only the decision to start or
    // stop is observed.
    void startAnimation() override { ++started; }
    void stopAnimation() override { ++stopped; }
};

class ProgressProbe : public DeterminateAnimation {
public:
    using DeterminateAnimation::DeterminateAnimation;
    int updates = 0;
    void updateProgress() override { ++updates; }
};

} // namespace

TEST(ProgressBaseView, DefaultsAndLook)
{
    IndeterminateAnimation view(QRectF(0, 0, 30, 30));
    EXPECT_EQ(view.background(), QColor(Qt::transparent));
    // QColor keeps its channels as 16-bit integers, so the fraction read back is rounded and
    // cannot be compared exactly.
    EXPECT_NEAR(view.foreground().redF(), 0.258984375, 1e-4);
    EXPECT_NEAR(view.foreground().greenF(), 0.678515625, 1e-4);
    EXPECT_NEAR(view.foreground().blueF(), 0.415625, 1e-4);
    EXPECT_DOUBLE_EQ(view.cornerRadius(), 5.0);
    // Stops the test here when there is no layer, before layer() is dereferenced.
    ASSERT_TRUE(view.wantsLayer());
    EXPECT_DOUBLE_EQ(view.layer()->cornerRadius(), 5.0);
    EXPECT_FALSE(view.animate());
    EXPECT_FALSE(view.isHidden());

    view.setBackground(Qt::red);
    EXPECT_EQ(view.layer()->backgroundColor(), QColor(Qt::red));
    view.setBackground(QColor()); // none: the layer has no background colour
    EXPECT_FALSE(view.layer()->backgroundColor().isValid());
}

TEST(ProgressBaseView, RedesignsOnlyOnChangeAndRebuildsPerFrameChange)
{
    Probe view(QRectF(0, 0, 30, 30));
    struct Step {
        const char* name;
        std::function<void()> act;
        int configured, redesigned;
    };
    // The steps share one view and build on each other, so their order matters: "same frame"
    // expects 0 and 0 only because "move" has just set that very frame.
    const Step steps[] = {
        { "same colour", [&] { view.setForeground(view.foreground()); }, 0, 0 },
        { "new colour", [&] { view.setForeground(Qt::blue); }, 0, 1 },
        { "equal radius", [&] { view.setCornerRadius(5.0); }, 0, 0 },
        { "new radius", [&] { view.setCornerRadius(3.0); }, 0, 1 },
        { "resize", [&] { view.setFrame(QRectF(0, 0, 40, 40)); }, 1, 1 },
        { "move", [&] { view.setFrame(QRectF(10, 0, 40, 40)); }, 1, 1 },
        { "same frame", [&] { view.setFrame(QRectF(10, 0, 40, 40)); }, 0, 0 },
    };
    for (const Step& s : steps) {
        view.configured = view.redesigned = 0;
        s.act();
        EXPECT_EQ(view.configured, s.configured) << s.name;
        EXPECT_EQ(view.redesigned, s.redesigned) << s.name;
    }
}

TEST(ProgressBaseView, AnimateSwitchShowsStartsStopsAndHides)
{
    struct Case {
        const char* name;
        bool displayAfter;
        QList<bool> switches;
        int started, stopped;
        bool hidden;
    };
    const Case cases[] = {
        { "unchanged does nothing", false, { false }, 0, 0, false },
        { "on", false, { true }, 1, 0, false },
        { "on twice", false, { true, true }, 1, 0, false },
        { "off hides", false, { true, false }, 1, 1, true },
        { "off stays visible when asked", true, { true, false }, 1, 1, false },
    };
    for (const Case& c : cases) {
        // A fresh view per case, with animate off, which is why { false } counts as no change.
        Probe view(QRectF(0, 0, 10, 10));
        view.setDisplayAfterAnimationEnds(c.displayAfter);
        for (bool on : c.switches)
            view.setAnimate(on);
        EXPECT_EQ(view.started, c.started) << c.name;
        EXPECT_EQ(view.stopped, c.stopped) << c.name;
        EXPECT_EQ(view.isHidden(), c.hidden) << c.name;
    }
    // Switching on shows a view that was hidden.
    Probe view(QRectF(0, 0, 10, 10));
    view.setHidden(true);
    view.setAnimate(true);
    EXPECT_FALSE(view.isHidden());
}

TEST(ProgressBaseView, ProgressIsStoredAsGivenAndAlwaysRedraws)
{
    ProgressProbe view(QRectF(0, 0, 10, 10));
    EXPECT_TRUE(view.animated());
    EXPECT_DOUBLE_EQ(view.progress(), 0.0);
    // 0.5 comes twice to show that an equal value still redraws; 1.5 and -0.2 show that nothing is
    // clamped to 0..1.
    for (double value : { 0.5, 0.5, 1.5, -0.2 }) {
        const int before = view.updates;
        view.setProgress(value);
        EXPECT_DOUBLE_EQ(view.progress(), value);
        EXPECT_EQ(view.updates, before + 1) << value;
    }
}
