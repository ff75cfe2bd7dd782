/*
 * Turns a change of the on/off switch into calls of the start and stop hooks, showing the view
 * before it starts and, unless it is to stay displayed, hiding it before it stops.
 */
#include "Pellion/progress/IndeterminateAnimation.h"

IndeterminateAnimation::IndeterminateAnimation(const QRectF& frame, QWidget* parent)
    : ProgressBaseView(frame, parent)
{
    m_displayAfterAnimationEnds = false;
    setAnimate(false);
    configureLayers();
}

void IndeterminateAnimation::setAnimate(bool animate)
{
    if (animate == m_animate)
        return;
    m_animate = animate;
    if (animate) {
        setHidden(false);
        startAnimation();
    } else if (m_displayAfterAnimationEnds) {
        stopAnimation();
    } else {
        setHidden(true);
        stopAnimation();
    }
}
