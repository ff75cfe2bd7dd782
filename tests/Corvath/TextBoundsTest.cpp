#include "Corvath/category/NSAttributedStringExtendTool.h"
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

TEST(TextBounds, StyledTextsAndLinks)
{
    const QFont font = ExtendTool::fontWithFontName(QString(), 12, false);
    const auto styled = GeneralUtility::setTextAttributed(
        QStringLiteral("one two three four five six seven"), font, Qt::red, 5.0, Qt::AlignHCenter);
    EXPECT_EQ(styled.paragraphStyle().alignment, Qt::AlignHCenter);
    EXPECT_EQ(styled.paragraphStyle().lineSpacing, 5.0);
    EXPECT_EQ(styled.attributesAtIndex(3).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(GeneralUtility::getTextAttributedString(QString(), font, Qt::red).string(), QString());
    const QSizeF wrapped = GeneralUtility::getStringRect(styled, 60, 1000);
    EXPECT_LE(wrapped.width(), 60);
    EXPECT_EQ(wrapped.height(), std::ceil(wrapped.height()));
    EXPECT_GT(wrapped.height(), GeneralUtility::calcuTextBounds(styled).height());
    // Measured in a width: exactly 2 points above the laid-out lines.
    EXPECT_EQ(ExtendTool::calcuTextBounds(styled, 60).height(), styled.boundingSize(60).height() + 2.0);

    const auto link
        = ExtendTool::hyperlinkFromString(QStringLiteral("Help"), QUrl(QStringLiteral("https://example.com/a b")));
    EXPECT_TRUE(link.attributesAtIndex(0).isAnchor());
    EXPECT_EQ(link.attributesAtIndex(0).anchorHref(), QStringLiteral("https://example.com/a%20b"));
    EXPECT_TRUE(link.attributesAtIndex(3).fontUnderline());
    EXPECT_TRUE(ExtendTool::hyperlinkFromString(QString(), QUrl()).isEmpty());
}
