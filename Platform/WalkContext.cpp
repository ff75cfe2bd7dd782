/*
 * Keeps, for each thread, the stop flag, gate and tally in force, and tests them on behalf of
 * walks. A Scope lays its non-null members over the thread's record and puts the old record back
 * at its end; stopRequested waits in that gate before it reads the flag it was given. A Gate
 * changes its flags under one lock, while the quick tests read them atomically without it.
 */
#include "Platform/WalkContext.h"
#include "Platform/Dispatch.h"

namespace Platform::WalkContext {

namespace {
// Walks read it at every entry: the library is loaded at start, so its
// thread's copy is reached directly, not through __tls_get_addr.
thread_local Context t_context __attribute__((tls_model("initial-exec")));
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
    m_partly.store(0, std::memory_order_relaxed);
    setCurrent(QByteArray());
}

static int32_t loadStop(const int32_t* flag) { return __atomic_load_n(flag, __ATOMIC_ACQUIRE); }

void Gate::pause()
{
    std::lock_guard lock(m_lock);
    // Once stopped, a pause is not set; reset must come first.
    if (loadStop(&m_stop) == 0)
        m_pause.store(1, std::memory_order_release);
}

void Gate::resume()
{
    std::lock_guard lock(m_lock);
    m_pause.store(0, std::memory_order_release);
    m_wake.notify_all();
}

void Gate::stop()
{
    std::lock_guard lock(m_lock);
    __atomic_store_n(&m_stop, 1, __ATOMIC_RELEASE);
    m_pause.store(0, std::memory_order_release);
    m_wake.notify_all();
}

void Gate::reset()
{
    std::lock_guard lock(m_lock);
    if (loadStop(&m_stop) == 1)
        __atomic_store_n(&m_stop, 0, __ATOMIC_RELEASE);
    m_pause.store(0, std::memory_order_release);
    m_wake.notify_all();
}

bool Gate::isPaused() const { return m_pause.load(std::memory_order_acquire) == 1; }

bool Gate::isStopped() const { return loadStop(&m_stop) == 1; }

bool Gate::holdWhilePaused() const
{
    std::unique_lock lock(m_lock);
    m_held.fetch_add(1, std::memory_order_acq_rel);
    // The wait lets go of the lock, so resume and stop can run meanwhile. They write under it,
    // which is why a relaxed read of the pause is enough here.
    m_wake.wait(lock, [this] { return m_pause.load(std::memory_order_relaxed) != 1 || loadStop(&m_stop) == 1; });
    m_held.fetch_sub(1, std::memory_order_acq_rel);
    return loadStop(&m_stop) != 1;
}

Context current() { return t_context; }

bool stopRequested() { return stopRequested(t_context.stop); }

bool stopRequested(const int32_t* stop, bool anyNonZero)
{
    if (const StopTestHook hook = g_stopTestHook.load(std::memory_order_relaxed))
        hook();
    // Waiting comes before the flag is read, so a stop made during a pause is seen in this same
    // call.
    if (const Gate* gate = t_context.gate)
        gate->waitWhilePaused();
    if (!stop)
        return false;
    const int32_t v = __atomic_load_n(stop, __ATOMIC_ACQUIRE);
    return anyNonZero ? v != 0 : v == 1;
}

void setStopTestHook(StopTestHook hook) { g_stopTestHook.store(hook); }

// Scopes on a thread must end in reverse order of their making, since each puts back the whole
// record it found.
Scope::Scope(const Context& context)
    : m_previous(t_context)
{
    if (context.stop)
        t_context.stop = context.stop;
    if (context.tally)
        t_context.tally = context.tally;
    if (context.gate)
        t_context.gate = context.gate;
}

Scope::~Scope() { t_context = m_previous; }

namespace {
const int32_t kNeverStops = 0;
const Gate kNeverPauses;
}

// Points at a flag and a gate that stay at zero, because null members would leave the outer ones
// in force. The null tally does just that, so freed bytes still count.
Unstoppable::Unstoppable()
    : m_scope(Context { &kNeverStops, nullptr, &kNeverPauses })
{
}

} // namespace Platform::WalkContext
