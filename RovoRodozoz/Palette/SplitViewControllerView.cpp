/*
 * Lays out two panes and a divider along one axis and turns drags of the divider into new lengths.
 * The first pane's frame holds the state: a layout reads its length, clamps it to the controller's
 * limits and gives the rest to the second pane. Setters, drags, collapsing and expanding all go
 * through performLayoutAnimated(), which needs a controller. Collapsed panes are a set of indexes
 * that the layout reads, so the set has to change before the layout runs.
 */
#include "RovoRodozoz/Palette/SplitViewControllerView.h"

#include "Platform/AppKit/AnimationContext.h"
#include "Platform/NotificationCenter.h"
#include "RovoRodozoz/Palette/SplitViewChild.h"
#include "RovoRodozoz/Palette/SplitViewController.h"

#include <QMouseEvent>

#include <algorithm>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

SplitViewControllerView::SplitViewControllerView(const QRectF& frame, QWidget* parent)
    : LayerBackedView(frame, parent)
{
    // Delivers moves without a pressed button, which mouseMoved() needs to change the cursor over
    // the divider.
    setMouseTracking(true);
    if (layer())
        layer()->setOpaque(true);
}

AK::ViewController* SplitViewControllerView::viewControllerAtIndex(int index) const
{
    return m_controller ? m_controller->viewControllerAtIndex(index) : nullptr;
}

void SplitViewControllerView::setDividerThickness(double thickness)
{
    m_dividerThickness = thickness;
    performLayoutAnimated(false, false);
    resetCursorRects();
}

void SplitViewControllerView::setVertical(bool vertical)
{
    m_vertical = vertical;
    performLayoutAnimated(false, false);
    resetCursorRects();
}

void SplitViewControllerView::setVertical(bool vertical, bool animated, std::function<void()> completion)
{
    m_vertical = vertical;
    if (!animated) {
        performLayoutAnimated(false, false);
        resetCursorRects();
        if (completion)
            completion();
        return;
    }
    // The view may be gone when the animation ends. The caller's completion runs even then.
    QPointer<SplitViewControllerView> self = this;
    AK::AnimationContext::runAnimationGroup([this](AK::AnimationContext&) { performLayoutAnimated(true, false); },
        [self, completion] {
            if (self)
                self->resetCursorRects();
            if (completion)
                completion();
        });
}

void SplitViewControllerView::performLayout() { performLayoutAnimated(false, false); }

// With reset, the second pane gets back the length it had before its collapse; otherwise the first
// pane's length decides.
void SplitViewControllerView::performLayoutAnimated(bool animated, bool reset)
{
    if (!m_controller)
        return;
    // A split view nested in one that is animating joins in, even when its own layout was asked
    // for without animation.
    if (SplitViewController* outer = splitViewControllerOf(m_controller); outer && outer->isInAnimation())
        animated = true;
    AK::ViewController* first = viewControllerAtIndex(0);
    AK::ViewController* second = viewControllerAtIndex(1);
    auto* firstView = first ? qobject_cast<AK::View*>(first->view()) : nullptr;
    auto* secondView = second ? qobject_cast<AK::View*>(second->view()) : nullptr;
    const double min0 = first ? minimumLengthIn(first, m_controller) : 0;
    const double max0 = first ? maximumLengthIn(first, m_controller) : 0;
    const QRectF b = bounds();
    const double total = lengthOf(b.size());
    const double t = m_dividerThickness;

    double l = firstView ? lengthOf(firstView->frame().size()) : 0;
    // The maximum is applied last, so it wins if the two limits cross. With limits of 100 and 300,
    // a length of 50 becomes 100 and one of 400 becomes 300.
    l = std::min(max0, std::max(min0, l));
    // A first pane longer than the view leaves room for the divider.
    if (l > total - t)
        l = total - t;
    // Set after the clamping, so these lengths are not limited again. With a total of 500, a
    // divider of 1 and a stored length of 150, the first pane gets 349 and the second starts at
    // 350 with its 150 back.
    if (isViewControllerCollapsedAtIndex(1))
        l = total;
    else if (reset && !isViewControllerCollapsedAtIndex(0))
        l = total - t - m_vc2SizeBeforeCollapse; // the second pane's length from before its collapse
    const QRectF f0 = m_vertical ? QRectF(0, 0, b.width(), l) : QRectF(0, 0, l, b.height());
    // With the second pane collapsed this lies beyond the far edge; a widget cannot be
    // shorter than nothing.
    const double rest = std::max(0.0, total - (l + t));
    // With the first pane collapsed, the second takes the whole view. The first still keeps its
    // own length in f0, so expanding it needs no stored size.
    const QRectF f1 = isViewControllerCollapsedAtIndex(0) ? b
        : m_vertical                                      ? QRectF(0, l + t, b.width(), rest)
                                                          : QRectF(l + t, 0, rest, b.height());
    const auto place = [animated](AK::View* v, const QRectF& f) {
        if (!v)
            return;
        if (animated)
            AK::AnimationContext::animateFrame(v, f);
        else
            v->setFrame(f);
    };
    place(firstView, f0);
    place(secondView, f1);
}

QRectF SplitViewControllerView::splitterRect() const
{
    AK::ViewController* first = viewControllerAtIndex(0);
    if (!m_controller || m_controller->childViewControllers().size() < 2 || !first)
        return QRectF();
    auto* firstView = qobject_cast<AK::View*>(first->view());
    if (!firstView)
        return QRectF();
    const QRectF f = firstView->frame();
    const QRectF b = bounds();
    // The rectangle reaches two points beyond the divider on each side to make it easier to hit: a
    // first pane ending at 200 and a divider of 1 give 198 to 203.
    if (m_vertical)
        return QRectF(0, f.bottom() - 2, b.width(), m_dividerThickness + 4);
    return QRectF(f.right() - 2, 0, m_dividerThickness + 4, b.height());
}

void SplitViewControllerView::showCursor(DividerCursor cursor)
{
    // Several states share one Qt shape, so the exact state is kept here.
    m_cursor = cursor;
    switch (cursor) {
    case DividerCursor::None:
        unsetCursor();
        break;
    case DividerCursor::UpDown:
    case DividerCursor::ResizeUp:
    case DividerCursor::ResizeDown:
        setCursor(Qt::SplitVCursor);
        break;
    case DividerCursor::LeftRight:
    case DividerCursor::ResizeLeft:
    case DividerCursor::ResizeRight:
        setCursor(Qt::SplitHCursor);
        break;
    }
}

// Qt has no cursor rectangles: the cursor follows the pointer over the splitter instead.
void SplitViewControllerView::resetCursorRects()
{
    // There is no mouse event to ask here, so the global pointer position is mapped into the view.
    const QPointF at = mapFromGlobal(QCursor::pos());
    showCursor(splitterRect().contains(at) ? (m_vertical ? DividerCursor::UpDown : DividerCursor::LeftRight)
                                           : DividerCursor::None);
}

void SplitViewControllerView::mouseMoved(QMouseEvent* event)
{
    // During a drag mouseDragged() picks the cursor, which also shows when a limit is reached.
    if (m_dragging)
        return;
    showCursor(splitterRect().contains(event->position())
            ? (m_vertical ? DividerCursor::UpDown : DividerCursor::LeftRight)
            : DividerCursor::None);
}

// A double click never starts a drag.
void SplitViewControllerView::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }

void SplitViewControllerView::mouseDown(QMouseEvent* event)
{
    m_dragging = false;
    const QRectF splitter = splitterRect();
    // A drag needs exactly two children. Any other press is ignored, which lets Qt pass it on to
    // the parent widget.
    if (!m_controller || m_controller->childViewControllers().size() != 2 || !splitter.contains(event->position())) {
        event->ignore();
        return;
    }
    m_grab = along(event->position()) - (m_vertical ? splitter.y() : splitter.x());
    // This notice goes out before the flag is set, and the closing one after it is cleared, so
    // isResizingWithDivider() is true only between the two.
    Platform::NotificationCenter::defaultCenter().postNotificationName(
        SplitViewController::willBeginLiveResizeNotification(), m_controller);
    m_controller->setIsResizingWithDivider(true);
    m_dragging = true;
}

void SplitViewControllerView::mouseDragged(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    AK::ViewController* first = viewControllerAtIndex(0);
    auto* firstView = first ? qobject_cast<AK::View*>(first->view()) : nullptr;
    if (!firstView)
        return;
    const double min0 = minimumLengthIn(first, m_controller);
    const double max0 = maximumLengthIn(first, m_controller);
    const double l = std::min(max0, std::max(min0, along(event->position()) - m_grab));
    QRectF f = firstView->frame();
    if (m_vertical)
        f.setHeight(l);
    else
        f.setWidth(l);
    // The frame is how the new length reaches the layout below, which reads it back, keeps room
    // for the divider and places the second pane.
    firstView->setFrame(f);
    // At a limit the cursor points the one way the divider can still go: at the minimum the first
    // pane can only grow, so it points down or right.
    if (m_vertical)
        showCursor(l == min0 ? DividerCursor::ResizeDown : l == max0 ? DividerCursor::ResizeUp : DividerCursor::UpDown);
    else
        showCursor(l == min0 ? DividerCursor::ResizeRight
                : l == max0  ? DividerCursor::ResizeLeft
                             : DividerCursor::LeftRight);
    performLayoutAnimated(false, false);
}

void SplitViewControllerView::mouseUp(QMouseEvent*)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    performLayoutAnimated(false, false);
    resetCursorRects();
    m_controller->setIsResizingWithDivider(false);
    Platform::NotificationCenter::defaultCenter().postNotificationName(
        SplitViewController::didFinishLiveResizeNotification(), m_controller);
}

// Works as a switch: a pane that is already collapsed is expanded again.
void SplitViewControllerView::collapseViewControllerAtIndex(int index, bool animated, std::function<void()> completion)
{
    AK::ViewController* child = viewControllerAtIndex(index);
    // With no such child, or one that may not collapse, nothing changes and the completion is not
    // called.
    if (!child || !canCollapseIn(child, m_controller))
        return;
    auto* pane = qobject_cast<AK::View*>(child->view());
    QPointer<SplitViewControllerView> self = this;
    if (m_collapsedIndexes.contains(index)) {
        // Leaves the set before the layout, which would otherwise still treat the pane as
        // collapsed. The pane is also shown first, so that its growth can be seen.
        m_collapsedIndexes.remove(index);
        if (pane)
            pane->setHidden(false);
        if (!animated) {
            performLayoutAnimated(false, false);
            if (completion)
                completion();
            return;
        }
        // Set only around the call that starts the animation. Nested split views laid out during
        // it find the flag through splitViewControllerOf() and animate too.
        m_controller->setIsInAnimation(true);
        AK::AnimationContext::runAnimationGroup(
            [this, index](AK::AnimationContext&) { performLayoutAnimated(true, index == 1); },
            [completion] {
                if (completion)
                    completion();
            });
        m_controller->setIsInAnimation(false);
        return;
    }
    m_collapsedIndexes.insert(index);
    // The length has to be taken now, because the layout shrinks the second pane to nothing. The
    // first pane needs no such copy, since its frame keeps its length.
    if (index == 1 && pane)
        m_vc2SizeBeforeCollapse = lengthOf(pane->frame().size());
    if (!animated) {
        if (pane)
            pane->setHidden(true);
        performLayoutAnimated(false, false);
        if (completion)
            completion();
        return;
    }
    m_controller->setIsInAnimation(true);
    // The pane is hidden only when the animation ends, so that it stays visible while it slides
    // away; by then it may have been deleted, hence the guarded pointer.
    QPointer<AK::View> hidden = pane;
    AK::AnimationContext::runAnimationGroup([this](AK::AnimationContext&) { performLayoutAnimated(true, false); },
        [hidden, completion] {
            if (hidden)
                hidden->setHidden(true);
            if (completion)
                completion();
        });
    m_controller->setIsInAnimation(false);
}

} // namespace RovoRodozoz
