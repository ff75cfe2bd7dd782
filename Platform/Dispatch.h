#pragma once
#include <functional>

// Queues in place of GCD: the main queue is the Qt event loop, the global
// queues are one pool of threads of our own. The time scale lets tests run the
// system's fixed pauses in milliseconds.
namespace Platform::Dispatch {

enum class Priority { Background, Low, Default, High };

void main(std::function<void()> fn);
// Runs fn on the main thread and waits for it (inline when already there).
void mainSync(const std::function<void()>& fn);
void global(std::function<void()> fn, Priority priority = Priority::Default);
// Runs every global-queue job through the wrapper (tests that want the
// workers to act as a user would); none: jobs run as they are.
using Wrapper = std::function<void(const std::function<void()>& job)>;
void setGlobalWrapper(Wrapper wrapper);
// Runs fn(0) ... fn(count - 1) on the calling thread and up to width - 1 threads
// of a shared pool (width 0: one per core, and one per eight indices: fewer
// than eight run on the caller alone), returning when every call has
// returned. Calls run in no fixed order. Each helper runs under the caller's
// walk context (stop flag and removal tally, Platform/WalkContext.h). A helper is taken only while a pool
// thread is free, so nested or crowded calls never wait for each other.
void apply(long long count, int width, const std::function<void(long long)>& fn);
// fn after ms (scaled) on the main queue, or on a global queue when onMain is false.
void after(int ms, std::function<void()> fn, bool onMain = true);

void setTimeScale(double scale);
double timeScale();
int scaled(int ms);
void sleepFor(int ms); // a scaled pause of the calling thread

bool isMainThread();
// Waits until every global-queue job has run (tests); with ms not negative, at
// most that long: false when jobs still run.
bool waitForGlobal(int ms = -1);

} // namespace Platform::Dispatch
