/*
 * Builds the outlines of a check box and its marks from a size in whole units. The box methods and
 * path_map store the size, and the two mark methods read it, so one of the former has to run
 * before a mark is asked for.
 */
#include "Pellion/button/checkbox/PathManager.h"

#include "Platform/AppKit/Drawing.h"

#include <algorithm>

using Platform::AppKit::arcPath;

namespace {
// From -45 to 315 degrees is one full turn.
QPainterPath circle(const QPointF& c, double r) { return arcPath(c, r, -45, 315, false); }
} // namespace

QPainterPath PathManager::path_map(int s)
{
    m_size = s;
    return circle(QPointF(s / 2.0, s / 2.0), s / 2.5);
}

QPainterPath PathManager::pathForBox(int s, bool isCircle)
{
    m_size = s;
    if (isCircle)
        return circle(QPointF(s / 2.0, s / 2.0), s / 2.5);
    QPainterPath p;
    // A size of 20 gives an 18 x 18 square with corners of radius 2.
    p.addRoundedRect(QRectF(0, 0, s, s).adjusted(1, 1, -1, -1), 2, 2);
    return p;
}

QPainterPath PathManager::pathForBoxWidth(int w, int h, int inset, bool isCircle)
{
    m_size = std::min(w, h);
    if (isCircle)
        return circle(QPointF(w / 2, h / 2), m_size / 2.5);
    // A negative inset counts as 0; without an inset the corners have radius 4, otherwise 2.
    const int d = std::max(inset, 0);
    QPainterPath p;
    p.addRoundedRect(QRectF(0, 0, w, h).adjusted(d, d, -d, -d), inset <= 0 ? 4 : 2, inset <= 0 ? 4 : 2);
    return p;
}

QPainterPath PathManager::pathForCheckMark() const
{
    const double s = m_size;
    QPainterPath p(QPointF(s / 3.1578, s - 0.5 * s));
    p.lineTo(s / 2.0618, s - s / 1.57894);
    // Starts a second piece at the same point. The flat mark has the same sequence of moves and
    // lines, so each point has a counterpart when one is morphed into the other.
    p.moveTo(s / 2.0618, s - s / 1.57894);
    p.lineTo(s / 1.3953, s - s / 2.7272);
    return p;
}

QPainterPath PathManager::pathForFlatCheckMark() const
{
    const double s = m_size;
    const double y = s - 0.5 * s;
    // For a size of 20 the dash runs from x 5 to about 16.7 at y 10.
    QPainterPath p(QPointF(0.25 * s, y));
    p.lineTo(0.5 * s, y);
    p.moveTo(0.5 * s, y);
    p.lineTo(s / 1.2, y);
    return p;
}
