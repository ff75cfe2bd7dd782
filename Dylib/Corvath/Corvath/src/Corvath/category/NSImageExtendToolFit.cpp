/*
 * Draws images into rectangles and builds converted, cropped, fitted and resized copies of them.
 * drawInRect and drawCenteredInRect work out which part of the image goes where and pass it to
 * drawImagePart, which turns y-up points into the downward pixels that a QPainter source rectangle
 * needs. imageToFitSize and imageToFitRect make a transparent canvas and let drawInRect fill it. A
 * canvas keeps a device pixel ratio of 1, so one point on it is one pixel. A null image draws
 * nothing and gives a null copy.
 */
#include "Corvath/category/NSImageExtendToolFit.h"

#include <QPainter>

#include <cmath>

namespace ExtendTool {

namespace {

// Part points round up, 10.5 to 11, while the 1e-9 stops a 10 that arithmetic left a hair too
// large from becoming 11. Negative sizes count as 0. The fill matters because a new QImage starts
// with uninitialised pixels.
QImage canvas(const QSizeF& size)
{
    QImage image(std::max(0, int(std::ceil(size.width() - 1e-9))), std::max(0, int(std::ceil(size.height() - 1e-9))),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Halves away from zero, in single precision.
float rnd(float x) { return std::round(x); }

} // namespace

int compositionModeForOperation(unsigned operation)
{
    switch (operation) {
    case 0:
        return QPainter::CompositionMode_Clear;
    case 1:
        return QPainter::CompositionMode_Source;
    case 3:
        return QPainter::CompositionMode_SourceIn;
    case 4:
        return QPainter::CompositionMode_SourceOut;
    case 5:
        return QPainter::CompositionMode_SourceAtop;
    case 6:
        return QPainter::CompositionMode_DestinationOver;
    case 7:
        return QPainter::CompositionMode_DestinationIn;
    case 8:
        return QPainter::CompositionMode_DestinationOut;
    case 9:
        return QPainter::CompositionMode_DestinationAtop;
    case 10:
        return QPainter::CompositionMode_Xor;
    case 11:
        // No plus-darker here: darken is the nearest mode.
        return QPainter::CompositionMode_Darken;
    case 12:
        return QPainter::CompositionMode_Plus;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

void drawImagePart(QPainter& painter, const QImage& image, const QRectF& target, const QRectF& sourceYUp,
    unsigned operation, double opacity)
{
    if (image.isNull() || target.isEmpty())
        return;
    const double scale = image.devicePixelRatio();
    const double height = image.deviceIndependentSize().height();
    // For an image 100 points high at ratio 2, a part with y 10 and height 30 starts (100 - 10 -
    // 30) * 2 = 120 pixels from the top and is 60 pixels high.
    const QRectF source(sourceYUp.x() * scale, (height - sourceYUp.y() - sourceYUp.height()) * scale,
        sourceYUp.width() * scale, sourceYUp.height() * scale);
    painter.save();
    // Edges between pixels are covered in part: placements are not rounded.
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode(compositionModeForOperation(operation)));
    painter.setOpacity(opacity);
    painter.drawImage(target, image, source);
    painter.restore();
}

QImage newCGImage(const QImage& self)
{
    if (self.isNull())
        return QImage();
    return self.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage imageFromCGImageRef(const QImage& bitmap)
{
    if (bitmap.isNull())
        return QImage();
    // The canvas takes the pixel count as points, so a 200 by 100 pixel bitmap of ratio 2 comes
    // out as 200 by 100 points at ratio 1, pixel for pixel.
    QImage image = canvas(bitmap.size());
    QPainter p(&image);
    p.drawImage(QRect(QPoint(), bitmap.size()), bitmap, QRectF(QPointF(), bitmap.size()));
    return image;
}

void drawInRect(
    const QImage& self, QPainter& painter, const QRectF& rect, unsigned operation, float fraction, unsigned method)
{
    if (self.isNull())
        return;
    const QSizeF size = self.deviceIndependentSize();
    const float sw = float(size.width()), sh = float(size.height());
    const float rw = float(rect.width()), rh = float(rect.height());
    const float ia = sw / sh, ra = rw / rh;
    const bool whole = method == FitWhole;
    const bool wider = ra >= ia;
    float tw = 0, th = 0;
    // The width decides when fitting whole into a narrower rectangle or covering a wider one;
    // otherwise the height does. A 200 by 100 image in a 100 by 100 rectangle becomes 100 by 50
    // when whole, 25 points from either edge, and 200 by 100 when cropped, with 50 points cut from
    // each side.
    if (whole != wider) {
        tw = rw;
        th = rnd((1 / ia) * rw);
    } else {
        tw = rnd(ia * rh);
        th = rh;
    }
    if (whole) {
        const QRectF target(rect.x() + (rw - tw) * 0.5, rect.y() + (rh - th) * 0.5, tw, th);
        drawImagePart(painter, self, target, QRectF(0, 0, sw, sh), operation, double(fraction));
        return;
    }
    // Offsets are worked out in drawn points; dividing by k, the drawing scale, takes them back to
    // points of the image.
    const float k = th / sh;
    float ox = 0, oy = 0;
    if (method == FitCropCentred) {
        ox = rnd((tw - rw) * 0.5f);
        oy = rnd((th - rh) * 0.5f);
    } else if (method == FitCropTopLeft) {
        oy = wider ? rnd(th - rh) : 0;
    } else if (method == FitCropBottomRight) {
        ox = wider ? 0 : rnd(tw - rw);
    }
    drawImagePart(painter, self, rect, QRectF(ox / k, oy / k, rw / k, rh / k), operation, double(fraction));
}

QImage imageToFitSize(const QImage& self, const QSizeF& size, unsigned method)
{
    if (self.isNull())
        return QImage();
    QImage image = canvas(size);
    QPainter p(&image);
    drawInRect(self, p, QRectF(QPointF(), size), 2, 1.0f, method);
    return image;
}

QImage imageToFitRect(const QImage& self, const QRectF& rect, unsigned method)
{
    if (self.isNull())
        return QImage();
    // The canvas is as high as the rectangle, so a y-up origin of y puts the drawing's top at -y
    // in downward numbers: y 5 moves it up by 5.
    QImage image = canvas(rect.size());
    QPainter p(&image);
    // The rectangle's y counts up from the bottom of the new image.
    drawInRect(self, p, QRectF(rect.x(), -rect.y(), rect.width(), rect.height()), 2, 1.0f, method);
    return image;
}

QImage imageCroppedToFitSize(const QImage& self, const QSizeF& size)
{
    return imageToFitSize(self, size, FitCropCentred);
}

QImage imageScaledToFitSize(const QImage& self, const QSizeF& size) { return imageToFitSize(self, size, FitWhole); }

QImage imageFromRect(const QImage& self, const QRectF& rect)
{
    if (self.isNull())
        return QImage();
    QImage image = canvas(rect.size());
    QPainter p(&image);
    const QSizeF size = self.deviceIndependentSize();
    // The whole image is drawn shifted so that the wanted part lands on the canvas, which clips
    // the rest. With a height of 100 and a part at y 20, 30 high, the top goes to -50. Areas
    // outside the image stay transparent.
    p.drawImage(QRectF(-rect.x(), -(size.height() - rect.y() - rect.height()), size.width(), size.height()), self);
    return image;
}

QImage resize(const QImage& image, double width, double height)
{
    if (image.isNull())
        return QImage();
    QImage out = canvas(QSizeF(width, height));
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, width, height), image);
    return out;
}

QImage scaleImageToSize(const QImage& self, const QSizeF& size, bool proportionally)
{
    if (self.isNull())
        return QImage();
    const QSizeF old = self.deviceIndependentSize();
    QSizeF wanted = size;
    if (proportionally) {
        const double f = std::min(size.width() / old.width(), size.height() / old.height());
        wanted = QSizeF(old.width() * f, old.height() * f);
    }
    const double fx = wanted.width() / old.width(), fy = wanted.height() / old.height();
    // Dividing the ratio by the factor resizes without resampling: 200 by 100 pixels at ratio 1,
    // halved, become ratio 2 and measure 100 by 50 points. Testing fx > 0 keeps a zero factor out
    // of the division.
    if (fx > 0 && std::abs(fx - fy) < 1e-9) {
        QImage copy = self;
        copy.setDevicePixelRatio(self.devicePixelRatio() / fx);
        return copy;
    }
    return self.scaled(wanted.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void drawCenteredInRect(const QImage& self, QPainter& painter, const QRectF& rect, unsigned operation, double fraction)
{
    if (self.isNull())
        return;
    const QSizeF size = self.deviceIndependentSize();
    // The height test must see the size already shrunk by the width test: 400 by 300 in 200 by 100
    // becomes 200 by 150, then about 133 by 100.
    QSizeF d = size;
    if (d.width() > rect.width())
        d = QSizeF(rect.width(), d.height() * rect.width() / d.width());
    if (d.height() > rect.height())
        d = QSizeF(d.width() * rect.height() / d.height(), rect.height());
    const QRectF target(rect.x() + (rect.width() - d.width()) * 0.5, rect.y() + (rect.height() - d.height()) * 0.5,
        d.width(), d.height());
    drawImagePart(painter, self, target, QRectF(QPointF(), size), operation, fraction);
}

} // namespace ExtendTool
