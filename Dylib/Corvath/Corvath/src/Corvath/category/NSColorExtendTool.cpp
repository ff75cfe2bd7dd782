#include "Corvath/category/NSColorExtendTool.h"

#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/View.h"

#include <QPainter>
#include <QWidget>

#include <QDebug>

#include <QList>
#include <algorithm>

namespace ExtendTool {

QColor colorWithRGBA(const QString& text)
{
    const QColor black = QColor::fromRgbF(0, 0, 0, 1);
    if (!text.startsWith(u'#'))
        return black;
    const QString digits = text.mid(1);
    const qsizetype n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) {
        qWarning().noquote() << QStringLiteral(
            "Invalid RGB string: '%1', number of characters after '#' should be either 3, 4, 6 or 8")
                                    .arg(text);
        return black;
    }
    const int width = n <= 4 ? 1 : 2;
    const double scale = n <= 4 ? 15.0 : 255.0;
    QList<double> parts;
    for (qsizetype i = 0; i < n; i += width) {
        bool ok = false;
        const uint v = digits.mid(i, width).toUInt(&ok, 16);
        if (!ok)
            return black;
        parts.append(v / scale);
    }
    if (parts.size() == 3)
        parts.append(1.0);
    return QColor::fromRgbF(float(parts[0]), float(parts[1]), float(parts[2]), float(parts[3]));
}

QColor colorFromRGB(const QString& text, double alpha)
{
    QColor c = colorWithRGBA(text);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QColor csClearColor() { return QColor(0, 0, 0, 0); }

void drawPixelThickLineAtPosition(const QColor& self, QPainter& painter, int position, int inset, const QRectF& rect,
    const QWidget* view, bool horizontal, bool flip)
{
    // Whole points in the window, then back into the view.
    QRectF r;
    if (view) {
        const QWidget* window = view->window();
        const QPointF offset = view->mapTo(window, QPointF(0, 0));
        const QRect integral = rect.translated(offset).toAlignedRect();
        r = QRectF(integral).translated(-offset);
    }
    const double extent = horizontal ? r.height() : r.width();
    if (flip)
        position = int(extent - position - 1);
    const double scale = Platform::AppKit::backingScaleFactor();
    const float p = float(position / scale), i = float(inset / scale);
    // Pixel centres lie half a pixel in; a view that is not flipped counts from its bottom.
    const bool yUp = view && !Platform::AppKit::View::isFlippedView(view);
    QPointF from, to;
    if (horizontal) {
        const double y = yUp ? r.bottom() - p - 0.5 : r.top() + p + 0.5;
        from = QPointF(float(r.x()) + i, y);
        to = QPointF(float(r.x() + r.width()) - i, y);
    } else {
        const double x = r.x() + p + 0.5;
        from = QPointF(x, float(r.y()) + i);
        to = QPointF(x, float(r.y() + r.height()) - i);
    }
    if (from == to)
        return;
    painter.save();
    QPen pen(self, 0); // cosmetic: one device pixel
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawLine(from, to);
    painter.restore();
}

} // namespace ExtendTool
