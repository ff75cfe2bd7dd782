/*
 * Stores a custom pacing curve on an animation as a two-point list under an extra key, reads it
 * back, and evaluates it at a time fraction.
 */
#include "Platform/AppKit/TimingCurve.h"

#include "Platform/AppKit/Animation.h"

#include <QVariantList>

#include <algorithm>

namespace Platform::AppKit {

void setTimingCurve(Animation& animation, const QPointF& c1, const QPointF& c2)
{
    animation.setValue(QVariantList { c1, c2 }, QStringLiteral("timingCurve"));
}

bool timingCurve(const Animation& animation, QPointF* c1, QPointF* c2)
{
    const QVariantList points = animation.valueForKey(QStringLiteral("timingCurve")).toList();
    // A missing or malformed value leaves the outputs untouched.
    if (points.size() != 2)
        return false;
    if (c1)
        *c1 = points.at(0).toPointF();
    if (c2)
        *c2 = points.at(1).toPointF();
    return true;
}

double curveFraction(const QPointF& c1, const QPointF& c2, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    if (t <= 0 || t >= 1)
        return t;
    // Solves x(s) = t on the cubic from (0, 0) to (1, 1) and answers y(s).
    auto bezier = [](double a, double b, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    // Halving relies on x rising with s, which holds for control x values in 0..1; 60 rounds
    // narrow the interval to 2^-60 of its start.
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (bezier(c1.x(), c2.x(), s) < t)
            lo = s;
        else
            hi = s;
    }
    return bezier(c1.y(), c2.y(), s);
}

} // namespace Platform::AppKit
