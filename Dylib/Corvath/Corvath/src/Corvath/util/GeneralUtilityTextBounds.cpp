#include "Corvath/util/GeneralUtilityTextBounds.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Platform/AppKit/Drawing.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

static QFont orDefault(const std::optional<QFont>& font)
{
    return font ? *font : ExtendTool::fontWithFontName(QString(), 12, false);
}

// Lays the text out in the width, paragraph by paragraph; the height of all lines plus
// the line spacing after each but the last.
static QSizeF wrappedSize(const QString& text, const QFont& font, double width, double lineSpacing)
{
    const QFont f = Platform::AppKit::drawingFont(font);
    double height = 0, widest = 0;
    int lines = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, f);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
            widest = std::max(widest, line.naturalTextWidth());
            ++lines;
        }
        layout.endLayout();
    }
    if (lines > 1)
        height += lineSpacing * (lines - 1);
    return QSizeF(widest, height);
}

QRectF GeneralUtilityTextBounds::calcuTextBounds(const QString& text, const std::optional<QFont>& font)
{
    TextAttributes attributes;
    attributes.font = orDefault(font);
    return QRectF(QPointF(0, 0), attributes.sizeOfText(text.isNull() ? QString() : text));
}

QRectF GeneralUtilityTextBounds::calcuTextBounds(const QString& text, double fontSize)
{
    return calcuTextBounds(text, ExtendTool::fontWithFontName(QString(), fontSize, false));
}

QRectF GeneralUtilityTextBounds::calcuTextBounds(
    const QString& text, double fontSize, double maxWidth, Qt::Alignment alignment)
{
    const QFont font = ExtendTool::fontWithFontName(QString(), fontSize, false);
    const QRectF one = calcuTextBounds(text, font);
    if (one.width() <= maxWidth)
        return one;
    ParagraphStyle style;
    style.alignment = alignment;
    style.lineSpacing = 5.0;
    return QRectF(0, 0, maxWidth, calcuTextHeight(text, font, style, maxWidth));
}

double GeneralUtilityTextBounds::calcuTextHeight(
    const QString& text, const std::optional<QFont>& font, const std::optional<ParagraphStyle>& style, double maxWidth)
{
    if (text.isNull())
        return 0;
    const double spacing = style ? style->lineSpacing : 5.0;
    return wrappedSize(text, orDefault(font), maxWidth, spacing).height();
}

int GeneralUtilityTextBounds::calcuRows(const QString& text, const std::optional<QFont>& font, double maxWidth)
{
    const QFont f = orDefault(font);
    const double height = wrappedSize(text.isNull() ? QString() : text, f, maxWidth, 0).height();
    // The font's line box: the height one laid-out line takes, which is never below the
    // face's own height. A face whose fractional height (13.97) lays out in whole-point lines
    // (14) would otherwise count one line as two.
    const QFont drawn = Platform::AppKit::drawingFont(f);
    double line = std::max(QFontMetricsF(drawn).height(), wrappedSize(QStringLiteral("X"), f, 1e6, 0).height());
    if (!(line > 0))
        line = 14.0;
    return int(std::ceil(height / line - 1e-9));
}

QSizeF GeneralUtilityTextBounds::calcuTextBounds(const QString& text, const std::optional<TextAttributes>& attributes)
{
    if (!attributes || text.isEmpty())
        return QSizeF(0, 0);
    return attributes->sizeOfText(text);
}

QSizeF GeneralUtilityTextBounds::sizeWithMaxWidth(const QString& text, double width, const QFont& font)
{
    return QSizeF(width, wrappedSize(text.isNull() ? QString() : text, font, width, 0).height());
}

QSizeF GeneralUtilityTextBounds::calcuTextBounds(const Platform::AppKit::AttributedString& text)
{
    return text.boundingSize();
}

QSizeF GeneralUtilityTextBounds::getStringRect(
    const Platform::AppKit::AttributedString& text, double width, double height)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QSizeF size = text.boundingSize(width, height);
    return QSizeF(std::ceil(size.width()), std::ceil(size.height()));
}

Platform::AppKit::AttributedString GeneralUtilityTextBounds::getTextAttributedString(
    const QString& text, const QFont& font, const QColor& color)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    return Platform::AppKit::AttributedString(text.isNull() ? QString() : text, format);
}

Platform::AppKit::AttributedString GeneralUtilityTextBounds::setTextAttributed(
    const QString& text, const QFont& font, const QColor& color, double lineSpacing, Qt::Alignment alignment)
{
    Platform::AppKit::AttributedString styled = getTextAttributedString(text, font, color);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.alignment = alignment;
    paragraph.lineSpacing = lineSpacing;
    paragraph.lineBreakMode = Platform::AppKit::LineBreakMode::WordWrapping;
    styled.setParagraphStyle(paragraph);
    return styled;
}

Platform::AppKit::AttributedString GeneralUtilityTextBounds::measureForStringDrawing(const QString& text,
    const QFont& font, double lineSpacing, double maxWidth, QSizeF* size, const QColor& color, Qt::Alignment alignment,
    Platform::AppKit::LineBreakMode lineBreakMode)
{
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(color);
    format.setBackground(Qt::transparent);
    Platform::AppKit::AttributedString styled(text.isNull() ? QString() : text, format);
    Platform::AppKit::ParagraphStyle paragraph;
    paragraph.alignment = alignment;
    paragraph.lineSpacing = lineSpacing;
    paragraph.lineBreakMode = lineBreakMode;
    styled.setParagraphStyle(paragraph);
    const QSizeF used = styled.usedSize(maxWidth, lineSpacing);
    if (size)
        *size = QSizeF(std::ceil(used.width()), std::ceil(used.height()));
    return styled;
}
