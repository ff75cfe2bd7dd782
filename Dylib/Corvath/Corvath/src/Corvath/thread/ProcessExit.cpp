/*
 * Tells whether a child has ended while leaving its status uncollected, so its process number
 * stays reserved until it is reaped.
 */
#include "Corvath/thread/ProcessExit.h"

#include <cerrno>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ProcessExit {

bool hasExited(pid_t pid)
{
    siginfo_t info {};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR)
            return true; // not ours to wait for any more
    }
    // The call also succeeds while the child is still running; si_pid left at zero marks that
    // case.
    return info.si_pid != 0;
}

int openProcessFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

} // namespace ProcessExit
