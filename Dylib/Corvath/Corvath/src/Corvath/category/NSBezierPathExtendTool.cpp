/*
 * Builds, transforms and paints QPainterPath outlines. The rounded shapes are chains of clockwise
 * arcs from appendArc, which draws the straight edges itself by joining each arc to the path's
 * current point, so the order of the corners forms the outline. Scaling, rotating, insetting and
 * flipping all go through one helper that applies a change about a point. The blurred effects are
 * drawn into a temporary image, then painted under a clip, with the painter's state saved and
 * restored around it.
 */
#include "Corvath/category/NSBezierPathExtendTool.h"

#include "Corvath/category/NSImageExtendTool.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace ExtendTool {

namespace {

QPointF onCircle(const QPointF& c, double r, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
}

// The result moves `about` to the origin, applies the change and moves back. In Qt, translate()
// acts before what the matrix already holds, and in change * t the left factor acts first, so the
// steps are written in reverse. Scaling by 2 about (10, 0) takes (12, 0) to 2, then 4, then (14,
// 0).
QPainterPath transformed(const QPainterPath& path, const QPointF& about, const QTransform& change)
{
    QTransform t;
    t.translate(about.x(), about.y());
    t = change * t;
    t.translate(-about.x(), -about.y());
    return t.map(path);
}

QPointF centreOf(const QPainterPath& path)
{
    const QRectF b = path.boundingRect();
    return QPointF(b.x() + b.width() / 2, b.y() + b.height() / 2);
}

// The four corner centres of a rectangle for a radius, in y-up numbers.
struct Corners {
    // For a rectangle from (0, 0) to (100, 40) and radius 10, tl is (10, 30) and br is (90, 10),
    // since bottom() is the largest y.
    QPointF tl, tr, br, bl;
    Corners(const QRectF& r, double radius)
        : tl(r.left() + radius, r.bottom() - radius)
        , tr(r.right() - radius, r.bottom() - radius)
        , br(r.right() - radius, r.top() + radius)
        , bl(r.left() + radius, r.top() + radius)
    {
    }
};

} // namespace

// Rectangles are y-up here: top() is minY and bottom() is maxY.

QPainterPath cgPath(const QPainterPath& self) { return cgPath(self, true); }

QPainterPath cgPath(const QPainterPath& self, bool closeLast)
{
    QPainterPath out;
    // isEmpty() is also true for a path that holds nothing but a move, so that gives an empty path
    // too.
    if (self.isEmpty())
        return out;
    bool closed = true;
    QPointF start;
    for (int i = 0; i < self.elementCount(); ++i) {
        const QPainterPath::Element e = self.elementAt(i);
        if (e.isMoveTo()) {
            out.moveTo(e);
            start = e;
        } else if (e.isLineTo()) {
            out.lineTo(e);
            closed = QPointF(e) == start;
        } else if (e.isCurveTo()) {
            // A curve takes three elements, the first control point and two data elements, so the
            // index skips the last two. A curve is marked open even if it ends at the start;
            // closeSubpath then adds no line, because the points already meet.
            out.cubicTo(e, self.elementAt(i + 1), self.elementAt(i + 2));
            i += 2;
            closed = false;
        }
    }
    if (!closed && closeLast)
        out.closeSubpath();
    return out;
}

QPainterPath bezierPathWithCGPath(const QPainterPath& path) { return path; }

void addLine(QPainterPath& self, const QPointF& point) { self.lineTo(point); }

void addCurve(QPainterPath& self, const QPointF& end, const QPointF& control1, const QPointF& control2)
{
    self.cubicTo(control1, control2, end);
}

void addQuadCurve(QPainterPath& self, const QPointF& end, const QPointF& control)
{
    const QPointF p = self.currentPosition();
    // Each control point lies two thirds of the way from its end of the curve to the quadratic
    // control. From (0, 0) through control (3, 6) to (6, 0) they are (2, 4) and (4, 4).
    self.cubicTo(p + 2.0 / 3.0 * (control - p), end + 2.0 / 3.0 * (control - end), end);
}

QPainterPath pathWithStrokeWidth(const QPainterPath&, double) { return QPainterPath(); }

void fillWithInnerShadow(
    const QPainterPath& self, QPainter& painter, const Platform::AppKit::Shadow& shadow, bool flipped)
{
    const double dx = shadow.shadowOffset.width(), dy = shadow.shadowOffset.height();
    const double b = shadow.shadowBlurRadius;
    const QRectF border
        = self.boundingRect().adjusted(-(std::abs(dx) + b), -(std::abs(dy) + b), std::abs(dx) + b, std::abs(dy) + b);
    if (border.isEmpty())
        return;
    // The sheet around the outline, blurred and moved by the offset, seen through the outline.
    const double pad = b * 2 + 2;
    // The margin on each side is the offset plus three times the blur plus 2, so after the sheet
    // moves by the offset its outer edge is still at least 3b + 2 away from the outline and does
    // not show inside it. Blur 3 and offset (0, -2) give 11 sideways and 13 up and down.
    const QRectF area = border.adjusted(-pad, -pad, pad, pad);
    // toSize() rounds, so the extra pixel covers a fraction that was rounded off.
    QImage sheet(area.size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    {
        // The inner block ends this painter before the sheet is read for blurring.
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-area.topLeft());
        QPainterPath cut;
        // With the odd-even rule the outline inside the rectangle becomes a hole, so the colour
        // fills only the area around the shape.
        cut.setFillRule(Qt::OddEvenFill);
        cut.addRect(area);
        cut.addPath(self);
        p.fillPath(cut, shadow.shadowColor);
    }
    const QImage blurred = gaussianBlurWithRadius(sheet, b);
    painter.save();
    painter.setClipPath(self, Qt::IntersectClip);
    // The offset is y-up: with dy -2 a flipped painter gets +2, which is down on it as well.
    painter.drawImage(area.topLeft() + QPointF(dx, flipped ? -dy : dy), blurred);
    painter.restore();
}

void drawBlurWithColor(const QPainterPath& self, QPainter& painter, const QColor& color, double radius)
{
    const QRectF grown = self.boundingRect().adjusted(-radius, -radius, radius, radius);
    if (grown.isEmpty())
        return;
    QImage shape(grown.size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-grown.topLeft());
        p.fillPath(self, color);
    }
    painter.save();
    // The image is a little larger than the grown bounds because of the extra pixel; the clip cuts
    // that off.
    painter.setClipRect(grown, Qt::IntersectClip);
    painter.drawImage(grown.topLeft(), gaussianBlurWithRadius(shape, radius));
    painter.restore();
}

void strokeInside(const QPainterPath& self, QPainter& painter) { strokeInsideWithinRect(self, painter, QRectF()); }

void strokeInsideWithinRect(const QPainterPath& self, QPainter& painter, const QRectF& rect)
{
    strokeInsideWithinRect(self, painter, rect, nullptr);
}

void strokeInsideWithinRect(
    const QPainterPath& self, QPainter& painter, const QRectF& rect, const QPainterPath* clipPath)
{
    painter.save();
    // Intersecting keeps a clip the caller has already set on the painter, and restore() brings it
    // back unchanged.
    painter.setClipPath(self, Qt::IntersectClip);
    if (clipPath)
        painter.setClipPath(*clipPath, Qt::IntersectClip);
    if (rect.width() > 0 && rect.height() > 0)
        painter.setClipRect(rect, Qt::IntersectClip);
    painter.strokePath(self, painter.pen());
    painter.restore();
}

QPainterPath scaledPath(const QPainterPath& self, double factor) { return scaledPath(self, factor, centreOf(self)); }

QPainterPath scaledPath(const QPainterPath& self, double factor, const QPointF& about)
{
    if (factor == 1.0)
        return self;
    return transformed(self, about, QTransform::fromScale(factor, factor));
}

QPainterPath rotatedPath(const QPainterPath& self, double radians)
{
    return rotatedPath(self, radians, centreOf(self));
}

QPainterPath rotatedPath(const QPainterPath& self, double radians, const QPointF& about)
{
    if (radians == 0.0)
        return self;
    // Counter-clockwise in y-up numbers.
    QTransform turn;
    // A quarter turn, pi / 2, takes (1, 0) to (0, 1).
    turn.rotateRadians(radians);
    return transformed(self, about, turn);
}

QPainterPath insetPathBy(const QPainterPath& self, double amount)
{
    if (amount == 0.0)
        return self;
    const QRectF b = self.boundingRect();
    // Each axis has its own factor: bounds of 100 by 40 inset by 5 give 0.9 and 0.75, so the
    // proportions change and rounded corners are no longer circular. Width and height are divisors
    // here and must not be zero. A negative amount enlarges the path.
    const double sx = (b.width() - 2 * amount) / b.width(), sy = (b.height() - 2 * amount) / b.height();
    return transformed(self, centreOf(self), QTransform::fromScale(sx, sy));
}

QPainterPath horizontallyFlippedPathAboutPoint(const QPainterPath& self, const QPointF& point)
{
    return transformed(self, point, QTransform::fromScale(-1, 1));
}

QPainterPath verticallyFlippedPathAboutPoint(const QPainterPath& self, const QPointF& point)
{
    return transformed(self, point, QTransform::fromScale(1, -1));
}

QPainterPath horizontallyFlippedPath(const QPainterPath& self)
{
    return horizontallyFlippedPathAboutPoint(self, centreOf(self));
}

QPainterPath verticallyFlippedPath(const QPainterPath& self)
{
    return verticallyFlippedPathAboutPoint(self, centreOf(self));
}

void appendArc(QPainterPath& self, const QPointF& centre, double radius, double startDegrees, double endDegrees)
{
    // The clockwise sweep is brought into 0 to 360: 180 to 90 gives 90, and 0 to 270 gives -270,
    // then 90. Angles that are equal or a full turn apart give 0, so no curve is added, only the
    // move or line to the start; a full circle needs more than one call.
    double sweep = std::fmod(startDegrees - endDegrees, 360.0);
    if (sweep < 0)
        sweep += 360.0;
    const QPointF start = onCircle(centre, radius, startDegrees);
    if (self.elementCount() == 0)
        self.moveTo(start);
    else if (self.currentPosition() != start)
        self.lineTo(start);
    // Cubic pieces of at most a quarter turn each, ends exactly on the circle.
    const int pieces = std::max(1, int(std::ceil(sweep / 90.0 - 1e-9)));
    const double step = -sweep / pieces;
    for (int i = 0; i < pieces && sweep > 0; ++i) {
        const double a0 = (startDegrees + i * step) * M_PI / 180, a1 = (startDegrees + (i + 1) * step) * M_PI / 180;
        // The step is negative, so k is too, which turns the counter-clockwise tangents used below
        // into clockwise ones. For radius 10 from 180 to 90 degrees about the origin, k is about
        // -5.52 and the control points are (-10, 5.52) and (-5.52, 10).
        const double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4) * radius;
        const QPointF p0 = onCircle(centre, radius, a0 * 180 / M_PI), p3 = onCircle(centre, radius, a1 * 180 / M_PI);
        self.cubicTo(p0 + k * QPointF(-std::sin(a0), std::cos(a0)), p3 - k * QPointF(-std::sin(a1), std::cos(a1)), p3);
    }
}

void makePolygonPath(QPainterPath& self, qint64 sides, const QPointF& centre, double radius)
{
    // No sides, no corners: a division by zero would place them nowhere.
    for (qint64 i = 0; sides > 0 && i <= sides; ++i) {
        // The angle grows, so the corners run counter-clockwise, unlike the arcs. Four sides of
        // radius 10 give top, left, bottom, right, and i == sides returns to the top.
        const double angle = double(i) / double(sides) * 2 * M_PI + M_PI / 2;
        const QPointF p(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            self.moveTo(p);
        else
            self.lineTo(p);
    }
    self.closeSubpath();
}

void makeRectPath(QPainterPath& self, const QRectF& rect, double corner)
{
    // The radius is held to half the shorter side: 100 by 40 with corner 30 gives 20. At 0 each
    // arc shrinks to its corner point and the joining lines make a plain rectangle.
    const double r = corner > 0 ? std::min(std::min(rect.width(), rect.height()) / 2, corner) : 0;
    const Corners c(rect, r);
    appendArc(self, c.bl, r, -90, -180);
    appendArc(self, c.tl, r, 180, 90);
    appendArc(self, c.tr, r, 90, 0);
    appendArc(self, c.br, r, 0, 270);
    // On a path that was empty, closing draws the last edge, along the smallest y.
    self.closeSubpath();
}

void makeBubble(QPainterPath& self, const QRectF& rect, double corner)
{
    // The corner is used without a limit here, so it should be between 0 and half the shorter
    // side.
    const double r = corner;
    const Corners c(rect, r);
    // The factors are the cosine and sine of 40 degrees: the path starts at -40 on the bottom
    // right arc, goes out to the tip and comes back at -50. The last arc ends at -40 again, so the
    // tail fills that 10 degree gap.
    self.moveTo(c.br.x() + 0.766044443118978 * r, c.br.y() - 0.6427876096865393 * r);
    self.lineTo(rect.right() + 10, rect.top());
    appendArc(self, c.br, r, -50, -90);
    appendArc(self, c.bl, r, -90, -180);
    appendArc(self, c.tl, r, 180, 90);
    appendArc(self, c.tr, r, 90, 0);
    appendArc(self, c.br, r, 0, -40);
    self.closeSubpath();
}

void makeBubble(QPainterPath& self, const QRectF& rect, double corner, qint64 position)
{
    const double m = std::min(rect.width(), rect.height());
    const double r = corner > 0 ? std::min(m / 2, corner) : 0;
    const double ratio = r / m;
    const Corners c(rect, r);
    // k is the width in degrees of the gap that the tail takes out of a corner arc; 0 means a
    // triangular tail on the straight side instead. A 120 by 40 bubble with corner 10 has ratio
    // 0.25 and gets 40; with corner 18 the ratio is 0.45 and it gets 10. Above 50 the requested
    // corner decides, not the ratio, so 200 by 60 with corner 8 gets 0.
    double k = 0;
    if (m < 30)
        k = ratio > 0.33 && ratio <= 0.5 ? 40 : 0;
    else if (m <= 50)
        k = ratio > 0.2 && ratio < 0.4 ? 40 : ratio >= 0.4 && ratio <= 0.5 ? 10 : 0;
    else
        k = corner >= 10 && corner <= 15 ? 40 : corner > 15 ? 10 : 0;

    const bool right = position == 3 || position == 4;
    const bool lower = position == 2 || position == 4;
    // Each quarter ends on the side where the next one in the order tl, tr, br, bl begins. The
    // branches below start this cycle at different corners but must keep its order, or the joining
    // lines would cross the bubble.
    auto tl = [&] { appendArc(self, c.tl, r, 180, 90); };
    auto tr = [&] { appendArc(self, c.tr, r, 90, 0); };
    auto br = [&] { appendArc(self, c.br, r, 0, -90); };
    auto bl = [&] { appendArc(self, c.bl, r, -90, -180); };

    if (k == 0) {
        const double minY = rect.top(), maxY = rect.bottom();
        // l is the straight part of the side between the two corner arcs. In a taller bubble the
        // tail's base, 10 long, sits q away from the arc: height 60 and r 8 give l 44 and q about
        // 1.47, so a lower tail spans about 9.47 to 19.47 above minY.
        const double l = rect.height() - 2 * r;
        double y1 = 0, y2 = 0;
        if (rect.height() > 30) {
            const double q = std::min(10.0, l / 30);
            if (lower) {
                y1 = minY + r + q;
                y2 = y1 + 10;
            } else {
                y2 = maxY - r - q;
                y1 = y2 - 10;
            }
        } else {
            // In a low bubble the base is centred on the side: height 24 and r 5 give l 14, so it
            // runs from 7 to 17 above minY.
            y1 = minY + r + (l - 10) / 2;
            y2 = maxY - r - (l - 10) / 2;
        }
        const double mid = (y1 + y2) / 2;
        if (!right) {
            // Clockwise means up the left side and down the right one, so a left tail is left at
            // y2 and re-entered from y1, and a right tail the other way round.
            self.moveTo(rect.left() - 10, mid);
            self.lineTo(rect.left(), y2);
            tl(), tr(), br(), bl();
            self.lineTo(rect.left(), y1);
        } else {
            self.moveTo(rect.right() + 10, mid);
            self.lineTo(rect.right(), y1);
            br(), bl(), tl(), tr();
            self.lineTo(rect.right(), y2);
        }
        self.closeSubpath();
        return;
    }
    // A tail hanging from the corner arc next to its tip.
    const QPointF tip(right ? rect.right() + 10 : rect.left() - 10, lower ? rect.top() : rect.bottom());
    self.moveTo(tip);
    // Each branch goes from the tip to one edge of the gap, clockwise round the bubble to the
    // gap's other edge, and closes back to the tip. For position 3 and k 40 the gap on the top
    // right arc lies between 10 and 50 degrees.
    if (position == 3) {
        self.lineTo(onCircle(c.tr, r, 50 - k));
        appendArc(self, c.tr, r, 50 - k, 0);
        br(), bl(), tl();
        appendArc(self, c.tr, r, 90, 50);
    } else if (position == 4) {
        self.lineTo(onCircle(c.br, r, -50));
        appendArc(self, c.br, r, -50, -90);
        bl(), tl(), tr();
        appendArc(self, c.br, r, 0, -(50 - k));
    } else if (position == 2) {
        self.lineTo(onCircle(c.bl, r, 230 - k));
        // -(130 + k) is the same direction as the 230 - k above, one full turn lower.
        appendArc(self, c.bl, r, -(130 + k), -180);
        tl(), tr(), br();
        appendArc(self, c.bl, r, -90, -130);
    } else {
        self.lineTo(onCircle(c.tl, r, 130));
        appendArc(self, c.tl, r, 130, 90);
        tr(), br(), bl();
        appendArc(self, c.tl, r, 180, 130 + k);
    }
    self.closeSubpath();
}

// Called in the order left bottom, left top, right top, right bottom, these four quarters form a
// rounded outline, as appendArc adds the edges between them; the caller has to close it.
void drawLeftBottomPart(QPainterPath& self, const QPointF& centre, double radius)
{
    appendArc(self, centre, radius, -90, -180);
}

void drawLeftTopPart(QPainterPath& self, const QPointF& centre, double radius)
{
    appendArc(self, centre, radius, 180, 90);
}

void drawRightTopPart(QPainterPath& self, const QPointF& centre, double radius)
{
    appendArc(self, centre, radius, 90, 0);
}

void drawRightBottomPart(QPainterPath& self, const QPointF& centre, double radius)
{
    appendArc(self, centre, radius, 0, 270);
}

QPainterPath bezierPathWithRect(const QRectF& rect, double radius, unsigned corners)
{
    QPainterPath path;
    if ((corners & 0xF) == 0) {
        path.addRect(rect);
        return path;
    }
    // Only the height limits the radius, not the width. A negative radius means half the height:
    // height 20 with radius -1 gives 10.
    double r = std::min(rect.height() / 2, radius);
    if (r < 0)
        r = rect.height() / 2;
    const double minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    // The outline starts at the top left and runs clockwise. Each side's line stops r short of a
    // rounded corner, where the arc takes over, or runs on to the corner itself when its bit is
    // not set.
    QPointF start;
    if (corners & TopLeft) {
        start = QPointF(minX, maxY - r);
        path.moveTo(start);
        appendArc(path, QPointF(minX + r, maxY - r), r, 180, 90);
    } else {
        start = QPointF(minX, maxY);
        path.moveTo(start);
    }
    if (corners & TopRight) {
        path.lineTo(maxX - r, maxY);
        appendArc(path, QPointF(maxX - r, maxY - r), r, 90, 0);
    } else {
        path.lineTo(maxX, maxY);
    }
    if (corners & BottomRight) {
        path.lineTo(maxX, minY + r);
        appendArc(path, QPointF(maxX - r, minY + r), r, 0, -90);
    } else {
        path.lineTo(maxX, minY);
    }
    if (corners & BottomLeft) {
        path.lineTo(minX + r, minY);
        appendArc(path, QPointF(minX + r, minY + r), r, -90, -180);
    } else {
        path.lineTo(minX, minY);
    }
    path.lineTo(start);
    path.closeSubpath();
    return path;
}

} // namespace ExtendTool
