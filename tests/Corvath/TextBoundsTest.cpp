/*
 * Checks the text measuring of GeneralUtility and ExtendTool: bounds, heights, row counts, styled
 * strings and splitting a text by height. Glyph sizes depend on the host's fonts, so the expected
 * values are built from other measurements, such as the height of one line, rather than written as
 * fixed sizes. The rule behind the heights is that n lines take n line heights plus n - 1
 * spacings. LongWordsMeasureAsTheTextLayoutWrapsThem lays the text out with QTextLayout itself and
 * demands the same result.
 */
#include "Corvath/category/NSAttributedStringExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/AppKit/Drawing.h"

#include <QFontDatabase>
#include <QTextLayout>

#include <gtest/gtest.h>

TEST(TextBounds, OneLineWrappedHeightsAndRows)
{
    const QFont font = ExtendTool::fontWithFontName(QString(), 12, false);
    const QRectF one = GeneralUtility::calcuTextBounds(QStringLiteral("Application Support"), font);
    EXPECT_EQ(one.topLeft(), QPointF(0, 0));
    EXPECT_GT(one.width(), 60);
    EXPECT_EQ(GeneralUtility::calcuTextBounds(QString(), font).width(), 0);

    const QString long_ = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    // Narrow enough to wrap: the maximum width, and taller than one line by the spacing.
    const QRectF wrapped = GeneralUtility::calcuTextBounds(long_, 12, 120, Qt::AlignLeft);
    // Once a text wraps, the width reported is the limit itself and not that of the longest line.
    EXPECT_EQ(wrapped.width(), 120);
    const int rows = GeneralUtility::calcuRows(long_, font, 120);
    EXPECT_GE(rows, 3);
    const double lineHeight = GeneralUtility::calcuTextHeight(QStringLiteral("x"), font, std::nullopt, 120);
    // Spacing lies between rows and not after the last. With 4 rows of 14 points it is 4 * 14 + 3
    // * 5 = 71.
    EXPECT_NEAR(wrapped.height(), rows * lineHeight + (rows - 1) * 5.0, 1.0);
    // Wide enough: the one-line size itself.
    EXPECT_EQ(GeneralUtility::calcuTextBounds(QStringLiteral("short"), 12, 500, Qt::AlignLeft).width(),
        GeneralUtility::calcuTextBounds(QStringLiteral("short"), 12.0).width());
    // An empty text has no height, although calcuRows() counts it as one row (see
    // RowsCountLinesInEverySansFace).
    EXPECT_EQ(GeneralUtility::calcuTextHeight(QString(), font, std::nullopt, 100), 0);
    EXPECT_EQ(GeneralUtility::calcuRows(QStringLiteral("a"), font, 100), 1);
    // The maximum width is returned even where a single letter needs far less.
    EXPECT_EQ(GeneralUtility::sizeWithMaxWidth(QStringLiteral("a"), 300, font).width(), 300);
    // Without attributes there is nothing to measure with, so the size is zero though the text is
    // not empty.
    EXPECT_EQ(GeneralUtility::calcuTextBounds(QStringLiteral("a"), std::optional<TextAttributes>()), QSizeF(0, 0));
}

// Rows and heights are the same answers in any sans-serif face the host may draw with: one
// line is one row, whatever the face's fractional height (DejaVu Sans 12 is 13.97 points
// high and lays out in lines of 14).
TEST(TextBounds, RowsCountLinesInEverySansFace)
{
    QStringList faces { ExtendTool::fallbackFamily() };
    // Qt replaces a family that is not installed by another one, so a missing face would only
    // repeat a face under a wrong name. The contains() check drops a face that is already the
    // fallback.
    for (const QString& face : { QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans") })
        if (QFontDatabase::hasFamily(face) && !faces.contains(face))
            faces.append(face);
    for (const QString& face : faces) {
        for (const double size : { 11.0, 12.0, 13.0, 14.0, 18.0 }) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(face).arg(size).toStdString());
            const QFont font = ExtendTool::fontWithFontName(face, size, false);
            EXPECT_EQ(GeneralUtility::calcuRows(QStringLiteral("a"), font, 100), 1);
            EXPECT_EQ(GeneralUtility::calcuRows(QString(), font, 100), 1);
            // At 500 points both words would fit side by side; the line break alone makes the
            // second row.
            EXPECT_EQ(GeneralUtility::calcuRows(QStringLiteral("first\nsecond"), font, 500), 2);
            const QString words = QStringLiteral("one two three four five six seven eight nine ten");
            const double wide = GeneralUtility::calcuTextBounds(words, font).width();
            // One point of slack keeps a rounding of the measured width from forcing a break.
            EXPECT_EQ(GeneralUtility::calcuRows(words, font, wide + 1), 1);
            // Two rows of 0.6 hold 1.2 times the text, which leaves a fifth of its width for the
            // gap where the first row ends at a word boundary.
            EXPECT_EQ(GeneralUtility::calcuRows(words, font, wide * 0.6), 2);
            const double one = GeneralUtility::calcuTextHeight(QStringLiteral("a"), font, std::nullopt, 100);
            // With no paragraph style given the spacing is 5: lines of 14 points give 2 * 14 + 5 =
            // 33.
            EXPECT_DOUBLE_EQ(GeneralUtility::calcuTextHeight(words, font, std::nullopt, wide * 0.6), 2 * one + 5.0);
        }
    }
}

// A word wider than the line breaks between any two characters: at width 1 each
// character is a row of its own, and so many rows take time in proportion to them
// (the word's rest used to be measured again for every row: minutes here; the
// "scaling" benchmark times it).
TEST(TextBounds, RowsOfAWordFarWiderThanTheLine)
{
    const QFont font = ExtendTool::fontWithFontName(QString(), 12, false);
    const qsizetype length = 200000;
    // Only the count is checked. A slowdown shows as a long run and not as a failure.
    EXPECT_EQ(GeneralUtility::calcuRows(QString(length, u'a'), font, 1), length);
}

// Long words are measured as Qt lays them out by word or else anywhere: the same
// lines, each as tall, whatever faces the word mixes.
TEST(TextBounds, LongWordsMeasureAsTheTextLayoutWrapsThem)
{
    const auto laidOut = [](const QString& text, const QFont& font, double width) {
        // The font goes through drawingFont() first, as the plain QFont could lay out at other
        // sizes than the drawing code uses.
        QTextLayout layout(text, Platform::AppKit::drawingFont(font));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        double height = 0;
        int lines = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines) {
            // The width must be set before the height is read, since it decides which characters
            // the line takes and where the next createLine() goes on.
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
        // The 10 is the line spacing passed to calcuTextHeight() below, and the two must stay
        // equal. Three lines of 15 points give 45 + 20 = 65.
        return height + 10.0 * (lines - 1);
    };
    const QString word(700, u'w');
    // One unbroken word of 605 characters, with Greek, Cyrillic, Hangul, Devanagari and a trade
    // mark sign in its middle, so that several faces may be needed within a word and line heights
    // can differ.
    const QString mixed = QString(300, u'a') + QStringLiteral("\u03B2\u0431\uD55C\u0915\u2122") + QString(300, u'c');
    // The long word stands alone, then after short words so that it starts where a line is already
    // partly filled, and last come two mixed words, the second twice as long as the first.
    const QString texts[] = {
        word,
        QStringLiteral("a few words ") + word + QStringLiteral(" and-some more ") + word.left(280),
        mixed + QLatin1Char(' ') + mixed.repeated(2),
    };
    const QFont font = ExtendTool::fontWithFontName(QString(), 13, false);
    for (const QString& text : texts) {
        for (const double width : { 1.0, 30.0, 200.0, 2000.0 }) {
            SCOPED_TRACE(QStringLiteral("%1 characters in %2").arg(text.size()).arg(width).toStdString());
            // Compared exactly, so the heights have to be the unrounded sums of the layout's own
            // lines.
            EXPECT_EQ(GeneralUtility::calcuTextHeight(text, font, ParagraphStyle { Qt::AlignLeft, 10.0 }, width),
                laidOut(text, font, width));
        }
    }
}

TEST(TextBounds, StyledTextsAndLinks)
{
    const QFont font = ExtendTool::fontWithFontName(QString(), 12, false);
    const auto styled = GeneralUtility::setTextAttributed(
        QStringLiteral("one two three four five six seven"), font, Qt::red, 5.0, Qt::AlignHCenter);
    EXPECT_EQ(styled.paragraphStyle().alignment, Qt::AlignHCenter);
    EXPECT_EQ(styled.paragraphStyle().lineSpacing, 5.0);
    // Index 3 is the space after "one": the format covers the whole string, not just the words.
    EXPECT_EQ(styled.attributesAtIndex(3).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(GeneralUtility::getTextAttributedString(QString(), font, Qt::red).string(), QString());
    const QSizeF wrapped = GeneralUtility::getStringRect(styled, 60, 1000);
    EXPECT_LE(wrapped.width(), 60);
    // getStringRect() gives whole points in height, unlike boundingSize() used below.
    EXPECT_EQ(wrapped.height(), std::ceil(wrapped.height()));
    EXPECT_GT(wrapped.height(), GeneralUtility::calcuTextBounds(styled).height());
    // Measured in a width: exactly 2 points above the laid-out lines.
    EXPECT_EQ(ExtendTool::calcuTextBounds(styled, 60).height(), styled.boundingSize(60).height() + 2.0);

    const auto link
        = ExtendTool::hyperlinkFromString(QStringLiteral("Help"), QUrl(QStringLiteral("https://example.com/a b")));
    EXPECT_TRUE(link.attributesAtIndex(0).isAnchor());
    // The space in the address is percent-encoded in the link.
    EXPECT_EQ(link.attributesAtIndex(0).anchorHref(), QStringLiteral("https://example.com/a%20b"));
    // Index 3 is the last letter of "Help", so the underline reaches the end.
    EXPECT_TRUE(link.attributesAtIndex(3).fontUnderline());
    EXPECT_TRUE(ExtendTool::hyperlinkFromString(QString(), QUrl()).isEmpty());
}

TEST(TextBounds, SeparateByRectKeepsWholeLinesThatFit)
{
    QTextCharFormat format;
    format.setFont(ExtendTool::fontWithFontName(QString(), 12, false));
    format.setForeground(QColor(Qt::red));
    const Platform::AppKit::AttributedString text(
        QStringLiteral("first line\nsecond line\nthird line\nfourth"), format);
    const auto lines = text.lineFragments(500);
    // Stops here if the count is wrong, since first() on an empty list is not allowed. At 500
    // points only the three line breaks separate lines.
    ASSERT_EQ(lines.size(), 4);
    const double line = lines.first().height;
    // A line counts only if it fits whole: at 2.5 lines the third is left to the rest, and the
    // head keeps the break that ends its second line. Below one line the head is empty and the
    // rest is everything.
    const struct {
        const char* name;
        double height;
        QString head;
    } rows[] = {
        { "taller than all", 1000, text.string() },
        { "lower than one line", line / 2, QString() },
        { "two lines and a half", line * 2.5, QStringLiteral("first line\nsecond line\n") },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Platform::AppKit::AttributedString rest;
        // The origin is deliberately not zero. Only the size of the rectangle may decide what
        // fits.
        const auto head = ExtendTool::separateByRect(text, QRectF(30, 40, 500, r.height), &rest);
        EXPECT_EQ(head.string(), r.head);
        // Head and rest together are the text again, so no character is lost or doubled at the
        // cut.
        EXPECT_EQ(head.string() + rest.string(), text.string());
        if (!rest.isEmpty()) {
            EXPECT_EQ(rest.attributesAtIndex(0).foreground().color(), QColor(Qt::red)) << "the rest keeps its style";
        }
    }
}

TEST(TextBounds, MeasureForStringDrawingPadsByTheSpacingAndRoundsUp)
{
    const QFont font = ExtendTool::fontWithFontName(QString(), 13, false);
    QSizeF one, wrapped, tail;
    const auto styled
        = GeneralUtility::measureForStringDrawing(QStringLiteral("Remove"), font, 4, 300, &one, QColor(Qt::blue));
    EXPECT_EQ(styled.string(), QStringLiteral("Remove"));
    EXPECT_EQ(styled.paragraphStyle().alignment, Qt::AlignHCenter);
    EXPECT_EQ(styled.paragraphStyle().lineSpacing, 4);
    EXPECT_EQ(styled.attributesAtIndex(0).foreground().color(), QColor(Qt::blue));
    const QSizeF plain
        = Platform::AppKit::AttributedString(QStringLiteral("Remove"), styled.attributesAtIndex(0)).usedSize(300);
    // The spacing of 4 is added on the left and on the right before rounding: 44.3 becomes 52.3
    // and then 53. The height gets no such padding.
    EXPECT_EQ(one.width(), std::ceil(plain.width() + 8)) << "padding on either side";
    EXPECT_EQ(one.height(), std::ceil(plain.height()));

    const QString long_ = QStringLiteral("one two three four five six seven eight nine ten");
    GeneralUtility::measureForStringDrawing(long_, font, 4, 100, &wrapped, Qt::black, Qt::AlignLeft);
    EXPECT_LE(wrapped.width(), 100);
    // The gaps between lines count too, so three lines with two gaps of 4 can already be taller
    // than three single lines.
    EXPECT_GT(wrapped.height(), 3 * one.height());
    const auto clipped = GeneralUtility::measureForStringDrawing(
        long_, font, 4, 100, &tail, Qt::black, Qt::AlignRight, Platform::AppKit::LineBreakMode::TruncatingTail);
    EXPECT_EQ(clipped.paragraphStyle().lineBreakMode, Platform::AppKit::LineBreakMode::TruncatingTail);
    EXPECT_EQ(tail.height(), one.height()) << "a truncating text stays on one line";
    // The size is optional. This call passes by coming back with an empty text and no place for
    // the result.
    GeneralUtility::measureForStringDrawing(QString(), font, 4, 100, nullptr, Qt::black);
}
