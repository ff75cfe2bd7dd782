#include "Platform/Doors/UserFile.h"

#include "Platform/Doors/FileReplace.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace {

// The user's file, or where asked the system's with no other name: a second
// name of root's private file, which the user can make herself, is no file of hers.
bool ownerFits(const struct stat& st, uint user, UserFile::Owners owners)
{
    return st.st_uid == user || (owners == UserFile::Owners::UserOrSystem && st.st_uid == 0 && st.st_nlink == 1);
}

} // namespace

UserFile::UserFile(const QString& path, Owners owners, qint64 cap)
{
    QByteArray name;
    OwnFolder folder = OwnFolder::holding(path, &name, OwnFolder::Mode::Open);
    if (!folder.isOpen()) {
        m_error = errno;
        m_state = m_error == ENOENT                                       ? State::Missing
            : m_error == ELOOP || m_error == ENOTDIR || m_error == EINVAL ? State::Refused
                                                                          : State::Unreadable;
        return;
    }
    const int dirFd = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
    if (dirFd < 0) {
        m_error = errno;
        return;
    }
    m_dirFd = dirFd;
    m_name = name;
    const uint user = userId();
    // Looked at before it is opened, so no pipe or device is ever opened; the
    // descriptor is looked at again should something else take the name meanwhile.
    struct stat st { };
    if (::fstatat(m_dirFd, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        m_error = errno;
        m_state = m_error == ENOENT ? State::Missing : State::Unreadable;
        return;
    }
    if (!S_ISREG(st.st_mode) || !ownerFits(st, user, owners)) {
        m_state = State::Refused;
        return;
    }
    const int fd = ::openat(m_dirFd, m_name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        m_state = m_error == ELOOP ? State::Refused : m_error == ENOENT ? State::Missing : State::Unreadable;
        return;
    }
    struct stat opened { };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !ownerFits(opened, user, owners)) {
        ::close(fd);
        m_state = State::Refused;
        return;
    }
    bool tooLarge = false;
    std::optional<QByteArray> data = readOpenFile(fd, opened.st_size, cap, &tooLarge);
    m_error = errno;
    ::close(fd);
    if (!data) {
        m_state = tooLarge ? State::TooLarge : State::Unreadable;
        return;
    }
    m_data = std::move(*data);
    m_dev = opened.st_dev;
    m_ino = opened.st_ino;
    m_mine = opened.st_uid == user;
    m_state = State::Read;
}

UserFile::~UserFile()
{
    if (m_dirFd >= 0)
        ::close(m_dirFd);
}

UserFile::UserFile(UserFile&& other) noexcept
    : m_state(other.m_state)
    , m_error(other.m_error)
    , m_dirFd(std::exchange(other.m_dirFd, -1))
    , m_name(std::move(other.m_name))
    , m_data(std::move(other.m_data))
    , m_dev(other.m_dev)
    , m_ino(other.m_ino)
    , m_mine(other.m_mine)
    , m_writeFailure(other.m_writeFailure)
{
}

UserFile& UserFile::operator=(UserFile&& other) noexcept
{
    if (this != &other) {
        if (m_dirFd >= 0)
            ::close(m_dirFd);
        m_state = other.m_state;
        m_error = other.m_error;
        m_dirFd = std::exchange(other.m_dirFd, -1);
        m_name = std::move(other.m_name);
        m_data = std::move(other.m_data);
        m_dev = other.m_dev;
        m_ino = other.m_ino;
        m_mine = other.m_mine;
        m_writeFailure = other.m_writeFailure;
    }
    return *this;
}

std::optional<QByteArray> UserFile::readDeciding(const QString& path, qint64 cap)
{
    // Outside the home, the file as its path names it.
    if (!path.startsWith(homeDirectory() + QLatin1Char('/')))
        return readResource(path, cap);
    QByteArray name;
    const OwnFolder folder = OwnFolder::holding(path, &name, OwnFolder::Mode::Open);
    if (!folder.isOpen())
        return std::nullopt;
    return readDecidingAt(folder.fd(), name, true, userId(), cap);
}

namespace {

// The one place a deciding file is judged, by its status before the open and
// again by what was opened. In the home: a regular file, no link, the user's
// or the system's; elsewhere any regular file, a link followed. The open
// file, its status in opened; -1 when refused.
int openDecidingIn(int dirFd, const QByteArray& name, bool inHome, uint user, struct stat& opened)
{
    const auto decides = [inHome, user](const struct stat& st) {
        return S_ISREG(st.st_mode) && (!inHome || ownerFits(st, user, UserFile::Owners::UserOrSystem));
    };
    const int noLink = inHome ? AT_SYMLINK_NOFOLLOW : 0;
    // Looked at first, so no pipe or device is ever opened.
    struct stat st { };
    if (dirFd < 0 || name.isEmpty() || ::fstatat(dirFd, name.constData(), &st, noLink) != 0 || !decides(st))
        return -1;
    const int fd
        = ::openat(dirFd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (inHome ? O_NOFOLLOW : 0));
    if (fd < 0)
        return -1;
    // Judged again as opened, should something else have taken the name meanwhile.
    if (::fstat(fd, &opened) != 0 || !decides(opened)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<QByteArray> UserFile::readDecidingAt(
    int dirFd, const QByteArray& name, bool inHome, uint user, qint64 cap)
{
    struct stat opened { };
    const int fd = openDecidingIn(dirFd, name, inHome, user, opened);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> data = readOpenFile(fd, opened.st_size, cap);
    ::close(fd);
    return data;
}

int UserFile::openDeciding(const QString& path)
{
    // Outside the home, the file as its path names it.
    if (!path.startsWith(homeDirectory() + QLatin1Char('/')))
        return openResource(path);
    QByteArray name;
    const OwnFolder folder = OwnFolder::holding(path, &name, OwnFolder::Mode::Open);
    struct stat opened { };
    return folder.isOpen() ? openDecidingIn(folder.fd(), name, true, userId(), opened) : -1;
}

KeptReason UserFile::reason() const
{
    switch (m_state) {
    case State::Read:
    case State::Missing:
        return KeptReason::None;
    case State::Refused:
        return KeptReason::Changed;
    case State::TooLarge:
        return KeptReason::Failed;
    case State::Unreadable:
        return m_error == EACCES || m_error == EPERM ? KeptReason::Rights : KeptReason::Failed;
    }
    return KeptReason::Failed;
}

QVariant UserFile::propertyList(PropertyList::Format* format) const
{
    return isRead() ? PropertyList::fromData(m_data, format) : QVariant();
}

bool UserFile::replace(const QByteArray& data)
{
    // Only the user's own file is written over; one of the system's is only read.
    if (m_dirFd < 0 || !((isRead() && m_mine) || isMissing())) {
        m_writeFailure = isRead() ? KeptReason::Changed : reason();
        return false;
    }
    const bool make = isMissing();
    const uint user = userId();
    // The name still holds the file read, or still nothing.
    const auto unchanged = [this, make] {
        struct stat st { };
        if (::fstatat(m_dirFd, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return make && errno == ENOENT;
        return !make && S_ISREG(st.st_mode) && st.st_dev == m_dev && st.st_ino == m_ino;
    };
    // Checked once, just before the rename, where it counts.
    m_writeFailure = KeptReason::Changed;
    const auto fill = [&](int fd) {
        if (make) {
            // A list made for the user is the user's, and private.
            struct stat folder { };
            if (::fchmod(fd, 0600) != 0 || ::fstat(m_dirFd, &folder) != 0)
                return false;
            if (::geteuid() != user && ::fchown(fd, user, folder.st_gid) != 0)
                return false;
        }
        return FileReplace::writeAll(fd, data.constData(), data.size());
    };
    switch (FileReplace::replaceEntry(m_dirFd, m_name, fill, unchanged)) {
    case FileReplace::Outcome::Done:
        break;
    case FileReplace::Outcome::Stopped:
        return false;
    case FileReplace::Outcome::NotCreated:
        m_writeFailure = errno == EACCES || errno == EPERM || errno == EROFS ? KeptReason::Rights : KeptReason::Failed;
        return false;
    default:
        m_writeFailure = KeptReason::Failed;
        return false;
    }
    m_writeFailure = KeptReason::None;
    // What stands there now is what was written: a later rewrite goes over it.
    struct stat st { };
    if (::fstatat(m_dirFd, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        m_dev = st.st_dev;
        m_ino = st.st_ino;
        m_data = data;
        m_mine = st.st_uid == user;
        m_state = State::Read;
    } else {
        m_state = State::Unreadable;
    }
    return true;
}

bool UserFile::replace(const QVariant& list, PropertyList::Format format)
{
    const QByteArray data
        = PropertyList::toData(list, format == PropertyList::Format::OpenStep ? PropertyList::Format::Xml : format);
    if (data.isEmpty()) {
        m_writeFailure = KeptReason::Failed;
        return false;
    }
    return replace(data);
}

} // namespace Platform
