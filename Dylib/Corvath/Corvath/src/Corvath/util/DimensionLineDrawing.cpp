/*
 * Draws red measuring lines into a caller's QPainter. Horizontal and vertical lines share one
 * helper that thinks in a position along the axis and a position beside it, and turns these into x
 * and y only when a point is made. The dimension functions draw the line first and the label
 * second, so the label's filled box covers the middle of the stroke, while the arrow functions
 * draw no label.
 */
#include "Corvath/util/DimensionLineDrawing.h"

#include "Corvath/category/NSFontExtendTool.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Used both along the line and to each side of it, so the head strokes run at 45 degrees.
constexpr double HeadLength = 8;

// Along the axis (horizontal when `across` is false): the line and its heads.
void drawLine(QPainter& painter, int kind, double a1, double a2, double at, bool vertical)
{
    auto point
        = [vertical](double along, double side) { return vertical ? QPointF(side, along) : QPointF(along, side); };
    QPainterPath path;
    path.moveTo(point(a1, at));
    path.lineTo(point(a2, at));
    if (std::abs(a2 - a1) >= 2 * HeadLength) {
        // The ends may come in either order. Sorting them ties the kind to the smaller or larger
        // coordinate, not to the argument order: from 40 to 10, kind 1 still puts the head at 10.
        const double lo = std::min(a1, a2), hi = std::max(a1, a2);
        if (kind != 2) {
            path.moveTo(point(lo + HeadLength, at - HeadLength));
            path.lineTo(point(lo, at));
            path.lineTo(point(lo + HeadLength, at + HeadLength));
        }
        if (kind != 1) {
            path.moveTo(point(hi - HeadLength, at - HeadLength));
            path.lineTo(point(hi, at));
            path.lineTo(point(hi - HeadLength, at + HeadLength));
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

} // namespace

void DrawHorizontalDimensionLine(QPainter& painter, double x1, double x2, double y)
{
    drawLine(painter, 0, x1, x2, y, false);
    DrawDimensionLineLabelAtCenterPoint(painter, std::abs(x2 - x1), (x1 + x2) / 2, y);
}

void DrawVerticalDimensionLine(QPainter& painter, double y1, double y2, double x)
{
    drawLine(painter, 0, y1, y2, x, true);
    DrawDimensionLineLabelAtCenterPoint(painter, std::abs(y2 - y1), x, (y1 + y2) / 2);
}

void DrawHorizontalLineArrow(QPainter& painter, int kind, double x1, double x2, double y)
{
    drawLine(painter, kind, x1, x2, y, false);
}

void DrawVerticalLineArrow(QPainter& painter, int kind, double y1, double y2, double x)
{
    drawLine(painter, kind, y1, y2, x, true);
}

void DrawDimensionLineLabelAtCenterPoint(QPainter& painter, double length, double cx, double cy)
{
    // Cut towards zero, not rounded, so 99.9 is labelled 99.
    const QString text = QString::number(qint64(std::trunc(length)));
    const QFont font = ExtendTool::systemFont(13, false);
    const QSizeF size = QFontMetricsF(font).size(Qt::TextSingleLine, text);
    const QRectF box(cx - size.width() / 2, cy - size.height() / 2, size.width(), size.height());
    painter.save();
    painter.fillRect(box, Qt::yellow);
    painter.setFont(font);
    painter.setPen(Qt::red);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}
