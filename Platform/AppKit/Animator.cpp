/*
 * Runs one 16 ms timer that advances the watched layers and calls the driver steps, all with the
 * clock time read at the start of the tick. watch() and drive() start the timer, and tick() stops
 * it once both lists are empty. A tick goes through the layers, then the drivers, then the
 * delegates of animations that have ended.
 */
#include "Platform/AppKit/Animator.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Layer.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

namespace Platform::AppKit {

Animator& Animator::shared()
{
    // Parented to the application so its timer goes with the event loop that runs it.
    static QPointer<Animator> instance;
    // The pointer turns null when the application deletes the instance; the next call then makes a
    // new one.
    if (!instance)
        instance = new Animator(QCoreApplication::instance());
    return *instance;
}

Animator::Animator(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &Animator::tick);
}

double Animator::now() const { return (m_held ? m_heldAt : double(m_clock.nsecsElapsed()) / 1e9) + m_offset; }

void Animator::setHeld(bool held)
{
    // Without this, holding twice would move m_heldAt on and make the clock jump.
    if (held == m_held)
        return;
    const double wall = double(m_clock.nsecsElapsed()) / 1e9;
    // Held at 5 s and let go at 8 s, the offset drops by 3 and now() goes on from 5. What
    // advance() added meanwhile stays in the offset.
    if (held)
        m_heldAt = wall;
    else
        m_offset -= wall - m_heldAt;
    m_held = held;
}

void Animator::advance(double seconds)
{
    m_offset += seconds;
    tick();
}

void Animator::watch(const std::weak_ptr<Layer>& layer)
{
    const auto strong = layer.lock();
    if (!strong)
        return;
    for (const auto& known : std::as_const(m_layers))
        if (known.lock() == strong)
            return;
    m_layers.append(layer);
    startTimer();
}

void Animator::startTimer()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void Animator::drive(QObject* context, std::function<bool(double now)> step)
{
    m_drivers.append({ QPointer<QObject>(context), std::move(step) });
    startTimer();
}

void Animator::after(double seconds, QObject* context, std::function<void()> work)
{
    // Even a wait of 0 s runs on a later tick, not inside this call.
    const double due = now() + seconds;
    drive(context, [due, work = std::move(work)](double time) {
        if (time < due)
            return true;
        work();
        return false;
    });
}

void Animator::reportStop(const std::shared_ptr<Animation>& animation, bool finished)
{
    if (!animation->delegate())
        return;
    auto tell = [animation, finished] {
        // Asked again because the delegate may be gone by the time a queued call arrives.
        if (AnimationDelegate* delegate = animation->delegate())
            delegate->animationDidStop(*animation, finished);
    };
    if (finished)
        tell();
    else
        QMetaObject::invokeMethod(this, tell, Qt::QueuedConnection);
}

void Animator::tick()
{
    const double time = now();
    QList<std::pair<std::shared_ptr<Layer>, QList<std::shared_ptr<Animation>>>> ended;
    QList<std::weak_ptr<Layer>> still;
    for (const auto& weak : std::as_const(m_layers)) {
        auto layer = weak.lock();
        if (!layer)
            continue;
        auto finished = layer->advanceAnimations(time);
        // The strong pointer keeps the layer alive until its delegates have been told.
        if (!finished.isEmpty())
            ended.append({ layer, finished });
        // A frozen clock is watched again once it runs.
        if (layer->hasRunningAnimations() && !layer->isTimeFrozen())
            still.append(layer);
    }
    m_layers = still;
    // Steps may start new drivers: those wait for the next tick.
    const QList<Driver> drivers = std::exchange(m_drivers, {});
    QList<Driver> going;
    for (const auto& driver : drivers)
        if (driver.context && driver.step(time))
            going.append(driver);
    // Kept drivers go before those added during this tick, so steps run in the order they were
    // registered.
    m_drivers = going + m_drivers;
    // Delegates run after the sweep: they may add or remove animations.
    for (const auto& [layer, animations] : std::as_const(ended))
        for (const auto& animation : animations)
            reportStop(animation, true);
    // Checked last, since steps and delegates may have added new work.
    if (m_layers.isEmpty() && m_drivers.isEmpty())
        m_timer.stop();
}

} // namespace Platform::AppKit
