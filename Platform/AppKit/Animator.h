#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace Platform::AppKit {

class Animation;
class Layer;

// The shared tick of every layer animation, on the main thread. It keeps its own clock
// in seconds, which tests move on by hand instead of waiting.
class Animator : public QObject {
public:
    static Animator& shared();

    double now() const;
    // Moves the clock on and ticks at once.
    void advance(double seconds);
    // A held clock moves only by advance(), so a test can look at one frame however
    // slow the machine is; letting go carries on from where it stood.
    void setHeld(bool held);
    // Ticks a layer while it has running animations.
    void watch(const std::weak_ptr<Layer>& layer);
    // Tells an animation's delegate of its end; a removal is told on a later turn.
    void reportStop(const std::shared_ptr<Animation>& animation, bool finished);
    // Runs the step on every tick, with the clock's time, until it answers false or the
    // context object is gone.
    void drive(QObject* context, std::function<bool(double now)> step);
    // Runs the work once the clock has moved `seconds` on.
    void after(double seconds, QObject* context, std::function<void()> work);
    void tick();

private:
    struct Driver {
        QPointer<QObject> context;
        std::function<bool(double)> step;
    };
    void startTimer();

    explicit Animator(QObject* parent);

    QElapsedTimer m_clock;
    double m_offset = 0;
    bool m_held = false;
    double m_heldAt = 0;
    QTimer m_timer;
    QList<std::weak_ptr<Layer>> m_layers;
    QList<Driver> m_drivers;
};

} // namespace Platform::AppKit
