#pragma once
#include <functional>

// Runs fn on a thread that has given up the capabilities that let root read
// and write past file permissions, so permission tests mean the same under
// root as for a user. Capabilities are per thread; the rest of the process keeps them.
void runWithoutFileOverride(const std::function<void()>& fn);

// The same on the calling thread: the capabilities come back when fn returns
// (for pooled worker threads, which later jobs reuse).
void callWithoutFileOverride(const std::function<void()>& fn);

// Runs fn on a thread that is another user (uid and gid, no other groups) with
// no rights of root: what an unprivileged process of that user could do. Only
// that thread changes; threads it starts are that user too. False, with fn not
// run, when the thread could not become that user.
bool runAsUser(unsigned uid, unsigned gid, const std::function<void()>& fn);
