#pragma once
#include "Pellion/progress/IndeterminateAnimation.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/ShapeLayer.h"

// Two bars shooting across the view half a cycle apart. Main thread only.
class ShootingStars : public IndeterminateAnimation, public Platform::AppKit::AnimationDelegate {
public:
    explicit ShootingStars(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    const std::shared_ptr<Platform::AppKit::ShapeLayer>& starLayer1() const { return m_starLayer1; }
    const std::shared_ptr<Platform::AppKit::ShapeLayer>& starLayer2() const { return m_starLayer2; }
    const std::shared_ptr<Platform::AppKit::BasicAnimation>& animation() const { return m_animation; }
    const std::shared_ptr<Platform::AppKit::BasicAnimation>& tempAnimation() const { return m_tempAnimation; }

    void configureLayers() override;
    void startAnimation() override;
    void stopAnimation() override;
    // The lead-in of the second bar ended: it joins the main cycle.
    void animationDidStop(Platform::AppKit::Animation& animation, bool finished) override;

private:
    double m_animationDuration = 1.0;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_starLayer1;
    std::shared_ptr<Platform::AppKit::ShapeLayer> m_starLayer2;
    std::shared_ptr<Platform::AppKit::BasicAnimation> m_animation;
    std::shared_ptr<Platform::AppKit::BasicAnimation> m_tempAnimation;
};
