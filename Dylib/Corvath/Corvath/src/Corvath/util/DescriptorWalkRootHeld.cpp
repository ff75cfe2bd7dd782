// Whether a path may be handed to the privileged helper: the helper acts as
// root on a path, so only one that no one but root can change will do.
#include "Corvath/util/DescriptorWalk.h"

#include "Platform/FolderNames.h"
#include "Platform/Paths.h"
#include "Platform/WalkContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DescriptorWalk {

bool othersMayWrite(const struct stat& folder)
{
    return folder.st_uid != 0 || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

namespace {

bool sameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Only root may change what the name next of the folder leads to (next null:
// nothing stands there). Anyone may add a name to a sticky folder, but only
// its owner and the folder's may rename or remove it.
bool rootHolds(const struct stat& folder, const struct stat* next)
{
    if (!othersMayWrite(folder))
        return true;
    return folder.st_uid == 0 && (folder.st_mode & S_ISVTX) && next && next->st_uid == 0;
}

// The way from the Mac root to an entry, as onlyRootCanChange walks it.
struct Way {
    Folder parent; // the entry's folder, open when the way is there all along
    QByteArray name;
    int entry = ENOENT; // 0: the entry's status is in st; ENOENT: nothing there; else not known
    struct stat st { };
};

// Walks the way to path from the Mac root, down real folders only, each held
// by root alone. False where another user could change it, where a link or a
// file stands on it, and where a folder on it could not be looked at.
bool walkWay(const QString& path, Way* way)
{
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)) || QDir::cleanPath(path) != path)
        return false;
    const QString given = QDir::cleanPath(Platform::macRoot());
    QString root;
    for (const QString& r : { given, QFileInfo(given).canonicalFilePath() }) {
        if (!r.isEmpty() && (r == QLatin1String("/") ? path.size() > 1 : path.startsWith(r + QLatin1Char('/')))) {
            root = r;
            break;
        }
    }
    if (root.isNull())
        return false;
    const QStringList steps = path.mid(root == QLatin1String("/") ? 1 : root.size() + 1).split(QLatin1Char('/'));
    Folder at(::open(QFile::encodeName(root).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat here { };
    if (!at.isOpen() || ::fstat(at.fd(), &here) != 0)
        return false;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QByteArray step = QFile::encodeName(steps[i]);
        if (i + 1 == steps.size()) {
            // A folder no one else may write needs no look at the entry for the way to hold.
            way->entry = ::fstatat(at.fd(), step.constData(), &way->st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
            if (!rootHolds(here, way->entry == 0 ? &way->st : nullptr))
                return false;
            way->parent = std::move(at);
            way->name = step;
            return true;
        }
        // Down a real folder only: a link or a file on the way ends it.
        Folder down(::openat(at.fd(), step.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat next { };
        if (!down.isOpen() && errno == ENOENT) {
            // Nothing there: only where no one but root may put anything there.
            return rootHolds(here, nullptr);
        }
        if (!down.isOpen() || ::fstat(down.fd(), &next) != 0 || !rootHolds(here, &next))
            return false;
        at = std::move(down);
        here = next;
    }
    return false;
}

// The names of the folders in the open folder fd, when every entry could be
// looked at.
bool heldFolders(int fd, std::vector<QByteArray>* folders)
{
    std::vector<QByteArray> names;
    if (!Platform::forEachEntry(fd, [&](const char* name, unsigned char) { names.emplace_back(name); }))
        return false;
    for (QByteArray& n : names) {
        if (Platform::WalkContext::stopRequested())
            return false;
        struct stat st { };
        if (::fstatat(fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return false;
        }
        // Who may write a folder is judged on the folder as it is opened, below.
        if (S_ISDIR(st.st_mode))
            folders->push_back(std::move(n));
    }
    return true;
}

// Every folder in the entry name of the open folder dirFd (st its status), the
// entry too, read whole and held by root alone. Walked as removal goes: only
// the folder at hand open, back up by "..", only while it is the very folder
// come down from.
bool heldInside(int dirFd, const QByteArray& name, const struct stat& st)
{
    if (!S_ISDIR(st.st_mode))
        return true;
    struct Level {
        struct stat st;
        std::vector<QByteArray> folders;
    };
    Folder cur(::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    std::vector<Level> levels(1);
    if (!cur.isOpen() || ::fstat(cur.fd(), &levels.back().st) != 0 || othersMayWrite(levels.back().st)
        || !heldFolders(cur.fd(), &levels.back().folders))
        return false;
    while (!levels.empty()) {
        Level& at = levels.back();
        if (!at.folders.empty()) {
            const QByteArray next = std::move(at.folders.back());
            at.folders.pop_back();
            Folder child(::openat(cur.fd(), next.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            Level below;
            if (!child.isOpen() || ::fstat(child.fd(), &below.st) != 0 || othersMayWrite(below.st)
                || !heldFolders(child.fd(), &below.folders))
                return false;
            cur = std::move(child);
            levels.push_back(std::move(below));
            continue;
        }
        levels.pop_back();
        if (levels.empty())
            break;
        Folder up(::openat(cur.fd(), "..", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat upSt { };
        if (!up.isOpen() || ::fstat(up.fd(), &upSt) != 0 || !sameEntry(upSt, levels.back().st))
            return false;
        cur = std::move(up);
    }
    return true;
}

} // namespace

bool onlyRootCanChange(const QString& path, int checks)
{
    Way way;
    if (!walkWay(path, &way))
        return false;
    if (way.entry == ENOENT)
        return true;
    if (checks != WayOnly && way.entry != 0)
        return false;
    if ((checks & NotALink) && S_ISLNK(way.st.st_mode))
        return false;
    return !(checks & Inside) || heldInside(way.parent.fd(), way.name, way.st);
}

} // namespace DescriptorWalk
