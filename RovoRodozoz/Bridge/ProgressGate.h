#pragma once
#include <QtGlobal>

#include <functional>
#include <mutex>

namespace RovoRodozoz {

// Thins a stream of progress notices from a worker into redraws: a value is
// let through at most every 0.05 s, always when it reaches 1.0, and of the
// values let through only the latest waits for the GUI, with at most one post
// in flight. The worker offers, the GUI thread takes.
class ProgressGate {
public:
    // Milliseconds of a steady clock; tests hand in their own.
    using Clock = std::function<qint64()>;
    static constexpr qint64 interval = 50;

    // The latest value let through: its redraw and the run it belongs to.
    struct Pending {
        quint64 run = 0;
        std::function<void()> redraw;
    };

    // Worker side. True when the caller must post a take(): the value was let
    // through and no post is in flight.
    bool offer(double fraction, qint64 now, quint64 run, std::function<void()> redraw);
    // GUI side, from the post: the waiting value, if any; the post is no longer in flight.
    Pending take();
    // A new run redraws its first value whatever the clock says.
    void reset();

private:
    std::mutex m_lock;
    Pending m_pending;
    bool m_inFlight = false;
    bool m_shownAny = false;
    qint64 m_lastShown = 0;
};

} // namespace RovoRodozoz
