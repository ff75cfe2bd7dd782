#include "Platform/WalkContext.h"
#include "Platform/Dispatch.h"

namespace Platform::WalkContext {

namespace {
thread_local Context t_context;
std::atomic<qint64> g_guiWalks { 0 };
std::atomic<StopTestHook> g_stopTestHook { nullptr };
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

bool stopRequested() { return stopRequested(t_context.stop); }

bool stopRequested(const int32_t* stop, bool anyNonZero)
{
    if (const StopTestHook hook = g_stopTestHook.load(std::memory_order_relaxed))
        hook();
    if (!stop)
        return false;
    const int32_t v = __atomic_load_n(stop, __ATOMIC_ACQUIRE);
    return anyNonZero ? v != 0 : v == 1;
}

void setStopTestHook(StopTestHook hook) { g_stopTestHook.store(hook); }

Scope::Scope(const Context& context)
    : m_previous(t_context)
{
    if (context.stop)
        t_context.stop = context.stop;
    if (context.tally)
        t_context.tally = context.tally;
}

Scope::~Scope() { t_context = m_previous; }

namespace {
const int32_t kNeverStops = 0;
}

Unstoppable::Unstoppable()
    : m_scope(Context { &kNeverStops, nullptr })
{
}

} // namespace Platform::WalkContext
