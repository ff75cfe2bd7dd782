#pragma once
#include <QPointF>

namespace Platform::AppKit {

class Animation;

// A pacing curve by its two control points (x1, y1) and (x2, y2), given to an animation
// in the place of its named timing function; y may leave 0..1 to overshoot. The curve
// rides with the animation (and its copies) under the extra key "timingCurve".
void setTimingCurve(Animation& animation, const QPointF& c1, const QPointF& c2);
// Whether the animation has one, and its control points.
bool timingCurve(const Animation& animation, QPointF* c1 = nullptr, QPointF* c2 = nullptr);
// How far the curve has come at the time fraction (0..1).
double curveFraction(const QPointF& c1, const QPointF& c2, double fraction);

} // namespace Platform::AppKit
