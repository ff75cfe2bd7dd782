/*
 * Shows progress with four stacked shape layers: a background disc, a pie, a check mark and a
 * ring. Colour setters push straight to the layers, while progress, sizes and frame changes go
 * through updateLayer, which works out all the geometry afresh from the bounds and the fields.
 * Reaching 1 switches both the background colour and the shapes, and falling below it switches
 * them back.
 */
#include "Pellion/progress/radar/RadarProgressView.h"

#include "Platform/AppKit/Drawing.h"

#include <algorithm>

using namespace Platform::AppKit;

namespace {
// Tells an unset colour from a transparent one: QColor() and Qt::transparent differ here.
bool same(const QColor& a, const QColor& b) { return a == b && a.isValid() == b.isValid(); }
} // namespace

RadarProgressView::RadarProgressView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setWantsLayer(true);
    m_backgroundLayer = ShapeLayer::make();
    m_progressLayer = ShapeLayer::make();
    m_completeLayer = ShapeLayer::make();
    m_circleLayer = ShapeLayer::make();
    // The order is the stacking order: later sublayers lie above earlier ones, so the check mark
    // covers the pie and the ring is on top.
    for (const auto& l : { m_backgroundLayer, m_progressLayer, m_completeLayer, m_circleLayer }) {
        l->setContentsScale(backingScaleFactor());
        l->setFillColor(Qt::transparent);
        layer()->addSublayer(l);
    }
    setProgressColor(QColor(0x50, 0xD5, 0x65));
    setBackgroundColor(QColor());
    setCheckColor(QColor(0x21, 0x22, 0x3E));
    updateLayer();
}

void RadarProgressView::setProgress(float progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    if (progress >= 1.0f)
        setBackgroundColor(m_progressColor);
    else if (same(m_backgroundColor, m_progressColor))
        setBackgroundColor(Qt::transparent);
    updateLayer();
}

void RadarProgressView::setSectorRadius(double radius)
{
    if (radius == m_sectorRadius)
        return;
    m_sectorRadius = radius;
    updateLayer();
}

void RadarProgressView::setCircleSideWidth(double width)
{
    if (width == m_circleSideWidth)
        return;
    m_circleSideWidth = width;
    updateLayer();
}

void RadarProgressView::setBackgroundColor(const QColor& color)
{
    // The layer is compared as well as the field, so a call still gets through when the two
    // disagree on whether a colour is set.
    if (same(color, m_backgroundColor) && m_backgroundLayer->backgroundColor().isValid() == color.isValid())
        return;
    m_backgroundColor = color;
    m_backgroundLayer->setBackgroundColor(color);
}

void RadarProgressView::setCircleBorderColor(const QColor& color)
{
    if (same(color, m_circleBorderColor))
        return;
    m_circleBorderColor = color;
    // An unset border follows the progress colour. If that is unset too, the ring keeps the colour
    // it has.
    if (color.isValid())
        m_circleLayer->setBorderColor(color);
    else if (m_progressColor.isValid())
        m_circleLayer->setBorderColor(m_progressColor);
}

void RadarProgressView::setProgressColor(const QColor& color)
{
    if (same(color, m_progressColor))
        return;
    m_progressColor = color;
    m_circleLayer->setBorderColor(m_circleBorderColor.isValid() ? m_circleBorderColor : color);
    m_progressLayer->setFillColor(color);
}

void RadarProgressView::setCheckColor(const QColor& color)
{
    if (same(color, m_checkColor))
        return;
    m_checkColor = color;
    m_completeLayer->setStrokeColor(color);
}

void RadarProgressView::updateLayer()
{
    // The constructor makes this layer last, so once it exists the other three do too.
    if (!m_circleLayer)
        return;
    const double w = bounds().width(), h = bounds().height();
    const QPointF c(w / 2, h / 2);
    const double d = std::min(w, h), R = d / 2, s = m_circleSideWidth;
    m_circleLayer->setHidden(s == 0);
    if (s != 0) {
        m_circleLayer->setFrame(QRectF(c.x() - R, c.y() - R, d, d));
        m_circleLayer->setCornerRadius(R);
        m_circleLayer->setBorderWidth(s);
    }
    // The disc sits inside the ring. A 100 by 60 view with a ring 1 wide has d = 60 and R = 30:
    // the ring's frame is (20, 0, 60, 60), the disc's (21, 1, 58, 58) with corner radius 29.
    m_backgroundLayer->setFrame(QRectF(c.x() - R + s, c.y() - R + s, d - 2 * s, d - 2 * s));
    m_backgroundLayer->setCornerRadius((d - 2 * s) / 2);
    // The automatic radius reaches half a unit under the ring, so no gap shows between them: R =
    // 30 and s = 1 give 29.5.
    const double r = m_sectorRadius != 0 ? m_sectorRadius : R - s + 0.5;
    m_progressLayer->setFrame(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    if (m_progress < 1.0f) {
        const QPointF o(r, r);
        // A negative progress draws nothing rather than a pie beyond the start.
        const double sweep = 360.0 * std::max(0.0f, m_progress);
        QPainterPath pie(o);
        if (sweep > 0) {
            // Angles count upward from the right, so 90 is the top. Progress 0.25 sweeps 90
            // degrees, from 90 down to 0.
            const QPainterPath arc = arcPath(o, r, 90, 90 - sweep, true);
            pie.lineTo(arc.pointAtPercent(0));
            pie.connectPath(arc);
        }
        pie.closeSubpath();
        m_progressLayer->setPath(sweep > 0 ? pie : QPainterPath());
        m_completeLayer->setHidden(true);
        m_completeLayer->setPath(QPainterPath());
    } else {
        // A square of side 2r with corners of radius r is a full circle.
        m_progressLayer->setPath(roundedRectPath(m_progressLayer->bounds(), r));
        m_completeLayer->setHidden(false);
        m_completeLayer->setFrame(QRectF(c.x() - R, c.y() - R, d, d));
        m_completeLayer->setPath(pathForCheckMark());
    }
}

QPainterPath RadarProgressView::pathForCheckMark() const
{
    // The fractions scale the mark with the view's width, y growing upward. A width of 60 gives
    // about (19, 30), down to (29.1, 22), then up to (43, 41.4).
    const double S = bounds().width();
    QPainterPath p(QPointF(S / 3.1578, S / 2));
    p.lineTo(S / 2.0618, S - S / 1.57894);
    p.lineTo(S / 1.3953, S - S / 3.2272);
    return p;
}

QPainterPath RadarProgressView::pathForMixedMark() const
{
    // A level dash at half the width's height: for a width of 60, from x = 15 to about 44.4 at y =
    // 30.
    const double S = bounds().width();
    QPainterPath p(QPointF(0.25 * S, S / 2));
    p.lineTo(S / 2, S / 2);
    p.lineTo(S / 1.35, S / 2);
    return p;
}
