/*
 * Checks path building, drawing and circle geometry by comparing path elements, bounding boxes and
 * single pixels with values worked out by hand. Path tests read elements through points and near;
 * drawing tests paint on a transparent image from clear, so a pixel's alpha tells whether anything
 * was painted there. Painters live in inner blocks because painting has to end before the image is
 * read or saved. Coordinates are meant with y up, while image rows count downwards, so a larger y
 * is the upper side in the path tests but the lower side in a saved picture.
 */
#include "Corvath/category/NSBezierPathExtendTool.h"
#include "Corvath/util/DimensionLineDrawing.h"
#include "Corvath/util/MathHelper.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace ExtendTool;

namespace {

// Drops the element types: a curve shows up as its control points followed by its end point, and a
// closed subpath as one more point back at its start.
QList<QPointF> points(const QPainterPath& path)
{
    QList<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i)
        out << QPointF(path.elementAt(i));
    return out;
}

// Compares each axis on its own with a strict limit. A NaN coordinate makes the result false, so
// it cannot pass by accident.
bool near(QPointF a, QPointF b, double tolerance = 1e-6)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

QImage clear(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Writes pictures for viewing only when RRZ_SNAPSHOT_DIR is set; the checks do not depend on it.
void save(const QImage& image, const char* name)
{
    const QString folder = qEnvironmentVariable("RRZ_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

} // namespace

TEST(BezierPath, LayerFormClosesTheLastOpenSubpath)
{
    QPainterPath segment;
    segment.moveTo(0, 0);
    segment.lineTo(10, 0);
    EXPECT_EQ(points(cgPath(segment)), (QList<QPointF> { { 0, 0 }, { 10, 0 }, { 0, 0 } }));
    EXPECT_EQ(points(cgPath(segment, false)), (QList<QPointF> { { 0, 0 }, { 10, 0 } }));

    // The last subpath here is a bare moveTo after a close. It has no line to close, so the
    // element count must not change.
    QPainterPath closedThenMoved;
    closedThenMoved.moveTo(0, 0);
    closedThenMoved.lineTo(10, 0);
    closedThenMoved.lineTo(10, 10);
    closedThenMoved.closeSubpath();
    closedThenMoved.moveTo(20, 20);
    EXPECT_EQ(cgPath(closedThenMoved).elementCount(), closedThenMoved.elementCount()) << "no extra close";
    EXPECT_TRUE(cgPath(QPainterPath()).isEmpty());

    QPainterPath quad;
    quad.moveTo(0, 0);
    // The end point comes first, then the control point. The quadratic curve is stored as a cubic
    // whose controls lie two thirds of the way from each end to (1, 1): from (0, 0) that is (2/3,
    // 2/3), from (2, 0) it is (4/3, 2/3). With the moveTo this makes four elements.
    addQuadCurve(quad, QPointF(2, 0), QPointF(1, 1));
    ASSERT_EQ(quad.elementCount(), 4);
    EXPECT_TRUE(near(quad.elementAt(1), QPointF(2.0 / 3, 2.0 / 3)));
    EXPECT_TRUE(near(quad.elementAt(2), QPointF(4.0 / 3, 2.0 / 3)));
    EXPECT_TRUE(pathWithStrokeWidth(quad, 3).isEmpty());
}

TEST(BezierPath, CopiesTurnScaleInsetAndMirror)
{
    QPainterPath square;
    square.addRect(QRectF(0, 0, 10, 10));
    // A scale of 1, an angle of 0 and an inset of 0 must return an equal path, with no rounding
    // drift.
    EXPECT_EQ(scaledPath(square, 1.0), square);
    EXPECT_EQ(rotatedPath(square, 0.0), square);
    EXPECT_EQ(insetPathBy(square, 0.0), square);
    // Without a given point, scaling is about the middle of the bounds: around (5, 5) the half
    // width of 5 becomes 10, so the box runs from -5 to 15.
    EXPECT_EQ(scaledPath(square, 2).boundingRect(), QRectF(-5, -5, 20, 20));
    EXPECT_EQ(scaledPath(square, 2, QPointF(0, 0)).boundingRect(), QRectF(0, 0, 20, 20));
    EXPECT_EQ(insetPathBy(square, 2).boundingRect(), QRectF(2, 2, 6, 6));
    // A negative inset grows the path by that much on each side.
    EXPECT_EQ(insetPathBy(square, -1).boundingRect(), QRectF(-1, -1, 12, 12));

    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(1, 0);
    // A quarter turn is counter-clockwise with y up: (1, 0) goes to (0, 1).
    EXPECT_TRUE(near(rotatedPath(arrow, M_PI / 2, QPointF(0, 0)).elementAt(1), QPointF(0, 1)));
    // A horizontal flip mirrors x and keeps y: 1 is one left of the axis at 2 and lands on 3. The
    // vertical flip about y = 5 takes 0 to 10 in the same way.
    EXPECT_TRUE(near(horizontallyFlippedPathAboutPoint(arrow, QPointF(2, 0)).elementAt(1), QPointF(3, 0)));
    EXPECT_TRUE(near(verticallyFlippedPathAboutPoint(arrow, QPointF(0, 5)).elementAt(1), QPointF(1, 10)));
    // With no point given the axis is the middle of the bounds, x = 0.5, so the end at 1 lands on
    // 0.
    EXPECT_TRUE(near(horizontallyFlippedPath(arrow).elementAt(1), QPointF(0, 0)));
}

TEST(BezierPath, GeneratorsDrawCornersWhereTheBitsSay)
{
    QPainterPath polygon;
    makePolygonPath(polygon, 4, QPointF(0, 0), 1);
    // The first corner is at the top and the rest follow counter-clockwise with y up, ending on
    // the first again.
    const QList<QPointF> expected { { 0, 1 }, { -1, 0 }, { 0, -1 }, { 1, 0 }, { 0, 1 } };
    const QList<QPointF> got = points(polygon);
    // At least, not exactly, because closing the path may leave elements after the five corners.
    ASSERT_GE(got.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(near(got.at(i), expected.at(i))) << i;
    QPainterPath none;
    // Zero or negative side counts leave the path untouched instead of adding a stray moveTo.
    makePolygonPath(none, 0, QPointF(0, 0), 1);
    makePolygonPath(none, -3, QPointF(0, 0), 1);
    EXPECT_EQ(none.elementCount(), 0);

    // y-up: the top-left corner is (0, 40).
    const QRectF rect(0, 0, 100, 40);
    QPainterPath plain;
    plain.addRect(rect);
    EXPECT_EQ(bezierPathWithRect(rect, 8, 0), plain);
    EXPECT_EQ(bezierPathWithRect(rect, 8, 16), plain) << "bits above the four are ignored";
    // A set bit rounds its corner. The probe points sit 1 in from both edges: with radius 20 the
    // top-left arc is centred on (20, 20), and (1, 39) is about 26.9 away from it, so it falls
    // outside once that corner is rounded.
    const struct {
        unsigned bits;
        bool topLeft, topRight, bottomLeft, bottomRight; // the corner point stays inside
    } rows[] = {
        { TopLeft, false, true, true, true },
        { TopRight | BottomLeft, true, false, false, true },
        { 15, false, false, false, false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bits);
        const QPainterPath p = bezierPathWithRect(rect, -1, r.bits); // negative: radius 20
        EXPECT_EQ(p.contains(QPointF(1, 39)), r.topLeft);
        EXPECT_EQ(p.contains(QPointF(99, 39)), r.topRight);
        EXPECT_EQ(p.contains(QPointF(1, 1)), r.bottomLeft);
        EXPECT_EQ(p.contains(QPointF(99, 1)), r.bottomRight);
        EXPECT_TRUE(p.contains(QPointF(50, 20)));
        // This point is straight above the arc's centre at a distance of 19, so it stays inside
        // whether or not the corner is rounded.
        EXPECT_TRUE(p.contains(QPointF(20, 39))) << "the arc of radius 20 ends at the edge";
    }

    QPainterPath rounded;
    // The radius of 100 becomes 20. Then (2, 2) is about 25.5 from the arc's centre at (20, 20)
    // and lies outside, while (50, 2) is on the straight stretch of the edge.
    makeRectPath(rounded, rect, 100); // capped at half the short side
    EXPECT_TRUE(near(rounded.boundingRect().topLeft(), QPointF(0, 0), 1e-3));
    EXPECT_FALSE(rounded.contains(QPointF(2, 2)));
    EXPECT_TRUE(rounded.contains(QPointF(50, 2)));
}

// On a 100 x 40 rectangle the tail's spread follows the corner: 8 gives a notch on the
// left side (tip level with its middle), 12 and 18 hang the tail from the top-left arc,
// whose last piece ends at 130 + 40 and 130 + 10 degrees.
TEST(BezierPath, BubbleTailsFollowTheCornerAndPlace)
{
    const QRectF rect(0, 0, 100, 40);
    const struct {
        double corner;
        // For corner 8 the straight part of the left side is 40 - 16 = 24 high, so the middle term
        // is 24 / 30 = 0.8 and the tip sits at 40 - 8 - 0.8 - 5 = 26.2.
        double tipY; // of the tip at x = -10
        double endAngle; // where the outline ends before closing; NaN for the notch
    } rows[] = { { 8, 40 - 8 - std::min(10.0, 24.0 / 30) - 5, NAN }, { 12, 40, 170 }, { 18, 40, 140 } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.corner);
        QPainterPath bubble;
        makeBubble(bubble, rect, r.corner, 1);
        EXPECT_TRUE(near(bubble.elementAt(0), QPointF(-10, r.tipY), 1e-9));
        EXPECT_TRUE(bubble.contains(QPointF(50, 20)));
        if (!std::isnan(r.endAngle)) {
            const double a = r.endAngle * M_PI / 180;
            // The point on the top-left arc at that angle. For corner 12 and 170 degrees it is
            // about (0.18, 30.08).
            const QPointF end(r.corner + r.corner * std::cos(a), 40 - r.corner + r.corner * std::sin(a));
            // The last element is the closing line back to the tip, so the end of the drawn
            // outline is the one before it.
            EXPECT_TRUE(near(bubble.elementAt(bubble.elementCount() - 2), end, 1e-6));
        }
    }
    // The other places put the tip on the right or at the bottom.
    const struct {
        qint64 position;
        QPointF tip;
    } places[] = { { 2, { -10, 0 } }, { 3, { 110, 40 } }, { 4, { 110, 0 } } };
    for (const auto& p : places) {
        QPainterPath bubble;
        makeBubble(bubble, rect, 12, p.position);
        EXPECT_TRUE(near(bubble.elementAt(0), p.tip)) << p.position;
    }
    QPainterPath classic;
    makeBubble(classic, rect, 10);
    // Without a place argument the tip is the second element, not the first, and it sits beyond
    // the lower right corner.
    EXPECT_TRUE(near(classic.elementAt(1), QPointF(110, 0)));
}

TEST(BezierPath, StrokeInsideShadowAndGlowStayWhereTheyBelong)
{
    QPainterPath box;
    box.addRect(QRectF(20, 20, 40, 40));
    QImage stroke = clear(80, 80);
    {
        QPainter p(&stroke);
        p.setPen(QPen(Qt::blue, 10));
        strokeInside(box, p);
    }
    save(stroke, "path-stroke-inside");
    // A pen of 10 centred on the edge at x = 20 would cover 15 to 25. Clipped to the box only 20
    // to 25 remains: 17 is outside the box, 22 is painted, 27 is past the stroke.
    EXPECT_EQ(stroke.pixelColor(17, 40).alpha(), 0) << "nothing outside the outline";
    EXPECT_EQ(stroke.pixelColor(22, 40), QColor(Qt::blue));
    EXPECT_EQ(stroke.pixelColor(27, 40).alpha(), 0) << "only half the width shows";

    QImage shadowed = clear(80, 80);
    {
        QPainter p(&shadowed);
        Platform::AppKit::Shadow shadow;
        shadow.shadowColor = Qt::black;
        shadow.shadowOffset = QSizeF(0, -4); // downwards in y-up numbers
        shadow.shadowBlurRadius = 4;
        fillWithInnerShadow(box, p, shadow);
    }
    save(shadowed, "path-inner-shadow");
    EXPECT_EQ(shadowed.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(shadowed.pixelColor(40, 40).alpha(), 0) << "the middle stays clear";
    EXPECT_GT(shadowed.pixelColor(40, 58).alpha(), 100) << "the edge the shadow falls from";
    // Both probes are close to an edge, but the offset of -4 moves the shadow towards smaller y,
    // so it enters the box from the edge at y = 60 and pulls away from the one at y = 20.
    EXPECT_GT(shadowed.pixelColor(40, 58).alpha(), shadowed.pixelColor(40, 22).alpha());

    QImage glow = clear(80, 80);
    {
        QPainter p(&glow);
        drawBlurWithColor(box, p, Qt::red, 8);
    }
    save(glow, "path-glow");
    // The box starts at x = 20, so 16 is 4 points outside it, within the radius of 8, and 5 is 15
    // points outside.
    EXPECT_GT(glow.pixelColor(16, 40).alpha(), 0) << "the glow reaches past the outline";
    EXPECT_EQ(glow.pixelColor(5, 40).alpha(), 0) << "but not past the radius";
}

TEST(BezierPath, CirclesMeetAndTangentsTouch)
{
    EXPECT_DOUBLE_EQ(MathHelper::distanceBetweenPoint(QPointF(0, 0), QPointF(3, 4)), 5);
    // The centres are 8 apart, so the circles cross at x = 4, at a height of sqrt(25 - 16) = 3 on
    // either side. The lower y comes first.
    const auto meet = MathHelper::findIntersectionsBetweenCircleCenter(QPointF(0, 0), 5, QPointF(8, 0), 5);
    ASSERT_TRUE(meet);
    EXPECT_TRUE(near(meet->at(0), QPointF(4, -3), 1e-5));
    EXPECT_TRUE(near(meet->at(1), QPointF(4, 3), 1e-5));
    // The distance equals the sum of the radii, so there is one contact point, and it is returned
    // twice.
    const auto touch = MathHelper::findIntersectionsBetweenCircleCenter(QPointF(0, 0), 5, QPointF(10, 0), 5);
    ASSERT_TRUE(touch);
    EXPECT_TRUE(near(touch->at(0), touch->at(1), 1e-5));
    // No result when the circles are too far apart (20 > 10), when one lies within the other (1 <
    // 5 - 1), or when they coincide and share all their points.
    EXPECT_FALSE(MathHelper::findIntersectionsBetweenCircleCenter(QPointF(0, 0), 5, QPointF(20, 0), 5));
    EXPECT_FALSE(MathHelper::findIntersectionsBetweenCircleCenter(QPointF(0, 0), 5, QPointF(1, 0), 1));
    EXPECT_FALSE(MathHelper::findIntersectionsBetweenCircleCenter(QPointF(0, 0), 5, QPointF(0, 0), 5));

    // The touching points lie at x = 25 / 10 = 2.5 and y = sqrt(25 - 6.25), about 4.33 on either
    // side.
    const auto tangents = MathHelper::findTangentsWithCircle(QPointF(0, 0), 5, QPointF(10, 0));
    ASSERT_TRUE(tangents);
    EXPECT_TRUE(near(tangents->at(0), QPointF(2.5, -4.330127), 1e-4));
    EXPECT_TRUE(near(tangents->at(1), QPointF(2.5, 4.330127), 1e-4));
    // A point inside the circle has no tangent, and one exactly on the circle is refused as well.
    EXPECT_FALSE(MathHelper::findTangentsWithCircle(QPointF(0, 0), 5, QPointF(3, 0)));
    EXPECT_FALSE(MathHelper::findTangentsWithCircle(QPointF(0, 0), 5, QPointF(5, 0)));
}

// Heads need 16 points of line; the kinds choose the ends.
TEST(BezierPath, DimensionLinesDrawHeadsOnlyWhenLongEnough)
{
    // Kind 0 asks for heads at both ends, 1 for the low end and 2 for the high end. The first two
    // rows sit on either side of the length limit.
    const struct {
        double length;
        int kind;
        bool lowHead, highHead;
    } rows[] = { { 15, 0, false, false }, { 16, 0, true, true }, { 40, 1, true, false }, { 40, 2, false, true } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.length);
        QImage image = clear(80, 40);
        {
            QPainter p(&image);
            DrawHorizontalLineArrow(p, r.kind, 10, 10 + r.length, 20);
        }
        // A head's stroke passes 4 points in from its end, 4 off the line.
        EXPECT_EQ(image.pixelColor(14, 16).alpha() > 0, r.lowHead);
        EXPECT_EQ(image.pixelColor(int(10 + r.length - 4), 16).alpha() > 0, r.highHead);
    }
    QImage labelled = clear(80, 60);
    {
        QPainter p(&labelled);
        DrawVerticalDimensionLine(p, 10, 50, 40);
    }
    save(labelled, "path-dimension-line");
    // This pixel is on the line itself near its top; the next check looks 4 to the left of the
    // line, where only a head can paint.
    EXPECT_EQ(labelled.pixelColor(40, 12), QColor(Qt::red));
    EXPECT_EQ(labelled.pixelColor(36, 14).alpha() > 0, true) << "a head at the upper end";
}
