#pragma once
#include "Pellion/progress/DeterminateAnimation.h"

#include "Platform/AppKit/ShapeLayer.h"

// A flat bar with a thin border whose fill grows from the left. Main thread only.
class ProgressBar : public DeterminateAnimation {
public:
    explicit ProgressBar(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // Invalid: no border line.
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    void setDoubleValue(double value) { setProgress(value); }

    const std::shared_ptr<Platform::AppKit::ShapeLayer>& borderLayer() const { return m_borderLayer; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& progressLayer() const { return m_progressLayer; }

    void configureLayers() override;
    void notifyViewRedesigned() override;
    void updateProgress() override;

private:
    QColor m_borderColor;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_borderLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_progressLayer;
};
