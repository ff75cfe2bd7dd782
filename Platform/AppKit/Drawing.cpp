/*
 * Builds arc and rounded-rectangle paths, flips rectangles between y-up and y-down, and resizes
 * fonts for Qt's painters. The functions keep no state; the two that ask the screen fall back to
 * fixed numbers when there is no GUI application or screen.
 */
#include "Platform/AppKit/Drawing.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace Platform::AppKit {

QPainterPath arcPath(const QPointF& center, double radius, double startAngle, double endAngle, bool clockwise)
{
    // The sweep is brought to the sign of the asked direction by whole turns: 0 to 90 clockwise
    // becomes 90 - 360 = -270. More than one turn is held to a full circle, and equal angles give
    // an empty arc.
    double sweep = endAngle - startAngle;
    if (clockwise) {
        while (sweep > 0)
            sweep -= 360.0;
        sweep = std::max(sweep, -360.0);
    } else {
        while (sweep < 0)
            sweep += 360.0;
        sweep = std::min(sweep, 360.0);
    }
    const double a = startAngle * M_PI / 180.0;
    QPainterPath path;
    path.moveTo(center.x() + radius * std::cos(a), center.y() + radius * std::sin(a));
    // Qt counts angles the other way round on its y-down plane; negating them gives y-up points.
    path.arcTo(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), -startAngle, -sweep);
    return path;
}

QPainterPath roundedRectPath(const QRectF& rect, double radius)
{
    // A negative width or height would push the upper bound of the clamp below zero, which
    // std::clamp does not allow.
    const QRectF r = rect.normalized();
    const double rad = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    const double k = rad * 0.5522847498; // control distance of a quarter circle
    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    QPainterPath path;
    path.moveTo(l + rad, t);
    path.lineTo(rt - rad, t);
    path.cubicTo(rt - rad + k, t, rt, t + rad - k, rt, t + rad);
    path.lineTo(rt, b - rad);
    path.cubicTo(rt, b - rad + k, rt - rad + k, b, rt - rad, b);
    path.lineTo(l + rad, b);
    path.cubicTo(l + rad - k, b, l, b - rad + k, l, b - rad);
    path.lineTo(l, t + rad);
    path.cubicTo(l, t + rad - k, l + rad - k, t, l + rad, t);
    path.closeSubpath();
    return path;
}

QRectF flipRect(const QRectF& rect, double containerHeight)
{
    // With a container of 100, y 10 and height 20 give 100 - 10 - 20 = 70, and 70 gives 10 again.
    return QRectF(rect.x(), containerHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

double backingScaleFactor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->devicePixelRatio();
    return 1.0;
}

static double logicalDpi()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return std::round(screen->logicalDotsPerInchY());
    return 96.0;
}

QFont drawingFont(const QFont& font, double points)
{
    QFont f(font);
    // At 96 dpi, 12 points become 12 * 72 / 96 = 9, which Qt draws at 12 pixels. A font sized in
    // pixels reports -1 and passes through unchanged.
    if (points > 0)
        f.setPointSizeF(points * 72.0 / logicalDpi());
    return f;
}

QFont drawingFont(const QFont& font) { return drawingFont(font, font.pointSizeF()); }

} // namespace Platform::AppKit
