/*
 * Finds where circles cross and where tangents touch, the second by way of the first, with square
 * roots taken in single precision.
 */
#include "Corvath/util/MathHelper.h"

#include <cmath>

double MathHelper::distanceBetweenPoint(const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    return double(std::sqrt(float(dx * dx + dy * dy)));
}

std::optional<QList<QPointF>> MathHelper::findIntersectionsBetweenCircleCenter(
    const QPointF& c1, double r1, const QPointF& c2, double r2)
{
    const double d = distanceBetweenPoint(c1, c2);
    // Circles apart, one within the other or sharing a centre give nothing, which also keeps d
    // above zero for the divisions.
    if (d > r1 + r2 || std::abs(r1 - r2) >= d)
        return std::nullopt;
    const double a = (d * d + r1 * r1 - r2 * r2) / (2 * d);
    const double h = double(std::sqrt(float(r1 * r1 - a * a)));
    const double dx = c2.x() - c1.x(), dy = c2.y() - c1.y();
    const QPointF p(c1.x() + a * dx / d, c1.y() + a * dy / d);
    return QList<QPointF> { QPointF(p.x() + h * dy / d, p.y() - h * dx / d),
        QPointF(p.x() - h * dy / d, p.y() + h * dx / d) };
}

std::optional<QList<QPointF>> MathHelper::findTangentsWithCircle(
    const QPointF& centre, double radius, const QPointF& from)
{
    const double dx = from.x() - centre.x(), dy = from.y() - centre.y();
    const double s = dx * dx + dy * dy;
    if (radius * radius >= s)
        return std::nullopt;
    // The touching points lie one tangent length from the outer point: radius 3 at the origin seen
    // from (5, 0) gives length 4 and points (1.8, -2.4) and (1.8, 2.4).
    return findIntersectionsBetweenCircleCenter(centre, radius, from, double(std::sqrt(float(s - radius * radius))));
}
