/*
 * Slides two bars across the view with one shared looping animation, the second bar half a cycle
 * out of step. To get that offset, the second bar first plays a single lead-in from the middle to
 * the right edge. When the lead-in ends, the delegate call gives this bar the same loop as the
 * first.
 */
#include "Pellion/progress/indeterminate/ShootingStars.h"

#include <cfloat>

using namespace Platform::AppKit;

ShootingStars::ShootingStars(const QRectF& frame, QWidget* parent)
    : IndeterminateAnimation(frame, parent)
{
    m_starLayer1 = ShapeLayer::make();
    m_starLayer2 = ShapeLayer::make();
    m_animation = BasicAnimation::animationWithKeyPath(QStringLiteral("position.x"));
    m_tempAnimation = BasicAnimation::animationWithKeyPath(QStringLiteral("position.x"));
    m_animationDuration = 1.0;
    configureLayers();
}

void ShootingStars::configureLayers()
{
    IndeterminateAnimation::configureLayers();
    // The lead-in animation is the last object made in the constructor, so once it exists the
    // layers and the loop do too.
    if (!m_tempAnimation)
        return; // not made yet
    const QRectF b = bounds();
    const double W = b.width(), H = b.height(), x0 = b.x();
    layer()->setCornerRadius(0);
    for (const auto& [star, x] : { std::pair { m_starLayer1, H / 2 }, std::pair { m_starLayer2, x0 + W / 2 } }) {
        star->setPosition(QPointF(x, H / 2));
        star->setBounds(QRectF(0, 0, 1.5 * H, H));
        star->setBackgroundColor(foreground());
        layer()->addSublayer(star);
    }
    // The bar is 1.5 times the height wide and placed by its middle, so it starts out of sight: at
    // height 10 it spans -17.5 to -2.5.
    m_animation->setFromValue(-H);
    m_animation->setToValue(0.9 * W);
    m_animation->setDuration(m_animationDuration);
    m_animation->setTimingFunction(TimingFunction::EaseIn);
    m_animation->setRemovedOnCompletion(false);
    m_animation->setRepeatCount(FLT_MAX);
    m_tempAnimation->setFromValue(x0 + W / 2);
    m_tempAnimation->setToValue(W);
    // Half the loop's duration, 0.5 seconds here, is what sets the two bars half a cycle apart.
    m_tempAnimation->setDuration(m_animationDuration / 2);
    m_tempAnimation->setTimingFunction(TimingFunction::EaseIn);
    m_tempAnimation->setDelegate(this);
}

void ShootingStars::startAnimation()
{
    if (!m_starLayer1)
        return;
    // Both must be added together, as the offset is counted from a common start.
    m_starLayer1->addAnimation(*m_animation, QStringLiteral("default"));
    m_starLayer2->addAnimation(*m_tempAnimation, QStringLiteral("tempAnimation"));
}

void ShootingStars::animationDidStop(Animation&, bool)
{
    // However the lead-in ended, the second bar runs on half a cycle behind the first.
    m_starLayer2->addAnimation(*m_animation, QStringLiteral("default"));
}

void ShootingStars::stopAnimation()
{
    if (!m_starLayer1)
        return;
    m_starLayer1->removeAllAnimations();
    m_starLayer2->removeAllAnimations();
}
