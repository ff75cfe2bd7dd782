/*
 * Shows known progress as a ring built from three shared layers: a background circle, a progress
 * layer and a percentage label. Values come in through the base class, and the three overrides
 * hook this view into its layout, restyling and progress steps.
 */
#pragma once
#include "Pellion/progress/DeterminateAnimation.h"

#include "Platform/AppKit/ShapeLayer.h"
#include "Platform/AppKit/TextLayer.h"

// A ring that fills clockwise from the top, with the percentage in its middle. Main thread only.
class CircularProgressView : public DeterminateAnimation {
public:
    explicit CircularProgressView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // -1.0 is automatic: a twentieth of the width.
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    bool showPercent() const { return m_showPercent; }
    void setShowPercent(bool show);
    // Invalid: the foreground at half alpha.
    QColor backgroundCircleColor() const { return m_backgroundCircleColor; }
    void setBackgroundCircleColor(const QColor& color);

    // The three layer getters return the member pointers themselves, so a caller who needs a layer
    // beyond the life of this view must copy the pointer.
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& backgroundCircle() const { return m_backgroundCircle; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& progressLayer() const { return m_progressLayer; }
    const std::shared_ptr<Platform::AppKit::TextLayer>& percentLabelLayer() const { return m_percentLabelLayer; }

    void configureLayers() override;
    void notifyViewRedesigned() override;
    void updateProgress() override;

private:
    // The comparison is exact, so any width other than -1.0 is used as given. The automatic width
    // is read from the bounds at each call: a view 200 wide gives 10.
    double strokeWidthInUse() const { return m_strokeWidth == -1.0 ? bounds().width() * 0.05 : m_strokeWidth; }
    QColor ringColor() const;

    double m_strokeWidth = -1.0;
    bool m_showPercent = true;
    QColor m_backgroundCircleColor;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_backgroundCircle;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_progressLayer;
    std::shared_ptr<Platform::AppKit::TextLayer> m_percentLabelLayer;
};
