#include "RovoRodozoz/Bridge/ProgressGate.h"

#include <utility>

namespace RovoRodozoz {

bool ProgressGate::offer(double fraction, qint64 now, quint64 run, std::function<void()> redraw)
{
    std::lock_guard lock(m_lock);
    const bool due = fraction >= 1.0 || !m_shownAny || now - m_lastShown >= interval;
    if (!due)
        return false;
    m_shownAny = true;
    m_lastShown = now;
    m_pending = { run, std::move(redraw) };
    if (m_inFlight)
        return false;
    m_inFlight = true;
    return true;
}

ProgressGate::Pending ProgressGate::take()
{
    std::lock_guard lock(m_lock);
    m_inFlight = false;
    return std::exchange(m_pending, Pending {});
}

void ProgressGate::reset()
{
    std::lock_guard lock(m_lock);
    // A post still in flight stays counted: it will find nothing and clear the flag.
    m_pending = {};
    m_shownAny = false;
    m_lastShown = 0;
}

} // namespace RovoRodozoz
