#include "Platform/Dispatch.h"
#include "Platform/DispatchTestHook.h"
#include "Platform/WalkContext.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <vector>

namespace Platform::Dispatch {

static std::atomic<double> g_scale { 1.0 };
static std::mutex g_wrapperLock;
static std::shared_ptr<const Wrapper> g_wrapper; // guarded by g_wrapperLock

void setTimeScale(double scale) { g_scale = scale < 0 ? 0 : scale; }
double timeScale() { return g_scale; }
int scaled(int ms) { return ms <= 0 ? 0 : int(double(ms) * g_scale.load()); }

void sleepFor(int ms)
{
    const int s = scaled(ms);
    if (s > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(s));
}

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app ? QThread::currentThread() == app->thread() : true;
}

void main(std::function<void()> fn)
{
    auto* app = QCoreApplication::instance();
    if (!app) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void mainSync(const std::function<void()>& fn)
{
    auto* app = QCoreApplication::instance();
    if (!app || isMainThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

namespace {

// The global queue: at most a thread per core. A job goes to the thread that
// went idle last, whose stack, caches and heap are warm from the job before (a
// pool that wakes the longest idle one sends each listing to a cold heap, to
// fault its pages in again); a thread idle for half a minute ends. Jobs that
// wait for a thread run by priority, then in the order they came.
class GlobalQueue {
public:
    // Never destroyed: idle threads may still wait on it while the process ends.
    static GlobalQueue& instance()
    {
        static GlobalQueue* const queue = new GlobalQueue;
        return *queue;
    }

    void submit(std::function<void()> job, int priority)
    {
        waitAtApplicationEnd();
        std::lock_guard hold(m_lock);
        ++m_pending;
        if (!m_parked.empty()) {
            Worker* w = m_parked.back();
            m_parked.pop_back();
            w->job = std::move(job);
            w->wake.notify_one();
            return;
        }
        if (m_threads < m_max) {
            // Held apart, so a thread that cannot be made leaves the job here.
            const auto held = std::make_shared<std::function<void()>>(std::move(job));
            try {
                std::thread([this, held] { run(std::move(*held)); }).detach();
                ++m_threads;
                return;
            } catch (const std::system_error&) {
                // No thread to be had now: the job waits for one that ends its work.
                if (m_threads == 0)
                    qFatal("Dispatch: no thread for the global queue");
                job = std::move(*held);
            }
        }
        // After those of a higher priority and those of its own that came before.
        const auto at = std::find_if(
            m_waiting.begin(), m_waiting.end(), [priority](const Waiting& w) { return w.priority < priority; });
        m_waiting.insert(at, Waiting { priority, std::move(job) });
    }

    // False when ms (not negative) ran out first.
    bool waitForDone(int ms)
    {
        std::unique_lock hold(m_lock);
        const auto done = [this] { return m_pending == 0; };
        if (ms < 0) {
            m_done.wait(hold, done);
            return true;
        }
        return m_done.wait_for(hold, std::chrono::milliseconds(ms), done);
    }

private:
    struct Worker {
        std::condition_variable wake;
        std::function<void()> job; // handed over under the lock
    };
    struct Waiting {
        int priority;
        std::function<void()> job;
    };

    void run(std::function<void()> job)
    {
        pthread_setname_np(pthread_self(), "global queue");
        Worker self;
        for (;;) {
            job();
            // What the job held goes before it counts as done.
            job = nullptr;
            std::unique_lock hold(m_lock);
            if (--m_pending == 0)
                m_done.notify_all();
            if (!m_waiting.empty()) {
                job = std::move(m_waiting.front().job);
                m_waiting.erase(m_waiting.begin());
                continue;
            }
            m_parked.push_back(&self);
            if (!self.wake.wait_for(hold, std::chrono::seconds(30), [&self] { return bool(self.job); })) {
                m_parked.erase(std::find(m_parked.begin(), m_parked.end(), &self));
                --m_threads;
                return;
            }
            job = std::move(self.job);
            self.job = nullptr;
        }
    }

    // Qt waits for its own pool as the application ends; this queue's jobs are
    // waited for there too, before what they use is torn down.
    void waitAtApplicationEnd()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || m_waitedAtEnd.exchange(app) == app)
            return;
        qAddPostRoutine([] {
            GlobalQueue::instance().waitForDone(-1);
            GlobalQueue::instance().m_waitedAtEnd = nullptr;
        });
    }

    std::mutex m_lock;
    std::condition_variable m_done;
    std::vector<Worker*> m_parked; // the last to go idle at the back
    std::vector<Waiting> m_waiting;
    int m_threads = 0;
    long long m_pending = 0; // jobs handed in and not yet ended
    const int m_max = std::max(1, QThread::idealThreadCount());
    std::atomic<QCoreApplication*> m_waitedAtEnd { nullptr };
};

} // namespace

void global(std::function<void()> fn, Priority priority)
{
    int p = 0;
    switch (priority) {
    case Priority::Background:
        p = -2;
        break;
    case Priority::Low:
        p = -1;
        break;
    case Priority::Default:
        p = 0;
        break;
    case Priority::High:
        p = 1;
        break;
    }
    std::shared_ptr<const Wrapper> wrap;
    {
        std::lock_guard lock(g_wrapperLock);
        wrap = g_wrapper;
    }
    if (wrap && *wrap) {
        GlobalQueue::instance().submit([wrap, fn = std::move(fn)] { (*wrap)(fn); }, p);
        return;
    }
    GlobalQueue::instance().submit(std::move(fn), p);
}

void setGlobalWrapper(Wrapper wrapper)
{
    auto next = wrapper ? std::make_shared<const Wrapper>(std::move(wrapper)) : nullptr;
    std::lock_guard lock(g_wrapperLock);
    g_wrapper = std::move(next);
}

void after(int ms, std::function<void()> fn, bool onMain)
{
    const int delay = scaled(ms);
    if (onMain && QCoreApplication::instance()) {
        main([delay, fn = std::move(fn)]() mutable {
            QTimer::singleShot(delay, QCoreApplication::instance(), std::move(fn));
        });
        return;
    }
    global([delay, fn = std::move(fn)]() {
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        fn();
    });
}

static std::atomic<void (*)()> g_helperHook { nullptr };

// Indices per helper thread where the width is the machine's.
constexpr long long kIndicesPerHelper = 8;

void setApplyHelperHook(void (*hook)()) { g_helperHook = hook; }

void apply(long long count, int width, const std::function<void(long long)>& fn)
{
    static QThreadPool pool;
    const bool machineWide = width <= 0;
    if (machineWide)
        width = QThread::idealThreadCount();
    // A helper may start after the caller ran out of work, on a loaded machine
    // many milliseconds later: the caller waits only for helpers that are
    // working, and one that starts late finds nothing left and never calls fn.
    struct Shared {
        std::atomic<long long> next { 0 };
        std::mutex lock;
        std::condition_variable idle;
        int working = 0; // under lock
        const std::function<void(long long)>* fn = nullptr; // valid while the caller waits
        long long count = 0;
        // The caller's stop flag and tally go with the work, so a stop reaches
        // every helper's walks too.
        WalkContext::Context context;
    };
    const auto shared = std::make_shared<Shared>();
    shared->fn = &fn;
    shared->count = count;
    shared->context = WalkContext::current();
    const auto help = [shared] {
        if (const auto hook = g_helperHook.load())
            hook();
        {
            std::lock_guard hold(shared->lock);
            if (shared->next.load() >= shared->count)
                return;
            ++shared->working;
        }
        {
            const WalkContext::Scope scope(shared->context);
            for (long long k = shared->next++; k < shared->count; k = shared->next++)
                (*shared->fn)(k);
        }
        std::lock_guard hold(shared->lock);
        if (--shared->working == 0)
            shared->idle.notify_all();
    };
    long long wanted = std::min<long long>(count - 1, width - 1);
    // A helper costs a thread's start, stack and heap, more than reading a few
    // bundles: where the caller left the width to the machine, each helper
    // needs a share of the work worth that, and a handful stays on the caller.
    if (machineWide)
        wanted = std::min(wanted, count / kIndicesPerHelper);
    for (long long helpers = 0; helpers < wanted; ++helpers) {
        if (!pool.tryStart(help))
            break;
    }
    for (long long k = shared->next++; k < count; k = shared->next++)
        fn(k);
    // Every index is taken; those that took one finish it. A helper that
    // comes in from here on sees none left under the lock.
    std::unique_lock hold(shared->lock);
    shared->idle.wait(hold, [&] { return shared->working == 0; });
}

bool waitForGlobal(int ms) { return GlobalQueue::instance().waitForDone(ms); }

} // namespace Platform::Dispatch
