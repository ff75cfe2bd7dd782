/*
 * Measures and draws text with one set of attributes. Both methods get their font from
 * drawingFont, so measured and drawn text agree on it.
 */
#include "Corvath/util/TextAttributes.h"

#include "Platform/AppKit/Drawing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <limits>

QSizeF TextAttributes::sizeOfText(const QString& text) const
{
    const QFontMetricsF metrics(Platform::AppKit::drawingFont(font));
    // Empty text still takes up a line's height.
    if (text.isEmpty())
        return QSizeF(0, metrics.height());
    const double huge = std::numeric_limits<int>::max() / 4.0;
    return metrics.boundingRect(QRectF(0, 0, huge, huge), Qt::AlignLeft | Qt::TextExpandTabs, text).size();
}

void TextAttributes::drawAtBaseline(QPainter& painter, const QString& text, const QPointF& origin, double width) const
{
    if (text.isEmpty())
        return;
    const QFont f = Platform::AppKit::drawingFont(font);
    const QFontMetricsF metrics(f);
    // The extra half unit keeps text that just fits from being cut by rounding.
    const QString line = width > 0 ? metrics.elidedText(text, Qt::ElideRight, width + 0.5) : text;
    painter.save();
    painter.setFont(f);
    // The fill starts one ascent above origin, because origin lies on the baseline.
    if (backgroundColor.isValid() && backgroundColor.alpha() > 0)
        painter.fillRect(
            QRectF(origin.x(), origin.y() - metrics.ascent(), metrics.horizontalAdvance(line), metrics.height()),
            backgroundColor);
    painter.setPen(foregroundColor.isValid() ? foregroundColor : QColor(Qt::black));
    painter.drawText(origin, line);
    painter.restore();
}
