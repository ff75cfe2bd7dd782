#pragma once
#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

// Image conversion, fitting and scaling of the ExtendTool category. Sizes are in points
// (an image's size is its device-independent size); rectangles inside an image are in
// the system's numbers, y up from the bottom edge. Drawing goes into a painter in its own
// numbers, the image upright.
namespace ExtendTool {

enum ImageFitMethod : unsigned { FitCropCentred = 0, FitCropTopLeft = 1, FitCropBottomRight = 2, FitWhole = 3 };

// The system's compositing codes (1 copy, 2 source-over, 5 source-atop, 6 destination-over,
// 11 plus-darker, ...) as the painter's modes.
int compositionModeForOperation(unsigned operation);
// Draws the part of the image (y-up numbers of the image) into the target rectangle.
void drawImagePart(QPainter& painter, const QImage& image, const QRectF& target, const QRectF& sourceYUp,
    unsigned operation, double opacity);

// The first frame as a plain premultiplied bitmap; null for a null image.
QImage newCGImage(const QImage& self);
// An image of the bitmap's pixel size in points.
QImage imageFromCGImageRef(const QImage& bitmap);

// Covers the rectangle (cropping by the method) or, for FitWhole, fits inside it centred.
void drawInRect(
    const QImage& self, QPainter& painter, const QRectF& rect, unsigned operation, float fraction, unsigned method);
QImage imageToFitSize(const QImage& self, const QSizeF& size, unsigned method);
// Drawn into the rectangle itself: its origin moves the drawing inside the new image.
QImage imageToFitRect(const QImage& self, const QRectF& rect, unsigned method);
QImage imageCroppedToFitSize(const QImage& self, const QSizeF& size);
QImage imageScaledToFitSize(const QImage& self, const QSizeF& size);
// The part of the image inside the rectangle (y-up), at the rectangle's size.
QImage imageFromRect(const QImage& self, const QRectF& rect);
// The image stretched to width by height.
QImage resize(const QImage& image, double width, double height);
// A copy of the size, or of the largest size of the image's shape inside it (which may
// be larger than the image). A uniform change keeps the pixels and changes only the size.
QImage scaleImageToSize(const QImage& self, const QSizeF& size, bool proportionally);
// Centred in the rectangle, shrunk to fit when larger, never enlarged.
void drawCenteredInRect(const QImage& self, QPainter& painter, const QRectF& rect, unsigned operation, double fraction);

} // namespace ExtendTool
