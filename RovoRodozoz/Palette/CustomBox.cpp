/*
 * Paints a box from its stored look, working out all geometry again in drawRect from the bounds,
 * the border and the size of the title cell. arcFromPointToPoint builds both the outline and the
 * title band corner by corner, each call going on from where the path last ended. The shapes are
 * painted y-up under a flipped painter; the title is drawn after the flip is undone, so that its
 * text stands upright. The title's text and colour are held in the cell, which the setters keep in
 * step.
 */
#include "RovoRodozoz/Palette/CustomBox.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

namespace {

// The system's arc from the current point towards a corner and on towards a further point:
// a line to where the circle of the radius touches the first leg, then the arc to where it
// touches the second (a plain line to the corner for a radius of 0).
void arcFromPointToPoint(QPainterPath& path, QPointF corner, QPointF towards, double radius)
{
    const QPointF from = path.currentPosition();
    const auto unit = [](QPointF v) {
        const double n = std::hypot(v.x(), v.y());
        // A leg of no length gives a zero vector instead of a division by zero.
        return n > 0 ? v / n : QPointF();
    };
    const QPointF d1 = unit(from - corner), d2 = unit(towards - corner);
    // Rounding can push the product just past 1 or -1, where acos would give NaN.
    const double cosTheta = std::clamp(d1.x() * d2.x() + d1.y() * d2.y(), -1.0, 1.0);
    const double theta = std::acos(cosTheta);
    // Legs that fold back on each other or run straight on have no corner to round, and the
    // tangent below would be near zero or huge.
    if (radius <= 0 || theta < 1e-6 || std::abs(theta - M_PI) < 1e-6) {
        path.lineTo(corner);
        return;
    }
    // In a right angle the tangent is 1, so a radius of 6 touches both legs 6 from the corner.
    const double reach = radius / std::tan(theta / 2);
    const QPointF t1 = corner + d1 * reach, t2 = corner + d2 * reach;
    path.lineTo(t1);
    const double turn = M_PI - theta;
    // The usual length of the control arms for a cubic that follows a circle: for a quarter turn
    // about 0.552 of the radius, so 5.52 for a radius of 10.
    const double k = 4.0 / 3.0 * std::tan(turn / 4) * radius;
    path.cubicTo(t1 - d1 * k, t2 - d2 * k, t2);
}

} // namespace

CustomBox::CustomBox(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
    , m_titleCell(std::make_unique<AK::TextFieldCell>())
{
    m_titleCell->setLineBreakMode(AK::LineBreakMode::TruncatingTail);
    m_titleCell->setEditable(true);
    // The system font size of the small control size.
    m_titleCell->setFont(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 11, true));
    setBorderWidth(0);
    setBorderRadius(0);
    setBorderColor(QColor(128, 128, 128));
    // Colours the title cell too, so the cell must exist by now.
    setTitleColor(Qt::white);
    setGradientStartColor(QColor::fromRgbF(237 / 255.0, 237 / 255.0, 237 / 255.0, 1.0));
    setGradientEndColor(QColor::fromRgbF(250 / 255.0, 250 / 255.0, 250 / 255.0, 1.0));
    setBackgroundColor(ExtendTool::colorWithRGBA(QStringLiteral("#393E4FFF")));
    setDrawsTitle(false);
    setDrawsFullTitleBar(false);
    setSelected(false);
    setDrawsGradientBackground(false);
    setNoiseOpacity(0);
    setNeedsDisplay(false);
}

CustomBox::~CustomBox() = default;

QStringList CustomBox::exposedBindings()
{
    return { QStringLiteral("borderWidth"), QStringLiteral("borderRadius"), QStringLiteral("borderColor"),
        QStringLiteral("titleColor"), QStringLiteral("gradientStartColor"), QStringLiteral("gradientEndColor"),
        QStringLiteral("backgroundColor"), QStringLiteral("drawsFullTitleBar"), QStringLiteral("drawsTitle"),
        QStringLiteral("selected"), QStringLiteral("drawsGradientBackground"), QStringLiteral("noiseOpacity") };
}

QColor CustomBox::selectionColor() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight); }

void CustomBox::redraw()
{
    setNeedsDisplay(true);
    update();
}

void CustomBox::setTitle(const QString& title)
{
    m_titleCell->setStringValue(title);
    redraw();
}

void CustomBox::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    m_titleCell->setTextColor(color);
    redraw();
}

void CustomBox::setGradientStartColor(const QColor& color)
{
    m_gradientStart = color.isValid() ? color.toRgb() : QColor();
    // Asks for the redraw if one is due, and replaces a copy that was set on its own.
    setGradientStartCIColor(m_gradientStart);
}

void CustomBox::setGradientStartCIColor(const QColor& color)
{
    m_gradientStartCI = color;
    if (m_drawsGradient)
        redraw();
}

void CustomBox::setGradientEndColor(const QColor& color)
{
    m_gradientEnd = color.isValid() ? color.toRgb() : QColor();
    setGradientEndCIColor(m_gradientEnd);
}

void CustomBox::setGradientEndCIColor(const QColor& color)
{
    m_gradientEndCI = color;
    if (m_drawsGradient)
        redraw();
}

void CustomBox::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    if (!m_drawsGradient)
        redraw();
}

QPainterPath CustomBox::titlePathWithinRect(const QRectF& r, double radius, const QRectF& t) const
{
    const double top = r.bottom(); // y-up: the largest y
    // The band's bottom leaves the title as much room below as above.
    const double m = t.top() - (top - t.bottom());
    QPainterPath path;
    path.moveTo(r.left(), m);
    if (r.width() - t.width() >= 20 && !m_drawsFullTitleBar) {
        // The gap left of the title is repeated on its right: from a left edge of 1, a title from
        // 6 to 50 puts the tab's edge at 1 + 44 + 10 = 55.
        const double edge = r.left() + t.width() + 2 * (t.left() - r.left());
        // The tab is rounded at its lower right and square where it meets the top edge; the full
        // bar is rounded at the top right instead, to follow the outline's corner.
        arcFromPointToPoint(path, QPointF(edge, m), QPointF(edge, top), radius);
        path.lineTo(edge, top);
    } else {
        path.lineTo(r.right(), m);
        arcFromPointToPoint(path, QPointF(r.right(), top), QPointF(r.right() - r.width() / 2, top), radius);
    }
    arcFromPointToPoint(path, QPointF(r.left(), top), QPointF(r.left(), m), radius);
    path.closeSubpath();
    return path;
}

void CustomBox::drawRect(QPainter& painter, const QRectF&)
{
    // QRectF's "top" is its smallest y and "bottom" its largest: in these y-up numbers the
    // bottom edge is top() and the top edge bottom().
    const QRectF b = bounds();
    const double w = m_borderWidth, r = m_borderRadius;
    // Half the width inside the bounds, because the stroke is centred on the outline: a width of 2
    // then covers 0 to 2 at the edge.
    const QRectF inner = b.adjusted(w / 2, w / 2, -w / 2, -w / 2);
    QPainterPath outline;
    // Starting in the middle of an edge gives all four corners a straight run-in and lets the path
    // close on a straight line.
    outline.moveTo(inner.center().x(), inner.top());
    arcFromPointToPoint(outline, QPointF(inner.right(), inner.top()), QPointF(inner.right(), inner.center().y()), r);
    arcFromPointToPoint(
        outline, QPointF(inner.right(), inner.bottom()), QPointF(inner.center().x(), inner.bottom()), r);
    arcFromPointToPoint(outline, QPointF(inner.left(), inner.bottom()), QPointF(inner.left(), inner.center().y()), r);
    arcFromPointToPoint(outline, QPointF(inner.left(), inner.top()), QPointF(inner.center().x(), inner.top()), r);
    outline.closeSubpath();

    const QSizeF need = m_titleCell->cellSize();
    const double pad = w + 4;
    const QRectF title(b.left() + pad, b.bottom() - need.height() - 2 * w, need.width() + 2 * w, need.height());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Together these two map y to height - y; the other way round, the shapes would land outside
    // the view.
    painter.translate(0, b.height());
    painter.scale(1, -1);
    if (m_drawsGradient) {
        // Drawn from the top down, the start colour only in the top two points; not clipped.
        const QRectF area(QPointF(0, 0), QPointF(inner.right(), inner.bottom()));
        QLinearGradient gradient(QPointF(0, area.bottom()), QPointF(0, area.top()));
        gradient.setColorAt(0, m_gradientStart);
        // An inner height of 100 puts this stop at 0.02; the clamp keeps it within 0 to 1 for a
        // box less than 2 points high.
        gradient.setColorAt(std::clamp(2.0 / inner.height(), 0.0, 1.0), m_gradientEnd);
        gradient.setColorAt(1, m_gradientEnd);
        painter.fillRect(area, gradient);
    } else {
        painter.fillPath(outline, m_backgroundColor);
    }
    const QColor ink = m_selected ? selectionColor() : m_borderColor;
    if (m_drawsTitle) {
        const QPainterPath band = titlePathWithinRect(inner, r, title);
        painter.fillPath(band, ink);
        setTitlePathRect(band.boundingRect());
    }
    // A QPen of width 0 still draws a one-pixel line, so no border means no stroke at all.
    if (w > 0)
        painter.strokePath(outline, QPen(ink, w));
    painter.restore();
    // Turned by hand into y-down: in a box 100 high, a title from 82 to 96 starts at y 4.
    if (m_drawsTitle)
        m_titleCell->drawInteriorWithFrame(
            painter, QRectF(title.left(), b.height() - title.bottom(), title.width(), title.height()), this);
}

} // namespace RovoRodozoz
