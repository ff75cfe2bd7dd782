#include "ControlStates.h"

#include "Pellion/view/BadgeSuperView.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Cells/AnimationAndTextCell.h"
#include "RovoRodozoz/Cells/WaittingAnimation.h"
#include "RovoRodozoz/Palette/CustomBox.h"
#include "RovoRodozoz/Palette/HoverCard.h"
#include "support/HeldClock.h"
#include "support/WaitFor.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
namespace AK = Platform::AppKit;

namespace {

class Clicks : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void open(QObject* sender)
    {
        ++count;
        from = sender;
    }
    int count = 0;
    QObject* from = nullptr;
};

QImage square(QColor colour, int side = 20)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

bool anyNear(const QImage& image, const QRect& box, QColor colour, int tolerance = 30)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (ControlStates::near(image.pixelColor(x, y), colour, tolerance))
                return true;
    return false;
}

} // namespace

// Each state as a picture: the icon (or the disabled one), the outline and the name only while
// hovered; a click sends the action once with the card and drops the hover look at once.
TEST(HoverCard, IconOutlineAndNameByState)
{
    HoverCard card(QRectF(0, 0, 100, 120));
    card.setIcon(square(Qt::red), square(Qt::blue));
    card.setName(QStringLiteral("Uninstaller"));
    Clicks clicks;
    card.setTarget(&clicks);
    card.setAction(QByteArrayLiteral("open"));
    // Icon centred across; its centre h/6 above the card's middle (y-up): y-down 60 - 10/3 - 10.
    const QPoint iconAt(50, 120 - int(60 - 20 / 3.0) - 10);
    const QRect nameBand(0, 80, 100, 20);

    QImage shot = ControlStates::grab(card, QStringLiteral("HoverCard-rest"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(iconAt), QColor(Qt::red)));
    EXPECT_EQ(shot.pixelColor(0, 60).alpha(), 0) << "no outline";
    EXPECT_FALSE(anyNear(shot, nameBand, QColor(Qt::gray), 40));

    ControlStates::enter(card, QPointF(50, 60));
    shot = ControlStates::grab(card, QStringLiteral("HoverCard-hovered"));
    EXPECT_GT(shot.pixelColor(0, 60).alpha(), 0) << "outline";
    EXPECT_TRUE(anyNear(shot, nameBand, QColor(Qt::gray), 40)) << "name below the icon";

    ControlStates::click(card, QPointF(50, 60));
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.from, &card);
    EXPECT_FALSE(card.isHovered());

    card.setEnable(false);
    ControlStates::enter(card, QPointF(50, 60));
    ControlStates::click(card, QPointF(50, 60));
    EXPECT_EQ(clicks.count, 1) << "a disabled card ignores clicks";
    shot = ControlStates::grab(card, QStringLiteral("HoverCard-disabled"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(iconAt), QColor(Qt::blue)));
    card.setDisableIcon(QImage());
    shot = ControlStates::grab(card, QStringLiteral("HoverCard-disabled-no-icon"));
    EXPECT_FALSE(anyNear(shot, QRect(40, 40, 20, 20), QColor(Qt::red)));

    // Without a target the hover look stays until the mouse leaves.
    HoverCard alone(QRectF(0, 0, 100, 120));
    ControlStates::enter(alone, QPointF(50, 60));
    ControlStates::click(alone, QPointF(50, 60));
    EXPECT_TRUE(alone.isHovered());
    ControlStates::leave(alone);
    EXPECT_FALSE(alone.isHovered());
}

// Three dots named in order, centred vertically; the wave starts staggered by 0.16 and 0.32 s;
// starting again replaces the dots instead of piling three more on.
TEST(WaittingAnimation, ThreeStaggeredDotsReplacedOnEachStart)
{
    HeldClock held;
    Platform::Dispatch::setTimeScale(0.05);
    WaittingAnimation dots(QRectF(0, 0, 32, 20));
    dots.startAnimation();
    QList<AK::LayerPtr> made = dots.dots();
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[0]->name(), QStringLiteral("one"));
    EXPECT_EQ(made[2]->name(), QStringLiteral("there"));
    EXPECT_EQ(made[1]->frame(), QRectF(12, 6, 8, 8));
    EXPECT_TRUE(made[0]->animationForKey(QStringLiteral("move-layer1")));
    EXPECT_FALSE(made[1]->animationForKey(QStringLiteral("move-layer2")));
    EXPECT_TRUE(waitFor([&] { return bool(made[2]->animationForKey(QStringLiteral("move-layer3"))); }));
    const auto wave = made[2]->animationForKey(QStringLiteral("move-layer3"));
    EXPECT_EQ(wave->duration(), 1.4);
    EXPECT_FALSE(wave->isRemovedOnCompletion());
    AK::Animator::shared().advance(0.7);
    const QImage shot = ControlStates::grab(dots, QStringLiteral("WaittingAnimation"));
    EXPECT_GT(shot.pixelColor(8, 10).alpha(), 100) << "the first dot at full size";

    for (int i = 0; i < 3; ++i)
        dots.startAnimation();
    EXPECT_EQ(dots.dots().size(), 3);
    EXPECT_EQ(dots.layer()->sublayers().size(), 3);
    EXPECT_TRUE(waitFor([&] { return bool(dots.dots()[2]->animationForKey(QStringLiteral("move-layer3"))); }));
    EXPECT_FALSE(made[2]->superlayer()) << "the old dots are gone";
    dots.endAnimation();
    EXPECT_TRUE(dots.dots().isEmpty());
    Platform::Dispatch::setTimeScale(1.0);
}

// A busy sub-node row shows the dots at its left edge, once; a count replaces them by the
// badge; a row that is not a sub-node row shows neither.
TEST(WaittingAnimation, CellShowsDotsWhileBusyAndTheBadgeOnceCounted)
{
    AK::View host(QRectF(0, 0, 300, 40));
    WaittingAnimation dots(QRectF(0, 0, 32, 20));
    BadgeSuperView badge(QRectF(0, 0, 20, 20));
    AnimationAndTextCell cell;
    cell.setAnimationView(&dots);
    cell.setCountView(&badge);
    cell.setStringValue(QStringLiteral("Caches"));
    QImage canvas(300, 40, QImage::Format_ARGB32_Premultiplied);
    const auto draw = [&] {
        QPainter p(&canvas);
        cell.drawWithFrame(p, QRectF(10, 5, 200, 30), &host);
    };

    cell.isStatue = true;
    cell.setCount(3);
    draw();
    EXPECT_FALSE(dots.superview()) << "not a sub-node row";
    EXPECT_FALSE(badge.superview());

    cell.isSubNodeCell = true;
    cell.setCount(0);
    draw();
    EXPECT_EQ(dots.superview(), &host);
    EXPECT_EQ(dots.frame(), QRectF(10, 10, 32, 20));
    const auto first = dots.dots();
    draw();
    EXPECT_EQ(dots.dots(), first) << "drawn again, not restarted";

    cell.setCount(3);
    draw();
    EXPECT_FALSE(dots.superview());
    EXPECT_EQ(badge.superview(), &host);
    EXPECT_EQ(badge.frame().topLeft(), QPointF(10, 10));
    badge.removeFromSuperview();
}

// A new box fills with its ground colour in square corners, no outline and no title.
TEST(CustomBox, NewBoxIsAPlainGround)
{
    CustomBox box(QRectF(0, 0, 120, 80));
    EXPECT_EQ(CustomBox::exposedBindings().first(), QStringLiteral("borderWidth"));
    EXPECT_EQ(CustomBox::exposedBindings().size(), 12);
    const QImage shot = ControlStates::grab(box, QStringLiteral("CustomBox-new"));
    for (QPoint p : { QPoint(0, 0), QPoint(119, 79), QPoint(60, 40), QPoint(0, 79) })
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(p), QColor(0x39, 0x3E, 0x4F))) << p.x() << "," << p.y();
    EXPECT_FALSE(box.needsDisplay());
    box.setDrawsTitle(true);
    EXPECT_FALSE(box.needsDisplay()) << "the band waits for the next redisplay";
}

// The band is a tab (title width plus twice the gap from the edge) when the box is at least
// 20 points wider than its title, else the whole width; selected, band and outline take the
// selection colour.
TEST(CustomBox, TitleBandTabOrFullAndSelectionColour)
{
    struct Case {
        const char* name;
        double width;
        bool full, selected;
    };
    const Case cases[] = {
        { "tab", 200, false, false },
        { "full-asked", 200, true, false },
        { "narrow", 40, false, false },
        { "selected", 200, false, true },
    };
    const QColor outline(0x20, 0xA0, 0x40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomBox box(QRectF(0, 0, c.width, 80));
        box.setTitle(QStringLiteral("Apps"));
        box.setBorderWidth(2);
        box.setBorderRadius(6);
        box.setBorderColor(outline);
        box.setDrawsTitle(true);
        box.setDrawsFullTitleBar(c.full);
        box.setSelected(c.selected);
        const QImage shot = ControlStates::grab(box, QStringLiteral("CustomBox-%1").arg(QLatin1String(c.name)));
        const QColor ink = c.selected ? CustomBox::selectionColor() : outline;
        const QSizeF need = box.titleCell()->cellSize();
        const double titleWidth = need.width() + 4;
        const bool tab = c.width - 2 - titleWidth >= 20 && !c.full;
        const QRectF band = box.titlePathRect();
        const double bandWidth = tab ? titleWidth + 2 * (6 - 1) : c.width - 2;
        EXPECT_NEAR(band.width(), bandWidth, 0.5);
        // Under the band near the top, past the title text; and the outline at mid-left.
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(band.right()) - 3, 3), ink, 10));
        EXPECT_TRUE(ControlStates::near(shot.pixelColor(0, 40), ink, 10));
        if (tab) {
            EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(band.right()) + 10, 5), QColor(0x39, 0x3E, 0x4F)));
        }
    }
}

// With the gradient on, the start colour shows only in the top two points; a ground colour set
// meanwhile waits until the gradient is off.
TEST(CustomBox, GradientStartOnlyAtTheTopAndGroundColourWaits)
{
    CustomBox box(QRectF(0, 0, 80, 60));
    box.setDrawsGradientBackground(true);
    box.setGradientStartColor(Qt::red);
    box.setGradientEndColor(Qt::blue);
    QImage shot = ControlStates::grab(box, QStringLiteral("CustomBox-gradient"));
    EXPECT_GT(shot.pixelColor(40, 0).red(), 100);
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(40, 5), QColor(Qt::blue)));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(40, 59), QColor(Qt::blue)));
    box.setNeedsDisplay(false);
    box.setBackgroundColor(Qt::green);
    EXPECT_FALSE(box.needsDisplay());
    box.setDrawsGradientBackground(false);
    shot = ControlStates::grab(box, QStringLiteral("CustomBox-ground-after-gradient"));
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(40, 30), QColor(Qt::green)));
}

// The filter copies follow the colour setters; a selected box takes the palette's selection
// colour, whatever the palette holds.
TEST(CustomBox, FilterCopiesFollowColoursAndSelectionFollowsPalette)
{
    CustomBox box(QRectF(0, 0, 200, 80));
    EXPECT_EQ(box.gradientStartCIColor(), box.gradientStartColor());
    box.setGradientEndColor(Qt::blue);
    EXPECT_EQ(box.gradientEndCIColor(), QColor(Qt::blue));
    box.setNeedsDisplay(false);
    box.setGradientStartCIColor(Qt::red);
    EXPECT_FALSE(box.needsDisplay()); // the gradient is off
    box.setDrawsGradientBackground(true);
    box.setNeedsDisplay(false);
    box.setGradientEndCIColor(Qt::green);
    EXPECT_TRUE(box.needsDisplay());

    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0xC0, 0x30, 0x90));
    QGuiApplication::setPalette(palette);
    CustomBox selected(QRectF(0, 0, 200, 80));
    selected.setBorderWidth(2);
    selected.setSelected(true);
    const QImage shot = ControlStates::grab(selected, QStringLiteral("CustomBox-palette-selection"));
    QGuiApplication::setPalette(saved);
    EXPECT_TRUE(ControlStates::near(shot.pixelColor(0, 40), QColor(0xC0, 0x30, 0x90), 10));
}

#include "CardsAndBoxesTest.moc"
