#include "Corvath/util/DescriptorWalk.h"

#include "Corvath/util/GeneralUtilityFileOpsSupport.h"
#include "Corvath/util/GeneralUtilityHelper.h"
#include "Corvath/util/GeneralUtilityPaths.h"
#include "Corvath/util/GeneralUtilityText.h"

#include "Platform/Paths.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DescriptorWalk {

namespace {

std::atomic<MountProbe> g_probe { nullptr };

bool isCleanAbsolute(const QString& path)
{
    return path.startsWith(QLatin1Char('/')) && !path.contains(QChar(0)) && QDir::cleanPath(path) == path;
}

bool below(const QString& path, const QString& folder)
{
    if (folder == QLatin1String("/"))
        return path.size() > 1;
    return path.size() > folder.size() + 1 && path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/');
}

// One step down, never through a link; ELOOP when a link stands there.
int stepInto(int dirFd, const QByteArray& step)
{
    const int fd = ::openat(dirFd, step.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat st { };
        if (::fstatat(dirFd, step.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            errno = ELOOP;
        else
            errno = err;
        return -1;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    return fd;
}

quint64 mountIdOf(int fd)
{
#ifdef STATX_MNT_ID
    struct statx sx { };
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 && (sx.stx_mask & STATX_MNT_ID))
        return sx.stx_mnt_id + 1;
#endif
    // Older kernels tell the mount through a file handle.
    struct {
        file_handle head;
        unsigned char bytes[MAX_HANDLE_SZ];
    } handle {};
    handle.head.handle_bytes = MAX_HANDLE_SZ;
    int mountId = 0;
    if (::name_to_handle_at(fd, "", &handle.head, &mountId, AT_EMPTY_PATH) == 0)
        return quint64(quint32(mountId)) + 1;
    return 0;
}

// Another file system, or a mount of the same one (a bind mount keeps the device).
bool onOtherMount(int parentFd, const struct stat& parent, int fd, const struct stat& st)
{
    if (st.st_dev != parent.st_dev)
        return true;
    const quint64 a = mountIdOf(parentFd), b = mountIdOf(fd);
    if (a != 0 && b != 0 && a != b)
        return true;
    const MountProbe probe = g_probe.load();
    return probe && probe(fd);
}

Outcome removeAt(int dirFd, const struct stat& dirSt, const char* name)
{
    struct stat st { };
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Outcome::Done : Outcome::Failed;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT ? Outcome::Done : Outcome::Failed;
    // O_NOFOLLOW: should a link take the folder's place meanwhile, it is not entered.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Outcome::Done : Outcome::Failed;
    struct stat inner { };
    if (::fstat(fd, &inner) != 0 || onOtherMount(dirFd, dirSt, fd, inner)) {
        ::close(fd);
        qWarning("Refused to enter %s: another file system.", name);
        return Outcome::Refused;
    }
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return Outcome::Failed;
    }
    std::vector<QByteArray> names;
    while (const dirent* e = ::readdir(d)) {
        if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    Outcome worst = Outcome::Done;
    for (const QByteArray& n : names) {
        const Outcome o = removeAt(::dirfd(d), inner, n.constData());
        if (o == Outcome::Refused || (o == Outcome::Failed && worst == Outcome::Done))
            worst = o;
    }
    ::closedir(d);
    if (worst == Outcome::Refused)
        return worst;
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT)
        return Outcome::Done;
    return Outcome::Failed;
}

Outcome removeAt(int dirFd, const QByteArray& name)
{
    struct stat dirSt { };
    if (::fstat(dirFd, &dirSt) != 0)
        return Outcome::Failed;
    return removeAt(dirFd, dirSt, name.constData());
}

// What an lstat in the open folder tells.
fileops::Presence presenceAt(int dirFd, const QByteArray& name)
{
    struct stat st { };
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return fileops::Presence::Present;
    return errno == ENOENT || errno == ENOTDIR ? fileops::Presence::Gone : fileops::Presence::Unknown;
}

QString entryLocation(const Folder& dir, const QByteArray& name)
{
    const QString at = locationOf(dir.fd());
    if (at.isEmpty())
        return QString();
    return (at == QLatin1String("/") ? QString() : at) + QLatin1Char('/') + QFile::decodeName(name);
}

// A failed walk: nothing there, a link on the way, or a folder we may not look into.
Outcome walkFailed(int err)
{
    if (err == ENOENT)
        return Outcome::Done;
    return err == EACCES ? Outcome::Failed : Outcome::Refused;
}

} // namespace

Folder::~Folder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Folder::Folder(Folder&& other) noexcept
    : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

Folder parentBelow(const QString& anchor, const QString& path, QByteArray* name)
{
    if (!isCleanAbsolute(anchor) || !isCleanAbsolute(path) || !below(path, anchor)) {
        errno = EINVAL;
        return Folder();
    }
    int fd = ::open(QFile::encodeName(anchor).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Folder();
    const QStringList steps = path.mid(anchor == QLatin1String("/") ? 1 : anchor.size() + 1).split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        const int next = stepInto(fd, QFile::encodeName(steps[i]));
        const int err = errno;
        ::close(fd);
        if (next < 0) {
            errno = err;
            return Folder();
        }
        fd = next;
    }
    if (name)
        *name = QFile::encodeName(steps.last());
    return Folder(fd);
}

QString locationOf(int fd)
{
    char buf[PATH_MAX];
    char link[64];
    ::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, buf, sizeof buf - 1);
    if (n <= 0 || buf[0] != '/')
        return QString();
    return QFile::decodeName(QByteArray(buf, n));
}

bool removeEntry(int dirFd, const QByteArray& name) { return removeAt(dirFd, name) == Outcome::Done; }

Outcome removeBelow(const QString& anchor, const QString& path, const QString& helperPath)
{
    QByteArray name;
    Folder dir = parentBelow(anchor, path, &name);
    Outcome done = dir.isOpen() ? Outcome::Failed : walkFailed(errno);
    if (dir.isOpen()) {
        if (!fileops::isAllowedLocation(entryLocation(dir, name), fileops::Destroy))
            return Outcome::Refused;
        done = removeAt(dir.fd(), name);
    }
    if (done != Outcome::Failed || helperPath.isNull())
        return done;
    // Only the privileged helper may be able to: asked after a fresh walk and check.
    dir = parentBelow(anchor, path, &name);
    if (!dir.isOpen() && walkFailed(errno) != Outcome::Failed)
        return walkFailed(errno);
    if (dir.isOpen() && !fileops::isAllowedLocation(entryLocation(dir, name), fileops::Destroy))
        return Outcome::Refused;
    if (!fileops::isAllowed(helperPath, fileops::Destroy))
        return Outcome::Refused;
    const bool said = fileops::helperFlag(fileops::request(GeneralUtilityHelper::HelperRemove, helperPath));
    // The answer is what is really gone; only when we may not look is the helper's word taken.
    const fileops::Presence after = dir.isOpen() ? presenceAt(dir.fd(), name) : fileops::presence(helperPath);
    return after == fileops::Presence::Gone || (after == fileops::Presence::Unknown && said) ? Outcome::Done
                                                                                             : Outcome::Failed;
}

Outcome renameBelow(const QString& anchor, const QString& path, const QString& targetAnchor, const QString& target)
{
    QByteArray name, targetName;
    const Folder from = parentBelow(anchor, path, &name);
    if (!from.isOpen())
        return walkFailed(errno) == Outcome::Done ? Outcome::Failed : walkFailed(errno);
    const Folder to = parentBelow(targetAnchor, target, &targetName);
    if (!to.isOpen())
        return errno == EACCES ? Outcome::Failed : Outcome::Refused;
    if (!fileops::isAllowedLocation(entryLocation(from, name), fileops::Destroy)
        || !fileops::isAllowedLocation(entryLocation(to, targetName), fileops::Item))
        return Outcome::Refused;
    if (::renameat2(from.fd(), name.constData(), to.fd(), targetName.constData(), RENAME_NOREPLACE) == 0)
        return Outcome::Done;
    if (errno == EINVAL && presenceAt(to.fd(), targetName) == fileops::Presence::Gone) {
        // A file system without no-replace renames.
        if (::renameat(from.fd(), name.constData(), to.fd(), targetName.constData()) == 0)
            return Outcome::Done;
    }
    return Outcome::Failed;
}

bool moveToTrashBelow(const QString& anchor, const QString& path, const QString& helperPath)
{
    QString trash = GeneralUtilityPaths::userTrashPath();
    if (trash.isEmpty())
        trash = Platform::homeDirectory() + QStringLiteral("/.Trash");
    if (fileops::isWithin(trash, helperPath))
        return false; // the Trash cannot go into itself
    if (!fileops::isFolder(trash) && QDir().mkpath(trash))
        QFile::setPermissions(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Where the workspace would put it: the Trash, under a name not yet taken there.
    const QString target = GeneralUtilityText::generateSolePath(trash + QLatin1Char('/') + fileops::nameOf(helperPath));
    if (target.isEmpty() || !fileops::isAllowed(target, fileops::Item))
        return false;
    const QString to = fileops::physicalPath(target, false);
    const Outcome done = to.isEmpty() ? Outcome::Refused : renameBelow(anchor, path, QStringLiteral("/"), to);
    if (done == Outcome::Done)
        return true;
    if (done == Outcome::Refused)
        return false;
    if (errno == EXDEV) {
        // Another file system: a whole copy first, then the original goes.
        if (!fileops::copyTree(helperPath, target))
            return false;
        if (removeBelow(anchor, path) == Outcome::Done)
            return true;
        fileops::removeTree(target);
        return false;
    }
    QByteArray name;
    const Folder dir = parentBelow(anchor, path, &name);
    if (!dir.isOpen() && errno != EACCES)
        return false;
    if (!fileops::isAllowed(helperPath, fileops::Destroy))
        return false;
    QVariantMap r = fileops::request(GeneralUtilityHelper::HelperMove, helperPath);
    r.insert(QStringLiteral("topath"), target);
    r.insert(QStringLiteral("replace"), false);
    return fileops::helperFlag(r) && fileops::presence(helperPath) != fileops::Presence::Present;
}

void setMountProbe(MountProbe probe) { g_probe.store(probe); }

} // namespace DescriptorWalk
