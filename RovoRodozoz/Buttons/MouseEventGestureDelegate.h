#pragma once
class QMouseEvent;
class QWidget;

namespace RovoRodozoz {

// A control's mouse gestures passed on to an effect; every operation is optional.
class MouseEventGestureDelegate {
public:
    virtual ~MouseEventGestureDelegate() = default;
    virtual void mouseBegan(QMouseEvent*, QWidget* /*sender*/) { }
    virtual void mouseMoved(QMouseEvent*, QWidget* /*sender*/) { }
    virtual void mouseCancelled(QMouseEvent*, QWidget* /*sender*/) { }
    virtual void mouseEnded(QMouseEvent*, QWidget* /*sender*/) { }
};

} // namespace RovoRodozoz
