/*
 * Finds out what limits a pane's controller sets and which split-view controller a controller or
 * widget sits in. The limits come from a cast to SplitViewChild, with a default one answering for
 * controllers that do not derive from it. The search asks for the parent controller first and then
 * walks up the widget tree.
 */
#include "RovoRodozoz/Palette/SplitViewChild.h"

#include "RovoRodozoz/Palette/SplitViewController.h"
#include "RovoRodozoz/Palette/SplitViewControllerView.h"

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

double minimumLengthIn(const AK::ViewController* child, SplitViewController* split)
{
    // The cast also gives null for a null child, so that gets the defaults too.
    const auto* limits = dynamic_cast<const SplitViewChild*>(child);
    return limits ? limits->minimumLengthInSplitViewController(split)
                  : SplitViewChild().minimumLengthInSplitViewController(split);
}

double maximumLengthIn(const AK::ViewController* child, SplitViewController* split)
{
    const auto* limits = dynamic_cast<const SplitViewChild*>(child);
    return limits ? limits->maximumLengthInSplitViewController(split)
                  : SplitViewChild().maximumLengthInSplitViewController(split);
}

bool canCollapseIn(const AK::ViewController* child, SplitViewController* split)
{
    const auto* limits = dynamic_cast<const SplitViewChild*>(child);
    return limits ? limits->canCollapseInSplitViewController(split)
                  : SplitViewChild().canCollapseInSplitViewController(split);
}

SplitViewController* splitViewControllerOf(AK::ViewController* controller)
{
    if (!controller)
        return nullptr;
    if (auto* parent = qobject_cast<SplitViewController*>(controller->parentViewController()))
        return parent;
    // Asking for the view would load it, so a controller whose view is not loaded ends the search.
    if (!controller->isViewLoaded())
        return nullptr;
    // Starts above the controller's own view, so the result is a split view around it.
    if (qobject_cast<SplitViewController*>(controller))
        return splitViewControllerOf(controller->view()->parentWidget());
    return splitViewControllerOf(controller->view());
}

SplitViewController* splitViewControllerOf(QWidget* view)
{
    for (QWidget* at = view; at; at = at->parentWidget())
        if (auto* split = qobject_cast<SplitViewControllerView*>(at))
            return split->controller();
    return nullptr;
}

} // namespace RovoRodozoz
