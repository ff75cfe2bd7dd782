/*
 * Turns and mirrors images, giving a null image for a null one. imageRotatedByDegrees paints onto
 * a larger canvas because a free angle needs new bounds, while the flips and fixOrientation
 * rearrange the pixels with QImage's own mirroring and quarter or half turns.
 */
#include "Corvath/category/NSImageExtendToolRotate.h"

#include "Platform/ImageSource.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace ExtendTool {

QImage imageRotatedByDegrees(const QImage& self, double degrees)
{
    if (self.isNull())
        return QImage();
    const QSizeF size = self.deviceIndependentSize();
    // Counter-clockwise on screen is clockwise in Qt's downward numbers.
    const QRectF box = QTransform().rotate(-degrees).mapRect(QRectF(QPointF(), size));
    const double bw = box.width(), bh = box.height();
    const double scale = self.devicePixelRatio();
    // The canvas is sized in pixels and then given the image's ratio, so the painter opened
    // afterwards works in points. The 1e-6 keeps rounding noise from adding an empty row or
    // column.
    QImage image(
        int(std::ceil(bw * scale - 1e-6)), int(std::ceil(bh * scale - 1e-6)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A painter rotates about its origin, so the origin is moved to the canvas centre and back
    // around the turn.
    p.translate(bw / 2, bh / 2);
    p.rotate(-degrees);
    p.translate(-bw / 2, -bh / 2);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF((bw - size.width()) / 2, (bh - size.height()) / 2, size.width(), size.height()), self);
    return image;
}

QImage flipImageVertically(const QImage& self) { return self.isNull() ? QImage() : self.mirrored(false, true); }

QImage flipImageHorizontally(const QImage& self) { return self.isNull() ? QImage() : self.mirrored(true, false); }

QImage fixOrientation(const QImage& self)
{
    // Keyed by the TIFF numbering the files store: 1 upright, 2-4 mirrored or half turned,
    // 5-8 with width and height exchanged.
    const int orientation = Platform::ImageSource::orientation(self);
    if (orientation <= 1)
        return self;
    QImage image;
    switch (orientation) {
    case 2:
        image = self.mirrored(true, false);
        break;
    case 3:
        image = self.transformed(QTransform().rotate(180));
        break;
    case 4:
        image = self.mirrored(false, true);
        break;
    case 5:
        // A clockwise quarter turn followed by a left-right mirror swaps x and y; the up-down
        // mirror of case 7 swaps them across the other diagonal.
        image = self.transformed(QTransform().rotate(90)).mirrored(true, false);
        break;
    case 6:
        image = self.transformed(QTransform().rotate(90));
        break;
    case 7:
        image = self.transformed(QTransform().rotate(90)).mirrored(false, true);
        break;
    default:
        image = self.transformed(QTransform().rotate(270));
        break;
    }
    if (image.isNull())
        return QImage();
    // 0 falls in the range that the early return treats as upright.
    Platform::ImageSource::setOrientation(image, 0);
    return image;
}

} // namespace ExtendTool
