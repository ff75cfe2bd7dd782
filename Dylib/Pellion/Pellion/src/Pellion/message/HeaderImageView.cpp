/*
 * Draws a picture stretched over the view's bounds, cut to an ellipse and ringed in grey; with no
 * picture set, just the base view's drawing appears.
 */
#include "Pellion/message/HeaderImageView.h"

#include <QPainterPath>

HeaderImageView::HeaderImageView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void HeaderImageView::setHeaderImage(const QImage& image)
{
    m_headerImage = image;
    setNeedsDisplay();
}

void HeaderImageView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    if (m_headerImage.isNull())
        return;
    const QRectF box = bounds();
    QPainterPath oval;
    oval.addEllipse(box);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip also trims the ring: just the inner half of its stroke shows.
    painter.setClipPath(oval);
    painter.drawImage(box, m_headerImage);
    painter.setPen(QPen(QColor::fromRgbF(0.5, 0.5, 0.5), 1));
    painter.drawPath(oval);
    painter.restore();
}
