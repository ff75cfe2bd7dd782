#include "Corvath/category/NSColorExtendTool.h"

#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/View.h"

#include <QPainter>
#include <QWidget>

#include <QDebug>

#include <algorithm>
#include <optional>

namespace ExtendTool {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if ((u | 0x20) >= 'a' && (u | 0x20) <= 'f')
        return (u | 0x20) - 'a' + 10;
    return -1;
}

// The hexadecimal number at the start of text as a scanner reads it: leading
// blanks passed over, an optional "0x", then the digits (too many stay at the
// largest value); nothing when no digit is there.
std::optional<quint64> scanHex(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && hexDigit(text[i + 2]) >= 0)
        i += 2;
    if (i >= text.size() || hexDigit(text[i]) < 0)
        return std::nullopt;
    quint64 v = 0;
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i)
        v = v > (~quint64(0) >> 4) ? ~quint64(0) : (v << 4) | quint64(hexDigit(text[i]));
    return v;
}

} // namespace

QColor colorWithRGBA(const QString& text)
{
    const QColor black = QColor::fromRgbF(0, 0, 0, 1);
    if (!text.startsWith(u'#'))
        return black;
    const std::optional<quint64> read = scanHex(QStringView(text).mid(1));
    if (!read)
        return black;
    // The layout goes by the characters after "#", not by the digits read.
    const qsizetype n = text.size() - 1;
    if (n != 3 && n != 4 && n != 6 && n != 8) {
        qWarning().noquote() << QStringLiteral(
            "Invalid RGB string: '%1', number of characters after '#' should be either 3, 4, 6 or 8")
                                    .arg(text);
        return black;
    }
    const quint64 v = *read;
    const int bits = n <= 4 ? 4 : 8;
    const double scale = n <= 4 ? 15.0 : 255.0;
    const int channels = n == 3 || n == 6 ? 3 : 4;
    const auto channel
        = [&](int i) { return float(double((v >> ((channels - 1 - i) * bits)) & ((1u << bits) - 1)) / scale); };
    return QColor::fromRgbF(channel(0), channel(1), channel(2), channels == 4 ? channel(3) : 1.0f);
}

QColor cgColor(const QColor& self) { return self.isValid() ? self.toRgb() : QColor(); }

QColor colorFromCGColor(const QColor& color)
{
    if (!color.isValid())
        return QColor();
    // Through the colour's own components, as a Core Image colour keeps them.
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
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
