#include "Platform/Doors/FileReplace.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::FileReplace {

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool copyAll(int from, int to)
{
    // A database of tens of megabytes is copied twice per clean: in the
    // kernel it is not carried through a buffer of ours and back.
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        // Across file systems (older kernels), or a kind of file it does not
        // copy: read and write. Nothing was copied by the failed call.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF)
            break;
        return false;
    }
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    for (;;) {
        const ssize_t n = ::read(from, buffer.get(), 1 << 16);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!writeAll(to, buffer.get(), n))
            return false;
    }
}

Outcome replaceEntry(int dirFd, const QByteArray& name, const std::function<bool(int fd)>& fill,
    const std::function<bool()>& beforeRename, const QByteArray& tempName)
{
    if (dirFd < 0 || name.isEmpty() || name.contains('/') || name == "." || name == "..")
        return Outcome::NotCreated;
    const QByteArray temp = tempName.isEmpty() ? QByteArray("." + name + ".new") : tempName;
    if (temp.contains('/') || temp == name)
        return Outcome::NotCreated;
    ::unlinkat(dirFd, temp.constData(), 0);
    // Only a regular file lends its mode: a link's own mode would make the new file open to all.
    struct stat st { };
    const bool regular = ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    const mode_t mode = regular ? (st.st_mode & 07777) : 0644;
    const int fd = ::openat(dirFd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return Outcome::NotCreated;
    bool ok = fill(fd);
    if (ok && regular && st.st_uid != ::geteuid())
        (void)::fchown(fd, st.st_uid, st.st_gid);
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlinkat(dirFd, temp.constData(), 0);
        return Outcome::NotWritten;
    }
    if (beforeRename && !beforeRename()) {
        ::unlinkat(dirFd, temp.constData(), 0);
        return Outcome::Stopped;
    }
    if (::renameat(dirFd, temp.constData(), dirFd, name.constData()) != 0) {
        ::unlinkat(dirFd, temp.constData(), 0);
        return Outcome::NotRenamed;
    }
    ::fsync(dirFd);
    return Outcome::Done;
}

bool replaceEntryWith(int dirFd, const QByteArray& name, const QByteArray& data)
{
    return replaceEntry(dirFd, name, [&](int fd) { return writeAll(fd, data.constData(), data.size()); })
        == Outcome::Done;
}

bool replaceResource(const QString& path, const QByteArray& data)
{
    const QFileInfo info(path);
    const int dir = ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool done = replaceEntryWith(dir, QFile::encodeName(info.fileName()), data);
    ::close(dir);
    return done;
}

} // namespace Platform::FileReplace
