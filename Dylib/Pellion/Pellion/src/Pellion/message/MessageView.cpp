/*
 * Fills a radius-10 rounded panel over the base view's drawing, in the colour last set, or white
 * while that is invalid.
 */
#include "Pellion/message/MessageView.h"

#include <QPainterPath>

MessageView::MessageView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void MessageView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    setNeedsDisplay();
}

void MessageView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    QPainterPath panel;
    panel.setFillRule(Qt::OddEvenFill);
    panel.addRoundedRect(bounds(), 10, 10);
    // save() and restore() keep the clip and the antialiasing hint from reaching later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(panel);
    painter.fillPath(panel, m_backgroundColor.isValid() ? m_backgroundColor : QColor(Qt::white));
    painter.restore();
}
