#pragma once
#include <limits>

class QWidget;

namespace Platform::AppKit {
class ViewController;
}

namespace RovoRodozoz {

class SplitViewController;

// What a pane's controller may tell the split-view controller it sits in. Every controller
// has the defaults; one that derives from this may answer otherwise.
class SplitViewChild {
public:
    virtual ~SplitViewChild() = default;
    virtual double minimumLengthInSplitViewController(SplitViewController*) const { return 0; }
    virtual double maximumLengthInSplitViewController(SplitViewController*) const
    {
        return std::numeric_limits<float>::max();
    }
    virtual bool canCollapseInSplitViewController(SplitViewController*) const { return true; }
};

// The limits of any controller, the defaults when it is not a SplitViewChild.
double minimumLengthIn(const Platform::AppKit::ViewController* child, SplitViewController* split);
double maximumLengthIn(const Platform::AppKit::ViewController* child, SplitViewController* split);
bool canCollapseIn(const Platform::AppKit::ViewController* child, SplitViewController* split);

// The split-view controller a controller sits in: its parent when that is one, else the one
// around its view (for a split-view controller, around its view's superview).
SplitViewController* splitViewControllerOf(Platform::AppKit::ViewController* controller);
// The controller of the nearest split view at or above the view; null when none.
SplitViewController* splitViewControllerOf(QWidget* view);

} // namespace RovoRodozoz
