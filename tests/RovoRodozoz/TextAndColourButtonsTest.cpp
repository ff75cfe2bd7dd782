/*
 * Takes the text, remark and colour buttons and the colour block through their looks and compares
 * attributes, cursors, sent actions and rendered pictures with the expected ones. The mouse tests
 * are tables of steps run in order on a single button, so each step starts from the state the one
 * before left and the click counts add up. Clicks receives the actions by name, and inkOf reduces
 * a picture of a title to the one colour that can be compared.
 */
#include "ControlStates.h"

#include "RovoRodozoz/Buttons/ColorButton.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"
#include "RovoRodozoz/Buttons/RemarkTextButton.h"
#include "RovoRodozoz/Buttons/TextButton.h"
#include "RovoRodozoz/Palette/ColorBlock.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RovoRodozoz;
namespace AK = Platform::AppKit;

namespace {

// The text button's title keeps one RGB value, and its mouse states differ in opacity: 1.0 at
// rest, 0.6 hovered, 0.9 pressed.
QColor blue(double alpha) { return QColor::fromRgbF(120 / 255.0, 163 / 255.0, 230 / 255.0, alpha); }

// The colour of the title's darkest-to-ground pixel: the most opaque one in the picture.
QColor inkOf(const QImage& shot)
{
    // Starts fully transparent, so a picture without ink gives alpha 0. The comparison is strict:
    // among equally opaque pixels the first in row order wins. Edge pixels of the glyphs are
    // blended and would give too low an alpha.
    QColor best(0, 0, 0, 0);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y).alpha() > best.alpha())
                best = shot.pixelColor(x, y);
    return best;
}

// The buttons get the action as the name "clicked", so the method has to be known to Qt's
// meta-object system: hence Q_OBJECT, Q_INVOKABLE and the .moc include at the end, which a class
// defined in a .cpp needs.
class Clicks : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void clicked(QObject*) { ++count; }
    int count = 0;
};

} // namespace

// The width always fits the title: rounded up to even, the image beside it, 4 points of air.
TEST(TextButtons, WidthFitsTheTitleEvenlyWithTheImageBeside)
{
    for (const QString& title :
        { QString(), QStringLiteral("Learn more"), QStringLiteral("i"), QStringLiteral("Wm") }) {
        for (bool withImage : { false, true }) {
            // The starting width of 300 must not survive setTitle, while the origin and the height
            // of 22 must.
            TextButton b(QRectF(10, 5, 300, 22));
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(Qt::red);
            if (withImage)
                b.setImage(icon);
            b.setTitle(title);
            // A title 60.3 wide is rounded up to 61 and then made even, 62; with the image the
            // button is 62 + 16 + 4 = 82 wide. An empty title counts as 0 and leaves the 4 points
            // of air and the image.
            double w = title.isEmpty() ? 0 : std::ceil(b.attributedTitle().boundingSize().width());
            w += int(w) % 2;
            const double expected = w + (withImage ? 16 : 0) + 4;
            EXPECT_EQ(b.frame(), QRectF(10, 5, expected, 22)) << title.toStdString() << withImage;
            // Checked apart from the formula above: without the image's 16 points the width must
            // be even whatever the font measures.
            EXPECT_EQ(int(b.frame().width() - (withImage ? 16 : 0)) % 2, 0);
        }
    }
}

// The alignment is the button's own, and the title's paragraph follows it.
TEST(TextButtons, AlignmentIsTheButtonsAndTheTitles)
{
    TextButton b(QRectF(0, 0, 100, 24));
    EXPECT_EQ(b.alignment(), Qt::AlignHCenter);
    EXPECT_EQ(b.titleParagraph().alignment, Qt::AlignHCenter);
    b.setAlignment(Qt::AlignRight);
    // Reads the alignment through the base class as well, so that code knowing just a Button gets
    // the same answer as code holding a TextButton.
    const Platform::AppKit::Button& plain = b;
    EXPECT_EQ(plain.alignment(), Qt::AlignRight);
    EXPECT_EQ(b.titleParagraph().alignment, Qt::AlignRight);
}

// Each mouse state as a picture: its colour and cursor; a release outside sends nothing, a
// release inside sends the action once; disabled shows the disabled colour and an arrow.
TEST(TextButtons, TitleColourAndCursorFollowTheMouse)
{
    TextButton b(QRectF(0, 0, 100, 24));
    Clicks clicks;
    b.setTarget(&clicks);
    b.setAction(QByteArrayLiteral("clicked"));
    b.setFontDisableColor(QColor(0x80, 0x80, 0x80));
    b.setTitle(QStringLiteral("Learn more"));
    const QPointF inside(5, 10);
    struct Step {
        const char* name;
        std::function<void()> act;
        qint32 status;
        QColor colour;
        Qt::CursorShape cursor;
        int clicks;
    };
    // The order matters: "released-outside" ends the press of the step before it, and "clicked"
    // makes the only action, so the count stays 1 from there on.
    const Step steps[] = {
        { "rest", [] {}, MouseStatus::Out, blue(1.0), Qt::ArrowCursor, 0 },
        { "hovered", [&] { ControlStates::enter(b, inside); }, MouseStatus::Entered, blue(0.6), Qt::PointingHandCursor,
            0 },
        { "pressed", [&] { ControlStates::press(b, inside); }, MouseStatus::Down, blue(0.9), Qt::PointingHandCursor,
            0 },
        { "released-outside", [&] { ControlStates::release(b, QPointF(500, 10)); }, MouseStatus::Out, blue(1.0),
            Qt::ArrowCursor, 0 },
        { "clicked", [&] { ControlStates::click(b, inside); }, MouseStatus::Entered, blue(0.6), Qt::PointingHandCursor,
            1 },
        { "left", [&] { ControlStates::leave(b); }, MouseStatus::Out, blue(1.0), Qt::ArrowCursor, 1 },
        { "disabled",
            [&] {
                b.setEnabled(false);
                // The status is set to Entered directly, to show that a disabled button keeps its
                // disabled colour and arrow even in the state that otherwise gives the hover
                // colour and the hand.
                b.setMouseStatus(MouseStatus::Entered);
            },
            MouseStatus::Entered, QColor(0x80, 0x80, 0x80), Qt::ArrowCursor, 1 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(b.mouseStatus(), s.status);
        EXPECT_EQ(b.titleAttr().foreground().color(), s.colour);
        EXPECT_EQ(b.cursor().shape(), s.cursor);
        EXPECT_EQ(clicks.count, s.clicks);
        const QImage shot = ControlStates::grab(b, QStringLiteral("TextButton-%1").arg(QLatin1String(s.name)));
        const QColor ink = inkOf(shot);
        // The picture is compared loosely because drawing rounds and blends: an opacity of 0.6 is
        // an alpha of 153, so 141 to 165 pass. The exact colour was already compared on the
        // title's attributes.
        EXPECT_NEAR(ink.alpha(), s.colour.alpha(), 12);
        EXPECT_NEAR(ink.blue(), s.colour.blue(), 12);
    }
}

// A new colour for the state the button is in waits for the next title or state change.
TEST(TextButtons, NewHoverColourWaitsForTheNextStateChange)
{
    TextButton b(QRectF(0, 0, 100, 24));
    b.setTitle(QStringLiteral("Open"));
    ControlStates::enter(b, QPointF(3, 3));
    // Set while the button is hovered, so the title on show was already made with the old colour.
    b.setFontEnterColor(Qt::red);
    EXPECT_EQ(b.attributedTitle().attributesAtIndex(0).foreground().color(), blue(0.6));
    ControlStates::leave(b);
    // Leaving and entering again makes the title anew, this time with the red.
    ControlStates::enter(b, QPointF(3, 3));
    EXPECT_EQ(b.attributedTitle().attributesAtIndex(0).foreground().color(), QColor(Qt::red));
}

// Only the first occurrence of the remark takes its colour and size; a remark that is not in
// the title leaves it plain.
TEST(TextButtons, RemarkMarksItsFirstOccurrenceOnly)
{
    struct Case {
        QString title, remark;
        qsizetype marked; // -1: none
    };
    // In "Pro or Pro" the second remark, at 7, must stay plain. In "Get the Pro plan" the
    // characters 8 to 10 are marked. An empty remark marks nothing, although an empty string can
    // be found at the start of any title.
    const Case cases[] = {
        { QStringLiteral("Pro or Pro"), QStringLiteral("Pro"), 0 },
        { QStringLiteral("Get the Pro plan"), QStringLiteral("Pro"), 8 },
        { QStringLiteral("Get the plan"), QStringLiteral("Pro"), -1 },
        { QStringLiteral("Get the plan"), QString(), -1 },
    };
    for (const Case& c : cases) {
        RemarkTextButton b(QRectF(0, 0, 200, 24));
        b.setRemark(c.remark);
        b.setRemarkColor(Qt::red);
        b.setRemarkFontSize(20);
        // The title comes last, so that it is built with the remark, its colour and its size
        // already in place.
        b.setTitle(c.title);
        const AK::AttributedString t = b.attributedTitle();
        for (qsizetype i = 0; i < t.length(); ++i) {
            const bool marked = c.marked >= 0 && i >= c.marked && i < c.marked + c.remark.size();
            const QTextCharFormat f = t.attributesAtIndex(i);
            // Compares two truths, so the test fails for a marked character without the colour as
            // well as for a plain one that has it.
            EXPECT_EQ(f.foreground().color() == QColor(Qt::red), marked) << c.title.toStdString() << i;
            EXPECT_EQ(f.font().pointSizeF() == 20, marked) << c.title.toStdString() << i;
        }
    }
    RemarkTextButton b(QRectF(0, 0, 200, 30));
    b.setRemark(QStringLiteral("Pro"));
    b.setRemarkColor(QColor(0xE5, 0x85, 0x00));
    b.setRemarkFontSize(20);
    b.setTitle(QStringLiteral("Get Pro"));
    const QImage shot = ControlStates::grab(b, QStringLiteral("RemarkTextButton"));
    // The remark ends the title "Get Pro", so the search covers the right half of the picture; one
    // pixel close to the colour is enough.
    bool orange = false;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = shot.width() / 2; x < shot.width(); ++x)
            orange = orange || ControlStates::near(shot.pixelColor(x, y), QColor(0xE5, 0x85, 0x00), 30);
    EXPECT_TRUE(orange) << "the remark on the right is drawn in its colour";
}

// The layer's colour per look, the title's attributes per look, the action only on a release
// inside; disabled shows the resting colour and ignores the mouse.
TEST(ColourButtons, LayerColourAndTitleFollowTheMouse)
{
    // The expected colours are read from the shared palette, so a change of the palette needs no
    // change here.
    const CommonColors& p = CommonColors::shared();
    ColorButton b(QRectF(0, 0, 120, 36));
    b.setTitle(QStringLiteral("Clean"));
    Clicks clicks;
    b.setTarget(&clicks);
    b.setAction(QByteArrayLiteral("clicked"));
    const QPointF inside(60, 18);
    struct Step {
        const char* name;
        std::function<void()> act;
        QColor layer;
        QColor title;
        int clicks;
    };
    // Layer and title do not move together: after a release inside, the layer has the hover colour
    // but the title its normal one, and a button disabled while hovered has the normal layer under
    // a highlighted title.
    const Step steps[] = {
        { "rest", [] {}, p.buttonNormalColor(), p.textNormalColor(), 0 },
        { "hovered", [&] { ControlStates::enter(b, inside); }, p.buttonHoverColor(), p.textHighlightColor(), 0 },
        { "pressed", [&] { ControlStates::press(b, inside); }, p.buttonDownColor(), p.textNormalColor(), 0 },
        { "released-inside", [&] { ControlStates::release(b, inside); }, p.buttonHoverColor(), p.textNormalColor(), 1 },
        { "released-outside",
            [&] {
                ControlStates::press(b, inside);
                ControlStates::release(b, QPointF(400, 18));
            },
            p.buttonNormalColor(), p.textNormalColor(), 1 },
        { "disabled-while-hovered",
            [&] {
                ControlStates::enter(b, inside);
                b.setEnabled(false);
                // A press on the disabled button must leave the layer's colour and the count as
                // they are.
                ControlStates::press(b, inside);
            },
            p.buttonNormalColor(), p.textHighlightColor(), 1 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(b.layer()->backgroundColor(), s.layer);
        EXPECT_EQ(b.layer()->cornerRadius(), 14);
        EXPECT_EQ(b.attributedTitle().attributesAtIndex(0).foreground().color(), s.title);
        EXPECT_EQ(clicks.count, s.clicks);
        const QImage shot = ControlStates::grab(b, QStringLiteral("ColorButton-%1").arg(QLatin1String(s.name)));
        // The colour's own; a translucent one lets the shadow under it through.
        QColor seen = shot.pixelColor(20, 18);
        // Takes the expected alpha over, so that near compares the colour and not how much the
        // shadow adds to the opacity.
        seen.setAlpha(s.layer.alpha());
        EXPECT_TRUE(ControlStates::near(seen, s.layer, 8))
            << shot.pixelColor(20, 18).name(QColor::HexArgb).toStdString();
        EXPECT_EQ(shot.pixelColor(0, 0).alpha(), 0) << "rounded corner";
    }
}

// The flat colour under, the gradient over it from the first colour at the bottom to the
// second at the top; the flat colour set alone shows at the next redisplay.
TEST(ColourButtons, ColourBlockGradientOverItsFlatColour)
{
    ColorBlock block(QRectF(0, 0, 40, 100));
    block.setColor(Qt::green);
    EXPECT_TRUE(ControlStates::near(
        ControlStates::grab(block, QStringLiteral("ColorBlock-flat")).pixelColor(20, 50), QColor(Qt::green)));
    block.setColors({ QColor(Qt::red), QColor(Qt::blue) });
    const QImage shot = ControlStates::grab(block, QStringLiteral("ColorBlock-gradient"));
    // The picture's y runs down, so row 98 of 100 is the bottom, where the first colour belongs,
    // and row 1 the top.
    EXPECT_GT(shot.pixelColor(20, 98).red(), 240);
    EXPECT_GT(shot.pixelColor(20, 1).blue(), 240);
    EXPECT_EQ(shot.pixelColor(20, 50).green(), 0) << "the opaque gradient covers the flat colour";
    // Both colours have alpha 0, so the green set at the start must show through: setting a
    // gradient does not discard the flat colour.
    block.setColors({ QColor(255, 0, 0, 0), QColor(0, 0, 255, 0) });
    EXPECT_TRUE(ControlStates::near(
        ControlStates::grab(block, QStringLiteral("ColorBlock-clear-gradient")).pixelColor(20, 50), QColor(Qt::green)));
}

#include "TextAndColourButtonsTest.moc"
