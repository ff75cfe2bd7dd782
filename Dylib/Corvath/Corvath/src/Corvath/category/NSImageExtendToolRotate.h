#pragma once
#include <QImage>

// Rotated, mirrored and upright copies of images, of the ExtendTool category.
namespace ExtendTool {

// Turned about its centre (positive angles counter-clockwise) on a canvas the size of the
// turned bounds.
QImage imageRotatedByDegrees(const QImage& self, double degrees);
QImage flipImageVertically(const QImage& self);
QImage flipImageHorizontally(const QImage& self);
// The image turned and mirrored upright by its stored orientation (Platform::ImageSource);
// the image itself when it has none or is upright already.
QImage fixOrientation(const QImage& self);

} // namespace ExtendTool
