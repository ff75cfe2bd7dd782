#pragma once
#include <QFont>
#include <QPainterPath>
#include <QRectF>

// Small drawing helpers shared by the layers and the widgets.
namespace Platform::AppKit {

// An arc as the system builds it: angles in degrees from the +x axis, counted
// counter-clockwise in y-up geometry (point = centre + r(cos a, sin a)).
QPainterPath arcPath(const QPointF& center, double radius, double startAngle, double endAngle, bool clockwise);

// A rounded rectangle whose elements are the same for every size and radius, so that
// path animations can morph one into another; the radius is held to half the shorter side.
QPainterPath roundedRectPath(const QRectF& rect, double radius);

// A rectangle moved between y-up and y-down numbers inside a container of the given height;
// the same call converts either way.
QRectF flipRect(const QRectF& rect, double containerHeight);

// The main screen's backing scale factor (1 without a screen).
double backingScaleFactor();

// Fonts carry the system's point sizes (one point per logical pixel); this is the
// same font sized for Qt's painters and metrics, which count points at the screen's dpi.
QFont drawingFont(const QFont& font);
QFont drawingFont(const QFont& font, double points);

} // namespace Platform::AppKit
