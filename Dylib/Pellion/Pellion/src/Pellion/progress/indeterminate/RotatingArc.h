#pragma once
#include "Pellion/progress/IndeterminateAnimation.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/ShapeLayer.h"

// An arc turning over a faint full circle. Main thread only.
class RotatingArc : public IndeterminateAnimation {
public:
    explicit RotatingArc(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    // A percentage of the full circle.
    double arcLength() const { return m_arcLength; }
    void setArcLength(double percent);
    bool clockWise() const { return m_clockWise; }
    void setClockWise(bool clockwise);
    double radius() const { return frame().width() * 0.5 * 0.75; }

    const std::shared_ptr<Platform::AppKit::ShapeLayer>& backgroundCircle() const { return m_backgroundCircle; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& arcLayer() const { return m_arcLayer; }
    const std::shared_ptr<Platform::AppKit::BasicAnimation>& rotationAnimation() const { return m_rotationAnimation; }

    // A point at `angle` radians from the top, clockwise, at the view's radius (the radius
    // argument is not used); (0, 0) for angles outside 0..2π.
    QPointF updatePointWithCenter(const QPointF& center, double angle, double radius) const;

    void configureLayers() override;
    void notifyViewRedesigned() override;
    void startAnimation() override;
    void stopAnimation() override;
    // Loaded from an interface file: starts turning at once.
    void awakeFromNib() { setAnimate(true); }

private:
    double m_strokeWidth = 5.0;
    double m_arcLength = 35.0;
    bool m_clockWise = true;
    double m_duration = 0.25;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_backgroundCircle;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_arcLayer;
    std::shared_ptr<Platform::AppKit::BasicAnimation> m_rotationAnimation;
};
