/*
 * Replaces a source view with a destination, or lays the destination into the source, with a
 * slide, a fade or both. The public entry points for views and controllers both go through
 * present(), which works out the start and stop frames, adds the destination, animates, and calls
 * back at the end. The frame helpers reduce the transition flags to one direction and take style,
 * push or pop, and original size into account. The callback then informs the controllers, where
 * there are any, and the root controller. Because it runs after the call has returned, it watches
 * the objects through QPointer.
 */
#include "Corvath/animation/TransitionAnimator.h"

#include "Corvath/category/NSViewExtendTool.h"
#include "Platform/AppKit/AnimationContext.h"
#include "Platform/AppKit/Animator.h"
#include "Platform/AppKit/Layer.h"
#include "Platform/AppKit/View.h"
#include "Platform/AppKit/ViewController.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPointer>

using Platform::AppKit::AnimationContext;
using Platform::AppKit::View;
using Platform::AppKit::ViewController;

TransitionAnimator::TransitionAnimator(QObject* parent)
    : QObject(parent)
{
}

TransitionAnimator::TransitionAnimator(
    double duration, Platform::AppKit::TimingFunction timing, std::uint64_t transition, QObject* parent)
    : QObject(parent)
    , m_duration(duration)
    , m_timing(timing)
    , m_transition(transition)
{
}

void TransitionAnimator::setOrigin(const QPointF& origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    m_originSetted = true;
    Q_ASSERT_X(m_keepOriginalSize, "-[TransitionAnimator setOrigin:]", "self.keepOriginalSize");
}

// Reduces the flags to one direction bit, or 0 for none. The order of the list decides when
// several are set: Left with Down gives Left. An explicit side wins over Leading and Trailing,
// which follow the layout direction: Leading is Left in a left-to-right layout and Right in a
// right-to-left one.
std::uint64_t TransitionAnimator::direction(std::uint64_t transition)
{
    for (std::uint64_t bit : { Left, Right, Down, Up })
        if (transition & bit)
            return bit;
    const Qt::LayoutDirection layout = QGuiApplication::layoutDirection();
    const bool known = layout == Qt::LeftToRight || layout == Qt::RightToLeft;
    if (transition & Leading)
        return known ? std::uint64_t(layout == Qt::LeftToRight ? Left : Right) : 0;
    if (transition & Trailing)
        return known ? std::uint64_t(layout == Qt::LeftToRight ? Right : Left) : 0;
    return 0;
}

// Where the destination stands before it moves; f is the source's area and o the destination's own
// frame. With no direction or another style it starts in place at f. For f of 400 by 300 at (0, 0)
// and Left, a push starts at x = 400 and moves left, while a BothMove pop starts at x = -400.
QRectF TransitionAnimator::slideStartFrame(std::uint64_t transition, std::uint64_t style, const QRectF& f,
    bool keepOriginalSize, const QRectF& o, bool isPush) const
{
    const std::uint64_t dir = direction(transition);
    if (!dir || (style != BothMove && style != Cover))
        return f;
    const double w = keepOriginalSize ? o.width() : f.width();
    const double h = keepOriginalSize ? o.height() : f.height();
    // On a Cover pop the destination already lies in place and the source slides off it, so just
    // the size along the slide can differ from f.
    if (style == Cover && !isPush)
        return dir == Left || dir == Right ? QRectF(f.x(), f.y(), w, f.height()) : QRectF(f.x(), f.y(), f.width(), h);
    // Style 2 on push starts where style 1 does.
    const bool push = isPush;
    switch (dir) {
    case Left:
        return push ? QRectF(f.width(), f.y(), w, f.height()) : QRectF(-w, f.y(), w, f.height());
    case Right:
        return push ? QRectF(-w, f.y(), w, f.height()) : QRectF(f.width(), f.y(), w, f.height());
    case Down:
        return push ? QRectF(f.x(), f.height(), f.width(), h) : QRectF(f.x(), -h, f.width(), h);
    default: // up
        return push ? QRectF(f.x(), -h, f.width(), h) : QRectF(f.x(), f.height(), f.width(), h);
    }
}

// Without keepOriginalSize the destination ends up filling f. With it, the destination keeps its
// extent along the slide and fills the other one: 100 wide in an f of 400 by 300, Left gives x =
// 400 - 100 = 300 with the full height of 300.
QRectF TransitionAnimator::slideStopFrame(
    std::uint64_t transition, const QRectF& f, bool keepOriginalSize, const QRectF& o) const
{
    if (!keepOriginalSize)
        return f;
    switch (direction(transition)) {
    case Left:
        return QRectF(f.width() - o.width(), 0, o.width(), f.height());
    case Right:
        return QRectF(0, 0, o.width(), f.height());
    case Down:
        return QRectF(0, 0, f.width(), o.height());
    case Up:
        return QRectF(0, f.height() - o.height(), f.width(), o.height());
    default:
        return f;
    }
}

// Where the source goes while the destination comes in. On a Cover push it stays put and is
// covered. For Left and a width of 400 a push takes it to x = -400 and a pop to x = 400, matching
// the side that slideStartFrame() leaves free.
QRectF TransitionAnimator::slideSourceStopFrame(
    std::uint64_t transition, std::uint64_t style, const QRectF& f, bool isPush) const
{
    const std::uint64_t dir = direction(transition);
    if (!dir || (style != BothMove && style != Cover) || (style == Cover && isPush))
        return f;
    // Out the side the content moves to: on pop the other way.
    const bool forward = isPush;
    switch (dir) {
    case Left:
        return QRectF(forward ? -f.width() : f.width(), f.y(), f.width(), f.height());
    case Right:
        return QRectF(forward ? f.width() : -f.width(), f.y(), f.width(), f.height());
    case Down:
        return QRectF(f.x(), forward ? -f.height() : f.height(), f.width(), f.height());
    default: // up
        return QRectF(f.x(), forward ? f.height() : -f.height(), f.width(), f.height());
    }
}

// Without a root controller the completion is reported to nobody.
void TransitionAnimator::notifyTransitionCompletion(const QString& identifier)
{
    if (m_root)
        m_root->transitionCompletion(identifier);
}

// With fromIsRoot the source is itself the container: the destination goes inside it and the
// source stays. Otherwise the destination joins the source's superview and the source is removed
// at the end. The done callback must be callable, gets true in the root case, and is not called
// when this returns early or the destination dies during the animation.
void TransitionAnimator::present(
    View* destination, View* source, bool fromIsRoot, bool isPush, std::function<void(bool)> done)
{
    if (!destination || !source)
        return;
    QWidget* container = fromIsRoot ? source : source->superview();
    if (!container)
        return;
    const QRectF from = fromIsRoot ? QRectF(QPointF(0, 0), QSizeF(container->size())) : source->systemFrame();
    // Read before the destination is moved, because setSystemFrame() below overwrites the size
    // that keepOriginalSize needs.
    const QRectF original = destination->systemFrame();
    const QRectF start = slideStartFrame(m_transition, m_style, from, m_keepOriginalSize, original, isPush);
    QRectF end = slideStopFrame(m_transition, from, m_keepOriginalSize, original);
    // A set origin replaces just the corner of the stop frame; its size stays as computed.
    if (m_originSetted)
        end.moveTopLeft(m_origin);
    const bool fade = m_transition & Crossfade;

    destination->setAutoresizingMask(View::WidthSizable | View::HeightSizable);
    // Made transparent before it is added, so it does not flash at full strength before the fade
    // begins.
    if (fade)
        destination->setAlphaValue(0);
    if (!destination->wantsLayer()) {
        // The layer is asked for first because the next lines use it. A view that already had one
        // keeps its own background.
        destination->setWantsLayer(true);
        destination->layer()->setBackgroundColor(m_background);
        destination->layer()->setOpaque(true);
    }
    // Added first so that the y-up frame is taken in the container's numbers.
    if (auto* containerView = qobject_cast<View*>(container)) {
        containerView->addSubview(destination);
    } else {
        // A plain QWidget container has no addSubview(). setParent() hides a widget, so it must be
        // shown again, and raise() puts it above its siblings.
        destination->setParent(container);
        destination->show();
        destination->raise();
    }
    destination->setSystemFrame(start);

    const QPointer<View> dest(destination);
    const QPointer<View> src(source);
    if (fromIsRoot) {
        // The first function captures by reference, so it must run before runAnimationGroup()
        // returns; the completion runs later and holds copies.
        AnimationContext::runAnimationGroup(
            [&](AnimationContext& context) {
                context.setDuration(m_duration);
                context.setTimingFunction(m_timing);
                AnimationContext::animateSystemFrame(destination, end);
                if (fade)
                    AnimationContext::animateAlpha(destination, 1);
            },
            [dest, done] {
                if (!dest)
                    return;
                dest->setWantsLayer(false);
                dest->setNeedsDisplay(true);
                done(true);
            });
        return;
    }
    const QRectF sourceEnd = slideSourceStopFrame(m_transition, m_style, from, isPush);
    // Stacking makes the cover effect: on a push the destination slides in on top, on a pop the
    // source must be on top to slide off and uncover the destination, which was added last.
    if (m_style == Cover)
        ExtendTool::bringSubViewToFront(container, isPush ? static_cast<QWidget*>(destination) : source);
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& context) {
            context.setDuration(m_duration);
            context.setTimingFunction(m_timing);
            AnimationContext::animateSystemFrame(source, sourceEnd);
            AnimationContext::animateSystemFrame(destination, end);
            if (fade) {
                AnimationContext::animateAlpha(source, 0);
                AnimationContext::animateAlpha(destination, 1);
            }
        },
        [dest, src, done] {
            if (!dest)
                return;
            dest->setWantsLayer(false);
            // The source may be gone by now, and that must not stop the completion from being
            // reported.
            if (src)
                src->removeFromSuperview();
            done(false);
        });
    if (fade)
        Platform::AppKit::Animator::shared().after(0.06, source, [src] {
            if (src)
                src->removeFromSuperview();
        });
}

void TransitionAnimator::animatePresentationToView(View* destination, View* source, bool fromIsRoot, bool isPush)
{
    const QPointer<TransitionAnimator> self(this);
    const QPointer<View> dest(destination);
    // The identifier is read at the end, so a change made during the animation counts. If the
    // animator or the destination is gone, nothing is reported.
    present(destination, source, fromIsRoot, isPush, [self, dest](bool) {
        if (self && dest)
            self->notifyTransitionCompletion(dest->identifier());
    });
}

void TransitionAnimator::animatePresentationToViewController(
    ViewController* destination, ViewController* source, bool fromIsRoot, bool isPush)
{
    if (!destination || !source)
        return;
    // A view of another type casts to null, and present() then returns without any callback.
    auto* destView = qobject_cast<View*>(destination->view());
    auto* sourceView = qobject_cast<View*>(source->view());
    const QPointer<TransitionAnimator> self(this);
    const QPointer<ViewController> destController(destination);
    const QPointer<ViewController> sourceController(source);
    const QPointer<View> dest(destView);
    // Taken now, as the callback may run after the animator is gone.
    const bool animated = m_duration > 0;
    present(destView, sourceView, fromIsRoot, isPush, [=](bool root) {
        if (destController)
            destController->viewDidAppear(animated);
        // In the root case the source stays on screen as the container, so it is not told that it
        // disappeared.
        if (!root) {
            if (sourceController)
                sourceController->viewDidDisappear(animated);
            qInfo("remove %s", sourceController ? sourceController->metaObject()->className() : "(null)");
            qInfo("add %s", destController ? destController->metaObject()->className() : "(null)");
        }
        // Checked apart from the controllers, so they still hear of the change when the animator
        // has been destroyed.
        if (self && dest)
            self->notifyTransitionCompletion(dest->identifier());
    });
}
