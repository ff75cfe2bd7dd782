#pragma once
#include "Platform/AppKit/ViewController.h"

#include <QColor>

#include <functional>

namespace RovoRodozoz {

class SplitViewControllerView;

// A container controller that shows the views of its first two children as two panes of a
// split view (SplitViewControllerView); a pane can be collapsed and expanded, with or
// without animation, and nested split-view controllers animate together. A divider drag is
// framed by two notices with the controller as object.
class SplitViewController : public Platform::AppKit::ViewController {
    Q_OBJECT
public:
    explicit SplitViewController(QObject* parent = nullptr);

    static QString willBeginLiveResizeNotification();
    static QString didFinishLiveResizeNotification();
    static double defaultDividerThickness() { return 1.0; }

    SplitViewControllerView* splitView();
    bool isVertical();
    void setVertical(bool vertical);
    void setVertical(bool vertical, bool animated, std::function<void()> completion);
    QColor dividerColor();
    void setDividerColor(const QColor& color);
    double dividerThickness();
    void setDividerThickness(double thickness);

    void collapseViewControllerAtIndex(int index, bool animated, std::function<void()> completion);
    bool isViewControllerCollapsedAtIndex(int index);
    void resizeChildViewcontrollers();
    // Null beyond the children.
    Platform::AppKit::ViewController* viewControllerAtIndex(int index) const;

    // The child's view joins the split view at the child's place among its subviews.
    void insertChildViewController(Platform::AppKit::ViewController* child, int index) override;
    void removeChildViewControllerAtIndex(int index) override;
    // Without a child at the index, inserts the new one there. Otherwise the new one takes
    // the old one's place among the children (so its view becomes that pane) and its view
    // the old view's frame; the old one leaves when the cross-fade ends.
    void transitionFromViewControllerAtIndex(int index, Platform::AppKit::ViewController* controller);

    bool isResizingWithDivider() const { return m_isResizingWithDivider; }
    void setIsResizingWithDivider(bool resizing) { m_isResizingWithDivider = resizing; }
    bool isInTransition() const { return m_isInTransition; }
    bool isInAnimation() const { return m_isInAnimation; }
    void setIsInAnimation(bool animating) { m_isInAnimation = animating; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    bool m_isResizingWithDivider = false;
    bool m_isInTransition = false;
    bool m_isInAnimation = false;
    SplitViewControllerView* m_splitView = nullptr;
};

} // namespace RovoRodozoz
