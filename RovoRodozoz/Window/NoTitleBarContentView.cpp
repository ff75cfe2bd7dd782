/*
 * Paints a single antialiased rounded rectangle over its whole bounds; the setters only store a
 * value and request a redraw, which reads it.
 */
#include "RovoRodozoz/Window/NoTitleBarContentView.h"

#include <QPainterPath>

namespace RovoRodozoz {

NoTitleBarContentView::NoTitleBarContentView(QWidget* parent)
    : View(QRectF(), parent)
{
}

void NoTitleBarContentView::setRadius(double radius)
{
    m_radius = radius;
    setNeedsDisplay();
}

void NoTitleBarContentView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    setNeedsDisplay();
}

void NoTitleBarContentView::drawRect(QPainter& painter, const QRectF&)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // The corners outside the path stay unpainted, which shows through in a translucent window.
    path.addRoundedRect(bounds(), m_radius, m_radius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, m_backgroundColor);
}

} // namespace RovoRodozoz
