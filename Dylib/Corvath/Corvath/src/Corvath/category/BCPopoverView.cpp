/*
 * Paints a filled rectangle with corners of radius 5; setting a colour schedules a repaint.
 */
#include "Corvath/category/BCPopoverView.h"

#include <QPainter>
#include <QPainterPath>

BCPopoverView::BCPopoverView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void BCPopoverView::setBackgroundColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void BCPopoverView::drawRect(QPainter& painter, const QRectF&)
{
    // The palette colour is stored at the first paint, so later palette changes do not alter it.
    if (!m_colour.isValid())
        m_colour = palette().color(QPalette::Window);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), frame().size()), 5, 5);
    painter.fillPath(shape, m_colour);
}
