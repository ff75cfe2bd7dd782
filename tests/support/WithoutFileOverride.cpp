/*
 * Runs a callback with fewer rights by changing the credentials of a single thread through raw
 * system calls. Two functions spend a short-lived thread on this and join it, while the third
 * lowers the calling thread and afterwards puts its saved sets back.
 */
#include "support/WithoutFileOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

void runWithoutFileOverride(const std::function<void()>& fn)
{
    std::thread worker([&fn] {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct data[2] {};
        if (::syscall(SYS_capget, &header, data) == 0) {
            const unsigned drop = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
            // The three capabilities are numbers 1, 2 and 3, so the mask is 2 + 4 + 8 = 14, within
            // the first 32-bit word.
            data[0].effective &= ~drop;
            ::syscall(SYS_capset, &header, data);
        }
        fn();
    });
    worker.join();
}

bool runAsUser(unsigned uid, unsigned gid, const std::function<void()>& fn)
{
    bool ran = false;
    // Groups and gid go first, since leaving uid 0 clears the capabilities needed to set them.
    std::thread worker([&] {
        // The raw calls change this thread alone (the C library's would change
        // every thread of the process); the thread ends with the user it became.
        if (::syscall(SYS_setgroups, 0, nullptr) != 0 || ::syscall(SYS_setresgid, gid, gid, gid) != 0
            || ::syscall(SYS_setresuid, uid, uid, uid) != 0)
            return;
        fn();
        ran = true;
    });
    worker.join();
    // The join orders the worker's write before this read, so a plain bool suffices.
    return ran;
}

void callWithoutFileOverride(const std::function<void()>& fn)
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    const bool got = ::syscall(SYS_capget, &header, saved) == 0;
    if (got) {
        __user_cap_data_struct data[2] { saved[0], saved[1] };
        // The permitted set stays whole, which lets the later capset raise these bits again.
        data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ::syscall(SYS_capset, &header, data);
    }
    fn();
    if (got) {
        __user_cap_header_struct again { _LINUX_CAPABILITY_VERSION_3, 0 };
        ::syscall(SYS_capset, &again, saved);
    }
}
