/*
 * Draws a still, half-transparent circle with an arc above it and turns the arc through an endless
 * rotation animation. configureLayers sets the frames and the circle's path and attaches the
 * layers; notifyViewRedesigned sets colours, widths, direction and the arc's path. The setters for
 * width, length and direction store a changed value and go through notifyViewRedesigned, so they
 * need no new layout.
 */
#include "Pellion/progress/indeterminate/RotatingArc.h"

#include "Platform/AppKit/Drawing.h"
#include "Platform/AppKit/InterfaceFile.h"

#include <cfloat>
#include <cmath>

using namespace Platform::AppKit;

namespace {
// Runs while static objects are initialised and makes the class known by name to interface files.
// The variable exists only for that side effect.
[[maybe_unused]] const bool registered
    = Platform::AppKit::InterfaceFile::registerViewClass<RotatingArc>(QStringLiteral("RotatingArc"));

QColor withAlpha(QColor c, float alpha)
{
    c.setAlphaF(alpha);
    return c;
}
} // namespace

RotatingArc::RotatingArc(const QRectF& frame, QWidget* parent)
    : IndeterminateAnimation(frame, parent)
{
    m_duration = 0.25;
    m_backgroundCircle = ShapeLayer::make();
    m_arcLayer = ShapeLayer::make();
    m_rotationAnimation = BasicAnimation::animationWithKeyPath(QStringLiteral("transform.rotation"));
    m_rotationAnimation->setRepeatCount(FLT_MAX);
    m_rotationAnimation->setFromValue(0.0);
    m_rotationAnimation->setToValue(1.0);
    // Each repeat adds one radian to the angle reached, so the arc keeps turning, once round in
    // about 1.57 seconds. Without it the arc would jump back every 0.25 seconds.
    m_rotationAnimation->setCumulative(true);
    m_rotationAnimation->setDuration(m_duration);
    configureLayers();
    // configureLayers leaves the arc without a path, so this call is needed for the arc to show.
    notifyViewRedesigned();
}

void RotatingArc::setStrokeWidth(double width)
{
    if (width == m_strokeWidth)
        return;
    m_strokeWidth = width;
    notifyViewRedesigned();
}

void RotatingArc::setArcLength(double percent)
{
    if (percent == m_arcLength)
        return;
    m_arcLength = percent;
    notifyViewRedesigned();
}

void RotatingArc::setClockWise(bool clockwise)
{
    if (clockwise == m_clockWise)
        return;
    m_clockWise = clockwise;
    notifyViewRedesigned();
}

void RotatingArc::configureLayers()
{
    IndeterminateAnimation::configureLayers();
    if (!m_arcLayer)
        return; // not made yet
    const QRectF b = bounds();
    m_backgroundCircle->setFrame(b);
    m_backgroundCircle->setLineWidth(m_strokeWidth);
    m_backgroundCircle->setStrokeColor(withAlpha(foreground(), 0.5f));
    m_backgroundCircle->setFillColor(Qt::transparent);
    m_backgroundCircle->setPath(arcPath(b.center(), radius(), 0, 360, false));
    // Added before the arc, so that the arc is drawn over it.
    layer()->addSublayer(m_backgroundCircle);
    m_arcLayer->setFillColor(Qt::transparent);
    m_arcLayer->setLineWidth(m_strokeWidth);
    m_arcLayer->setFrame(b);
    m_arcLayer->setStrokeColor(foreground());
    layer()->addSublayer(m_arcLayer);
}

void RotatingArc::notifyViewRedesigned()
{
    IndeterminateAnimation::notifyViewRedesigned();
    if (!m_arcLayer)
        return;
    m_arcLayer->setStrokeColor(foreground());
    m_backgroundCircle->setStrokeColor(withAlpha(foreground(), 0.4f));
    m_arcLayer->setLineWidth(m_strokeWidth);
    m_backgroundCircle->setLineWidth(m_strokeWidth);
    // Only the sign changes, so both directions turn at the same speed.
    m_rotationAnimation->setToValue(m_clockWise ? -1.0 : 1.0);
    m_arcLayer->setLineCap(ShapeLayer::LineCap::Round);
    // The arc runs from the top over arcLength percent of the circle, on the circle itself
    // (the point routine gives nothing usable for the negative end angle, so the sweep is
    // taken straight from the percentage).
    const QPointF c = bounds().center();
    // The default of 35 percent gives 126 degrees, an arc from 90 down to -36. Values outside 0 to
    // 100 are clamped, so the arc never overlaps itself.
    const double sweep = std::clamp(m_arcLength, 0.0, 100.0) * 3.6;
    m_arcLayer->setPath(arcPath(c, radius(), 90, 90 - sweep, true));
}

QPointF RotatingArc::updatePointWithCenter(const QPointF& center, double angle, double) const
{
    const double R = radius();
    // Splits the angle into a quarter turn and the rest within it. An angle of π/2 gives quarter 1
    // and rest 0, the point straight to the right of the centre. A negative angle gives -1 and a
    // full turn gives 4, and both end in the default case.
    const int q = angle >= 0 ? int(angle / (M_PI / 2)) : -1;
    const float phi = float(angle - q * (M_PI / 2));
    const double s = double(std::sin(phi)), c = double(std::cos(phi));
    // The signs assume that y grows downwards: angle 0 lies at the centre's y minus the radius.
    switch (q) {
    case 0:
        return QPointF(center.x() + R * s, center.y() - R * c);
    case 1:
        return QPointF(center.x() + R * c, center.y() + R * s);
    case 2:
        return QPointF(center.x() - R * s, center.y() + R * c);
    case 3:
        return QPointF(center.x() - R * c, center.y() - R * s);
    default:
        return QPointF(0, 0);
    }
}

void RotatingArc::startAnimation()
{
    if (m_arcLayer)
        m_arcLayer->addAnimation(*m_rotationAnimation, QStringLiteral("default"));
}

void RotatingArc::stopAnimation()
{
    // The rotation existed only in the animation, so the arc returns to its start at the top.
    if (m_arcLayer)
        m_arcLayer->removeAllAnimations();
}
