/*
 * Checks a table cell that draws a title line over a subtitle line, on two levels: the styled text
 * it builds and the colours that end up in a snapshot. Most tests put the cell into a field, set
 * flags, focus or background style, and then compare the strongest ink in a band of the picture
 * with the expected colour. The last two cover copying and the placing of the text block, the
 * latter without drawing.
 */
#include "PellionSnapshot.h"

#include "Pellion/message/MessageNameTextCell.h"

#include "Platform/AppKit/TextField.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using Platform::AppKit::TextField;
using Platform::AppKit::TextFieldCell;

namespace {

// The colour of the most solid pixel of a band of the picture: the core of its text.
QColor ink(const QImage& shot, const QRectF& band)
{
    // Starts fully transparent, so an empty band returns alpha 0, which near() rejects. Alpha
    // serves as the measure of coverage here, so the picture needs a transparent background behind
    // the text.
    QColor best(0, 0, 0, 0);
    // Snapshots hold 4 pixels per point: a band from x 8 to 68 is read from pixel 32 to 271.
    for (int y = int(band.top() * 4); y < int(band.bottom() * 4); ++y)
        for (int x = int(band.left() * 4); x < int(band.right() * 4); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.alpha() > best.alpha())
                best = c;
        }
    return best;
}

bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    // Faint pixels fail whatever their colour, as a thin edge says little about the ink. The alpha
    // of b is not looked at.
    return a.alpha() > 200 && std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A 180 x 44 row showing "Alice" over "3 messages".
struct Row {
    TextField field { QRectF(0, 0, 180, 44) };
    // Borrowed: the field owns the cell, so this pointer is good only while the field keeps it.
    MessageNameTextCell* cell;
    Row()
    {
        auto owned = std::make_unique<MessageNameTextCell>();
        // Taken before the move, which leaves the unique_ptr empty.
        cell = owned.get();
        field.setCell(std::move(owned));
        field.setStringValue(QStringLiteral("Alice\n3 messages"));
    }
    // Title and subtitle bands of the block centred in the row.
    QRectF titleBand() const { return QRectF(8, 0, 60, 22); }
    // Begins 2 points below the title band, to keep the title's ink out.
    QRectF subtitleBand() const { return QRectF(8, 24, 60, 20); }
};

} // namespace

TEST(MessageNameTextCell, TwoLinesInTheirStyles)
{
    Row row;
    const auto text = row.cell->styledText(&row.field);
    EXPECT_EQ(text.attributesAtIndex(0).font().pointSizeF(), 14);
    // The second line starts at index 6, after five letters and the line break, so 7 is inside the
    // subtitle.
    EXPECT_EQ(text.attributesAtIndex(7).font().pointSizeF(), 12);
    EXPECT_FALSE(text.attributesAtIndex(0).fontStrikeOut());
    EXPECT_EQ(text.paragraphStyle().lineBreakMode, Platform::AppKit::LineBreakMode::TruncatingTail);
    const QImage shot = snapshot(row.field, "MessageNameTextCell_normal");
    EXPECT_TRUE(near(ink(shot, row.titleBand()), MessageNameTextCell::defaultTitleColor()));
    EXPECT_TRUE(near(ink(shot, row.subtitleBand()), MessageNameTextCell::defaultSubTitleColor()));

    // One line: the title's style only.
    row.field.setStringValue(QStringLiteral("Bob"));
    const auto single = row.cell->styledText(&row.field);
    EXPECT_EQ(single.string(), QStringLiteral("Bob"));
    EXPECT_EQ(single.attributesAtIndex(2).font().pointSizeF(), 14);
}

TEST(MessageNameTextCell, DeletedRowsAreStruckThrough)
{
    // The last case sets both flags and expects the grey, so existAndDeleted outranks deleted and
    // its red.
    struct Case {
        const char* name;
        bool deleted;
        bool existAndDeleted;
        QColor colour;
    } cases[] = {
        { "MessageNameTextCell_deleted", true, false, Qt::red },
        { "MessageNameTextCell_existAndDeleted", false, true, QColor(51, 51, 51) },
        { "MessageNameTextCell_existAndDeletedWins", true, true, QColor(51, 51, 51) },
    };
    for (const Case& c : cases) {
        // A new row for each case, so no flag carries over.
        Row row;
        row.cell->setIsDeleted(c.deleted);
        row.cell->setHasExistAndDeleted(c.existAndDeleted);
        const auto text = row.cell->styledText(&row.field);
        EXPECT_TRUE(text.attributesAtIndex(0).fontStrikeOut()) << c.name;
        EXPECT_TRUE(text.attributesAtIndex(8).fontStrikeOut()) << c.name;
        const QImage shot = snapshot(row.field, c.name);
        EXPECT_TRUE(near(ink(shot, row.titleBand()), c.colour)) << c.name;
        EXPECT_TRUE(near(ink(shot, row.subtitleBand()), c.colour)) << c.name;
    }
}

TEST(MessageNameTextCell, SelectedRowOnTheDarkBackground)
{
    Row row;
    row.field.setFocusPolicy(Qt::StrongFocus);
    row.field.show();
    row.field.activateWindow();
    // Keyboard focus is given only within the active window, so activation has to come before
    // setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&row.field));
    row.field.setFocus();
    ASSERT_TRUE(spinUntil([&] { return row.field.hasFocus(); }));
    // The style stays emphasized from here on; the later colours differ through focus and the
    // highlight switch alone.
    row.cell->setBackgroundStyle(TextFieldCell::BackgroundStyle::Emphasized);
    QImage shot = snapshot(row.field, "MessageNameTextCell_selectedFocused");
    EXPECT_TRUE(near(ink(shot, row.titleBand()), Qt::white));
    EXPECT_TRUE(near(ink(shot, row.subtitleBand()), Qt::white));
    EXPECT_FALSE(row.cell->ishigh());

    row.field.clearFocus();
    shot = snapshot(row.field, "MessageNameTextCell_selectedUnfocused");
    EXPECT_TRUE(near(ink(shot, row.titleBand()), Qt::black));

    row.cell->setIsSupportHighlight(false);
    shot = snapshot(row.field, "MessageNameTextCell_noHighlight");
    // With highlighting off, the normal title colour returns in spite of the emphasized style.
    EXPECT_TRUE(near(ink(shot, row.titleBand()), MessageNameTextCell::defaultTitleColor()));
    row.field.hide();
}

TEST(MessageNameTextCell, CopiesKeepTheirStyle)
{
    MessageNameTextCell cell;
    cell.setTitleFont(QFont(cell.titleFont().family(), 20));
    cell.setTitleColor(QColor(0, 128, 0));
    const auto copy = cell.copy();
    EXPECT_EQ(copy->titleFont().pointSizeF(), 20);
    EXPECT_EQ(copy->titleColor(), QColor(0, 128, 0));
    TextField field(QRectF(0, 0, 180, 44));
    // A copy of a copy goes into the field, so the style has to survive two generations. Ownership
    // passes through release() to a pointer of the base type that setCell() takes.
    field.setCell(std::unique_ptr<TextFieldCell>(copy->copy().release()));
    field.setStringValue(QStringLiteral("Carol\n1 message"));
    const QImage shot = snapshot(field, "MessageNameTextCell_copied");
    // The band is 24 high, as a 20-point title needs more room than the usual 14-point one.
    EXPECT_TRUE(near(ink(shot, QRectF(8, 0, 60, 24)), QColor(0, 128, 0)));
}

TEST(MessageNameTextCell, TitleBlockCentredWhenItFits)
{
    MessageNameTextCell cell;
    const QRectF tall(0, 0, 180, 60);
    const QRectF block = cell.titleRectForBounds(tall);
    // The usual rectangle is inset by 2 on each side, 180 - 4 = 176; the block then moves 8
    // further in and gives up 10 of the width.
    EXPECT_DOUBLE_EQ(block.x(), 2 + 8);
    EXPECT_DOUBLE_EQ(block.width(), 176 - 10);
    EXPECT_NEAR(block.center().y(), 30, 0.01); // h + 10 high from (60 - h) / 2 - 5
    const QRectF flat(0, 0, 180, 12);
    // 12 points are too low for the block, so the base class's rectangle is used unchanged.
    EXPECT_EQ(cell.titleRectForBounds(flat), cell.TextFieldCell::titleRectForBounds(flat));
}
