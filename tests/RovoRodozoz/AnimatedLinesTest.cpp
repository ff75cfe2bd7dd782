#include "ControlStates.h"

#include "Platform/AppKit/Animator.h"
#include "RovoRodozoz/Buttons/DividerView.h"
#include "RovoRodozoz/Buttons/MenuToCloseButton.h"
#include "support/HeldClock.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
namespace AK = Platform::AppKit;

namespace {

const QColor kBase(0x80, 0x80, 0x80);
const QColor kHighlight(0x35, 0xDE, 0xC5);
const QColor kError(0xFF, 0x30, 0x30);

std::unique_ptr<DividerView> divider(bool animated)
{
    auto d = std::make_unique<DividerView>(QRectF(0, 0, 100, 10));
    d->setNormalColor(kBase);
    d->setHighlightColor(kHighlight);
    d->setErrorColor(kError);
    d->setNormalHeight(2);
    d->setHighlightHeight(4);
    d->setUseAnimation(animated);
    d->setEnabled(true);
    return d;
}

bool highlightShown(const DividerView& d) { return d.highlightLayer()->superlayer() == d.layer(); }

// The colour on the bottom row of the picture at x.
QColor bottomAt(DividerView& d, const QString& name, int x) { return ControlStates::grab(d, name).pixelColor(x, 9); }

} // namespace

// Dotted when not enabled, solid when enabled, the highlight over the base in its state's
// colour; each as a picture.
TEST(DividerView, LinePerStateAsPictures)
{
    DividerView fresh(QRectF(0, 0, 100, 10));
    EXPECT_FALSE(fresh.isEnabledLine());
    EXPECT_EQ(fresh.backgroundLayer()->lineWidth(), 0);
    EXPECT_EQ(ControlStates::grab(fresh, QStringLiteral("Divider-fresh")).pixelColor(50, 9).alpha(), 0);

    auto d = divider(false);
    d->setEnabled(false);
    const QImage dotted = ControlStates::grab(*d, QStringLiteral("Divider-dotted"));
    int lit = 0;
    for (int x = 0; x < 100; ++x)
        lit += dotted.pixelColor(x, 9).alpha() > 100;
    EXPECT_GT(lit, 10);
    EXPECT_LT(lit, 60) << "dots and gaps";

    d->setEnabled(true);
    struct Case {
        const char* name;
        quint64 state;
        QColor line;
    };
    const Case cases[] = {
        { "normal", 0, kBase },
        { "highlighted", 1, kHighlight },
        { "error", 2, kError },
        { "quiet", 3, kBase },
    };
    for (const Case& c : cases) {
        d->setState(c.state);
        EXPECT_TRUE(
            ControlStates::near(bottomAt(*d, QStringLiteral("Divider-%1").arg(QLatin1String(c.name)), 50), c.line, 4))
            << c.name;
    }
}

// Without animation the highlight comes and goes at once; a colour for another state waits.
TEST(DividerView, HighlightComesAndGoesAtOnceWithoutAnimation)
{
    auto d = divider(false);
    d->setState(2);
    EXPECT_TRUE(highlightShown(*d));
    d->setHighlightColor(Qt::blue);
    EXPECT_EQ(d->highlightLayer()->strokeColor(), kError) << "the error colour stays on the line";
    d->setState(1);
    EXPECT_EQ(d->highlightLayer()->strokeColor(), QColor(Qt::blue));
    d->setState(0);
    EXPECT_FALSE(highlightShown(*d));
    // From the quiet state a highlight is coloured but not shown.
    d->setState(3);
    d->setState(1);
    EXPECT_FALSE(highlightShown(*d));
}

// The highlight grows in and shrinks out; one shown again before an earlier shrink has ended
// stays (the shrink's pending removal is cancelled), with or without animation.
TEST(DividerView, HighlightShownAgainSurvivesAnEarlierShrink)
{
    HeldClock held;
    for (bool animatedReturn : { true, false }) {
        SCOPED_TRACE(animatedReturn);
        auto d = divider(true);
        d->setState(1);
        AK::Animator::shared().advance(0.05);
        EXPECT_GT(d->highlightLayer()->presentationDouble(QStringLiteral("strokeEnd")), 0.0);
        EXPECT_LT(d->highlightLayer()->presentationDouble(QStringLiteral("strokeEnd")), 1.0);
        AK::Animator::shared().advance(0.1);

        d->setState(0);
        AK::Animator::shared().advance(0.04);
        d->setUseAnimation(animatedReturn);
        d->setState(1);
        AK::Animator::shared().advance(0.3);
        EXPECT_TRUE(highlightShown(*d));
        EXPECT_TRUE(ControlStates::near(bottomAt(*d, QStringLiteral("Divider-shown-again"), 90), kHighlight, 4));

        // A shrink left alone removes the highlight when it ends.
        d->setUseAnimation(true);
        d->setState(0);
        EXPECT_TRUE(highlightShown(*d));
        AK::Animator::shared().advance(0.3);
        EXPECT_FALSE(highlightShown(*d));
    }
}

// The morph to the cross and back leaves the layers at the end values; the same value again
// changes nothing.
TEST(MenuToCloseButton, MorphsToTheCrossAndBack)
{
    HeldClock held;
    MenuToCloseButton b(QRectF(0, 0, 33, 33));
    EXPECT_EQ(b.middle()->strokeStart(), 0.028);
    EXPECT_EQ(b.middle()->strokeEnd(), 0.111);
    EXPECT_EQ(b.top()->anchorPoint(), QPointF(28.0 / 30.0, 0.5));
    const QImage lines = ControlStates::grab(b, QStringLiteral("MenuToClose-lines"));

    b.setShowsMenu(false);
    EXPECT_TRUE(b.middle()->animationKeys().isEmpty()) << "no change, no morph";

    b.setShowsMenu(true);
    EXPECT_EQ(b.middle()->animationKeys().size(), 2);
    EXPECT_EQ(b.middle()->strokeStart(), 0.325);
    EXPECT_EQ(b.middle()->strokeEnd(), 0.9);
    EXPECT_EQ(b.top()->transform(), QTransform().rotateRadians(-0.7853975) * QTransform::fromTranslate(-4, 0));
    EXPECT_EQ(b.bottom()->transform(), QTransform().rotateRadians(0.7853975) * QTransform::fromTranslate(-4, 0));
    // The arms wait a quarter second before they turn.
    AK::Animator::shared().advance(0.2);
    EXPECT_EQ(b.top()->presentationTransform(), QTransform());
    AK::Animator::shared().advance(1.0);
    const QImage cross = ControlStates::grab(b, QStringLiteral("MenuToClose-cross"));
    // The circle's top edge (y 52 of the drawing at 60 %) is drawn only in the cross.
    const int y = 33 - int(52 * 0.6);
    const auto redNear = [](const QImage& i, int x, int yy) {
        for (int dy = -1; dy <= 1; ++dy)
            if (i.pixelColor(x, yy + dy).red() > 150 && i.pixelColor(x, yy + dy).alpha() > 150)
                return true;
        return false;
    };
    EXPECT_TRUE(redNear(cross, int(27 * 0.6), y));
    EXPECT_FALSE(redNear(lines, int(27 * 0.6), y));

    b.setShowsMenu(false);
    AK::Animator::shared().advance(1.0);
    EXPECT_EQ(b.middle()->strokeStart(), 0.028);
    EXPECT_EQ(b.middle()->strokeEnd(), 0.111);
    EXPECT_EQ(b.top()->transform(), QTransform());
    EXPECT_EQ(b.bottom()->presentationTransform(), QTransform());
}

// A click is an ordinary button's: the action, and no change of look.
TEST(MenuToCloseButton, ClickSendsTheActionAndKeepsTheLook)
{
    MenuToCloseButton b(QRectF(0, 0, 33, 33));
    int clicks = 0;
    b.setAction([&](AK::Control*) { ++clicks; });
    ControlStates::click(b, QPointF(16, 16));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.showsMenu());
}
