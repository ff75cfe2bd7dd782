#pragma once
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/AttributedString.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

// Text measurement for layout (a facet of GeneralUtility). A null text measures as the
// empty one; a missing font is "Helvetica Neue" 12.
class GeneralUtilityTextBounds {
public:
    // The rectangle at the origin the text takes on one line in the font, left aligned.
    static QRectF calcuTextBounds(const QString& text, const std::optional<QFont>& font = std::nullopt);
    // The same in "Helvetica Neue" of the size, centred.
    static QRectF calcuTextBounds(const QString& text, double fontSize);
    // Wrapped at maxWidth (line spacing 5) once one line is wider than that.
    static QRectF calcuTextBounds(const QString& text, double fontSize, double maxWidth, Qt::Alignment alignment);
    // The height of the text wrapped in maxWidth (default style: left, line spacing 5).
    static double calcuTextHeight(const QString& text, const std::optional<QFont>& font,
        const std::optional<ParagraphStyle>& style, double maxWidth);
    // The number of lines the text wraps into at maxWidth.
    static int calcuRows(const QString& text, const std::optional<QFont>& font, double maxWidth);
    // The one-line size with exactly these attributes; zero for none or an empty text.
    static QSizeF calcuTextBounds(const QString& text, const std::optional<TextAttributes>& attributes);
    // The height of the text laid out in width (the width itself is answered as given).
    static QSizeF sizeWithMaxWidth(const QString& text, double width, const QFont& font);

    // The size a label fitted to the styled text takes.
    static QSizeF calcuTextBounds(const Platform::AppKit::AttributedString& text);
    // The styled text laid out in width by height, rounded up.
    static QSizeF getStringRect(const Platform::AppKit::AttributedString& text, double width, double height);
    // The text (null: empty) in the font and colour over its whole length.
    static Platform::AppKit::AttributedString getTextAttributedString(
        const QString& text, const QFont& font, const QColor& color);
    // The same with a paragraph of the line spacing and alignment, wrapping by word.
    static Platform::AppKit::AttributedString setTextAttributed(
        const QString& text, const QFont& font, const QColor& color, double lineSpacing, Qt::Alignment alignment);
    // The text styled with the font, colour, a clear background and a paragraph of the line
    // spacing, alignment (centred by default) and break mode; laid out in the maximum width
    // with the line spacing also as the padding on each side of a line, its used size
    // rounded up goes through `size`.
    static Platform::AppKit::AttributedString measureForStringDrawing(const QString& text, const QFont& font,
        double lineSpacing, double maxWidth, QSizeF* size, const QColor& color,
        Qt::Alignment alignment = Qt::AlignHCenter,
        Platform::AppKit::LineBreakMode lineBreakMode = Platform::AppKit::LineBreakMode::WordWrapping);
};
