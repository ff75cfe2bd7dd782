#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

// The bound for what takes milliseconds once the code holds (a thread reaching a
// wait, a flag seen, a held worker let go): ample for a loaded sanitizer run, short
// enough that a fault fails the test in seconds.
inline constexpr int kShortWaitMs = 10000;

// Runs the event loop until the condition holds. The limit only keeps a broken
// build from hanging; it is never what a passing run waits for.
inline bool waitFor(const std::function<bool()>& condition, int limitMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop until the condition holds, or until lost does: lost names the event
// after which the condition can no longer come (the worker returned without it), so a
// fault fails the wait as soon as it shows, however loaded the machine.
inline bool waitForUnless(
    const std::function<bool()>& condition, const std::function<bool()>& lost, int limitMs = 60000)
{
    return waitFor([&] { return condition() || lost(); }, limitMs) && condition();
}
