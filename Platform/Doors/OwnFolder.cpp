/*
 * Reaches a folder below the home by opening one path step at a time, each relative to the
 * descriptor of the step before, so a link swapped in on the way cannot redirect the walk. The
 * constructor does the walk and keeps only the last descriptor, which the object owns until it is
 * moved from or destroyed. The static calls split a path into folder and last name, walk to the
 * folder, then act on the name through that descriptor. Failures are told through errno, which is
 * therefore saved around calls that could overwrite it.
 */
#include "Platform/Doors/OwnFolder.h"

#include "Platform/Doors/FileReplace.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

// The folder step of the open folder dirFd, never through a link; made first when missing and asked to.
int stepInto(int dirFd, const QByteArray& step, bool make, bool* made)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(dirFd, step.constData(), flags);
    if (fd < 0 && errno == ENOENT && make) {
        // A failed mkdirat is not final: if another process made the folder first, the open below
        // still succeeds and made stays false.
        if (::mkdirat(dirFd, step.constData(), 0777) == 0)
            *made = true;
        fd = ::openat(dirFd, step.constData(), flags);
    }
    if (fd < 0) {
        // The look below can overwrite errno, so the open's own error is kept for when the step is
        // missing or is a real folder.
        const int err = errno;
        struct stat st { };
        const bool there = ::fstatat(dirFd, step.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        errno = there && !S_ISDIR(st.st_mode) ? ELOOP : err;
    }
    return fd;
}

} // namespace

OwnFolder::OwnFolder(const QString& path, Mode mode)
{
    const QString home = QDir::cleanPath(homeDirectory());
    const QString clean = QDir::cleanPath(path);
    // Compared after cleaning, with the slash: for the home /home/ann, both /home/annex/a and
    // /home/ann/../bob are refused, and so is the home itself.
    if (path.isEmpty() || home.isEmpty() || !clean.startsWith(home + QLatin1Char('/')) || home == QLatin1String("/")) {
        errno = EINVAL;
        return;
    }
    int fd = ::open(QFile::encodeName(home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // For /home/ann/a/b the steps are a and b.
    const QStringList steps = clean.mid(home.size() + 1).split(QLatin1Char('/'));
    for (qsizetype i = 0; fd >= 0 && i < steps.size(); ++i) {
        bool made = false;
        const int next = stepInto(fd, QFile::encodeName(steps[i]), mode == Mode::Make, &made);
        const int err = errno;
        ::close(fd);
        errno = err;
        fd = next;
        // Overwritten at each step, so it ends up telling of the last folder alone.
        m_made = made;
    }
    m_fd = fd;
    if (m_fd < 0)
        m_made = false;
}

OwnFolder::~OwnFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_made(other.m_made)
{
}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_made = other.m_made;
    }
    return *this;
}

OwnFolder OwnFolder::holding(const QString& path, QByteArray* name, Mode mode)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    // Cleaning drops a trailing slash, so only a path without any slash or the root itself stops
    // here.
    if (path.isEmpty() || slash < 0 || slash + 1 == clean.size()) {
        errno = EINVAL;
        return OwnFolder();
    }
    // The constructor wants a folder below the home, so a file directly in the home gives EINVAL.
    OwnFolder folder(clean.left(slash), mode);
    if (folder.isOpen() && name)
        *name = QFile::encodeName(clean.mid(slash + 1));
    return folder;
}

bool OwnFolder::replaceFile(const QString& path, const QByteArray& data)
{
    QByteArray name;
    const OwnFolder folder = holding(path, &name);
    return folder.isOpen() && FileReplace::replaceEntryWith(folder.fd(), name, data);
}

std::optional<QByteArray> OwnFolder::readFile(const QString& path, qint64 cap)
{
    QByteArray name;
    const OwnFolder folder = holding(path, &name);
    if (!folder.isOpen())
        return std::nullopt;
    // Ours: a regular file of the process's or of the user it cleans for. Looked
    // at before the open, so no one else's file is even opened, and again as opened.
    const auto ours = [](const struct stat& st) {
        return S_ISREG(st.st_mode) && (st.st_uid == ::geteuid() || st.st_uid == userId());
    };
    struct stat seen { };
    if (::fstatat(folder.fd(), name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (!ours(seen)) {
        errno = S_ISLNK(seen.st_mode) ? ELOOP : EPERM;
        return std::nullopt;
    }
    // Without waiting: a pipe swapped in never holds the read up.
    const int fd = ::openat(folder.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st { };
    std::optional<QByteArray> data;
    bool tooLarge = false;
    // Device and inode must match the first look: even another file of ours put at the name in
    // between is refused, with EPERM.
    const bool same = ::fstat(fd, &st) == 0 && ours(st) && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino;
    if (same)
        data = readOpenFile(fd, st.st_size, cap, &tooLarge);
    // Taken before close can change errno.
    const int err = tooLarge ? EFBIG : same ? errno : EPERM;
    ::close(fd);
    if (!data)
        errno = err;
    return data;
}

} // namespace Platform
