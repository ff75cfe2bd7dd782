#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/util/GeneralUtility.h"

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
    EXPECT_EQ(wrapped.width(), 120);
    const int rows = GeneralUtility::calcuRows(long_, font, 120);
    EXPECT_GE(rows, 3);
    const double lineHeight = GeneralUtility::calcuTextHeight(QStringLiteral("x"), font, std::nullopt, 120);
    EXPECT_NEAR(wrapped.height(), rows * lineHeight + (rows - 1) * 5.0, 1.0);
    // Wide enough: the one-line size itself.
    EXPECT_EQ(GeneralUtility::calcuTextBounds(QStringLiteral("short"), 12, 500, Qt::AlignLeft).width(),
        GeneralUtility::calcuTextBounds(QStringLiteral("short"), 12.0).width());
    EXPECT_EQ(GeneralUtility::calcuTextHeight(QString(), font, std::nullopt, 100), 0);
    EXPECT_EQ(GeneralUtility::calcuRows(QStringLiteral("a"), font, 100), 1);
    EXPECT_EQ(GeneralUtility::sizeWithMaxWidth(QStringLiteral("a"), 300, font).width(), 300);
    EXPECT_EQ(GeneralUtility::calcuTextBounds(QStringLiteral("a"), std::optional<TextAttributes>()), QSizeF(0, 0));
}
