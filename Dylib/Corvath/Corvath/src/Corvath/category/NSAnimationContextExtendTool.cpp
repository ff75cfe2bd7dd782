/*
 * Runs a set of animated changes inside one AnimationContext grouping; the two shorter overloads
 * forward to the full one.
 */
#include "Corvath/category/NSAnimationContextExtendTool.h"

#include "Platform/AppKit/AnimationContext.h"

using Platform::AppKit::AnimationContext;

namespace ExtendTool {

void groupWithDuration(double duration, std::optional<Platform::AppKit::TimingFunction> timing,
    std::function<void()> completion, const std::function<void(AnimationContext&)>& changes)
{
    AnimationContext::beginGrouping();
    AnimationContext* context = AnimationContext::currentContext();
    // Duration, completion and timing are set before the changes run, so the changes can still
    // replace them through the context they are handed.
    context->setDuration(duration);
    context->setCompletionHandler(std::move(completion));
    if (timing)
        context->setTimingFunction(*timing);
    if (changes)
        changes(*context);
    AnimationContext::endGrouping();
}

void groupWithDuration(
    double duration, std::function<void()> completion, const std::function<void(AnimationContext&)>& changes)
{
    // Without a timing the context's timing function is not touched.
    groupWithDuration(duration, std::nullopt, std::move(completion), changes);
}

void groupWithDuration(double duration, const std::function<void(AnimationContext&)>& changes)
{
    groupWithDuration(duration, std::nullopt, {}, changes);
}

} // namespace ExtendTool
