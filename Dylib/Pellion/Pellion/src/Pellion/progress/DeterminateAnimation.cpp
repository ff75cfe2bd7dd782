/*
 * Keeps the progress value and leaves the drawing to updateProgress, which a subclass overrides to
 * show it.
 */
#include "Pellion/progress/DeterminateAnimation.h"

DeterminateAnimation::DeterminateAnimation(const QRectF& frame, QWidget* parent)
    : ProgressBaseView(frame, parent)
{
    m_animated = true;
    setProgress(0.0);
    configureLayers();
}

void DeterminateAnimation::setProgress(double progress)
{
    m_progress = progress;
    updateProgress();
}
