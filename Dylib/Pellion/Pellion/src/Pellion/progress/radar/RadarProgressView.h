/*
 * Declares the progress view's settings, the four layers it draws with and the two mark paths. The
 * settings are the source of truth and the layers are derived from them, so a change made directly
 * on a layer can be overwritten by the next setter call or layout.
 */
#pragma once
#include "Platform/AppKit/ShapeLayer.h"
#include "Platform/AppKit/View.h"

#include <QColor>

// A determinate radar: a pie that grows clockwise from the top inside a ring and, at
// completion, turns into a full disc with a check mark. Main thread only.
class RadarProgressView : public Platform::AppKit::View {
public:
    explicit RadarProgressView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    float progress() const { return m_progress; }
    void setProgress(float progress);
    double circleSideWidth() const { return m_circleSideWidth; }
    void setCircleSideWidth(double width);
    // 0 is automatic: the inner radius.
    double sectorRadius() const { return m_sectorRadius; }
    void setSectorRadius(double radius);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor circleBorderColor() const { return m_circleBorderColor; }
    void setCircleBorderColor(const QColor& color);
    QColor progressColor() const { return m_progressColor; }
    void setProgressColor(const QColor& color);
    QColor checkColor() const { return m_checkColor; }
    void setCheckColor(const QColor& color);

    // The layers are made in the constructor and stay the same objects; only their contents
    // change.
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& backgroundLayer() const { return m_backgroundLayer; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& circleLayer() const { return m_circleLayer; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& progressLayer() const { return m_progressLayer; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& completeLayer() const { return m_completeLayer; }

    // Can be called repeatedly: it derives frames and paths from the current bounds and fields,
    // and leaves colours to their setters.
    void updateLayer();
    QPainterPath pathForCheckMark() const;
    QPainterPath pathForMixedMark() const;

protected:
    void viewFrameDidChange() override { updateLayer(); }

private:
    // Stored unclamped: 1 or more counts as complete, and a negative value draws like 0.
    float m_progress = 0;
    // Also the inset of the background disc; 0 hides the ring.
    double m_circleSideWidth = 1.0;
    double m_sectorRadius = 0;
    QColor m_backgroundColor;
    // Unset means that the ring takes the progress colour.
    QColor m_circleBorderColor;
    QColor m_progressColor;
    QColor m_checkColor;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_backgroundLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_circleLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_progressLayer;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_completeLayer;
};
