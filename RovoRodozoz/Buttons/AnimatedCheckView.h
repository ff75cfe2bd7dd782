#pragma once
#include "RovoRodozoz/Buttons/MouseStatus.h"

#include "Platform/AppKit/Control.h"
#include "Platform/AppKit/ShapeLayer.h"

#include <QColor>
#include <QPainterPath>

namespace RovoRodozoz {

// A round check box drawn as one stroked path, a circle that ends in a check mark:
// checking slides the stroke from the circle into the mark and makes it bolder,
// unchecking slides it back. A click inside the round area toggles it and sends the
// action. It makes itself a square of pathSize, keeping its centre.
class AnimatedCheckView : public Platform::AppKit::Control {
    Q_OBJECT
public:
    // The last mouse state as its four-character code: "msdn" pressed inside, "mset"
    // released inside, "msot" released outside.
    static constexpr qint32 None = 0;
    static constexpr qint32 PressedInside = MouseStatus::Down;
    static constexpr qint32 ReleasedInside = MouseStatus::Entered;
    static constexpr qint32 ReleasedOutside = MouseStatus::Out;

    explicit AnimatedCheckView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    bool isFlipped() const override { return true; }

    // The path in its 68 x 68 design box: the circle (radius 32 round (34, 34)), then the mark.
    static QPainterPath path();

    bool isCheckEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled) { m_isEnabled = enabled; }
    double pathSize() const { return m_pathSize; }
    void setPathSize(double size);
    double circleStrokeStart() const { return m_circleStrokeStart; }
    void setCircleStrokeStart(double v) { m_circleStrokeStart = v; }
    double circleStrokeEnd() const { return m_circleStrokeEnd; }
    void setCircleStrokeEnd(double v) { m_circleStrokeEnd = v; }
    double checkStrokeStart() const { return m_checkStrokeStart; }
    void setCheckStrokeStart(double v) { m_checkStrokeStart = v; }
    double checkStrokeEnd() const { return m_checkStrokeEnd; }
    void setCheckStrokeEnd(double v) { m_checkStrokeEnd = v; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double v) { m_lineWidth = v; }
    double lineWidthBold() const { return m_lineWidthBold; }
    void setLineWidthBold(double v) { m_lineWidthBold = v; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor skeletonColor() const { return m_skeletonColor; }
    void setSkeletonColor(const QColor& color);
    bool checked() const { return m_checked; }
    // Queued on the main thread, so any thread may call it; the same state does nothing.
    void setChecked(bool checked);
    bool acceptMouseEvent() const { return m_acceptMouseEvent; }
    void setAcceptMouseEvent(bool on) { m_acceptMouseEvent = on; }
    qint32 mouseStatus() const { return m_mouseStatus; }
    double scale() const { return m_scale; }
    QPainterPath clipPath() const { return m_clipPath; }
    // How many times the layers were built.
    int builds() const { return m_builds; }

    Platform::AppKit::ShapeLayer* shape() const { return m_shape.get(); }
    Platform::AppKit::ShapeLayer* circle() const { return m_circle.get(); }
    Platform::AppKit::ShapeLayer* check() const { return m_check.get(); }

protected:
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;

private:
    void reInit();
    void applyChecked(bool checked);

    bool m_isEnabled = true;
    double m_pathSize = 40;
    double m_circleStrokeStart = 0;
    double m_circleStrokeEnd = double(0.738f);
    double m_checkStrokeStart = double(0.8f);
    double m_checkStrokeEnd = double(0.97f);
    double m_lineWidth = 0;
    double m_lineWidthBold = 5;
    QColor m_color = Qt::white;
    QColor m_skeletonColor = QColor::fromRgbF(1, 1, 1, 0.25f);
    bool m_checked = false;
    bool m_acceptMouseEvent = true;
    double m_scale = 1;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_shape, m_circle, m_check;
    QPainterPath m_clipPath;
    qint32 m_mouseStatus = None;
    int m_builds = 0;
};

} // namespace RovoRodozoz
