#pragma once
#include "Platform/AppKit/Shadow.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

// Path helpers of the ExtendTool category. Paths keep the system's y-up numbers: angles
// run counter-clockwise from +x with y upwards, and "top" is the largest y. A path and
// its layer form are both QPainterPath; QPainterPath has no close element of its own,
// so a line back to the start of its subpath counts as the close.
namespace ExtendTool {

// The layer form of a path: the last open subpath closed (only when closeLast is set,
// for the second form); an empty path for an empty one.
QPainterPath cgPath(const QPainterPath& self);
QPainterPath cgPath(const QPainterPath& self, bool closeLast);
QPainterPath bezierPathWithCGPath(const QPainterPath& path);

void addLine(QPainterPath& self, const QPointF& point);
void addCurve(QPainterPath& self, const QPointF& end, const QPointF& control1, const QPointF& control2);
// The exact cubic of the quadratic curve from the current point.
void addQuadCurve(QPainterPath& self, const QPointF& end, const QPointF& control);
// Never made: always an empty path.
QPainterPath pathWithStrokeWidth(const QPainterPath& self, double width);

// Drawing. `flipped` says that the painter's y runs downwards; shadow offsets are y-up.
// The shadow inside the outline, as if the outline were cut out of a larger sheet.
void fillWithInnerShadow(
    const QPainterPath& self, QPainter& painter, const Platform::AppKit::Shadow& shadow, bool flipped = false);
// A blurred glow of the outline's shape, without the shape itself.
void drawBlurWithColor(const QPainterPath& self, QPainter& painter, const QColor& color, double radius);
// Strokes with the painter's pen, clipped to the outline (so half the width shows), and
// to the clip path and the rectangle when given (a rectangle without area is none).
void strokeInside(const QPainterPath& self, QPainter& painter);
void strokeInsideWithinRect(const QPainterPath& self, QPainter& painter, const QRectF& rect);
void strokeInsideWithinRect(
    const QPainterPath& self, QPainter& painter, const QRectF& rect, const QPainterPath* clipPath);

// Copies about the centre of the bounds or a point; a factor of 1, an angle of 0 or an
// inset of 0 give the path as it is.
QPainterPath scaledPath(const QPainterPath& self, double factor);
QPainterPath scaledPath(const QPainterPath& self, double factor, const QPointF& about);
QPainterPath rotatedPath(const QPainterPath& self, double radians);
QPainterPath rotatedPath(const QPainterPath& self, double radians, const QPointF& about);
// Scaled about its centre so that its bounds shrink by the amount on every side.
QPainterPath insetPathBy(const QPainterPath& self, double amount);
QPainterPath horizontallyFlippedPathAboutPoint(const QPainterPath& self, const QPointF& point);
QPainterPath verticallyFlippedPathAboutPoint(const QPainterPath& self, const QPointF& point);
QPainterPath horizontallyFlippedPath(const QPainterPath& self);
QPainterPath verticallyFlippedPath(const QPainterPath& self);

// Generators appended to the path. Every arc runs clockwise and is joined to the path
// by a line when the path is not empty.
void appendArc(QPainterPath& self, const QPointF& centre, double radius, double startDegrees, double endDegrees);
// A regular polygon with its first corner straight above the centre.
void makePolygonPath(QPainterPath& self, qint64 sides, const QPointF& centre, double radius);
void makeRectPath(QPainterPath& self, const QRectF& rect, double corner);
// A speech bubble with its tail at the bottom right, or at a place: 2 left lower, 3 right
// upper, 4 right lower, anything else left upper.
void makeBubble(QPainterPath& self, const QRectF& rect, double corner);
void makeBubble(QPainterPath& self, const QRectF& rect, double corner, qint64 position);
void drawLeftBottomPart(QPainterPath& self, const QPointF& centre, double radius);
void drawLeftTopPart(QPainterPath& self, const QPointF& centre, double radius);
void drawRightTopPart(QPainterPath& self, const QPointF& centre, double radius);
void drawRightBottomPart(QPainterPath& self, const QPointF& centre, double radius);

// Corner bits: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right.
enum RectCorner : unsigned { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8 };
QPainterPath bezierPathWithRect(const QRectF& rect, double radius, unsigned corners);

} // namespace ExtendTool
