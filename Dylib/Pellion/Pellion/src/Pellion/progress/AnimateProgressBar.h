#pragma once
#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/GradientLayer.h"
#include "Platform/AppKit/View.h"

// The horizontal progress bar of the screens: determinate (0: a fill growing from the
// left), indeterminate (1: two bars sliding across) and sweep (2: the fill colour with a
// band of the track colour passing). Created in mode -1, which shows only the track.
// Main thread only.
class AnimateProgressBar : public Platform::AppKit::View, public Platform::AppKit::AnimationDelegate {
    Q_OBJECT
public:
    explicit AnimateProgressBar(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    qint64 progressMode() const { return m_mode; }
    void setProgressMode(qint64 mode);
    double progress() const { return m_progress; }
    // Clamped to 0..1; a new non-zero value grows the fill over 0.6 s.
    void setProgress(double value);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor fillColor() const { return m_fillColor; }
    // An invalid colour is stored and changes nothing else.
    void setFillColor(const QColor& color);
    bool animating() const { return m_animating; }

    void startAnimation();
    void stopAnimation();

    Platform::AppKit::Layer* determinateLayer() const { return m_determinate.get(); }
    Platform::AppKit::GradientLayer* gradientLayer() const { return m_gradient.get(); }
    Platform::AppKit::Layer* primaryIndeterminateLayer() const { return m_primary.get(); }
    Platform::AppKit::Layer* secondaryIndeterminateLayer() const { return m_secondary.get(); }

    void animationDidStop(Platform::AppKit::Animation&, bool) override { }

private:
    void updateColor();
    void layoutIndeterminateLayers();

    qint64 m_mode = -1;
    double m_progress = 0;
    double m_radius = 3.0;
    QColor m_backgroundColor;
    QColor m_fillColor;
    bool m_animating = false;
    Platform::AppKit::LayerPtr m_determinate;
    std::shared_ptr<Platform::AppKit::GradientLayer> m_gradient;
    Platform::AppKit::LayerPtr m_primary;
    Platform::AppKit::LayerPtr m_secondary;
};
