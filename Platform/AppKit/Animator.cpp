#include "Platform/AppKit/Animator.h"

#include "Platform/AppKit/Animation.h"
#include "Platform/AppKit/Layer.h"

#include <QCoreApplication>
#include <QPointer>

namespace Platform::AppKit {

Animator& Animator::shared()
{
    // Parented to the application so its timer goes with the event loop that runs it.
    static QPointer<Animator> instance;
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

double Animator::now() const { return double(m_clock.nsecsElapsed()) / 1e9 + m_offset; }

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
    if (!m_timer.isActive())
        m_timer.start();
}

void Animator::reportStop(const std::shared_ptr<Animation>& animation, bool finished)
{
    if (!animation->delegate())
        return;
    auto tell = [animation, finished] {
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
        if (!finished.isEmpty())
            ended.append({ layer, finished });
        if (layer->hasRunningAnimations())
            still.append(layer);
    }
    m_layers = still;
    // Delegates run after the sweep: they may add or remove animations.
    for (const auto& [layer, animations] : std::as_const(ended))
        for (const auto& animation : animations)
            reportStop(animation, true);
    if (m_layers.isEmpty())
        m_timer.stop();
}

} // namespace Platform::AppKit
