/*
 * Keeps a list of child controllers and the panes of a split view in step. The split view is
 * created when the controller's view loads; settings and collapsing go through splitView(), which
 * forces that load, and are passed on. Inserting or removing a child changes the base class's list
 * first and then the panes, unless the view is not loaded or a transition is running. A transition
 * swaps one child for another, and m_isInTransition keeps the pane code out of it until the
 * cross-fade has ended.
 */
#include "RovoRodozoz/Palette/SplitViewController.h"

#include "RovoRodozoz/Palette/SplitViewControllerView.h"

#include <QPointer>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

SplitViewController::SplitViewController(QObject* parent)
    : ViewController(parent)
{
}

QString SplitViewController::willBeginLiveResizeNotification()
{
    return QStringLiteral("SplitViewControllerWillBeginLiveResizeNotification");
}

QString SplitViewController::didFinishLiveResizeNotification()
{
    return QStringLiteral("SplitViewControllerDidFinishLiveResizeNotification");
}

void SplitViewController::loadView() { setView(new LayerBackedView(QRectF())); }

void SplitViewController::viewDidLoad()
{
    // Relies on loadView() having set an AK::View; a subclass that loads another kind of widget
    // would break this cast.
    auto* root = static_cast<AK::View*>(view());
    m_splitView = new SplitViewControllerView(root->bounds());
    m_splitView->setAutoresizingMask(AK::View::WidthSizable | AK::View::HeightSizable);
    m_splitView->setBackgroundColor(Qt::lightGray);
    // Layout does nothing while the split view has no controller, so this comes before the panes
    // are added.
    m_splitView->setController(this);
    root->addSubview(m_splitView);
    // Children inserted before the view was loaded get their panes here, in list order.
    for (AK::ViewController* child : childViewControllers())
        m_splitView->addSubview(child->view());
}

SplitViewControllerView* SplitViewController::splitView()
{
    // Called for its effect: loading the view runs viewDidLoad(), which creates m_splitView.
    view();
    return m_splitView;
}

bool SplitViewController::isVertical() { return splitView()->isVertical(); }
void SplitViewController::setVertical(bool vertical) { setVertical(vertical, false, {}); }

void SplitViewController::setVertical(bool vertical, bool animated, std::function<void()> completion)
{
    splitView()->setVertical(vertical, animated, std::move(completion));
}

QColor SplitViewController::dividerColor() { return splitView()->backgroundColor(); }
void SplitViewController::setDividerColor(const QColor& color) { splitView()->setBackgroundColor(color); }
double SplitViewController::dividerThickness() { return splitView()->dividerThickness(); }
void SplitViewController::setDividerThickness(double thickness) { splitView()->setDividerThickness(thickness); }

void SplitViewController::collapseViewControllerAtIndex(int index, bool animated, std::function<void()> completion)
{
    splitView()->collapseViewControllerAtIndex(index, animated, std::move(completion));
}

bool SplitViewController::isViewControllerCollapsedAtIndex(int index)
{
    return splitView()->isViewControllerCollapsedAtIndex(index);
}

void SplitViewController::resizeChildViewcontrollers() { splitView()->resizeChildViewcontrollers(); }

AK::ViewController* SplitViewController::viewControllerAtIndex(int index) const
{
    const auto children = childViewControllers();
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
}

void SplitViewController::insertChildViewController(AK::ViewController* child, int index)
{
    ViewController::insertChildViewController(child, index);
    // Before loading there is no split view to add to, and viewDidLoad() will pick the child up.
    // During a transition the panes are left alone.
    if (m_isInTransition || !isViewLoaded() || !child)
        return;
    // Uses the place the child really has in the list, which need not be the index asked for.
    const int at = int(childViewControllers().indexOf(child));
    QWidget* pane = child->view();
    // On top first, then under the subview that now stands at the child's place.
    m_splitView->addSubview(pane);
    // The new pane is taken out so that the rest can be counted by child index. With panes A and B
    // and a child at 1, the new pane goes under B and the order is A, new, B; a last child simply
    // stays on top.
    QList<QWidget*> others = m_splitView->subviews();
    others.removeAll(pane);
    if (at < others.size())
        pane->stackUnder(others.at(at));
    m_splitView->setNeedsDisplay(true);
    m_splitView->resizeChildViewcontrollers();
}

void SplitViewController::removeChildViewControllerAtIndex(int index)
{
    // Has to be looked up before the base class takes it off the list.
    AK::ViewController* child = viewControllerAtIndex(index);
    ViewController::removeChildViewControllerAtIndex(index);
    if (m_isInTransition || !isViewLoaded() || !child)
        return;
    const QList<QWidget*> panes = m_splitView->subviews();
    // Finds the pane by the child's index, which works only while the subviews stand in the same
    // order as the children.
    if (index < panes.size()) {
        if (auto* pane = qobject_cast<AK::View*>(panes.at(index)))
            pane->removeFromSuperview();
        else
            panes.at(index)->setParent(nullptr);
    }
}

void SplitViewController::transitionFromViewControllerAtIndex(int index, AK::ViewController* controller)
{
    AK::ViewController* old = viewControllerAtIndex(index);
    if (!old) {
        insertChildViewController(controller, index);
        return;
    }
    // Has to be set before the transition starts, so that the insert and remove overrides do not
    // touch the panes while it runs.
    m_isInTransition = true;
    // The new controller takes the old one's place, so the panes keep their order.
    ViewController::insertChildViewController(controller, index);
    // The new view starts on the old one's frame, so the cross-fade happens in place.
    if (auto* oldView = qobject_cast<AK::View*>(old->view()); oldView)
        if (auto* newView = qobject_cast<AK::View*>(controller->view()))
            newView->setFrame(oldView->frame());
    // The controller may be destroyed before the fade ends, so the completion checks this pointer
    // first. The old child is only compared with the list there, not used.
    QPointer<SplitViewController> self = this;
    transitionFromViewController(old, controller, 1, [self, old] {
        if (!self)
            return;
        // The old controller leaves without taking a pane's view with it; it stays alive for a
        // caller that keeps it to show it again.
        const int at = int(self->childViewControllers().indexOf(old));
        // The place is looked up when the fade ends, as the list may have changed meanwhile; -1
        // means the old child has already left.
        if (at >= 0)
            self->ViewController::removeChildViewControllerAtIndex(at);
        self->m_isInTransition = false;
    });
}

} // namespace RovoRodozoz
