#pragma once
#include "Platform/AppKit/Animation.h"

#include <functional>
#include <optional>

namespace Platform::AppKit {
class AnimationContext;
}

// Grouped view animation on the animation context, in one call.
namespace ExtendTool {

// Opens a grouping with the duration, completion (empty clears it) and, when given, the
// timing; runs the changes (a missing one is skipped) and ends the grouping.
void groupWithDuration(double duration, std::optional<Platform::AppKit::TimingFunction> timing,
    std::function<void()> completion, const std::function<void(Platform::AppKit::AnimationContext&)>& changes);
void groupWithDuration(double duration, std::function<void()> completion,
    const std::function<void(Platform::AppKit::AnimationContext&)>& changes);
void groupWithDuration(double duration, const std::function<void(Platform::AppKit::AnimationContext&)>& changes);

} // namespace ExtendTool
