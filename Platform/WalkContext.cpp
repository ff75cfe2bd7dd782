#include "Platform/WalkContext.h"
#include "Platform/Dispatch.h"

namespace Platform::WalkContext {

namespace {
thread_local Context t_context;
std::atomic<qint64> g_guiWalks { 0 };
}

void noteWalkStarted()
{
    if (Dispatch::isMainThread())
        g_guiWalks.fetch_add(1, std::memory_order_relaxed);
}

qint64 walksOnGuiThread() { return g_guiWalks.load(std::memory_order_relaxed); }

void Tally::setCurrent(const QByteArray& name)
{
    std::lock_guard lock(m_nameLock);
    m_current = name;
}

QByteArray Tally::current() const
{
    std::lock_guard lock(m_nameLock);
    return m_current;
}

void Tally::reset()
{
    m_bytes.store(0, std::memory_order_relaxed);
    m_entries.store(0, std::memory_order_relaxed);
    setCurrent(QByteArray());
}

Context current() { return t_context; }

bool stopRequested()
{
    const int32_t* stop = t_context.stop;
    return stop && __atomic_load_n(stop, __ATOMIC_ACQUIRE) == 1;
}

Scope::Scope(const Context& context)
    : m_previous(t_context)
{
    if (context.stop)
        t_context.stop = context.stop;
    if (context.tally)
        t_context.tally = context.tally;
}

Scope::~Scope() { t_context = m_previous; }

} // namespace Platform::WalkContext
