#pragma once
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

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

// The image as an 8-bit grey mask of its pixel size, rows padded to a multiple of
// 16 bytes (no alpha: transparent pixels read as black, that is masked out).
QImage createMaskWithImage(const QImage& image);
// A swatch of the size: the colour in a rounded rectangle inset by 1 point (or by
// the margin), the rest transparent.
QImage imageWithColor(const QColor& color, const QSizeF& size, double radius);
QImage imageWithColor(const QColor& color, const QSizeF& size, double margin, double radius);

// How an etched drawing of a width is shaded: the highlight's drop (y-up, negative is
// below) and the inner shadow's blur.
struct EtchedShading {
    double dropOffset;
    double innerBlur;
};
EtchedShading etchedShadingForWidth(double width);
// The image's shape engraved into the rectangle: a white highlight line below it, a
// grey gradient (lighter at the bottom) inside it and an inner shadow along its top edges.
void drawEtchedInRect(const QImage& self, QPainter& painter, const QRectF& rect);

// Writes the image as PNG ("png") or best-quality JPEG ("jpg"), extension compared
// exactly. The file is replaced only once the encoded data is in hand, and
// atomically, so a failed write leaves the old file as it was. Its folder is
// reached through real folders, and a link or anything but a plain file at the
// name is refused, never written through.
bool writeToFile(const QImage& self, const QString& path);

} // namespace ExtendTool
