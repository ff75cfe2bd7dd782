#pragma once
#include <QList>
#include <QPointF>

#include <optional>

// Plane geometry of circles and points. Square roots are taken in single precision.
class MathHelper {
public:
    static double distanceBetweenPoint(const QPointF& a, const QPointF& b);
    // The two points where the circles meet (equal when they touch); none when they lie
    // apart, one inside the other, or share their centre.
    static std::optional<QList<QPointF>> findIntersectionsBetweenCircleCenter(
        const QPointF& c1, double r1, const QPointF& c2, double r2);
    // The two points of the circle whose tangents pass through the point; none for a
    // point inside or on the circle.
    static std::optional<QList<QPointF>> findTangentsWithCircle(
        const QPointF& centre, double radius, const QPointF& from);
};
