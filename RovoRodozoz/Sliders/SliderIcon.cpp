/*
 * Wraps one image view and keeps it filling the bounds; setting an image does not resize the icon,
 * so the owner must lay it out again.
 */
#include "RovoRodozoz/Sliders/SliderIcon.h"

#include "Platform/AppKit/ImageView.h"

namespace RovoRodozoz {

SliderIcon::SliderIcon(QWidget* parent)
    : View(QRectF(), parent)
    , m_imageView(new Platform::AppKit::ImageView(QRectF()))
{
    addSubview(m_imageView);
}

void SliderIcon::setImage(const QImage& image)
{
    m_imageView->setImage(image);
    performLayout();
}

QImage SliderIcon::image() const { return m_imageView->image(); }

bool SliderIcon::hasContent() const { return !m_imageView->image().isNull(); }

// Without an image the size is invalid, -1 by -1: ask hasContent first.
QSizeF SliderIcon::intrinsicContentSize() const { return hasContent() ? QSizeF(image().size()) : QSizeF(); }

void SliderIcon::performLayout() { m_imageView->setFrame(bounds()); }

} // namespace RovoRodozoz
