#pragma once
#include "RovoRodozoz/Window/LayerBackedView.h"

#include <QPointer>
#include <QSet>

#include <functional>

namespace Platform::AppKit {
class ViewController;
}

namespace RovoRodozoz {

class SplitViewController;

// Lays out the views of its controller's first two children as two panes, side by side or
// stacked, a gap of the divider thickness between them through which its background shows
// as the divider line; the user drags the divider to resize the first pane within the
// limits each child reports.
class SplitViewControllerView : public LayerBackedView {
    Q_OBJECT
public:
    // The cursor over and while dragging the divider; the one-way ones show a limit reached.
    enum class DividerCursor { None, UpDown, ResizeUp, ResizeDown, LeftRight, ResizeLeft, ResizeRight };

    explicit SplitViewControllerView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // Stacked (the first pane on top) or side by side (the first on the left).
    bool isVertical() const { return m_vertical; }
    void setVertical(bool vertical);
    void setVertical(bool vertical, bool animated, std::function<void()> completion);
    double dividerThickness() const { return m_dividerThickness; }
    void setDividerThickness(double thickness);
    double vc2SizeBeforeCollpase() const { return m_vc2SizeBeforeCollapse; }

    SplitViewController* controller() const { return m_controller; }
    void setController(SplitViewController* controller) { m_controller = controller; }
    Platform::AppKit::ViewController* viewControllerAtIndex(int index) const;

    bool isViewControllerCollapsedAtIndex(int index) const { return m_collapsedIndexes.contains(index); }
    // Collapses a child that is expanded and expands one that is collapsed; nothing (and no
    // completion) without such a child or when it may not collapse.
    void collapseViewControllerAtIndex(int index, bool animated, std::function<void()> completion);
    void resizeChildViewcontrollers() { performLayoutAnimated(false, false); }

    // The divider widened by 2 points on each side for the mouse; empty with fewer than two
    // children.
    QRectF splitterRect() const;
    DividerCursor dividerCursor() const { return m_cursor; }

protected:
    void performLayout() override;
    void mouseDown(QMouseEvent* event) override;
    void mouseDragged(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void mouseMoved(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void performLayoutAnimated(bool animated, bool resetBasedOnVC2);
    void resetCursorRects();
    void showCursor(DividerCursor cursor);
    double along(const QPointF& p) const { return m_vertical ? p.y() : p.x(); }
    double lengthOf(const QSizeF& s) const { return m_vertical ? s.height() : s.width(); }

    bool m_vertical = false;
    double m_vc2SizeBeforeCollapse = 0;
    QSet<int> m_collapsedIndexes;
    SplitViewController* m_controller = nullptr;
    double m_dividerThickness = 1.0;
    bool m_dragging = false;
    double m_grab = 0;
    DividerCursor m_cursor = DividerCursor::None;
};

} // namespace RovoRodozoz
