#pragma once
#include "Platform/AppKit/Animation.h"

#include <memory>

// The animation factory: ready-made layer animations by what they do.
class Animation {
public:
    // A turn of the whole transform by the degrees about the axis (0, 0, direction),
    // linear, kept at its end (fill forwards, not removed), repeated the given count.
    static std::shared_ptr<Platform::AppKit::BasicAnimation> rotationWithDuration(
        double duration, double degrees, int direction, int repeatCount, Platform::AppKit::AnimationDelegate* delegate);
};
