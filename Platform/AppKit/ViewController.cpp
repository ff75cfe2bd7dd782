/*
 * Holds one view, built the first time it is asked for, and a list of child controllers kept in
 * step with QObject parentage. Inserting a child detaches it from its old controller before
 * linking it here, and removal undoes each of those links. A transition loads the views of two
 * children and swaps them inside the superview.
 */
#include "Platform/AppKit/ViewController.h"

#include "Platform/AppKit/View.h"

#include <algorithm>

namespace Platform::AppKit {

ViewController::ViewController(QObject* parent)
    : QObject(parent)
{
}

ViewController::~ViewController()
{
    // A view inside a window belongs to it; one on its own is ours.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

QWidget* ViewController::view()
{
    if (!m_view) {
        loadView();
        // A loadView override may leave no view behind, so callers still get a plain one.
        if (!m_view)
            m_view = new View();
        viewDidLoad();
    }
    return m_view.data();
}

void ViewController::setView(QWidget* view)
{
    // Without this check, setting a parentless view again would delete the very view being set.
    if (view == m_view.data())
        return;
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
    m_view = view;
}

void ViewController::loadView() { setView(new View()); }

void ViewController::insertChildViewController(ViewController* child, int index)
{
    if (!child || child == this)
        return;
    child->removeFromParentViewController();
    // Clamped after the detach, which may have shortened this list: moving a in [a, b, c] to 3
    // gives 2, the end.
    index = std::clamp(index, 0, int(m_children.size()));
    m_children.insert(index, child);
    child->setParent(this);
    child->m_parentController = this;
    connect(child, &QObject::destroyed, this, [this, child] { m_children.removeAll(child); });
}

void ViewController::removeChildViewControllerAtIndex(int index)
{
    if (index < 0 || index >= m_children.size())
        return;
    ViewController* child = m_children.takeAt(index);
    // Dropped so that a child inserted again does not gather a second handler.
    disconnect(child, &QObject::destroyed, this, nullptr);
    child->m_parentController = nullptr;
    child->setParent(nullptr);
}

void ViewController::removeFromParentViewController()
{
    if (ViewController* parent = m_parentController.data())
        parent->removeChildViewControllerAtIndex(int(parent->m_children.indexOf(this)));
}

void ViewController::transitionFromViewController(
    ViewController* from, ViewController* to, unsigned options, std::function<void()> completion)
{
    Q_UNUSED(options)
    if (!from || !to || !m_children.contains(from) || !m_children.contains(to))
        return;
    QWidget* old = from->view();
    // With no View as superview nothing is swapped, yet the completion still runs.
    if (auto* superview = qobject_cast<View*>(old->parentWidget()))
        superview->replaceSubview(old, to->view());
    if (completion)
        completion();
}

} // namespace Platform::AppKit
