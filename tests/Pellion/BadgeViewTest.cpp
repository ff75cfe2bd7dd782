/*
 * Checks how a badge sizes, places, shows and draws itself, both alone and inside a host view.
 * Setting a text drives much of this: it decides whether the badge is visible, refits the frame,
 * starts the shape's path animation and shows the new text at once or after a delay. Two kinds of
 * waiting are therefore needed: advancing the shared Animator moves the shape, while spinUntil
 * lets the delayed text arrive. Each test builds its own badges, but the Animator is shared by
 * them all.
 */
#include "PellionSnapshot.h"

#include "Pellion/view/BadgeSuperView.h"

#include "Corvath/category/NSColorExtendTool.h"

#include "Platform/AppKit/Animator.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace Platform::AppKit;

namespace {

// A host of 50 x 20 in a window-like container, as the list cells place it.
struct Placed {
    // The container comes first so that it exists when the constructor body adds the host to it.
    // The host is 50 wide, so a centred badge has its middle at x = 25.
    View container { QRectF(0, 0, 100, 40) };
    BadgeSuperView* host = new BadgeSuperView(QRectF(0, 0, 50, 20));
    Placed() { container.addSubview(host); }
    BadgeView& badge() { return *host->badgeView(); }
};

// An equal text in a buffer of its own.
QString distinct(const QString& s) { return QString(s.constData(), s.size()); }

} // namespace

TEST(BadgeView, FitsItsTextAndCentresInTheHost)
{
    Placed p;
    BadgeView& badge = p.badge();
    EXPECT_EQ(badge.superview(), p.host);
    EXPECT_DOUBLE_EQ(badge.minimumWidth(), 20.0);

    badge.setText(QStringLiteral("5"));
    // One digit needs less than the minimum width, which equals the host's height of 20, so the
    // badge is square and x = (50 - 20) / 2 = 15.
    EXPECT_EQ(badge.frame(), QRectF(15, 0, 20, 20)); // a circle in the middle
    EXPECT_DOUBLE_EQ(badge.cornerRadius(), 10.0);
    EXPECT_EQ(badge.backgroundLayer()->frame(), QRectF(0, 0, 20, 20));
    EXPECT_EQ(badge.backgroundLayer()->path().boundingRect(), QRectF(0, 0, 20, 20));

    badge.setText(QStringLiteral("100"));
    const QRectF pill = badge.frame();
    // The exact width depends on the font's metrics, so only its lower bound and the centre are
    // checked.
    EXPECT_GT(pill.width(), 20.0);
    EXPECT_DOUBLE_EQ(pill.height(), 20.0);
    EXPECT_NEAR(pill.center().x(), 25.0, 0.5);
    EXPECT_EQ(badge.textLayer()->frame().width(), pill.width());

    // Alignment 3 puts the badge's centre on the far edge, 1 on the near one (y-up).
    badge.setVerticalAlignment(3);
    // With y pointing up, a 20 high badge centred on the edge at y = 20 starts at 10. frame()
    // counts from the top instead: 20 - (10 + 20) = -10.
    EXPECT_DOUBLE_EQ(badge.systemFrame().y(), 10.0);
    EXPECT_DOUBLE_EQ(badge.frame().y(), -10.0);
    badge.setHorizontalAlignment(1);
    EXPECT_NEAR(badge.frame().center().x(), 0.0, 0.5);
}

TEST(BadgeView, DefaultsOfANewBadge)
{
    BadgeView loose; // a zero frame
    EXPECT_DOUBLE_EQ(loose.frame().height(), 24.0);
    EXPECT_DOUBLE_EQ(loose.minimumWidth(), 24.0);
    EXPECT_DOUBLE_EQ(loose.cornerRadius(), 0.0); // from the zero height
    // The 24 point badge is centred on an empty frame, so its origin is (0 - 24) / 2 = -12 both
    // ways.
    EXPECT_EQ(loose.systemFrame(), QRectF(-12, -12, 24, 24));
    EXPECT_EQ(loose.maximumWidth(), DBL_MAX);
    EXPECT_EQ(loose.badgeBackgroundColor(), ExtendTool::colorWithRGBA(QStringLiteral("#5BA7FFFF")));
    EXPECT_EQ(loose.font().family(), QStringLiteral("Helvetica Neue"));
    EXPECT_DOUBLE_EQ(loose.font().pointSizeF(), 14.0);
    EXPECT_DOUBLE_EQ(loose.textLayer()->fontSize(), 14.0);
    EXPECT_TRUE(loose.backgroundLayer()->path().isEmpty()); // no path until the first refit
    // Sublayers are listed from back to front: the text must come after the background and border
    // or they would cover it. The gloss goes on top of all three, and taking it away must leave
    // their order as it was.
    const QList<LayerPtr> order { loose.backgroundLayer(), loose.borderLayer(), loose.textLayer() };
    EXPECT_EQ(loose.layer()->sublayers(), order);

    loose.setShowGloss(true);
    EXPECT_EQ(loose.layer()->sublayers().last(), loose.glossLayer());
    loose.setShowGloss(false);
    EXPECT_EQ(loose.layer()->sublayers(), order);

    loose.setMaximumWidth(10); // below the height: raised to it
    EXPECT_DOUBLE_EQ(loose.maximumWidth(), 24.0);
}

TEST(BadgeView, HidesAtZero)
{
    struct Case {
        const char* name;
        bool hidesWhenZero;
        QString text;
        bool hidden;
    };
    const Case cases[] = {
        { "zero", true, QStringLiteral("0"), true },
        { "a count", true, QStringLiteral("3"), false },
        { "no text", true, QString(), false },
        { "zero shown when asked", false, QStringLiteral("0"), false },
    };
    for (const Case& c : cases) {
        Placed p;
        p.badge().setHidesWhenZero(c.hidesWhenZero);
        p.badge().setText(QStringLiteral("7"));
        // Setting a text decides the visibility afresh and overrides an earlier setHidden. Only
        // "0" with the flag on leaves the badge hidden; a null text does not count as zero.
        p.badge().setHidden(true); // hidden by someone else
        p.badge().setText(c.text);
        EXPECT_EQ(p.badge().isHidden(), c.hidden) << c.name;
    }
}

TEST(BadgeView, SameStringObjectDoesNotRefit)
{
    Placed p;
    // Copies of a QString share one buffer, so passing this variable twice hands over the same
    // buffer. The badge takes that for an unchanged text and skips the refit. An equal text in
    // another buffer does refit, which moves the centre to 60 / 2 = 30.
    const QString count = QStringLiteral("12");
    p.badge().setText(count);
    const QRectF centred = p.badge().frame();

    p.host->setFrame(QRectF(0, 0, 60, 20));
    EXPECT_EQ(p.badge().frame(), QRectF(0, 0, 20, 20)); // at the left edge until refitted
    p.badge().setText(count);
    EXPECT_EQ(p.badge().frame(), QRectF(0, 0, 20, 20));
    p.badge().setText(distinct(count));
    EXPECT_NEAR(p.badge().frame().center().x(), 30.0, 0.5);
    EXPECT_EQ(p.badge().frame().width(), centred.width());
}

TEST(BadgeView, WiderTextWaitsForTheShape)
{
    Placed p;
    BadgeView& badge = p.badge();
    badge.setText(QStringLiteral("9")); // wider than the empty text shown so far
    EXPECT_TRUE(spinUntil([&] { return badge.textLayer()->string() == QStringLiteral("9"); }));

    badge.setText(QStringLiteral("10"));
    // The old text stays while the pill is still too narrow, otherwise the new digits would stick
    // out of it.
    EXPECT_EQ(badge.textLayer()->string(), QStringLiteral("9"));
    const auto widening
        = std::dynamic_pointer_cast<BasicAnimation>(badge.backgroundLayer()->animationForKey(QStringLiteral("path")));
    ASSERT_TRUE(widening);
    EXPECT_DOUBLE_EQ(widening->duration(), 0.1);
    EXPECT_EQ(widening->timingFunction(), TimingFunction::Linear);
    EXPECT_TRUE(spinUntil([&] { return badge.textLayer()->string() == QStringLiteral("10"); }));

    badge.setText(QStringLiteral("9")); // narrower: at once
    EXPECT_EQ(badge.textLayer()->string(), QStringLiteral("9"));

    // A newer text supersedes a wider one still waiting.
    badge.setText(QStringLiteral("100"));
    // This text is narrower and is shown at once while "100" is still due. The late arrival must
    // then be dropped, or it would overwrite the newer text.
    badge.setText(QStringLiteral("8"));
    // The condition never holds, so this waits out the full time limit and gives a stale "100"
    // every chance to show up.
    spinUntil([] { return false; });
    EXPECT_EQ(badge.textLayer()->string(), QStringLiteral("8"));

    // Without animation everything is at once, and shapes jump.
    badge.setAnimateChanges(false);
    // Lets the path animations started above run out. One still on the layer would make the check
    // for no "path" animation fail.
    Animator::shared().advance(1.0);
    badge.setText(QStringLiteral("1000"));
    EXPECT_EQ(badge.textLayer()->string(), QStringLiteral("1000"));
    EXPECT_EQ(badge.backgroundLayer()->animationForKey(QStringLiteral("path")), nullptr);
}

TEST(BadgeView, ShadowsFollowTheirFlags)
{
    BadgeView badge(QRectF(0, 0, 20, 20));
    const QList<Layer*> layers { badge.textLayer().get(), badge.borderLayer().get(), badge.backgroundLayer().get() };
    EXPECT_TRUE(badge.shadowText() && badge.shadowBorder() && badge.shadowBadge());
    for (Layer* l : layers)
        EXPECT_EQ(l->shadowOpacity(), 0.0); // none yet, though the flags say yes

    // The setter acts only when the flag changes. The flags start as true without any shadow
    // drawn, so a shadow appears only after the flag has gone to false and back.
    badge.setShadowText(true); // unchanged: nothing
    EXPECT_EQ(badge.textLayer()->shadowOpacity(), 0.0);
    badge.setShadowText(false);
    badge.setShadowText(true);
    EXPECT_EQ(badge.textLayer()->shadowOpacity(), 1.0);
    EXPECT_EQ(badge.textLayer()->shadowOffset(), QSizeF(1, 1));
    EXPECT_EQ(badge.borderLayer()->shadowOpacity(), 0.0);

    badge.setShadowBadge(false);
    // A new colour also applies the shadow to layers whose flag is set, so the border gets its
    // opacity of 1 here without its flag having been touched. The background's flag was just
    // cleared, so it is passed over and its colour stays invalid.
    badge.setShadowColor(Qt::red); // reaches every layer whose flag is set
    EXPECT_EQ(badge.textLayer()->shadowColor(), QColor(Qt::red));
    EXPECT_EQ(badge.borderLayer()->shadowColor(), QColor(Qt::red));
    EXPECT_EQ(badge.borderLayer()->shadowOpacity(), 1.0);
    EXPECT_FALSE(badge.backgroundLayer()->shadowColor().isValid());
}

TEST(BadgeView, DrawsThePill)
{
    Placed p;
    p.badge().setText(QStringLiteral("12"));
    // The shape has to finish and the text has to arrive before the snapshot, or the picture would
    // show a state in between.
    Animator::shared().advance(1.0);
    ASSERT_TRUE(spinUntil([&] { return p.badge().textLayer()->string() == QStringLiteral("12"); }));
    const QImage image = snapshot(p.container, "badge-default");
    const QColor fill = ExtendTool::colorWithRGBA(QStringLiteral("#5BA7FFFF"));
    const QRectF f = p.badge().frame();
    // Looks 3 points inside the left edge, clear of the digits, and then 2 points outside it,
    // where nothing may be drawn. rgb() leaves out the alpha, so the first check compares the
    // colour alone.
    EXPECT_EQ(image.pixelColor(int(f.left() + 3) * 4, int(f.center().y()) * 4).rgb(), fill.rgb());
    EXPECT_EQ(image.pixelColor(int(f.left() - 2) * 4, int(f.center().y()) * 4).alpha(), 0);

    // The look the tree gives its rows: a ring of colour around white text.
    Placed row;
    BadgeView& b = row.badge();
    b.setShadowText(true);
    b.setBorderWidth(1.0);
    b.setBadgeBackgroundColor(Qt::transparent);
    b.setBorderColor(ExtendTool::colorWithRGBA(QStringLiteral("#5BA7FFFF")));
    b.setTextColor(ExtendTool::colorWithRGBA(QStringLiteral("#FFFFFFFF")));
    b.setText(QStringLiteral("1234"));
    Animator::shared().advance(1.0);
    spinUntil([&] { return b.textLayer()->string() == QStringLiteral("1234"); });
    // The container needs a layer before it can take a background colour. The dark grey makes the
    // white text visible, as this badge has a transparent fill.
    row.container.setWantsLayer(true);
    row.container.layer()->setBackgroundColor(QColor(0x30, 0x30, 0x30));
    snapshot(row.container, "badge-row");
}
