#pragma once
#include <QColor>
#include <QPainter>
#include <QRectF>

namespace Platform::AppKit {

class Slider;

// The cell that draws a slider and turns points into values: a thin rounded bar with the
// passed part in the accent colour, and a round knob. Subclasses draw their own bar or knob.
class SliderCell {
public:
    SliderCell() = default;
    SliderCell(const SliderCell&) = delete;
    SliderCell& operator=(const SliderCell&) = delete;
    virtual ~SliderCell() = default;

    Slider* controlView() const { return m_controlView; }
    void setControlView(Slider* slider) { m_controlView = slider; }
    // A slider taller than wide runs vertically, its minimum at the bottom.
    bool isVertical() const;
    // The knob's side.
    static constexpr double knobThickness = 20;

    // The bar and the knob for the control view's bounds and value (its y runs down).
    QRectF barRect() const;
    QRectF knobRect() const;
    // The knob's rectangle for a value within the bounds.
    QRectF knobRectForValue(const QRectF& bounds, double value) const;
    // The value under a point of the control view, within the range.
    double valueForPoint(const QPointF& point) const;

    // The colour of the bar's passed part.
    virtual QColor passedBarColor() const { return QColor(0x00, 0x7A, 0xFF); }
    virtual void drawBarInside(QPainter& painter, const QRectF& rect, bool flipped);
    virtual void drawKnob(QPainter& painter, const QRectF& knobRect);
    // The start of a press at a point of the view; whether tracking goes on.
    virtual bool startTrackingAt(const QPointF& point, Slider* controlView);

private:
    Slider* m_controlView = nullptr;
};

} // namespace Platform::AppKit
