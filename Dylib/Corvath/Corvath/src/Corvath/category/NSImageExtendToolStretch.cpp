/*
 * Builds stretched images by cutting the source into slices and drawing each into its place on a
 * transparent canvas through drawImagePart. stretchableImageWithSize cuts both source and result
 * with nineSlices and pairs the slices by index, so the order of that list must be the same for
 * both. stretchableImageWithLeftCapWidth needs just three columns of full height. Slices are drawn
 * in copy mode, replacing what lies beneath.
 */
#include "Corvath/category/NSImageExtendToolStretch.h"

#include "Corvath/category/NSImageExtendToolFit.h"

#include <QList>
#include <QPainter>

#include <cmath>

namespace ExtendTool {

namespace {

QImage canvas(double width, double height)
{
    QImage image(std::max(0, int(std::ceil(width - 1e-9))), std::max(0, int(std::ceil(height - 1e-9))),
        QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A y-up rectangle of a canvas of the height, in the painter's downward numbers.
QRectF downward(const QRectF& r, double height)
{
    return QRectF(r.x(), height - r.y() - r.height(), r.width(), r.height());
}

} // namespace

QList<QRectF> nineSlices(const QRectF& r, const EdgeInsets& i)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // A 100 by 60 rectangle with insets top 10, left 20, bottom 5 and right 30 leaves a middle of
    // 50 by 45, starting at x 20, y 5. Insets larger than the rectangle leave a middle of 0, and
    // the opposite corners then overlap.
    const double midW = std::max(0.0, w - i.left - i.right), midH = std::max(0.0, h - i.top - i.bottom);
    return {
        QRectF(x, y + h - i.top, i.left, i.top),
        QRectF(x + i.left, y + h - i.top, midW, i.top),
        QRectF(x + w - i.right, y + h - i.top, i.right, i.top),
        QRectF(x, y + i.bottom, i.left, midH),
        QRectF(x + i.left, y + i.bottom, midW, midH),
        QRectF(x + w - i.right, y + i.bottom, i.right, midH),
        QRectF(x, y, i.left, i.bottom),
        QRectF(x + i.left, y, midW, i.bottom),
        QRectF(x + w - i.right, y, i.right, i.bottom),
    };
}

QImage stretchableImageWithSize(const QImage& self, const QSizeF& size, const EdgeInsets& insets)
{
    if (self.isNull())
        return QImage();
    const QList<QRectF> from = nineSlices(QRectF(QPointF(), self.deviceIndependentSize()), insets);
    const QList<QRectF> to = nineSlices(QRectF(QPointF(), size), insets);
    QImage image = canvas(size.width(), size.height());
    QPainter p(&image);
    for (qsizetype s = 0; s < from.size(); ++s) {
        // Zero insets or a vanished middle give empty slices, which have nothing to draw.
        if (from.at(s).isEmpty() || to.at(s).isEmpty())
            continue;
        // Each piece fills its own slice: no seam between neighbours.
        drawImagePart(p, self, downward(to.at(s), size.height()), from.at(s), 1, 1.0);
    }
    return image;
}

QImage stretchableImageWithLeftCapWidth(const QImage& self, double left, double middle, double right)
{
    if (self.isNull())
        return QImage();
    const QSizeF size = self.deviceIndependentSize();
    const double w = size.width(), h = double(float(size.height()));
    const double width = double(float(left + middle + right));
    QImage image = canvas(width, h);
    if (width <= 0)
        return image;
    QPainter p(&image);
    if (left > 0)
        drawImagePart(p, self, QRectF(0, 0, left, h), QRectF(0, 0, left, h), 1, 1.0);
    // The source middle is what the caps leave: a 30 point wide image with caps of 10 has 10
    // points, spread over 50 when middle is 50, for a total width of 70.
    if (middle > 0)
        drawImagePart(p, self, QRectF(left, 0, middle, h), QRectF(left, 0, w - right - left, h), 1, 1.0);
    if (right > 0)
        drawImagePart(p, self, QRectF(left + middle, 0, right, h), QRectF(w - right, 0, right, h), 1, 1.0);
    return image;
}

} // namespace ExtendTool
