#include "Platform/Identity.h"
#include "Platform/Paths.h"

#include <QFile>
#include <QMutex>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::Identity {

namespace {
QMutex g_mutex;
// Root's own groups, for a test that makes the process root again.
std::vector<gid_t> g_rootGroups;
} // namespace

std::optional<User> cleaningUser()
{
    struct stat home { };
    if (::stat(QFile::encodeName(homeDirectory()).constData(), &home) != 0 || !S_ISDIR(home.st_mode))
        return std::nullopt;
    User user;
    user.uid = home.st_uid;
    user.gid = home.st_gid;
    std::vector<char> buffer(16384);
    struct passwd entry { };
    struct passwd* found = nullptr;
    if (::getpwuid_r(user.uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        user.gid = found->pw_gid;
        int count = 64;
        std::vector<gid_t> groups(static_cast<size_t>(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
            groups.resize(size_t(count));
            if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0)
                count = 0;
        }
        groups.resize(size_t(count));
        user.groups = std::move(groups);
    }
    // A user the host does not list still has her own group, by number.
    if (user.groups.empty())
        user.groups.push_back(user.gid);
    return user;
}

bool actingForUser()
{
    uid_t r = 0, e = 0, s = 0;
    return ::getresuid(&r, &e, &s) == 0 && e != 0 && s == 0;
}

bool actForCleaningUser()
{
    QMutexLocker lock(&g_mutex);
    if (::geteuid() != 0)
        return true;
    const std::optional<User> user = cleaningUser();
    if (!user)
        return false;
    if (user->uid == 0)
        return true; // root's own home: root cleans for root
    const int had = ::getgroups(0, nullptr);
    g_rootGroups.assign(size_t(had > 0 ? had : 0), 0);
    if (had > 0 && ::getgroups(had, g_rootGroups.data()) < 0)
        g_rootGroups.clear();
    // The C library changes every thread of the process with each call.
    if (::setgroups(user->groups.size(), user->groups.data()) != 0 || ::setresgid(user->gid, user->gid, 0) != 0
        || ::setresuid(user->uid, user->uid, 0) != 0)
        return false;
    uid_t r = 0, e = 0, s = 0;
    return ::getresuid(&r, &e, &s) == 0 && r == user->uid && e == user->uid && s == 0
        && uid_t(::setfsuid(uid_t(-1))) == user->uid;
}

bool resumeRoot()
{
    QMutexLocker lock(&g_mutex);
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0)
        return false;
    return ::setgroups(g_rootGroups.size(), g_rootGroups.data()) == 0;
}

} // namespace Platform::Identity

namespace Platform::RootRights {

namespace {
thread_local int t_depth = 0;

bool refused(int err) { return err == EACCES || err == EPERM; }

} // namespace

bool mayRetry(int dirFd, int err) { return refused(err) && Identity::actingForUser() && onlyRootChanges(dirFd); }

bool onlyRootChanges(const struct stat& st) { return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

bool onlyRootChanges(int fd)
{
    struct stat st { };
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && onlyRootChanges(st);
}

Raised::Raised()
{
    if (t_depth++ > 0 || !Identity::actingForUser())
        return;
    // Per thread: the file-system IDs are the thread's own, and root's file
    // capabilities come back with the file-system user ID 0.
    ::setfsgid(0);
    ::setfsuid(0);
    m_raised = true;
}

Raised::~Raised()
{
    --t_depth;
    if (!m_raised)
        return;
    ::setfsuid(::geteuid());
    ::setfsgid(::getegid());
}

int fstatat(int dirFd, const char* name, struct stat* st, int flags)
{
    const int r = ::fstatat(dirFd, name, st, flags);
    if (r == 0 || !mayRetry(dirFd, errno))
        return r;
    Raised up;
    return ::fstatat(dirFd, name, st, flags);
}

int unlinkat(int dirFd, const char* name, int flags)
{
    const int r = ::unlinkat(dirFd, name, flags);
    if (r == 0 || !mayRetry(dirFd, errno))
        return r;
    Raised up;
    return ::unlinkat(dirFd, name, flags);
}

int openat(int dirFd, const char* name, int flags, mode_t mode)
{
    flags |= O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::openat(dirFd, name, flags, mode);
    if (fd >= 0)
        return fd;
    const int err = errno;
    if (!refused(err) || !Identity::actingForUser())
        return -1;
    if (onlyRootChanges(dirFd)) {
        Raised up;
        return ::openat(dirFd, name, flags, mode);
    }
    // Her folder may hold a folder of root's alone: opened raised, never
    // through a link, and kept only when it proves to be one.
    if (!(flags & O_DIRECTORY) || (flags & (O_CREAT | O_WRONLY | O_RDWR))) {
        errno = err;
        return -1;
    }
    int raised = -1;
    {
        Raised up;
        raised = ::openat(dirFd, name, flags, mode);
    }
    if (raised >= 0 && onlyRootChanges(raised))
        return raised;
    if (raised >= 0)
        ::close(raised);
    errno = err;
    return -1;
}

} // namespace Platform::RootRights
