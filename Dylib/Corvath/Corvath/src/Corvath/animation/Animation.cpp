#include "Corvath/animation/Animation.h"

#include <QTransform>

namespace AK = Platform::AppKit;

std::shared_ptr<AK::BasicAnimation> Animation::rotationWithDuration(
    double duration, double degrees, int direction, int repeatCount, AK::AnimationDelegate* delegate)
{
    auto animation = AK::BasicAnimation::animationWithKeyPath(QStringLiteral("transform"));
    // A turn about (0, 0, d) is a turn of d times the angle in the plane (y-up, counter-clockwise).
    animation->setToValue(QVariant::fromValue(QTransform().rotate(degrees * direction)));
    animation->setDuration(duration);
    animation->setRepeatCount(float(repeatCount));
    animation->setRemovedOnCompletion(false);
    animation->setFillMode(AK::FillMode::Forwards);
    animation->setTimingFunction(AK::TimingFunction::Linear);
    animation->setDelegate(delegate);
    return animation;
}
