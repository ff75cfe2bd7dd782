#pragma once
#include <sys/types.h>

#include <optional>
#include <vector>

struct stat;

// Who the program's acts are, as the kernel judges them. Run as root for
// another user's home, the whole process takes that user's identity (her
// groups, gid and uid) with root kept only as the saved ID: every thread and
// every library call then meets the kernel as her, and a child process is her
// alone (exec gives up the saved ID). Root's rights come back on one thread
// for one act only (RootRights below).
namespace Platform::Identity {

struct User {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// The cleaning user as the kernel knows her: the home's owner, her group and
// groups from the host's user list, or by number alone (the home's group)
// when the list has no entry for her. Nothing when the home cannot be looked at.
std::optional<User> cleaningUser();

// At start, before the first act in the Mac tree: when root runs for a home
// that is not root's, the process becomes its owner as above. True when the
// process acts as the cleaning user now (also when it was never root); false
// when it is root for another user and could not become her, and must not go on.
bool actForCleaningUser();

// Whether the process is root acting as another user (root kept as the saved ID).
bool actingForUser();

// For tests: the process is root again, whole.
bool resumeRoot();

} // namespace Platform::Identity

// Root's own rights, for what the user's do not reach: the acts the privileged
// helper would do, on a descriptor of a folder no one but root can change. A
// failed act is tried again raised only then; nothing is ever raised for a path.
namespace Platform::RootRights {

// A folder of status st that no one but root can change: root's, and open to
// no group or other for writing.
bool onlyRootChanges(const struct stat& st);
bool onlyRootChanges(int fd);

// Root's file rights on this thread for the scope's life, when the process
// acts for a user; nothing otherwise.
class Raised {
public:
    Raised();
    ~Raised();
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool m_raised = false;
};

// The calls below act as the user; when the kernel refuses her (EACCES,
// EPERM) and dirFd is a folder only root can change, the act is made once
// more with root's rights on this thread.
// Whether an act in dirFd that the kernel refused with err may be made again raised.
bool mayRetry(int dirFd, int err);
int fstatat(int dirFd, const char* name, struct stat* st, int flags);
int unlinkat(int dirFd, const char* name, int flags);
// An open with O_NOFOLLOW added. Refused in a folder that is not root's
// alone, a folder is opened raised all the same, and kept only when it is
// itself a folder only root can change.
int openat(int dirFd, const char* name, int flags, mode_t mode = 0);

} // namespace Platform::RootRights
