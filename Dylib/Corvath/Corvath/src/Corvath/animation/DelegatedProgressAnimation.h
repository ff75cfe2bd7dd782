#pragma once
#include "Platform/AppKit/TimerAnimation.h"

#include <QPointer>

class DelegatedProgressAnimation;

// Hears each step of a delegated progress animation with the progress mapped onto the
// animation's start..end range.
class DelegatedProgressAnimationDelegate {
public:
    DelegatedProgressAnimationDelegate() = default;
    DelegatedProgressAnimationDelegate(const DelegatedProgressAnimationDelegate&) = default;
    DelegatedProgressAnimationDelegate& operator=(const DelegatedProgressAnimationDelegate&) = default;
    virtual ~DelegatedProgressAnimationDelegate() = default;
    virtual void delegatedProgressAnimation(DelegatedProgressAnimation* animation, double progress, double value) = 0;
};

// A timer-driven animation that reports its progress as a value between start and end.
class DelegatedProgressAnimation : public Platform::AppKit::TimerAnimation {
    Q_OBJECT
public:
    using TimerAnimation::TimerAnimation;

    // Not held: it must outlive the animation or be cleared.
    DelegatedProgressAnimationDelegate* progressDelegate() const { return m_delegate; }
    void setProgressDelegate(DelegatedProgressAnimationDelegate* delegate) { m_delegate = delegate; }
    double start() const { return m_start; }
    void setStart(double start) { m_start = start; }
    double end() const { return m_end; }
    void setEnd(double end) { m_end = end; }

    void setCurrentProgress(float progress) override;

private:
    DelegatedProgressAnimationDelegate* m_delegate = nullptr;
    double m_start = 0;
    double m_end = 0;
};
