/*
 * Renders a picture in one of three decorated styles, or just scales it. Each style draws layer by
 * layer on a transparent canvas whose painter counts y upwards, so what is drawn later covers what
 * came before, and images go through a second flip to come out upright. Shadows are made by
 * running the same drawing twice, first on a separate layer that is tinted and blurred, then on
 * the canvas itself. An empty canvas or a null receiver ends a style early with a null image.
 */
#include "Corvath/util/ImageTemplate.h"

#include "Corvath/category/NSBezierPathExtendTool.h"
#include "Corvath/category/NSImageExtendTool.h"
#include "Corvath/category/NSImageExtendToolFit.h"
#include "Corvath/category/NSStringExtendToolResources.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

using Platform::AppKit::Shadow;

namespace {

// 40/255 and 240/255 as the system holds them, in single precision.
constexpr float kDarkGrey = 0.1568627506494522f;
constexpr float kFrameLine = 0.9411764740943909f;

QImage canvas(const QSizeF& size)
{
    // The small allowance keeps rounding noise from adding a pixel: 100.0000000001 gives 100,
    // while 100.2 still gives 101.
    const int w = int(std::ceil(size.width() - 1e-9)), h = int(std::ceil(size.height() - 1e-9));
    if (w <= 0 || h <= 0)
        return QImage();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A painter on the canvas that counts y upwards from its bottom edge, as the system draws.
void beginUpwards(QPainter& painter, const QImage& image)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The move must come before the flip: together they send y to height - y, so on a canvas 100
    // high y = 0 lands on the bottom edge and y = 100 on the top one.
    painter.translate(0, image.height());
    painter.scale(1, -1);
}

// Runs the drawing with the rectangle mirrored onto itself, so images drawn into it come
// out upright in a painter that counts y upwards.
void upright(QPainter& painter, const QRectF& rect, const std::function<void()>& draw)
{
    painter.save();
    // Sends y to 2 * rect.y + height - y: for a rectangle from 10 to 30, 10 becomes 30 and 30
    // becomes 10, so it covers the same place with its content turned over.
    painter.translate(0, 2 * rect.y() + rect.height());
    painter.scale(1, -1);
    draw();
    painter.restore();
}

// The drawing's shadow first (its shape in the shadow's colour, blurred and moved by the
// y-up offset), then the drawing itself: what a shadow set in the graphics state does.
void withShadow(QPainter& painter, const Shadow& shadow, const std::function<void(QPainter&)>& draw)
{
    // The drawing runs twice, so it must give the same result each time and leave the painter as
    // it found it. The layer takes over the painter's hints and transform but not its clip.
    const QPaintDevice* device = painter.device();
    const double ratio = device->devicePixelRatioF();
    QImage layer(device->width(), device->height(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHints(painter.renderHints());
        p.setTransform(painter.transform());
        draw(p);
        // SourceIn keeps the layer's coverage and replaces its colour: a half-covered pixel under
        // a shadow of alpha 0.6 ends at 0.3.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.resetTransform();
        p.fillRect(QRectF(QPointF(), layer.deviceIndependentSize()), shadow.shadowColor);
    }
    // The radius is in points and the layer in pixels, so at a ratio of 2 a radius of 8 blurs over
    // 16.
    QImage blurred = ExtendTool::gaussianBlurWithRadius(layer, shadow.shadowBlurRadius * ratio);
    blurred.setDevicePixelRatio(ratio);
    painter.save();
    // The layer already holds device positions, so it is drawn without the transform; y then
    // counts downwards and the offset's height changes sign: (3.1, -3.1) moves the shadow right
    // and down.
    painter.resetTransform();
    painter.drawImage(QPointF(shadow.shadowOffset.width(), -shadow.shadowOffset.height()), blurred);
    painter.restore();
    draw(painter);
}

QImage paperImage()
{
    const QString path = ExtendTool::getPathWithExtension(QStringLiteral("yellow_paper"), QStringLiteral("jpg"));
    return path.isEmpty() ? QImage() : QImage(path);
}

// Fills with the paper as a pattern; without the paper nothing is drawn.
void fillWithPaper(QPainter& painter, const QPainterPath& path, const QImage& paper)
{
    if (paper.isNull())
        return;
    painter.fillPath(path, QBrush(paper));
}

QPainterPath cornerTriangle(double side)
{
    QPainterPath triangle;
    triangle.moveTo(0, 0);
    triangle.lineTo(0, side);
    triangle.lineTo(side, 0);
    triangle.closeSubpath();
    return triangle;
}

} // namespace

QImage ImageTemplate::imageWithTemplate(qint64 style, const QSizeF& size) const
{
    // Only a size with both sides zero means the receiver's own; with one zero side the three
    // decorated styles give a null image.
    const QSizeF wanted = size.width() == 0 && size.height() == 0 ? deviceIndependentSize() : size;
    switch (style) {
    case StyleDocumentIcon:
        return documentIconWithSize(wanted);
    case StyleFramed:
        return framedWithSize(wanted);
    case StyleAvatar:
        return avatarWithSize(wanted);
    default:
        return ExtendTool::scaleImageToSize(*this, wanted, false);
    }
}

QImage ImageTemplate::avatarWithSize(const QSizeF& size) const
{
    const double w = size.width(), h = size.height();
    QImage image = canvas(size);
    if (image.isNull() || isNull())
        return QImage();
    // For 100 x 80 the diameter is 75 and the circle starts at (12.5, 2.5). With a shorter side of
    // 5 or less no circle is drawn, the mask source stays white and the whole result is hidden.
    const double diameter = std::min(w, h) - 5;
    {
        QPainter p(&image);
        beginUpwards(p, image);
        p.fillRect(QRectF(0, 0, w, h), Qt::white);
        if (diameter > 0) {
            QPainterPath oval;
            oval.addEllipse(QRectF((w - diameter) / 2, (h - diameter) / 2, diameter, diameter));
            p.fillPath(oval, Qt::black);
            p.strokePath(oval, QPen(Qt::black, 1.0));
        }
    }
    // Black shows, white hides.
    const QImage mask = ExtendTool::createMaskWithImage(image);
    {
        // The canvas is painted over without being cleared, so the black circle from the mask step
        // remains behind the picture. The mask has to be taken before this.
        QPainter p(&image);
        beginUpwards(p, image);
        const QImage scaled = ExtendTool::scaleImageToSize(*this, QSizeF(w, h), true);
        const QRectF all(0, 0, w, h);
        upright(p, all, [&] { ExtendTool::drawCenteredInRect(scaled, p, all, 1, 1.0); });
    }
    // Without premultiplied colours the alpha can be changed alone; otherwise red, green and blue
    // would have to be scaled with it.
    QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
        // Read as one byte per pixel, so the mask must be 8 bits deep and as large as the canvas.
        // A value of 51 turns alpha 255 into 204.
        const uchar* hide = mask.constScanLine(y);
        for (int x = 0; x < shown.width(); ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * (255 - hide[x]) / 255);
    }
    return shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage ImageTemplate::documentIconWithSize(const QSizeF& size) const
{
    const double s = std::min(size.width(), size.height());
    QImage image = canvas(QSizeF(s, s));
    if (image.isNull() || isNull())
        return QImage();
    QPainter p(&image);
    beginUpwards(p, image);
    const QRectF r(0, 0, s, s);

    const Shadow shadow { QColor::fromRgbF(kDarkGrey, kDarkGrey, kDarkGrey, 0.6f), QSizeF(0, 0), 8.0 };
    const QImage base
        = ExtendTool::scaleImageToSize(ExtendTool::getImage(QStringLiteral("document_icon_base")), r.size(), true);
    withShadow(
        p, shadow, [&](QPainter& q) { upright(q, r, [&] { ExtendTool::drawCenteredInRect(base, q, r, 2, 1.0); }); });

    // The measures are parts of a 512-point icon: at s = 512 the picture is scaled for 284 x 350
    // and its window starts at (123, 122) from the bottom left. The window takes the scaled
    // picture's size, so a smaller one stays against that corner.
    const QImage picture
        = ExtendTool::scaleImageToSize(*this, QSizeF(s * 284.0 * 0.001953125, s * 350.0 * 0.001953125), true);
    const QRectF window(QPointF(s * 0.240234375, s * 122 / 512), picture.deviceIndependentSize());
    upright(
        p, window, [&] { ExtendTool::drawImagePart(p, picture, window, QRectF(QPointF(), window.size()), 1, 1.0); });

    // Drawn last, so that it lies over the picture as well as the base.
    const QImage top
        = ExtendTool::scaleImageToSize(ExtendTool::getImage(QStringLiteral("document_icon_top")), r.size(), true);
    upright(p, r, [&] { ExtendTool::drawCenteredInRect(top, p, r, 5, 1.0); });
    return image;
}

QImage ImageTemplate::framedWithSize(const QSizeF& size) const
{
    const QSizeF own = deviceIndependentSize();
    if (isNull() || own.isEmpty())
        return QImage();
    // The smaller factor fits both sides: 400 x 300 into 200 x 200 gives 0.5, hence a canvas of
    // 200 x 150. The check for an empty own size above keeps these divisions from meeting zero.
    const double f = std::min(size.height() / own.height(), size.width() / own.width());
    const double fw = own.width() * f, fh = own.height() * f;
    QImage image = canvas(QSizeF(fw, fh));
    if (image.isNull())
        return QImage();
    QPainter p(&image);
    beginUpwards(p, image);

    // A tenth of width plus height: 35 for 200 x 150. The paper square below and the folded corner
    // at the end share it.
    const double c = (fw + fh) * 0.2 * 0.5;
    const QImage paper = paperImage();
    QPainterPath square;
    square.addRect(QRectF(0, 0, c + 3, c + 3));
    fillWithPaper(p, square, paper);

    // The card leaves 4 points free at the left and bottom and 9 at the right and top, where the
    // shadow has room and the paper beneath shows.
    QPainterPath card;
    card.addRoundedRect(QRectF(4, 4, fw - 13, fh - 13), 2.0, 2.0);
    Shadow shadow { QColor::fromRgbF(kDarkGrey, kDarkGrey, kDarkGrey, 0.7f), QSizeF(3.1, -3.1), 5.0 };
    withShadow(p, shadow, [&](QPainter& q) { q.fillPath(card, Qt::white); });

    // The margin inside the card is a fortieth of its width plus height: 8.1 for a card of 187 x
    // 137.
    const double r = ((fw - 13) + (fh - 13)) * 0.05 * 0.5;
    const QRectF inner(4 + r, 4 + r, fw - 13 - 2 * r, fh - 13 - 2 * r);
    QPainterPath frame;
    frame.addRoundedRect(inner, 2.0, 2.0);
    p.strokePath(frame, QPen(QColor::fromRgbF(kFrameLine, kFrameLine, kFrameLine), 1.0));

    shadow.shadowOffset = QSizeF(0, 0);
    withShadow(p, shadow, [&](QPainter& q) {
        upright(q, inner, [&] { ExtendTool::drawImagePart(q, *this, inner, QRectF(QPointF(), own), 1, 1.0); });
    });

    // Comes last because the corner has to cover the card, the frame line and the picture.
    drawCornerWithSideLength(p, c);
    return image;
}

void ImageTemplate::drawCornerWithSideLength(QPainter& painter, double side) const
{
    const Shadow inner { QColor::fromRgbF(0.941f, 0.727f, 0.0f, 0.5f), QSizeF(3.1, -3.1), 5.0 };
    const Shadow drop { QColor::fromRgbF(0, 0, 0, 0.5f), QSizeF(3.1, -3.1), 30.0 };
    const QPainterPath triangle = cornerTriangle(side);
    const QImage paper = paperImage();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The paper, clipped to the triangle, casts the drop shadow once as a whole.
    withShadow(painter, drop, [&](QPainter& q) {
        // This also runs on the caller's painter, where a clip left behind would cut the inner
        // shadow and the outline drawn next.
        q.save();
        q.setClipPath(triangle, Qt::IntersectClip);
        fillWithPaper(q, triangle, paper);
        q.restore();
    });
    // The shadow that a sheet around the triangle casts into it.
    const bool yDown = painter.transform().m22() > 0;
    // A painter flipped to count y upwards has a negative vertical scale, so yDown is false when
    // called from framedWithSize.
    ExtendTool::fillWithInnerShadow(triangle, painter, inner, yDown);
    painter.strokePath(triangle, QPen(QColor::fromRgbF(0.897f, 0.785f, 0.292f), 0.5));
    painter.restore();
}
