/*
 * Keeps the settings of a ring of bars next to the layers and the keyframe animation that show it.
 * The getters read the fields directly, while changes go through setters with out-of-line bodies.
 * Building the layers, reacting to a redesign, starting and stopping are overrides of
 * IndeterminateAnimation, so code that holds only the base type can drive the spinner.
 */
#pragma once
#include "Pellion/progress/IndeterminateAnimation.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/ShapeLayer.h"

// A ring of bars fading round the circle, turned a bar at a time. Main thread only.
class Spinner : public IndeterminateAnimation {
public:
    explicit Spinner(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    QSizeF starSize() const { return m_starSize; }
    void setStarSize(const QSizeF& size);
    bool roundedCorners() const { return m_roundedCorners; }
    void setRoundedCorners(bool rounded);
    double distance() const { return m_distance; }
    void setDistance(double distance);
    quint32 starCount() const { return m_starCount; }
    void setStarCount(quint32 count);
    double duration() const { return m_duration; }
    void setDuration(double seconds);
    bool clockwise() const { return m_clockwise; }
    void setClockwise(bool clockwise);

    // These return references to the members themselves, so a caller that needs the objects beyond
    // the spinner's life must take a copy.
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& containerLayer() const { return m_containerLayer; }
    const QList<Platform::AppKit::LayerPtr>& starList() const { return m_starList; }
    const std::shared_ptr<Platform::AppKit::KeyframeAnimation>& animation() const { return m_animation; }

    void configureLayers() override;
    void notifyViewRedesigned() override;
    void startAnimation() override;
    void stopAnimation() override;

private:
    QSizeF m_starSize { 6, 15 };
    bool m_roundedCorners = true;
    double m_distance = 20.0;
    quint32 m_starCount = 10;
    double m_duration = 1.0;
    bool m_clockwise = false;
    // Null until assigned, unlike the settings above, which start with usable values.
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_containerLayer;
    QList<Platform::AppKit::LayerPtr> m_starList;
    std::shared_ptr<Platform::AppKit::KeyframeAnimation> m_animation;
};
