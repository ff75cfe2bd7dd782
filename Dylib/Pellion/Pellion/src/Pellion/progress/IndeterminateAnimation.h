/*
 * Holds the on/off state of an indicator and supplies empty start and stop hooks for subclasses to
 * override.
 */
#pragma once
#include "Pellion/progress/AnimationStatusDelegate.h"
#include "Pellion/progress/ProgressBaseView.h"

// An indicator switched on and off; switching off hides it unless told otherwise.
class IndeterminateAnimation : public ProgressBaseView, public AnimationStatusDelegate {
public:
    explicit IndeterminateAnimation(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool displayAfterAnimationEnds() const { return m_displayAfterAnimationEnds; }
    // Takes effect at the next switch-off; changing it while the indicator is already off neither
    // shows nor hides the view.
    void setDisplayAfterAnimationEnds(bool on) { m_displayAfterAnimationEnds = on; }
    bool animate() const { return m_animate; }
    void setAnimate(bool animate);

    void startAnimation() override { }
    void stopAnimation() override { }

private:
    bool m_displayAfterAnimationEnds = false;
    bool m_animate = false;
};
