#pragma once
#include <QColor>
#include <QString>

// Colour helpers of the ExtendTool category.
namespace ExtendTool {

// "#" and 3 or 4 hex digits (each over 15) or 6 or 8 (each pair over 255): red, green,
// blue and an optional alpha (1.0 when absent). Anything else is opaque black.
QColor colorWithRGBA(const QString& text);
// The colour of the text with its alpha replaced.
QColor colorFromRGB(const QString& text, double alpha);
// Fully transparent.
QColor csClearColor();

} // namespace ExtendTool
