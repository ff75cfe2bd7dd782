#include "Platform/Dispatch.h"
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

void apply(long long count, int width, const std::function<void(long long)>& fn)
{
    static QThreadPool pool;
    if (width <= 0)
        width = QThread::idealThreadCount();
    std::atomic<long long> next { 0 };
    // The caller's stop flag and tally go with the work, so a stop reaches
    // every helper's walks too.
    const WalkContext::Context context = WalkContext::current();
    const auto work = [&] {
        const WalkContext::Scope scope(context);
        for (long long k = next++; k < count; k = next++)
            fn(k);
    };
    long long wanted = std::min<long long>(count - 1, width - 1);
    int helpers = 0;
    QSemaphore done;
    for (; helpers < wanted; ++helpers) {
        if (!pool.tryStart([&] {
                work();
                done.release();
            }))
            break;
    }
    work();
    done.acquire(helpers);
}

void waitForGlobal() { QThreadPool::globalInstance()->waitForDone(); }

} // namespace Platform::Dispatch
