#pragma once
// How the runner and its stop token tell that a child process has ended,
// without reaping it (the token's reap does that under its lock).
#include <sys/types.h>

namespace ProcessExit {

// True once the process has ended (or is not ours to wait for); never reaps it.
bool hasExited(pid_t pid);

// A descriptor that turns readable when the process ends; -1 where the kernel has none.
int openProcessFd(pid_t pid);

} // namespace ProcessExit
