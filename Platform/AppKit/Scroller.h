#pragma once
#include "Platform/AppKit/Control.h"

namespace Platform::AppKit {

// A scroller: a knob in a slot whose position is the value (0 at the top or left,
// 1 at the end) and whose length is the knob proportion. Dragging the knob or
// pressing the slot changes the value and sends the action.
class Scroller : public Control {
    Q_OBJECT
public:
    explicit Scroller(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // The width a scroller takes beside the content.
    virtual double scrollerWidth() const { return 15.0; }

    double doubleValue() const { return m_value; }
    virtual void setDoubleValue(double value);
    double knobProportion() const { return m_proportion; }
    void setKnobProportion(double proportion);
    bool isHorizontal() const { return frame().width() > frame().height(); }
    // The knob's rectangle in the scroller's bounds.
    QRectF rectForKnob() const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    virtual void drawKnobSlotInRect(QPainter& painter, const QRectF& slotRect);
    virtual void drawKnob(QPainter& painter);
    void mouseDown(QMouseEvent* event) override;
    void mouseDragged(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;

private:
    double valueAt(double along) const;

    double m_value = 0.0;
    double m_proportion = 1.0;
    double m_grab = -1.0; // where in the knob it was taken, while dragging
};

} // namespace Platform::AppKit
