/*
 * Collects property changes of views in the innermost open grouping and, when that grouping ends,
 * interpolates them together on the Animator's clock. The animate functions read the start value
 * from the view at the call and pass a change to animate(), which stores it or, with no grouping
 * open, applies it in full. endGrouping() takes the context off the stack and hands it to a
 * driver, so a moving group no longer depends on the stack. Each tick then writes the new values
 * to the views through apply().
 */
#include "Platform/AppKit/AnimationContext.h"

#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/View.h"

#include <memory>
#include <vector>

namespace Platform::AppKit {

namespace {

// Held by pointer so that a context keeps its address when nested groupings make the vector grow;
// runAnimationGroup() relies on this while the caller's changes run.
std::vector<std::unique_ptr<AnimationContext>>& stack()
{
    static std::vector<std::unique_ptr<AnimationContext>> contexts;
    return contexts;
}

QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
        a.height() + (b.height() - a.height()) * t);
}

} // namespace

void AnimationContext::beginGrouping() { stack().push_back(std::make_unique<AnimationContext>()); }

AnimationContext* AnimationContext::currentContext() { return stack().empty() ? nullptr : stack().back().get(); }

void AnimationContext::endGrouping()
{
    if (stack().empty())
        return;
    // Shared because a std::function needs a copyable capture; the driver's copy keeps the group
    // alive until its last step.
    std::shared_ptr<AnimationContext> group(std::move(stack().back()));
    stack().pop_back();
    Animator& animator = Animator::shared();
    const double start = animator.now();
    // A group of no length shows its end values before this call returns; the driver below still
    // runs once, for the completion.
    if (group->m_duration <= 0)
        for (const auto& change : std::as_const(group->m_changes))
            apply(change, 1.0);
    animator.drive(&animator, [group, start](double now) {
        const double duration = group->m_duration;
        const double t = duration > 0 ? (now - start) / duration : 1.0;
        const double paced = Animation::pacedFraction(group->m_timing, t);
        // With a duration of 0.25 s, 0.1 s gives t = 0.4; a late tick at 0.3 s gives 1.2 and
        // applies exactly 1.0, so the views land on their end values.
        for (const auto& change : std::as_const(group->m_changes))
            apply(change, t >= 1.0 ? 1.0 : paced);
        if (t < 1.0)
            return true;
        if (group->m_completion)
            group->m_completion();
        return false;
    });
}

void AnimationContext::runAnimationGroup(
    const std::function<void(AnimationContext&)>& changes, std::function<void()> completion)
{
    beginGrouping();
    AnimationContext* context = currentContext();
    // Set first, so the changes may still replace it. They must close any grouping they open,
    // since endGrouping() takes the innermost one.
    context->setCompletionHandler(std::move(completion));
    if (changes)
        changes(*context);
    endGrouping();
}

void AnimationContext::animate(View* view, Change change)
{
    if (!view)
        return;
    change.view = view;
    if (AnimationContext* context = currentContext()) {
        // A later change of the same property of the same view takes over.
        context->m_changes.removeIf([&](const Change& c) {
            return c.view == view && c.property == change.property
                && (change.property != Property::ConstraintConstant || *c.constraint == *change.constraint);
        });
        context->m_changes.append(change);
    } else {
        apply(change, 1.0);
    }
}

void AnimationContext::animateFrame(View* view, const QRectF& frame)
{
    if (view)
        animate(view, { nullptr, Property::Frame, view->frame(), frame });
}

void AnimationContext::animateSystemFrame(View* view, const QRectF& frame)
{
    if (view)
        animate(view, { nullptr, Property::SystemFrame, view->systemFrame(), frame });
}

void AnimationContext::animateAlpha(View* view, double alpha)
{
    if (view)
        animate(view, { nullptr, Property::Alpha, {}, {}, view->alphaValue(), alpha });
}

void AnimationContext::animateConstraintConstant(View* view, const LayoutConstraint& constraint, double constant)
{
    if (!view || !ConstraintLayout::constraints(view).contains(constraint))
        return;
    Change change { nullptr, Property::ConstraintConstant, {}, {}, constraint.constant, constant };
    change.constraint = std::make_shared<LayoutConstraint>(constraint);
    animate(view, change);
}

void AnimationContext::apply(const Change& change, double fraction)
{
    View* view = change.view.data();
    if (!view)
        return;
    switch (change.property) {
    case Property::Frame:
        view->setFrame(lerp(change.fromRect, change.toRect, fraction));
        break;
    case Property::SystemFrame:
        view->setSystemFrame(lerp(change.fromRect, change.toRect, fraction));
        break;
    case Property::Alpha:
        view->setAlphaValue(change.fromValue + (change.toValue - change.fromValue) * fraction);
        break;
    case Property::ConstraintConstant: {
        LayoutConstraint& held = *change.constraint;
        // Gone meanwhile (removed by its owner): nothing left to move.
        if (!ConstraintLayout::constraints(view).contains(held))
            break;
        LayoutConstraint moved = held;
        // Counted from the stored start, so rounding does not add up over the steps: 10 to 30 at
        // fraction 0.25 gives 15.
        moved.constant = change.fromValue + (change.toValue - change.fromValue) * fraction;
        ConstraintLayout::removeConstraints(view, { held });
        ConstraintLayout::addConstraints(view, { moved });
        // Written through the shared pointer, so the next step looks for the constraint with the
        // constant the view now holds.
        held = moved;
        break;
    }
    }
}

} // namespace Platform::AppKit
