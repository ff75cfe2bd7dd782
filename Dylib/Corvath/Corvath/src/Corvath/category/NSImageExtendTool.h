#pragma once
#include <QColor>
#include <QImage>
#include <QSizeF>

// Image helpers of the ExtendTool category.
namespace ExtendTool {

// A new image of the size, filled with the colour.
QImage newImageWithSize(const QColor& color, const QSizeF& size);
// A copy whose opaque pixels take the colour while transparency stays; an invalid
// colour gives the plain copy.
QImage createTintedImageWithColor(const QImage& self, const QColor& color);
// The image blurred with a Gaussian of the radius (transparent beyond its edges),
// at its own size.
QImage gaussianBlurWithRadius(const QImage& self, double radius);

} // namespace ExtendTool
