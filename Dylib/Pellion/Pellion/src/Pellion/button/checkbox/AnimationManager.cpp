/*
 * Builds the animations that a check box puts on its layers when it turns on or off, without
 * touching a layer itself. Each method returns a new object with the stored duration, which the
 * caller may change before adding it. The path morph is dropped when it ends, so the layer goes
 * back to its own path, while the opacity, stroke and scale animations stay and hold their last
 * value.
 */
#include "Pellion/button/checkbox/AnimationManager.h"

#include <QTransform>

using namespace Platform::AppKit;

std::shared_ptr<BasicAnimation> AnimationManager::morphAnimationFromPath(
    const QPainterPath& from, const QPainterPath& to) const
{
    auto a = BasicAnimation::animationWithKeyPath(QStringLiteral("path"));
    a->setFromValue(QVariant::fromValue(from));
    a->setToValue(QVariant::fromValue(to));
    a->setDuration(m_animationDuration);
    a->setTimingFunction(TimingFunction::EaseInEaseOut);
    a->setRemovedOnCompletion(true);
    return a;
}

namespace {
std::shared_ptr<BasicAnimation> kept(const QString& keyPath, bool reverse, double seconds)
{
    auto a = BasicAnimation::animationWithKeyPath(keyPath);
    a->setFromValue(reverse ? 1.0 : 0.0);
    a->setToValue(reverse ? 0.0 : 1.0);
    a->setDuration(seconds);
    a->setTimingFunction(TimingFunction::EaseInEaseOut);
    // Together with the forward fill this holds the end value: without it a layer faded to 0 would
    // show again once the animation ended.
    a->setRemovedOnCompletion(false);
    a->setFillMode(FillMode::Forwards);
    return a;
}
} // namespace

std::shared_ptr<BasicAnimation> AnimationManager::opacityAnimationReverse(bool reverse) const
{
    return kept(QStringLiteral("opacity"), reverse, m_animationDuration);
}

std::shared_ptr<BasicAnimation> AnimationManager::strokeAnimationReverse(bool reverse) const
{
    return kept(QStringLiteral("strokeEnd"), reverse, m_animationDuration);
}

std::shared_ptr<KeyframeAnimation> AnimationManager::fillAnimationWithBounces(
    unsigned bounces, double amplitude, bool reverse) const
{
    QVariantList values;
    QList<double> times;
    auto scale = [](double s) { return QVariant(QTransform::fromScale(s, s)); };
    values.append(scale(reverse ? 1.0 : 0.0));
    times.append(0.0);
    for (unsigned i = 1; i <= bounces; ++i) {
        // One bounce of 0.18 gives the scales 0, 1.18 and 1 at the times 0, 0.5 and 1; a second
        // bounce would dip to 0.91.
        values.append(scale(i % 2 ? 1 + amplitude / i : 1 - amplitude / i));
        times.append(double(i) / (bounces + 1));
    }
    // The reverse stops just short of 0, where the matrix could no longer be inverted.
    values.append(scale(reverse ? 0.0001 : 1.0));
    times.append(1.0);
    auto a = KeyframeAnimation::animationWithKeyPath(QStringLiteral("transform"));
    a->setValues(values);
    a->setKeyTimes(times);
    a->setDuration(m_animationDuration);
    a->setTimingFunction(TimingFunction::EaseInEaseOut);
    a->setRemovedOnCompletion(false);
    a->setFillMode(FillMode::Forwards);
    return a;
}
