#pragma once
#include <QList>
#include <QObject>

namespace Platform::AppKit {

// The system's timer-driven animation: progress from 0 to 1 over a duration along a
// curve, driven by the Animator clock; subclasses hear each step in setCurrentProgress.
class TimerAnimation : public QObject {
    Q_OBJECT
public:
    enum class Curve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };
    // Blocking runs start() until the end; the others return at once.
    enum class BlockingMode { Blocking = 0, Nonblocking = 1, NonblockingThreaded = 2 };

    TimerAnimation(double duration, Curve curve, QObject* parent = nullptr);

    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    Curve animationCurve() const { return m_curve; }
    void setAnimationCurve(Curve curve) { m_curve = curve; }
    BlockingMode animationBlockingMode() const { return m_mode; }
    void setAnimationBlockingMode(BlockingMode mode) { m_mode = mode; }
    // Progress values at which progressMarkReached is signalled.
    QList<float> progressMarks() const { return m_marks; }
    void setProgressMarks(const QList<float>& marks) { m_marks = marks; }

    float currentProgress() const { return m_progress; }
    // Curved progress (0..1) the animation has come to.
    float currentValue() const;
    virtual void setCurrentProgress(float progress);

    bool isAnimating() const { return m_running; }
    void startAnimation();
    void stopAnimation();

Q_SIGNALS:
    void progressMarkReached(float mark);
    void animationDidEnd();

private:
    double m_duration;
    Curve m_curve;
    BlockingMode m_mode = BlockingMode::Blocking;
    QList<float> m_marks;
    float m_progress = 0;
    bool m_running = false;
    int m_run = 0;
};

} // namespace Platform::AppKit
