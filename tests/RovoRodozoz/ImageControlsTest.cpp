/*
 * Drives the image and text buttons with simulated pointer events and checks what they draw, what
 * they report and how often their action fires. The tests follow one pattern: set up a control
 * with a counting action, step it through rest, hover, press and disabled, and grab a picture at
 * each step. Plain coloured images let a single pixel tell which look was drawn. The steps build
 * on each other, since hover, selection and the counters carry over from one check to the next.
 * The last tests cover how tiles fit and shorten their titles.
 */
#include "ControlStates.h"

#include "Platform/AppKit/View.h"
#include "RovoRodozoz/Buttons/BlockClickView.h"
#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/CustomButton.h"
#include "RovoRodozoz/Buttons/ImageButton.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"
#include "RovoRodozoz/Buttons/SortImageView.h"
#include "RovoRodozoz/Buttons/TextButtonView.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using namespace ControlStates;

namespace {
QImage filled(QColor c, int size = 20)
{
    QImage i(size, size, QImage::Format_ARGB32_Premultiplied);
    i.fill(c);
    return i;
}
} // namespace

TEST(ClickImageView, StatesAndSingleChoiceByIdentifier)
{
    Platform::AppKit::View window(QRectF(0, 0, 120, 40));
    ClickImageView* views[3];
    int actions[3] = { 0, 0, 0 };
    for (int i = 0; i < 3; ++i) {
        views[i] = new ClickImageView(QRectF(i * 40, 10, 20, 20));
        window.addSubview(views[i]);
        views[i]->setIdentifier(QStringLiteral("sort"));
        views[i]->setNormalImage(filled(Qt::red), filled(Qt::green), filled(Qt::blue), filled(Qt::gray));
        // The index is captured by value and the array by reference, so a view bumps its own
        // counter.
        views[i]->setAction([&actions, i](Platform::AppKit::Control*) { ++actions[i]; });
    }
    ClickImageView& v = *views[0];
    // The order matches both setNormalImage's arguments and the shots taken below.
    const QColor expected[] = { Qt::red, Qt::green, Qt::blue, Qt::gray };
    QImage shots[4];
    shots[0] = grab(v, QStringLiteral("ClickImageView-normal"));
    enter(v, { 10, 10 });
    shots[1] = grab(v, QStringLiteral("ClickImageView-hover"));
    press(v, { 10, 10 });
    shots[2] = grab(v, QStringLiteral("ClickImageView-pressed"));
    // The view is disabled while still pressed, so the release below also proves that a press
    // already begun no longer sends an action.
    v.setEnable(false);
    shots[3] = grab(v, QStringLiteral("ClickImageView-disabled"));
    for (int look = 0; look < 4; ++look)
        EXPECT_EQ(shots[look].pixelColor(10, 10), expected[look]) << look;
    release(v, { 10, 10 });
    EXPECT_EQ(actions[0], 0); // disabled: nothing at all
    v.setEnable(true);
    leave(v);

    // A click selects one, sends its action once and deselects the others without theirs.
    views[1]->setIsSelected(true);
    click(v, { 10, 10 });
    EXPECT_EQ(actions[0], 1);
    EXPECT_TRUE(v.isSelected());
    EXPECT_FALSE(views[1]->isSelected());
    EXPECT_EQ(actions[1], 0);
    // Red is the normal image: deselecting views[1] also resets its look.
    EXPECT_EQ(views[1]->image().pixelColor(1, 1), QColor(Qt::red));
    // Clicking the selected one again sends the action again; a release outside sends nothing.
    click(v, { 10, 10 });
    EXPECT_EQ(actions[0], 2);
    press(v, { 10, 10 });
    // The view is 20 wide, so x 30 lies outside it.
    release(v, { 30, 10 });
    EXPECT_EQ(actions[0], 2);
    EXPECT_EQ(v.mouseStatus(), MouseStatus::Out);
    // keepState keeps the pressed image of a selected view when the pointer leaves.
    v.setKeepState(true);
    // The view is already selected, so it is turned off first; the next call is then a real change
    // made with keepState on.
    v.setIsSelected(false);
    v.setIsSelected(true);
    enter(v, { 10, 10 });
    leave(v);
    EXPECT_EQ(v.image().pixelColor(1, 1), QColor(Qt::blue));
    // No identifier: no group.
    views[2]->setIdentifier(QString());
    // views[0] is still selected from above and must stay so, although views[2] sits in the same
    // superview.
    click(*views[2], { 10, 10 });
    EXPECT_TRUE(v.isSelected());
}

TEST(SortImageView, FirstClickSelectsLaterClicksReverse)
{
    Platform::AppKit::View window(QRectF(0, 0, 120, 40));
    SortImageView* views[3];
    int actions[3] = { 0, 0, 0 };
    // Both sets run normal, hover, pressed, disabled. The descending colours differ from the
    // ascending ones, so a pixel tells the direction as well as the state.
    const SortImageView::ImageSet asc { filled(Qt::red), filled(Qt::green), filled(Qt::blue), filled(Qt::gray) };
    const SortImageView::ImageSet desc { filled(Qt::darkRed), filled(Qt::darkGreen), filled(Qt::darkBlue),
        filled(Qt::black) };
    for (int i = 0; i < 3; ++i) {
        views[i] = new SortImageView(QRectF(i * 40, 10, 20, 20));
        EXPECT_TRUE(views[i]->image().isNull());
        EXPECT_TRUE(views[i]->ascending());
        window.addSubview(views[i]);
        views[i]->setIdentifier(QStringLiteral("sort"));
        views[i]->setImages(asc, desc);
        views[i]->setAction([&actions, i](Platform::AppKit::Control*) { ++actions[i]; });
    }
    views[1]->changeSelected(true);
    // Clears whatever changeSelected may have counted, so the check below sees just the effect of
    // the click on views[0].
    actions[1] = 0;
    click(*views[0], { 10, 10 });
    EXPECT_EQ(actions[0], 1);
    EXPECT_TRUE(views[0]->isSelected());
    // The first click selects and leaves the direction alone; the click after it reverses.
    EXPECT_TRUE(views[0]->ascending());
    EXPECT_FALSE(views[1]->isSelected());
    EXPECT_EQ(views[1]->image().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(actions[1], 0);
    click(*views[0], { 10, 10 });
    EXPECT_EQ(actions[0], 2);
    EXPECT_FALSE(views[0]->ascending());
    // At rest a selected view shows the pressed image of its current direction, here the
    // descending one.
    EXPECT_EQ(grab(*views[0], QStringLiteral("SortImageView-descending")).pixelColor(10, 10), QColor(Qt::darkBlue));
    EXPECT_EQ(actions[1] + actions[2], 0);
    views[0]->setEnable(false);
    click(*views[0], { 10, 10 });
    EXPECT_EQ(actions[0], 2);
    // Black is the disabled image of the descending set, so disabling keeps the direction.
    EXPECT_EQ(views[0]->image().pixelColor(1, 1), QColor(Qt::black));
}

TEST(TextButtonView, FitsItsTitleFadesAndSendsOnReleaseInside)
{
    TextButtonView b(QRectF(0, 0, 10, 24));
    b.setTitle(QString());
    // With no text just the fixed 4 of padding remains; the width of 10 given above is dropped.
    EXPECT_EQ(b.frame().width(), 4);
    b.setTitle(QStringLiteral("Details"));
    const int w = int(std::ceil(b.titleSize().width()));
    // The text width is rounded up to an even number before the padding: 41 would give 41 + 1 + 4
    // = 46, and 42 gives 46 too.
    EXPECT_EQ(b.frame().width(), w + w % 2 + 4);
    int actions = 0;
    b.setAction([&actions](Platform::AppKit::Control*) { ++actions; });
    const QPointF c = b.bounds().center();
    QImage shots[4];
    shots[0] = grab(b, QStringLiteral("TextButtonView-normal"));
    enter(b, c);
    EXPECT_EQ(b.titleColor(), b.fontEnterColor());
    shots[1] = grab(b, QStringLiteral("TextButtonView-hover"));
    press(b, c);
    EXPECT_EQ(b.titleColor(), b.fontDownColor());
    shots[2] = grab(b, QStringLiteral("TextButtonView-pressed"));
    release(b, c);
    EXPECT_EQ(actions, 1);
    // The colour returns to normal on release, even though the pointer is still inside.
    EXPECT_EQ(b.titleColor(), b.fontColor());
    press(b, c);
    release(b, { 500, 5 });
    EXPECT_EQ(actions, 1);
    b.setEnabled(false);
    shots[3] = grab(b, QStringLiteral("TextButtonView-disabled"));
    // The title's darkest alpha shows the fade: full at rest, 0.6 hovered, 0.9 pressed.
    auto strongest = [](const QImage& image) {
        // Glyph edges are antialiased, so the highest alpha stands for the text's strength. This
        // needs a transparent background in the shot; an opaque one would give 255 for every look.
        int a = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                a = std::max(a, image.pixelColor(x, y).alpha());
        return a;
    };
    EXPECT_GT(strongest(shots[0]), 240);
    // 0.6 * 255 = 153, and below 0.9 * 255 is about 230.
    EXPECT_NEAR(strongest(shots[1]), 153, 8);
    EXPECT_NEAR(strongest(shots[2]), 230, 8);
}

TEST(ImageButton, FaceAndTitlePerLookActionOnReleaseInside)
{
    CustomButton b(QRectF(0, 0, 120, 36));
    b.setTitle(QStringLiteral("Upgrade"));
    EXPECT_FALSE(b.normalImage().isNull());
    int actions = 0;
    b.setAction([&actions](Platform::AppKit::Control*) { ++actions; });
    const QPointF c(60, 18);
    QImage shots[4];
    shots[0] = grab(b, QStringLiteral("CustomButton-normal"));
    enter(b, c);
    shots[1] = grab(b, QStringLiteral("CustomButton-hover"));
    press(b, c);
    shots[2] = grab(b, QStringLiteral("CustomButton-pressed"));
    release(b, c);
    EXPECT_EQ(actions, 1);
    // After a click inside the face stays hovered, the title back in the normal style.
    EXPECT_TRUE(b.isHovered());
    EXPECT_EQ(b.titleAttributes(), b.normalTextAttributed());
    // The button is still hovered here, so the disabled face has to win over the hover face.
    b.setEnabled(false);
    shots[3] = grab(b, QStringLiteral("CustomButton-disabled"));
    // In the order of the shots: normal, hover, pressed, disabled.
    const QColor faces[]
        = { QColor(0x27, 0xCE, 0x96), QColor(0x5C, 0xEB, 0xB2), QColor(0x1F, 0xB5, 0x83), QColor(0xC9, 0xD6, 0xD1) };
    for (int look = 0; look < 4; ++look)
        EXPECT_TRUE(near(shots[look].pixelColor(6, 18), faces[look])) << look;
    click(b, c);
    EXPECT_EQ(actions, 1);

    // A press inside released outside sends nothing and drops the hover.
    ImageButton plain(QRectF(0, 0, 80, 30));
    // Shares the counter with the button above, so it has to stay at 1 for both.
    plain.setAction([&actions](Platform::AppKit::Control*) { ++actions; });
    enter(plain, { 40, 15 });
    press(plain, { 40, 15 });
    release(plain, { 200, 15 });
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(plain.isHovered());
    EXPECT_EQ(plain.titleAttributes(), plain.normalTextAttributed());
}

namespace {
// Receives a tile's action. The tile is given the method as a name, so onTile has to be invokable
// through Qt's meta-object system, which is why this class in a source file needs the moc include
// at the end.
class TileTarget : public QObject {
    Q_OBJECT
public:
    QVariantList received;
    Q_INVOKABLE void onTile(const QVariant& obj) { received.append(obj); }
};
} // namespace

TEST(BlockClickView, ImagesByStateLightBlueAtRestActionWithItsObject)
{
    BlockClickView tile(QRectF(0, 0, 160, 120));
    tile.setBackgroundColor(QColor(0x33, 0x66, 0x99));
    tile.setIcon(filled(Qt::white, 40), QStringLiteral("App Reset"), QString());
    EXPECT_EQ(tile.tipField()->stringValue(), QStringLiteral(""));
    TileTarget target;
    tile.setTarget(&target);
    tile.setAction(QByteArrayLiteral("onTile"));
    // Arrives as onTile's argument, which the received list shows after the click.
    tile.setObj(3);
    QImage shots[4];
    shots[0] = grab(tile, QStringLiteral("BlockClickView-normal"));
    // At rest the tile is light blue, not the background colour set above; that colour shows on
    // hover.
    EXPECT_TRUE(near(shots[0].pixelColor(4, 60), QColor(0xD2, 0xF0, 0xFB)));
    enter(tile, { 80, 60 });
    shots[1] = grab(tile, QStringLiteral("BlockClickView-hover"));
    EXPECT_EQ(shots[1].pixelColor(4, 60), QColor(0x33, 0x66, 0x99)); // no hover image: the background
    tile.setHoverImage(filled(Qt::green, 8));
    tile.setPressImage(filled(Qt::blue, 8));
    // The tile is still hovered, so an image set now has to show without a new enter. The 8-pixel
    // image covers the whole tile, or (4, 60) would not be green.
    EXPECT_EQ(grab(tile, QStringLiteral("BlockClickView-hover-image")).pixelColor(4, 60), QColor(Qt::green));
    press(tile, { 80, 60 });
    shots[2] = grab(tile, QStringLiteral("BlockClickView-pressed"));
    EXPECT_EQ(shots[2].pixelColor(4, 60), QColor(Qt::blue));
    release(tile, { 80, 60 });
    EXPECT_EQ(target.received, QVariantList { 3 });
    // The status goes back to Out after a click, although the release was inside.
    EXPECT_EQ(tile.mouseStatus(), MouseStatus::Out);
    // Not enabled: the pressed look, nothing sent. Outside the rounded corner: no hit.
    tile.setIsEnable(false);
    click(tile, { 80, 60 });
    EXPECT_EQ(target.received.size(), 1);
    tile.setIsEnable(true);
    tile.setRadius(20);
    // The corner's circle is centred at (20, 20). The point (1, 1) is about 26.9 away from it,
    // more than the radius of 20, so it falls outside.
    EXPECT_FALSE(tile.hitTest({ 1, 1 }));
    click(tile, { 1, 1 });
    EXPECT_EQ(target.received.size(), 1);
}

// A tile's title keeps its 20 points and wraps between its words onto a second line where
// the tile has room; only a word wider than the tile steps it down (to 12 points at least),
// and a title that still does not lie whole shows whole as the tile's tip.
TEST(BlockClickView, TitleFitsTheTileBeforeItIsShortened)
{
    const struct {
        double side;
        const char* title;
        bool whole;
        bool full; // at 20 points
    } tiles[] = {
        { 150, "Repair an App", true, true },
        { 150, "Reset Sketch", true, true },
        { 120, "32-bit Apps", true, false },
        { 150, "Unidentified", true, true },
        { 60, "Unidentified Developer", false, false },
    };
    for (const auto& t : tiles) {
        SCOPED_TRACE(t.title);
        BlockClickView tile(QRectF(0, 0, t.side, t.side));
        tile.setIcon(QImage(), QString::fromLatin1(t.title), QString());
        Platform::AppKit::TextField* title = tile.textField();
        const QRectF room = title->cell()->titleRectForBounds(title->bounds());
        // A title counts as cut when a line is wider than its room or starts in the middle of a
        // word, that is, when the character before the line's start is not a space.
        bool cut = false;
        for (const auto& line : title->cell()->styledString().lineFragments(room.width()))
            cut = cut || line.width > room.width()
                || (line.start > 0 && title->stringValue().at(line.start - 1) != u' ');
        // Unbroken lines are not enough: the title's field must also lie inside the tile.
        EXPECT_EQ(!cut && tile.rect().contains(title->geometry()), t.whole);
        EXPECT_GE(title->font().pointSizeF(), 12.0);
        if (t.full) {
            EXPECT_EQ(title->font().pointSizeF(), 20.0);
        }
        EXPECT_EQ(tile.toolTip(), t.whole ? QString() : QString::fromLatin1(t.title));
        // A wider tile gives the title its full size back.
        tile.setFrame(QRectF(0, 0, 400, t.side));
        EXPECT_EQ(title->font().pointSizeF(), 20.0);
        EXPECT_EQ(tile.toolTip(), QString());
    }
}

// A row of tiles placed through their geometry while hidden (a page not yet shown) is matched
// from the frames it was given, not from the empty ones it had before its resize arrived.
TEST(BlockClickView, RowPlacedWhileHiddenKeepsItsFullTitleSize)
{
    QWidget panel;
    QList<BlockClickView*> row;
    for (const char* title : { "iTunes Data", "Reset Xcode", "Reset Sketch", "Repair an App" }) {
        // The panel is the parent and deletes the tile; the list merely points to it.
        auto* tile = new BlockClickView(QRectF(), &panel);
        tile->setIcon(QImage(), QString::fromLatin1(title), QString());
        // The list's size is read before the append, so the tiles start at 0, 170, 340 and 510,
        // with gaps of 20.
        tile->setGeometry(row.size() * 170, 0, 150, 180);
        row.append(tile);
    }
    // Runs before show, while the resize events for the geometry above may still be pending.
    BlockClickView::matchTitles(row);
    panel.show();
    // Lets the late resizes arrive, so the checks also prove that they do not shrink the titles
    // again.
    QCoreApplication::processEvents();
    for (BlockClickView* tile : row) {
        EXPECT_EQ(tile->textField()->font().pointSizeF(), 20.0) << qPrintable(tile->textField()->stringValue());
        EXPECT_TRUE(tile->toolTip().isEmpty());
    }
}

#include "ImageControlsTest.moc"
