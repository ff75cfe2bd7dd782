/*
 * Draws a ring of bars that fade from one to the next and turns their container in jumps from bar
 * to bar, so the fade seems to travel round. notifyViewRedesigned throws the bars away and
 * rebuilds them together with the list of angles for the animation. The setters that change the
 * look call it only when the value differs; the duration goes straight to the animation.
 */
#include "Pellion/progress/indeterminate/Spinner.h"

#include <cfloat>
#include <cmath>

using namespace Platform::AppKit;

Spinner::Spinner(const QRectF& frame, QWidget* parent)
    : IndeterminateAnimation(frame, parent)
{
    m_containerLayer = ShapeLayer::make();
    m_animation = KeyframeAnimation::animationWithKeyPath(QStringLiteral("transform.rotation"));
    m_animation->setRepeatCount(FLT_MAX);
    // Discrete steps jump between the listed angles with nothing in between, so a bar lands where
    // another one stood.
    m_animation->setCalculationMode(KeyframeAnimation::CalculationMode::Discrete);
    m_animation->setDuration(m_duration);
    configureLayers();
    // configureLayers only prepares the container; the bars and the angles come from this call.
    notifyViewRedesigned();
}

void Spinner::setStarSize(const QSizeF& size)
{
    if (size == m_starSize)
        return;
    m_starSize = size;
    notifyViewRedesigned();
}

void Spinner::setRoundedCorners(bool rounded)
{
    if (rounded == m_roundedCorners)
        return;
    m_roundedCorners = rounded;
    notifyViewRedesigned();
}

void Spinner::setDistance(double distance)
{
    if (distance == m_distance)
        return;
    m_distance = distance;
    notifyViewRedesigned();
}

void Spinner::setStarCount(quint32 count)
{
    if (count == m_starCount)
        return;
    m_starCount = count;
    notifyViewRedesigned();
}

void Spinner::setClockwise(bool clockwise)
{
    if (clockwise == m_clockwise)
        return;
    m_clockwise = clockwise;
    notifyViewRedesigned();
}

void Spinner::setDuration(double seconds)
{
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    if (m_animation)
        m_animation->setDuration(seconds);
}

void Spinner::configureLayers()
{
    IndeterminateAnimation::configureLayers();
    if (!m_containerLayer)
        return; // not made yet
    m_containerLayer->setFrame(bounds());
    m_containerLayer->setCornerRadius(frame().width() / 2);
    layer()->addSublayer(m_containerLayer);
    m_animation->setDuration(m_duration);
}

void Spinner::notifyViewRedesigned()
{
    IndeterminateAnimation::notifyViewRedesigned();
    if (!m_containerLayer)
        return;
    // Bars must leave the container before the list is cleared, or the old ones would stay on
    // screen under the new.
    for (const auto& star : m_starList)
        star->removeFromSuperlayer();
    m_starList.clear();
    QVariantList angles;
    // Twelve bars stand 30 degrees apart. A count of 0 avoids the division, and the loop then
    // makes no bars and leaves the angle list empty.
    const double step = m_starCount > 0 ? 360.0 / m_starCount : 360.0;
    const double w = frame().width(), h = frame().height();
    for (double a = 0; a < 360 && m_starCount > 0; a += step) {
        const double theta = a * M_PI / 180 * (m_clockwise ? -1 : 1);
        angles.append(theta);
        auto star = Layer::make();
        star->setCornerRadius(m_roundedCorners ? m_starSize.width() / 2 : 0);
        star->setFrame(QRectF(
            w / 2 - m_starSize.width() / 2, h / 2 - m_starSize.height() / 2, m_starSize.width(), m_starSize.height()));
        star->setBackgroundColor(foreground());
        // Set after the frame, so the position stays at the centre of the view and the middle of
        // the bar's edge at y 0 moves onto it. The bar then turns about that edge.
        star->setAnchorPoint(QPointF(0.5, 0));
        // Rotated first, then moved out along its own direction.
        star->setTransform(QTransform().rotateRadians(-theta).translate(0, m_distance));
        // With twelve bars the opacity falls from 1 through 0.92 to 0.08 for the last.
        star->setOpacity((360 - a) / 360);
        m_containerLayer->addSublayer(star);
        m_starList.append(star);
    }
    // These are the angles the bars were placed by, so the steps match their spacing and
    // direction.
    m_animation->setValues(angles);
}

void Spinner::startAnimation()
{
    if (m_containerLayer)
        m_containerLayer->addAnimation(*m_animation, QStringLiteral("rotation"));
}

void Spinner::stopAnimation()
{
    // The container falls back to its unrotated state, with the most opaque bar at its first
    // place.
    if (m_containerLayer)
        m_containerLayer->removeAllAnimations();
}
