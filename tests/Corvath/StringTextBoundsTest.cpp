/*
 * Compares the measured size of wrapped text with a layout assembled by hand, and checks the
 * weight and size of the fonts used.
 */
#include "Corvath/category/NSAttributedStringExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"

#include <gtest/gtest.h>

using namespace ExtendTool;

TEST(StringTextBounds, WrapsInTheWidthWithDefaultsAndTwoPointsMore)
{
    const QString text = QStringLiteral("Remove every file the application left in Application Support and Caches");
    const QSizeF wide = calcuTextBounds(text, 2000, std::nullopt);
    // The same text at 120 must wrap, so the wide result serves as the baseline for its height.
    const QSizeF narrow = calcuTextBounds(text, 120, std::nullopt);
    EXPECT_LE(narrow.width(), 120);
    EXPECT_GT(narrow.height(), wide.height() * 2); // several lines, 5 points apart

    // The defaults are "Helvetica Neue" 12 with line spacing 5; the result is 2 points taller than the lines.
    Platform::AppKit::AttributedString same(text);
    // Building the expected layout here, instead of fixing a height in points, keeps the check
    // valid when the system substitutes another font.
    QTextCharFormat format;
    format.setFont(h(false, 12));
    same.addAttributes(format);
    Platform::AppKit::ParagraphStyle style;
    style.lineSpacing = 5;
    same.setParagraphStyle(style);
    EXPECT_DOUBLE_EQ(narrow.height(), same.boundingSize(120).height() + 2.0);

    TextAttributes big;
    big.font = h(false, 24);
    EXPECT_GT(calcuTextBounds(text, 2000, big).height(), wide.height());
}

TEST(StringTextBounds, HeadingFontTakesTheManagersWeight)
{
    // 3.9 and 3 must select the same weight.
    EXPECT_EQ(h(false, 13, 3.9).weight(), QFont::Light); // truncated to 3
    EXPECT_EQ(h(false, 13, 8).weight(), QFont::DemiBold);
    EXPECT_EQ(h(true, 13, 2).weight(), QFont::Bold);
    EXPECT_EQ(h(false, 13, 5).pointSizeF(), 13);
}
