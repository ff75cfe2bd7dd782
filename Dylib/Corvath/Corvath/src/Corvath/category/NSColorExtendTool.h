#pragma once
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

// Colour helpers of the ExtendTool category.
namespace ExtendTool {

// "#" and 3 or 4 hex digits (each over 15) or 6 or 8 (each pair over 255): red, green,
// blue and an optional alpha (1.0 when absent). The number is read from the start
// of the text after "#" (as far as it goes), the layout chosen by how many
// characters follow "#". Anything else is opaque black; only a readable number
// of a wrong length is logged.
QColor colorWithRGBA(const QString& text);
// The colour in the form drawing takes it (layers, the painter): its RGB
// components. Invalid for an invalid colour.
QColor cgColor(const QColor& self);
// A colour made back from that form; invalid for an invalid one.
QColor colorFromCGColor(const QColor& color);
// The colour of the text with its alpha replaced.
QColor colorFromRGB(const QString& text, double alpha);
// Fully transparent.
QColor csClearColor();

// The thinnest line the device draws, on pixel centres, `position` device pixels into
// the rectangle (from its top in a flipped view, from its bottom otherwise; the flip
// flag counts from the other edge) and `inset` pixels in from both ends.
void drawPixelThickLineAtPosition(const QColor& self, QPainter& painter, int position, int inset, const QRectF& rect,
    const QWidget* view, bool horizontal, bool flip);

} // namespace ExtendTool
