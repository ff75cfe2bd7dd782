/*
 * Runs a timed progress from 0 to 1 on the shared Animator clock and signals the marks it passes
 * and its end. startAnimation hands the clock a callback that sets the progress on each tick until
 * the time is up; a stop or a new start raises m_run, which makes an older callback retire.
 */
#include "Platform/AppKit/TimerAnimation.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Animator.h"

#include <QEventLoop>
#include <QPointer>

#include <algorithm>

namespace Platform::AppKit {

TimerAnimation::TimerAnimation(double duration, Curve curve, QObject* parent)
    : QObject(parent)
    , m_duration(duration)
    , m_curve(curve)
{
}

float TimerAnimation::currentValue() const
{
    // Indexed by the numbers of Curve, so the order must match that enum.
    static const TimingFunction timing[]
        = { TimingFunction::EaseInEaseOut, TimingFunction::EaseIn, TimingFunction::EaseOut, TimingFunction::Linear };
    return float(Animation::pacedFraction(timing[int(m_curve)], m_progress));
}

void TimerAnimation::setCurrentProgress(float progress)
{
    const float before = m_progress;
    m_progress = std::clamp(progress, 0.0f, 1.0f);
    // Going from 0.4 to 0.6 signals a mark at 0.6 but not one at 0.4; going backwards signals
    // none.
    for (float mark : std::as_const(m_marks))
        if (mark > before && mark <= m_progress)
            Q_EMIT progressMarkReached(mark);
}

void TimerAnimation::startAnimation()
{
    if (m_running)
        return;
    m_running = true;
    m_progress = 0;
    const int run = ++m_run;
    Animator& animator = Animator::shared();
    const double start = animator.now();
    QEventLoop loop;
    const bool blocking = m_mode == BlockingMode::Blocking;
    // The callback may outlive this call's loop, so it holds a guarded pointer that turns null
    // with it.
    QPointer<QEventLoop> waiting(blocking ? &loop : nullptr);
    animator.drive(this, [this, run, start, waiting](double now) {
        if (!m_running || run != m_run) {
            if (waiting)
                waiting->quit();
            return false;
        }
        const double t = m_duration > 0 ? (now - start) / m_duration : 1.0;
        setCurrentProgress(float(std::min(t, 1.0)));
        if (t < 1.0)
            return true;
        m_running = false;
        Q_EMIT animationDidEnd();
        if (waiting)
            waiting->quit();
        return false;
    });
    // If the run is already over by now, nothing would be left to quit the loop.
    if (blocking && m_running)
        loop.exec();
}

void TimerAnimation::stopAnimation()
{
    if (!m_running)
        return;
    m_running = false;
    ++m_run;
}

} // namespace Platform::AppKit
