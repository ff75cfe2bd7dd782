#pragma once
#include "Platform/AppKit/Control.h"
#include "Platform/AppKit/SliderCell.h"

#include <memory>

class QKeyEvent;
class QWheelEvent;

namespace Platform::AppKit {

// A standard slider: a value between a minimum and a maximum, drawn and tracked by its
// cell. A press moves the value to the pointer and a drag follows it, each change sending
// the action; an arrow key moves it a twentieth of the range.
class Slider : public Control {
    Q_OBJECT
public:
    explicit Slider(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~Slider() override;
    bool isFlipped() const override { return true; }

    double minValue() const { return m_minValue; }
    virtual void setMinValue(double value);
    double maxValue() const { return m_maxValue; }
    virtual void setMaxValue(double value);
    double doubleValue() const { return m_value; }
    // Held within the range.
    virtual void setDoubleValue(double value);

    SliderCell* cell() const { return m_cell.get(); }
    void setCell(std::unique_ptr<SliderCell> cell);
    bool isTracking() const { return m_tracking; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseDragged(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The wheel's vertical lines and whether the event is a momentum step.
    virtual void scrollWheel(double deltaY, bool momentum);

private:
    void trackTo(const QPointF& point);

    double m_minValue = 0;
    double m_maxValue = 1;
    double m_value = 0;
    bool m_tracking = false;
    std::unique_ptr<SliderCell> m_cell;
};

} // namespace Platform::AppKit
