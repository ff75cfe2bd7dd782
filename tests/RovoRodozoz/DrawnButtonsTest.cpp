/*
 * Puts the drawn buttons through their mouse states and checks the pixels they paint, the state
 * they report and the actions they send. A table gives each text style a factory, one probe point
 * and four expected fills; one loop then enters, presses, releases, leaves and disables the
 * button, taking a picture between the steps. The order matters, because each picture shows the
 * state left by the events before it. The remaining tests cover what the table cannot: releases
 * outside, unanswered targets, title measuring, image tinting, gradient lines and the image-only
 * hover buttons.
 */
#include "ControlStates.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "RovoRodozoz/Buttons/BackButton.h"
#include "RovoRodozoz/Buttons/ContinueButton.h"
#include "RovoRodozoz/Buttons/DeepGreenButton.h"
#include "RovoRodozoz/Buttons/DeleteHoverButton.h"
#include "RovoRodozoz/Buttons/DrawButton.h"
#include "RovoRodozoz/Buttons/FindHoverButton.h"
#include "RovoRodozoz/Buttons/GradientButton.h"
#include "RovoRodozoz/Buttons/GrayGradientButton.h"
#include "RovoRodozoz/Buttons/HoverButton.h"
#include "RovoRodozoz/Buttons/LineBorderButton.h"
#include "RovoRodozoz/Buttons/TagButton.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using namespace ControlStates;

namespace {

// The text puts alpha last, as in "#01CD98FF" for an opaque colour, while QColor's own
// nine-character form puts it first. Passing such text straight to QColor would mix up the
// channels.
QColor rgba(const char* text) { return ExtendTool::colorWithRGBA(QString::fromLatin1(text)); }

struct Style {
    const char* name;
    // Hands out a new button that the caller owns; the test puts it in a unique_ptr at once.
    std::function<DrawButton*()> make;
    QPointF probe; // a point of the fill away from the title
    // The order must match lookNames and the order in which the shots are taken, since one index
    // reads all three.
    QColor looks[4]; // the colour there: normal, hovered, pressed, disabled
};

// The factories run after this function has returned, so they capture the frame by value.
// GrayGradientButton is probed at y = 2 because its gradient runs from top to bottom and the
// expected colours belong to its upper end.
std::vector<Style> styles()
{
    const CommonColors& p = CommonColors::shared();
    const QRectF f(0, 0, 120, 32);
    const QColor clear(Qt::transparent);
    return {
        { "DrawButton", [f] { return new DrawButton(f); }, { 8, 16 },
            { p.buttonNormalBackgroundColor(), p.buttonEnterBackgroundColor(), p.buttonDownBackgroundColor(),
                p.buttonDisableBackgroundColor() } },
        { "BackButton", [f] { return new BackButton(f); }, { 8, 16 },
            { p.backNormalBackgroundColor(), p.backHoverBackgroundColor(), p.backPressBackgroundColor(),
                p.backDisableBackgroundColor() } },
        { "ContinueButton", [f] { return new ContinueButton(f); }, { 8, 16 },
            { p.continueNormalBackgroundColor(), p.continueHoverBackgroundColor(), p.continuePressBackgroundColor(),
                p.continueDisableBackgroundColor() } },
        { "TagButton", [f] { return new TagButton(f); }, { 20, 16 }, { clear, clear, clear, clear } },
        { "LineBorderButton", [f] { return new LineBorderButton(f); }, { 8, 16 }, { clear, clear, clear, clear } },
        { "DeepGreenButton", [f] { return new DeepGreenButton(f); }, { 20, 16 },
            { rgba("#01CD98FF"), rgba("#1ACA9CFF"), rgba("#01B183FF"), rgba("#B8C8C4FF") } },
        { "GradientButton", [f] { return new GradientButton(f); }, { 8, 16 },
            { p.buttonNormalBackgroundColor(), p.buttonEnterBackgroundColor(), p.buttonDownBackgroundColor(),
                p.buttonDisableBackgroundColor() } },
        { "GrayGradientButton", [f] { return new GrayGradientButton(f); }, { 8, 2 },
            { rgba("#FFFFFFFF"), rgba("#FEFEFEFD"), rgba("#FFFFFFFE"), rgba("#F6F6F6FF") } },
    };
}

} // namespace

// Every text style in each look, with the fill that shows the look, and one action per click.
TEST(DrawnButtons, EachStyleShowsItsLooksAndSendsOneActionPerClick)
{
    const char* lookNames[] = { "normal", "hover", "pressed", "disabled" };
    for (const Style& style : styles()) {
        SCOPED_TRACE(style.name);
        std::unique_ptr<DrawButton> b(style.make());
        b->setTitle(QStringLiteral("Continue"));
        int actions = 0;
        b->setAction([&actions](Platform::AppKit::Control*) { ++actions; });
        const QPointF centre = b->bounds().center();

        // Filled in the order of Style::looks: 0 normal, 1 hovered, 2 pressed, 3 disabled.
        QImage shots[4];
        shots[0] = grab(*b, QStringLiteral("%1-normal").arg(QString::fromLatin1(style.name)));
        enter(*b, centre);
        EXPECT_EQ(b->mouseStatus(), MouseStatus::Entered);
        shots[1] = grab(*b, QStringLiteral("%1-hover").arg(QString::fromLatin1(style.name)));
        press(*b, centre);
        EXPECT_EQ(b->mouseStatus(), MouseStatus::Down);
        shots[2] = grab(*b, QStringLiteral("%1-pressed").arg(QString::fromLatin1(style.name)));
        // Pressing alone sends nothing; the action belongs to the release inside the button.
        EXPECT_EQ(actions, 0);
        release(*b, centre);
        EXPECT_EQ(actions, 1);
        // The pointer is still over the button after the release, so the look falls back to
        // hovered and becomes normal only once the pointer leaves.
        EXPECT_EQ(b->currentLook(), DrawButton::Look::Hovered);
        leave(*b);
        EXPECT_EQ(b->currentLook(), DrawButton::Look::Normal);
        b->setEnabled(false);
        shots[3] = grab(*b, QStringLiteral("%1-disabled").arg(QString::fromLatin1(style.name)));
        // A disabled button ignores both the click and the pointer coming in: the count stays at 1
        // and the status stays Out.
        click(*b, centre);
        enter(*b, centre);
        EXPECT_EQ(actions, 1);
        EXPECT_EQ(b->mouseStatus(), MouseStatus::Out);

        for (int look = 0; look < 4; ++look)
            EXPECT_TRUE(near(shots[look].pixelColor(style.probe.toPoint()), onClear(style.looks[look])))
                << lookNames[look] << " "
                << shots[look].pixelColor(style.probe.toPoint()).name(QColor::HexArgb).toStdString();
        // The title is drawn: the centre row holds more than the fill.
        bool titled = false;
        // Scans the middle of the centre row, x from 30 to 89, and stops at the first pixel that
        // differs clearly from the probe. The wide margin of 40 keeps small shifts within a
        // gradient from passing as a title.
        for (int x = 30; x < 90 && !titled; ++x)
            titled = !near(shots[0].pixelColor(x, 16), shots[0].pixelColor(style.probe.toPoint()), 40);
        EXPECT_TRUE(titled);
    }
}

TEST(DrawnButtons, ReleaseOutsideOrWithoutAnsweringTargetSendsNothing)
{
    DrawButton b(QRectF(0, 0, 100, 30));
    int actions = 0;
    b.setAction([&actions](Platform::AppKit::Control*) { ++actions; });
    // The button is 100 wide, so a release at x = 150 falls outside. It cancels the click and also
    // drops the hovered look.
    press(b, { 50, 15 });
    release(b, { 150, 15 });
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(b.currentLook(), DrawButton::Look::Normal);

    // A target without the action: no action, hovered look.
    DrawButton c(QRectF(0, 0, 100, 30));
    // A plain QObject has no such slot, so nothing can be called. The look must still move on to
    // hovered, which shows that it does not depend on the action being delivered.
    QObject target;
    c.setTarget(&target);
    c.setAction(QByteArrayLiteral("noSuchSlot"));
    click(c, { 50, 15 });
    EXPECT_EQ(c.currentLook(), DrawButton::Look::Hovered);
}

TEST(DrawnButtons, CapsuleRadiusLongTitlesAndImageBesideTitle)
{
    // A negative radius draws a capsule: the corner pixel stays clear.
    DrawButton capsule(QRectF(0, 0, 100, 30));
    // With half the height, 15, as radius, the corner's circle is centred on (15, 15). Pixel (2,
    // 2) is about 18 away from there and stays clear, while (50, 2) lies under the straight top
    // edge and is filled.
    capsule.setRadius(-1);
    const QImage round = grab(capsule, QStringLiteral("DrawButton-capsule"));
    EXPECT_EQ(round.pixelColor(2, 2).alpha(), 0);
    EXPECT_GT(round.pixelColor(50, 2).alpha(), 200);

    DrawButton b(QRectF(0, 0, 100, 30));
    EXPECT_EQ(b.titleSize().width(), 0);
    b.setTitle(QStringLiteral("A title much wider than the button could ever hold"));
    // The size is that of the whole title, not of the part that fits, so it may exceed the
    // button's width.
    const double wide = b.titleSize().width();
    EXPECT_GT(wide, 90);
    // Measured anew in a larger font, and again in the first one.
    const OptionalTextAttributes first = b.normalTextAttributed();
    TextAttributes larger = *first;
    larger.font.setPointSizeF(larger.font.pointSizeF() * 2);
    b.setNormalTextAttributed(larger);
    // Twice the point size need not give exactly twice the width, hence the looser factor of 1.5.
    // Going back to the first attributes must give the first width again, so no stale measurement
    // may survive a font change.
    EXPECT_GT(b.titleSize().width(), wide * 1.5);
    b.setNormalTextAttributed(first);
    EXPECT_DOUBLE_EQ(b.titleSize().width(), wide);

    QImage dot(16, 16, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::black);
    b.setTitle(QStringLiteral("Go"));
    // Setting an image is enough to place it left of the title, and setting a null one below takes
    // the place away again.
    b.setImage(dot);
    EXPECT_EQ(b.imagePosition(), DrawButton::ImageLeft);
    // Each look's image takes its title colour.
    EXPECT_EQ(b.normalImage().pixelColor(8, 8), b.normalTextAttributed()->foregroundColor);
    const QImage withImage = grab(b, QStringLiteral("DrawButton-image"));
    // Image and title are centred as one group with no gap counted between them. With a title 20
    // wide, x0 = (100 - 36) / 2 = 32, and the middle of the 16-wide image is at x = 40.
    const double x0 = (100 - (b.titleSize().width() + 16)) / 2;
    EXPECT_TRUE(near(withImage.pixelColor(int(x0) + 8, 15), onClear(b.normalTextAttributed()->foregroundColor), 10));
    b.setImage(QImage());
    EXPECT_EQ(b.imagePosition(), DrawButton::NoImage);
    EXPECT_TRUE(b.normalImage().isNull());
}

TEST(DrawnButtons, GradientDirectionsAndTitleOffset)
{
    GrayGradientButton gray(QRectF(0, 0, 80, 30));
    EXPECT_EQ(gray.gradientLine(), QLineF(0, 0, 0, 30));
    GradientButton g(QRectF(0, 0, 80, 30));
    EXPECT_EQ(g.gradientLine(), QLineF(0, 0, 80, 0));
    g.setGradientType(GradientButton::AntiDiagonal);
    // From the top right corner to the bottom left one. The line is worked out from the current
    // size, so the new frame below moves both ends.
    EXPECT_EQ(g.gradientLine(), QLineF(80, 0, 0, 30));
    g.setFrame(QRectF(0, 0, 100, 40));
    EXPECT_EQ(g.gradientLine(), QLineF(100, 0, 0, 40));
    // An empty list draws the flat fill.
    g.setNormalGradientColors(QList<QColor> {});
    g.setBackgroundColor(Qt::red);
    EXPECT_TRUE(near(grab(g, QStringLiteral("GradientButton-flat")).pixelColor(6, 20), QColor(Qt::red)));
    g.setNormalGradientColors({ QColor(Qt::black), QColor(Qt::white) });
    g.setGradientType(GradientButton::Horizontal);
    const QImage ramp = grab(g, QStringLiteral("GradientButton-ramp"));
    // The button is now 100 wide, so black to white gives about 255 * 4 / 100 = 10 at x = 4 and
    // about 245 at x = 96. The limits leave room for the edges.
    EXPECT_LT(ramp.pixelColor(4, 20).red(), 30);
    EXPECT_GT(ramp.pixelColor(96, 20).red(), 225);
}

TEST(HoverButton, ImageOfEachLookInTheCentredSquare)
{
    HoverButton b(QRectF(0, 0, 40, 20));
    // Each look gets its own plain colour, so a single pixel tells which image was drawn.
    auto filled = [](QColor c) {
        QImage i(20, 20, QImage::Format_ARGB32_Premultiplied);
        i.fill(c);
        return i;
    };
    b.setRadius(5);
    b.setNormalImage(filled(Qt::red), filled(Qt::green), filled(Qt::blue), filled(Qt::gray));
    // The radius set above is not taken over: this button keeps 0.
    EXPECT_EQ(b.radius(), 0);
    int actions = 0;
    b.setAction([&actions](Platform::AppKit::Control*) { ++actions; });
    const QColor expected[] = { Qt::red, Qt::green, Qt::blue, Qt::gray };
    QImage shots[4];
    shots[0] = grab(b, QStringLiteral("HoverButton-normal"));
    enter(b, { 20, 10 });
    shots[1] = grab(b, QStringLiteral("HoverButton-hover"));
    press(b, { 20, 10 });
    shots[2] = grab(b, QStringLiteral("HoverButton-pressed"));
    release(b, { 20, 10 });
    EXPECT_EQ(actions, 1);
    // Unlike the text styles, this button goes back to normal after a click even though the
    // pointer is still inside.
    EXPECT_EQ(b.currentLook(), DrawButton::Look::Normal);
    b.setEnabled(false);
    shots[3] = grab(b, QStringLiteral("HoverButton-disabled"));
    click(b, { 20, 10 });
    EXPECT_EQ(actions, 1);
    for (int look = 0; look < 4; ++look) {
        // The 20-wide square is centred in a width of 40 and covers x from 10 to 30, so x = 20
        // hits the image and x = 5 misses it.
        EXPECT_EQ(shots[look].pixelColor(20, 10), expected[look]) << look;
        EXPECT_EQ(shots[look].pixelColor(5, 10).alpha(), 0) << look; // outside the 20 x 20 square
    }
    // A press released outside leaves the pressed state.
    b.setEnabled(true);
    press(b, { 20, 10 });
    release(b, { 60, 10 });
    // The status remains Down after a release outside, and no action is sent.
    EXPECT_EQ(b.mouseStatus(), MouseStatus::Down);
    EXPECT_EQ(actions, 1);
}

TEST(HoverButton, SearchAndTrashPresetsTakeTheirImagesAtTheirSize)
{
    FindHoverButton find(QRectF(0, 0, 24, 24));
    DeleteHoverButton trash(QRectF(0, 0, 18, 18));
    EXPECT_TRUE(find.normalImage().isNull()); // made in code: no images until asked
    find.loadImages();
    trash.loadImages();
    // Sizes are compared in device-independent units, so the check also holds for images with more
    // pixels per point.
    EXPECT_EQ(find.normalImage().deviceIndependentSize(), QSizeF(24, 24));
    EXPECT_EQ(trash.pressedImage().deviceIndependentSize(), QSizeF(18, 18));
    EXPECT_NE(trash.pressedImage(), trash.normalImage());
    // The search button has no separate hover picture, whereas the trash button has a pressed
    // picture of its own.
    EXPECT_EQ(find.hoveredImage(), find.normalImage());
}
