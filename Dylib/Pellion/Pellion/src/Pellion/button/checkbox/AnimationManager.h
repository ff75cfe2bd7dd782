#pragma once
#include "Platform/AppKit/Animation.h"

#include <QPainterPath>

#include <memory>

// Builds the check box's layer animations, all with one duration.
class AnimationManager {
public:
    explicit AnimationManager(double seconds)
        : m_animationDuration(seconds)
    {
    }

    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }

    std::shared_ptr<Platform::AppKit::BasicAnimation> morphAnimationFromPath(
        const QPainterPath& from, const QPainterPath& to) const;
    std::shared_ptr<Platform::AppKit::BasicAnimation> opacityAnimationReverse(bool reverse) const;
    std::shared_ptr<Platform::AppKit::BasicAnimation> strokeAnimationReverse(bool reverse) const;
    // A uniform scale that overshoots by amplitude / i at the i-th of `bounces` swings.
    std::shared_ptr<Platform::AppKit::KeyframeAnimation> fillAnimationWithBounces(
        unsigned bounces, double amplitude, bool reverse) const;

private:
    double m_animationDuration;
};
