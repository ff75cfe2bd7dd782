#pragma once
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

// Stretchable images of the ExtendTool category: corners (or end caps) keep their size,
// edges and centre stretch.
namespace ExtendTool {

// Edge insets in the system's order.
struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
};
// The nine slices of a rectangle in y-up numbers, in drawing order: the top row (left
// corner, edge, right corner), the middle row, the bottom row. Negative sizes become 0.
QList<QRectF> nineSlices(const QRectF& rect, const EdgeInsets& insets);
QImage stretchableImageWithSize(const QImage& self, const QSizeF& size, const EdgeInsets& insets);
// Width left + middle + right and the image's height; the part between the caps is
// stretched or squeezed to the middle width.
QImage stretchableImageWithLeftCapWidth(const QImage& self, double left, double middle, double right);

} // namespace ExtendTool
