/*
 * Paints the view's bounds in up to two layers, the second covering the first.
 */
#include "RovoRodozoz/Palette/ColorBlock.h"

#include <QLinearGradient>

namespace RovoRodozoz {

ColorBlock::ColorBlock(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void ColorBlock::setColors(const QList<QColor>& colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    update();
}

void ColorBlock::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    const QRectF area = bounds();
    // A default QColor is invalid, so this layer is skipped until a colour is set.
    if (m_color.isValid())
        painter.fillRect(area, m_color);
    if (m_colors.size() == 1) {
        painter.fillRect(area, m_colors.first());
    } else if (m_colors.size() >= 2) {
        // With y from 0 to 40, stop 0.0 lies at y 40 and stop 1.0 at y 0.
        QLinearGradient gradient(area.bottomLeft(), area.topLeft());
        gradient.setColorAt(0.0, m_colors.at(0));
        gradient.setColorAt(1.0, m_colors.at(1));
        painter.fillRect(area, gradient);
    }
}

} // namespace RovoRodozoz
