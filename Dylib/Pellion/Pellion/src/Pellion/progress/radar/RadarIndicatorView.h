#pragma once
#include "Platform/AppKit/View.h"

#include <QColor>

// An activity indicator drawn like a radar screen: a fan of one-degree wedges fading from
// the start to the end colour over faint rings; the whole view turns while animating.
// Property changes show at the next draw. Main thread only.
class RadarIndicatorView : public Platform::AppKit::View {
public:
    explicit RadarIndicatorView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor& color) { m_startColor = color; }
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor& color) { m_endColor = color; }
    double angle() const { return m_angle; }
    void setAngle(double degrees) { m_angle = degrees; }
    bool clockwise() const { return m_clockwise; }
    void setClockwise(bool clockwise) { m_clockwise = clockwise; }
    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center) { m_center = center; }
    bool animate() const { return m_animate; }
    void setAnimate(bool animate);
    // Loaded from an interface file: starts turning a second later.
    void awakeFromNib();

    // What the last draw drew, for a look without pixels.
    int wedgesDrawn() const { return m_wedgesDrawn; }
    int ringsDrawn() const { return m_ringsDrawn; }

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;

private:
    double m_radius = 0;
    QColor m_startColor;
    QColor m_endColor;
    double m_angle = 100.0;
    bool m_clockwise = false;
    QPointF m_center;
    bool m_animate = false;
    int m_wedgesDrawn = 0;
    int m_ringsDrawn = 0;
};
