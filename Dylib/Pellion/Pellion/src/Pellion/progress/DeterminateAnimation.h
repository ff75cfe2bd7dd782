#pragma once
#include "Pellion/progress/DeterminableAnimation.h"
#include "Pellion/progress/ProgressBaseView.h"

// An indicator with a progress value, stored as given (each subclass treats values outside 0..1).
class DeterminateAnimation : public ProgressBaseView, public DeterminableAnimation {
public:
    explicit DeterminateAnimation(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool animated() const { return m_animated; }
    void setAnimated(bool on) { m_animated = on; }
    double progress() const { return m_progress; }
    // Redraws every time, also for an unchanged value.
    void setProgress(double progress);

    void updateProgress() override { }

private:
    bool m_animated = true;
    double m_progress = 0.0;
};
