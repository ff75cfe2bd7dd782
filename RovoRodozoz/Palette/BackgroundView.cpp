/*
 * Paints a rounded panel: a gradient or plain fill, then a blurred image, a background image and
 * coloured border lines. The setters store a value and ask for a repaint only when it changed;
 * drawRect reads the result. Paths are built in y-up numbers, where the larger y is the top edge,
 * and toPainter flips them before painting. The blur image is kept between paints, so it is
 * rebuilt when blur is switched on or when the radius or frame changes.
 */
#include "RovoRodozoz/Palette/BackgroundView.h"

#include "Corvath/category/NSImageExtendTool.h"
#include "Platform/AppKit/Drawing.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QPainter>

#include <cmath>

namespace RovoRodozoz {

using Platform::AppKit::arcPath;

BackgroundView::BackgroundView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    commonInit();
}

// Blur goes off before its radius is set, so no blur image is built here.
void BackgroundView::commonInit()
{
    setRadius(4.0);
    setNotCanMoveWindow(false);
    setHasBorderOptions(0);
    setHasArcOptions(15);
    setUseGaussianBlur(false);
    setBlurRadius(0);
    setUseGradientBackground(false);
    setBackgroundGradientAngle(0);
}

// NaN counts as different even from itself, so setting it repaints each time.
static bool differs(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }

void BackgroundView::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    setNeedsDisplay();
}

void BackgroundView::setBackgroundImage(const QImage& image)
{
    // Keys compare identity, not pixels: a shared copy is skipped, while a separately made image
    // with the same pixels repaints.
    if (image.cacheKey() == m_backgroundImage.cacheKey())
        return;
    m_backgroundImage = image;
    setNeedsDisplay();
}

// The index follows drawRect: 0 top, 1 left, 2 bottom, 3 right.
void BackgroundView::setBorderColor(int index, const QColor& color)
{
    if (color == m_borderColors[index])
        return;
    m_borderColors[index] = color;
    setNeedsDisplay();
}

void BackgroundView::setRadius(double radius)
{
    if (!differs(radius, m_radius))
        return;
    m_radius = radius;
    setNeedsDisplay();
}

void BackgroundView::setHasBorderOptions(quint64 options)
{
    if (options == m_borderOptions)
        return;
    m_borderOptions = options;
    setNeedsDisplay();
}

void BackgroundView::setHasArcOptions(quint64 options)
{
    if (options == m_arcOptions)
        return;
    m_arcOptions = options;
    setNeedsDisplay();
}

void BackgroundView::setUseGradientBackground(bool on)
{
    if (on == m_useGradient)
        return;
    m_useGradient = on;
    setNeedsDisplay();
}

void BackgroundView::setBackgroundGradient(const std::optional<QGradientStops>& gradient)
{
    if (gradient == m_gradient)
        return;
    m_gradient = gradient;
    setNeedsDisplay();
}

void BackgroundView::setBackgroundGradientAngle(double degrees)
{
    if (!differs(degrees, m_gradientAngle))
        return;
    m_gradientAngle = degrees;
    setNeedsDisplay();
}

void BackgroundView::setUseGaussianBlur(bool on)
{
    if (on == m_useBlur)
        return;
    // Set before setBlurImage, which does nothing while the flag is off.
    m_useBlur = on;
    if (on)
        setBlurImage();
    else
        m_blurImage = QImage();
    setNeedsDisplay();
}

void BackgroundView::setBlurRadius(double radius)
{
    if (!differs(radius, m_blurRadius))
        return;
    m_blurRadius = radius;
    // With blur off the radius is just stored, and used when blur is next switched on.
    if (m_useBlur) {
        setBlurImage();
        setNeedsDisplay();
    }
}

void BackgroundView::setBlurImage()
{
    if (!m_useBlur)
        return;
    // Cleared first, so that when no plain image can be made drawRect skips the blur rather than
    // stretch an old one.
    m_blurImage = QImage();
    QColor color = CommonColors::shared().blurColor();
    color.setAlphaF(1.0);
    const QImage plain = ExtendTool::newImageWithSize(color, frame().size());
    if (plain.isNull())
        return;
    m_blurImage = ExtendTool::gaussianBlurWithRadius(plain, m_blurRadius);
}

void BackgroundView::viewFrameDidChange()
{
    // The image was made for the former size; drawRect would stretch it to the new one.
    if (m_useBlur) {
        setBlurImage();
        setNeedsDisplay();
    }
}

QPainterPath BackgroundView::generatePath(const QRectF& rect) const
{
    return roundedPath(rect, m_radius, m_arcOptions);
}

// Walks the outline from the top-left corner, clockwise as seen, with y up. A corner whose bit is
// set ends its edges r short and joins them with an arc. For a rectangle from (0,0) to (100,50)
// with r 4 and all corners, it starts at (0,46), arcs to (4,50) and runs on to (96,50).
QPainterPath BackgroundView::roundedPath(const QRectF& rect, double r, quint64 a)
{
    const double x = rect.left(), y = rect.top(), X = rect.right(), Y = rect.bottom();
    QPainterPath path;
    if (!(a & 15)) {
        path.addRect(rect);
        return path;
    }
    auto arc = [&](double cx, double cy, double from, double to) {
        // connectPath carries on the current subpath; a new one would break the outline into
        // pieces.
        path.connectPath(arcPath(QPointF(cx, cy), r, from, to, true));
    };
    const QPointF start = (a & TopLeft) ? QPointF(x, Y - r) : QPointF(x, Y);
    path.moveTo(start);
    if (a & TopLeft)
        arc(x + r, Y - r, 180, 90);
    path.lineTo((a & TopRight) ? QPointF(X - r, Y) : QPointF(X, Y));
    if (a & TopRight)
        arc(X - r, Y - r, 90, 0);
    path.lineTo((a & BottomRight) ? QPointF(X, y + r) : QPointF(X, y));
    if (a & BottomRight)
        arc(X - r, y + r, 0, -90);
    path.lineTo((a & BottomLeft) ? QPointF(x + r, y) : QPointF(x, y));
    if (a & BottomLeft)
        arc(x + r, y + r, -90, -180);
    path.lineTo(start);
    path.closeSubpath();
    return path;
}

std::optional<QPainterPath> BackgroundView::generateBorderPath(const QRectF& rect, quint64 side) const
{
    return sidePath(rect, m_radius, m_arcOptions, side);
}

// One side as an open line, in the outline's direction, with the arcs at both its ends. A rounded
// corner's arc belongs to both its sides, so where both are drawn the later one in drawRect lies
// on top.
std::optional<QPainterPath> BackgroundView::sidePath(const QRectF& rect, double r, quint64 a, quint64 side)
{
    const double x = rect.left(), y = rect.top(), X = rect.right(), Y = rect.bottom();
    QPainterPath path;
    auto arc = [&](double cx, double cy, double from, double to) {
        path.connectPath(arcPath(QPointF(cx, cy), r, from, to, true));
    };
    switch (side) {
    case Top:
        path.moveTo((a & TopLeft) ? QPointF(x, Y - r) : QPointF(x, Y));
        if (a & TopLeft)
            arc(x + r, Y - r, 180, 90);
        path.lineTo((a & TopRight) ? QPointF(X - r, Y) : QPointF(X, Y));
        if (a & TopRight)
            arc(X - r, Y - r, 90, 0);
        return path;
    case Bottom:
        path.moveTo((a & BottomRight) ? QPointF(X, y + r) : QPointF(X, y));
        if (a & BottomRight)
            arc(X - r, y + r, 0, -90);
        path.lineTo((a & BottomLeft) ? QPointF(x + r, y) : QPointF(x, y));
        if (a & BottomLeft)
            arc(x + r, y + r, -90, -180);
        return path;
    case Left:
        path.moveTo((a & BottomLeft) ? QPointF(x + r, y) : QPointF(x, y));
        if (a & BottomLeft)
            arc(x + r, y + r, -90, -180);
        path.lineTo((a & TopLeft) ? QPointF(x, Y - r) : QPointF(x, Y));
        if (a & TopLeft)
            arc(x + r, Y - r, 180, 90);
        return path;
    case Right:
        path.moveTo((a & TopRight) ? QPointF(X - r, Y) : QPointF(X, Y));
        if (a & TopRight)
            arc(X - r, Y - r, 90, 0);
        path.lineTo((a & BottomRight) ? QPointF(X, y + r) : QPointF(X, y));
        if (a & BottomRight)
            arc(X - r, y + r, 0, -90);
        return path;
    default:
        // Sides are handled one at a time: combined bits give nothing.
        return std::nullopt;
    }
}

// Here y becomes height minus y: in a view 50 high, 46 turns into 4 from the top.
QPainterPath BackgroundView::toPainter(const QPainterPath& path) const
{
    return QTransform(1, 0, 0, -1, 0, frame().height()).map(path);
}

void BackgroundView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    // The dirty rectangle is the same in both conventions only when it is the whole view;
    // draw the whole view, as the clip keeps the rest.
    Q_UNUSED(dirtyRect);
    const QRectF R = bounds();
    const double w = m_borderOptions != 0 ? 2 : 0;
    // Any border insets the fill by 4 on each side, so a 100 by 50 view fills 92 by 42; without
    // one the fill covers the whole view.
    const QRectF F = R.adjusted(2 * w, 2 * w, -2 * w, -2 * w);
    const QPainterPath P = toPainter(generatePath(F));
    painter.save();
    painter.setClipPath(P, Qt::IntersectClip);
    if (m_useGradient && m_gradient && !m_gradient->isEmpty()) {
        // The angle runs counter-clockwise from +x in y-up numbers.
        const QRectF box = P.boundingRect();
        const double a = m_gradientAngle * M_PI / 180.0;
        const QPointF c = box.center();
        // Half the box's extent along the angle, so the first and last stops reach its edges: for
        // 100 by 50 it is 50 at 0 degrees, 25 at 90 and about 53 at 45.
        const double half = (std::abs(std::cos(a)) * box.width() + std::abs(std::sin(a)) * box.height()) / 2;
        // Painter y runs down, hence the negated sine: at 90 degrees the first stop lies at the
        // bottom.
        QLinearGradient g(c - QPointF(std::cos(a), -std::sin(a)) * half, c + QPointF(std::cos(a), -std::sin(a)) * half);
        g.setStops(*m_gradient);
        painter.fillPath(P, g);
    } else if (m_backgroundColor.isValid()) {
        // Wipes F inside the clip, so a translucent colour keeps its own alpha instead of mixing
        // with what was painted before.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(F, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillPath(P, m_backgroundColor);
    }
    if (m_useBlur && !m_blurImage.isNull())
        painter.drawImage(F, m_blurImage);
    if (!m_backgroundImage.isNull())
        painter.drawImage(F, m_backgroundImage);
    painter.restore();
    // Each line shows its inner half, inside the area its side encloses with the
    // straight line that closes it (the fill's inset clip would hide it altogether).
    static constexpr quint64 order[] = { Top, Left, Bottom, Right };
    static constexpr int colorIndex[] = { 0, 1, 2, 3 };
    for (int i = 0; i < 4; ++i) {
        const quint64 side = order[i];
        const QColor color = m_borderColors[colorIndex[i]];
        if (!(m_borderOptions & side) || !color.isValid())
            continue;
        // The order array holds just the four sides sidePath handles, so there is a value to
        // dereference.
        QPainterPath B = toPainter(*generateBorderPath(R, side));
        painter.save();
        QPainterPath closed = B;
        closed.closeSubpath();
        painter.setClipPath(closed, Qt::IntersectClip);
        painter.strokePath(B, QPen(color, w));
        painter.restore();
    }
}

} // namespace RovoRodozoz
