/*
 * Checks a text cell from the text it builds to the pixels it paints. The colour and strike-out
 * rule is read from the attributed string that getAttributedString() returns and also stores in
 * the cell. Fonts and title rectangles are compared as values, since they need no painting. The
 * remaining tests paint into a white image through draw() and look for ink, so loading, kept text
 * and alignment are judged by what shows.
 */
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

// The view argument is null, so these tests need the cell to paint without a host view.
QImage draw(CenterTextFieldCell& cell, const QSize& size = QSize(160, 30))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    cell.drawWithFrame(p, QRectF(QPointF(0, 0), QSizeF(size)), nullptr);
    return image;
}

// Exact white is required, so even a faint antialiased edge counts as ink; this relies on draw()
// filling the image white first.
bool blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

} // namespace

TEST(CenterTextFieldCell, ColourRuleByTheItemsState)
{
    CommonColors& palette = CommonColors::shared();
    const QColor title(1, 2, 3), lit(4, 5, 6);
    struct Case {
        const char* name;
        bool existedAndDeleted, deleted, highlighted, supportHighlight, exist, lastCell;
        QColor colour;
        bool struck;
    };
    // Later rows leave weaker flags set to show which one wins. In "deleted", highlight and last
    // cell are also true, yet red is expected; in "existed and deleted" every flag is true, and
    // the shared palette's title colour beats both red and the cell's own titleColor.
    const Case cases[] = {
        { "plain", false, false, false, true, true, false, title, false },
        { "highlighted", false, false, true, true, true, false, lit, false },
        { "highlight not supported", false, false, true, false, true, false, title, false },
        { "gone", false, false, true, false, false, false, palette.textDisableColor(), false },
        { "last cell", false, false, true, true, true, true, palette.textDisableColor(), false },
        { "deleted", false, true, true, true, true, true, QColor(Qt::red), true },
        { "existed and deleted", true, true, true, true, true, true, palette.titleColor(), true },
    };
    for (const Case& c : cases) {
        CenterTextFieldCell cell;
        cell.titleColor = title;
        cell.hilightTitleColor = lit;
        cell.hasExsitedAndDeleted = c.existedAndDeleted;
        cell.isDeleted = c.deleted;
        cell.setHighlighted(c.highlighted);
        cell.isSupportHighlight = c.supportHighlight;
        cell.isExist = c.exist;
        cell.isLastCell = c.lastCell;
        cell.setStringValue(QStringLiteral("Caches"));
        const auto text = cell.getAttributedString();
        EXPECT_EQ(text.attributesAtIndex(0).foreground().color(), c.colour) << c.name;
        // Index 5 is the last letter of "Caches", so the strike-out has to reach the end of the
        // text.
        EXPECT_EQ(text.attributesAtIndex(5).fontStrikeOut(), c.struck) << c.name;
        EXPECT_EQ(text.paragraphStyle().lineSpacing, 2) << c.name;
        // Building the text also stores it in the cell, which the rectangle test below relies on.
        EXPECT_EQ(cell.attributedStringValue(), text) << c.name;
    }
}

TEST(CenterTextFieldCell, FontTextAndRectangles)
{
    CenterTextFieldCell cell;
    // A null string goes in, but the cell must hand back a non-null one.
    cell.setStringValue(QString());
    EXPECT_FALSE(cell.stringValue().isNull());
    EXPECT_EQ(cell.lineBreakMode(), Platform::AppKit::LineBreakMode::TruncatingTail);
    cell.setUsesSingleLineMode(false);
    EXPECT_EQ(cell.lineBreakMode(), Platform::AppKit::LineBreakMode::WordWrapping);

    // A negative size falls back to 14, and a weight of 9 alone does not make the font bold;
    // below, isBold does so even with a weight of -1.
    cell.fontSize = -1;
    cell.fontWeight = 9;
    EXPECT_EQ(cell.cellFont(), ExtendTool::fontWithFontName(CenterTextFieldCell::FontName, 14, false));
    cell.fontSize = 12;
    cell.fontWeight = -1;
    cell.isBold = true;
    EXPECT_EQ(cell.cellFont(), ExtendTool::fontWithFontName(CenterTextFieldCell::FontName, 12, true));

    // Room to spare: the text is centred vertically, 2 in and 6 narrower; too little
    // room: the standard rectangle, 2 narrower.
    cell.setStringValue(QStringLiteral("Logs"));
    // Must run before measuring, so that the stored text carries the cell's font and line spacing.
    cell.getAttributedString();
    // The text is measured at 146, the 150 frame less 4. The expected widths follow from that: 146
    // - 6 = 140 with room to spare, 146 - 2 = 144 without.
    const double th = cell.attributedStringValue().boundingSize(146, 40).height();
    const QRectF roomy = cell.titleRectForBounds(QRectF(0, 0, 150, 40));
    EXPECT_EQ(roomy, QRectF(4, (40 - th) / 2, 140, th + 2));
    EXPECT_EQ(cell.titleRectForBounds(QRectF(0, 0, 150, 4)), QRectF(2, 0, 144, 4));
}

TEST(CenterTextFieldCell, DrawsNothingWhileLoadingOrWithoutKeptText)
{
    CenterTextFieldCell cell;
    cell.titleColor = Qt::black;
    cell.setStringValue(QStringLiteral("Preferences"));
    // Shows that this cell does paint, so the blank image below can only come from isLoading.
    EXPECT_FALSE(blank(draw(cell)));

    cell.isLoading = true;
    EXPECT_TRUE(blank(draw(cell)));
    // Loading holds back the painting only; the text is still built with its colour.
    EXPECT_EQ(cell.getAttributedString().attributesAtIndex(0).foreground().color(), QColor(Qt::black));

    CenterTextFieldCell kept;
    // With this flag the cell uses the attributed text it was given, so nothing is painted until
    // one is set, and its green is not replaced by titleColor.
    kept.keepOrginAttribute = true;
    EXPECT_TRUE(blank(draw(kept)));
    QTextCharFormat green;
    green.setForeground(QColor(Qt::green));
    kept.setAttributedStringValue(Platform::AppKit::AttributedString(QStringLiteral("Kept"), green));
    EXPECT_EQ(kept.getAttributedString().attributesAtIndex(0).foreground().color(), QColor(Qt::green));
    EXPECT_FALSE(blank(draw(kept)));
}

TEST(CenterTextFieldCell, AutoAlignmentCentresOneLineAndSetsWrappedTextLeft)
{
    // Scans column by column from the left and returns the first x holding a pixel darker than
    // grey 160, or -1 if there is none; lighter edge pixels are passed over.
    auto leftmostInk = [](const QImage& image) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 160)
                    return x;
        return -1;
    };
    CenterTextFieldCell cell;
    // In both halves the cell's own alignment is set against the expected result, so only
    // autoAlignment can account for where the ink lands.
    cell.titleColor = Qt::black;
    cell.autoAlignment = true;
    cell.setAlignment(Qt::AlignLeft);
    // One line in a wide frame: its rectangle is not 1.5 lines tall, so the text is centred.
    cell.setStringValue(QStringLiteral("Logs"));
    EXPECT_GT(leftmostInk(draw(cell, QSize(300, 40))), 100);
    // Wrapped onto several lines, the rectangle is taller than 1.5 lines: left.
    cell.setUsesSingleLineMode(false);
    cell.setAlignment(Qt::AlignHCenter);
    cell.setStringValue(QStringLiteral("Application Support and Containers and Caches"));
    const QImage wrapped = draw(cell, QSize(120, 80));
    EXPECT_LT(leftmostInk(wrapped), 10);
    // The stored text keeps the cell's own alignment.
    EXPECT_EQ(cell.attributedStringValue().paragraphStyle().alignment, Qt::AlignHCenter);
}
