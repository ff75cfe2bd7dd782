/*
 * Maps progress onto the range and reports it: start 10, end 20, progress 0.25 gives 12.5.
 */
#include "Corvath/animation/DelegatedProgressAnimation.h"

void DelegatedProgressAnimation::setCurrentProgress(float progress)
{
    TimerAnimation::setCurrentProgress(progress);
    const double p = progress;
    if (m_delegate)
        m_delegate->delegatedProgressAnimation(this, p, m_start + (m_end - m_start) * p);
}
