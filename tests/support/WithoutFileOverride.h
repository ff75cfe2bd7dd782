#pragma once
#include <functional>

// Runs fn on a thread that has given up the capabilities that let root read
// and write past file permissions, so permission tests mean the same under
// root as for a user. Capabilities are per thread; the rest of the process keeps them.
void runWithoutFileOverride(const std::function<void()>& fn);

// The same on the calling thread: the capabilities come back when fn returns
// (for pooled worker threads, which later jobs reuse).
void callWithoutFileOverride(const std::function<void()>& fn);
