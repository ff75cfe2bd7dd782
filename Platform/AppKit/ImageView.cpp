/*
 * Draws an image centred in the view's bounds, in the rectangle that imageRect() works out from
 * the scaling mode. A change of image or mode asks for a repaint.
 */
#include "Platform/AppKit/ImageView.h"

#include <QMouseEvent>

namespace Platform::AppKit {

ImageView::ImageView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void ImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ImageView::setImageScaling(ImageScaling scaling)
{
    m_scaling = scaling;
    update();
}

QRectF ImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QRectF b = bounds();
    // Images are sized in points: a 2x image counts half its pixels.
    QSizeF size = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    switch (m_scaling) {
    case ImageScaling::AxesIndependently:
        return b;
    case ImageScaling::None:
        break;
    case ImageScaling::ProportionallyDown:
        // An image that already fits keeps its size. A larger one falls through to the fit: 200 x
        // 100 points in bounds of 50 x 50 become 50 x 25.
        if (size.width() <= b.width() && size.height() <= b.height())
            break;
        [[fallthrough]];
    case ImageScaling::ProportionallyUpOrDown:
        size.scale(b.size(), Qt::KeepAspectRatio);
        break;
    }
    return QRectF(b.center().x() - size.width() / 2, b.center().y() - size.height() / 2, size.width(), size.height());
}

void ImageView::drawRect(QPainter& painter, const QRectF&)
{
    if (!m_image.isNull())
        painter.drawImage(imageRect(), m_image);
}

// An ignored press goes on to the parent widget, so a click on the image reaches the view behind
// it.
void ImageView::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void ImageView::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }

} // namespace Platform::AppKit
