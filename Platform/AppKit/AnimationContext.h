#pragma once
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/LayoutConstraint.h"

#include <QList>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

namespace Platform::AppKit {

class View;

// Grouped view animation in the shape of the system's animation context: changes made
// through animateFrame and animateAlpha inside a grouping move together over the
// group's duration on the shared Animator clock; outside a grouping they apply at once.
// The completion runs on a tick once every change of the group has arrived, also for a
// group of no length or without changes. Main thread only.
class AnimationContext {
public:
    // Opens a grouping with the system's defaults (0.25 s, default timing); groupings nest.
    static void beginGrouping();
    // Starts the group's changes; nothing without an open grouping.
    static void endGrouping();
    // The innermost open grouping; null outside one.
    static AnimationContext* currentContext();
    // beginGrouping, the changes on the new context, endGrouping.
    static void runAnimationGroup(
        const std::function<void(AnimationContext&)>& changes, std::function<void()> completion = {});

    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    TimingFunction timingFunction() const { return m_timing; }
    void setTimingFunction(TimingFunction timing) { m_timing = timing; }
    std::function<void()> completionHandler() const { return m_completion; }
    void setCompletionHandler(std::function<void()> completion) { m_completion = std::move(completion); }

    // The frame (in the view's superview, as View::frame) or alpha value a view moves to.
    static void animateFrame(View* view, const QRectF& frame);
    static void animateSystemFrame(View* view, const QRectF& frame);
    static void animateAlpha(View* view, double alpha);
    // The constant of one of the view's own constraints, moved as the others; the view lays
    // out again at each step. Nothing when the view does not hold the constraint.
    static void animateConstraintConstant(View* view, const LayoutConstraint& constraint, double constant);

private:
    enum class Property { Frame, SystemFrame, Alpha, ConstraintConstant };
    struct Change {
        QPointer<View> view;
        Property property;
        QRectF fromRect, toRect;
        double fromValue = 0, toValue = 0; // alpha, or a constraint constant
        // The constraint as the view holds it now (its constant changes at every step).
        std::shared_ptr<LayoutConstraint> constraint = nullptr;
    };
    static void animate(View* view, Change change);
    static void apply(const Change& change, double fraction);

    double m_duration = 0.25;
    TimingFunction m_timing = TimingFunction::Default;
    std::function<void()> m_completion;
    QList<Change> m_changes;
};

} // namespace Platform::AppKit
