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
#include <thread>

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
        QThreadPool::globalInstance()->start([wrap, fn = std::move(fn)] { (*wrap)(fn); }, p);
        return;
    }
    QThreadPool::globalInstance()->start(std::move(fn), p);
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

void setApplyHelperHook(void (*hook)()) { g_helperHook = hook; }

void apply(long long count, int width, const std::function<void(long long)>& fn)
{
    static QThreadPool pool;
    if (width <= 0)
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
    const long long wanted = std::min<long long>(count - 1, width - 1);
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

void waitForGlobal() { QThreadPool::globalInstance()->waitForDone(); }

} // namespace Platform::Dispatch
