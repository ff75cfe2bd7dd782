#include "Corvath/util/DescriptorWalk.h"

#include "Corvath/mac_file/utility/utility_detail.h"
#include "Corvath/util/GeneralUtilityFileOpsSupport.h"
#include "Corvath/util/GeneralUtilityHelper.h"
#include "Corvath/util/GeneralUtilityPaths.h"
#include "Corvath/util/GeneralUtilityText.h"

#include "Platform/FolderNames.h"
#include "Platform/Identity.h"
#include "Platform/Paths.h"
#include "Platform/WalkContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace DescriptorWalk {

namespace {

// What one pass over a path's text tells.
struct TextTraits {
    bool cleanAbsolute = false; // as isCleanAbsolute tells
    bool ascii = true; // all ASCII spells its own bytes, which no conversion need show
    bool replacement = false; // U+FFFD in it, read for bytes that were not UTF-8
};

TextTraits traitsOf(const QString& path)
{
    TextTraits t;
    const char16_t* p = reinterpret_cast<const char16_t*>(path.utf16());
    const qsizetype n = path.size();
    // A step that ends before at is empty, "." or "..".
    const auto badStepBefore = [p](qsizetype at) {
        return p[at - 1] == u'/'
            || (p[at - 1] == u'.' && (p[at - 2] == u'/' || (p[at - 2] == u'.' && p[at - 3] == u'/')));
    };
    bool clean = n > 0 && p[0] == u'/';
    char16_t bits = 0;
    // Only NUL, "." and "/" tell anything here, all below '0': one test per character for the rest.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        bits |= c;
        // Looked back at only while clean, so behind a leading "/".
        if (c < u'0' && clean && (c == 0 || (c == u'/' && i > 0 && badStepBefore(i))))
            clean = false;
    }
    // "/" itself aside, no "/" at the end and no bad last step.
    if (clean && n > 1 && badStepBefore(n))
        clean = false;
    t.cleanAbsolute = clean;
    t.ascii = bits < 0x80;
    t.replacement = !t.ascii && path.contains(QChar::ReplacementCharacter);
    return t;
}

} // namespace

bool mayStandForOtherBytes(const QString& path)
{
    const TextTraits t = traitsOf(path);
    if (t.ascii)
        return false;
    return t.replacement || QFile::decodeName(QFile::encodeName(path)) != path;
}

bool isCleanAbsolute(const QString& path) { return traitsOf(path).cleanAbsolute; }

bool below(const QString& path, const QString& folder)
{
    if (folder.size() == 1 && folder.front() == u'/')
        return path.size() > 1;
    // Compared as plain memory, as equal texts are.
    return path.size() > folder.size() + 1 && path.at(folder.size()) == u'/'
        && std::memcmp(path.constData(), folder.constData(), size_t(folder.size()) * sizeof(QChar)) == 0;
}

ItemPath::ItemPath(const QString& path)
    : m_text(path)
    , m_bytes(QFile::encodeName(path))
{
    const TextTraits t = traitsOf(path);
    m_clean = t.cleanAbsolute;
    m_ascii = t.ascii;
    if (!t.ascii) {
        m_readsBack = QFile::decodeName(m_bytes) == path;
        m_otherBytes = t.replacement || !m_readsBack;
    }
}

namespace {

std::atomic<MountProbe> g_probe { nullptr };

// Read for every item of a clean: the library is loaded at start, so its
// thread's copy is reached directly, not through __tls_get_addr.
thread_local Sweep* t_sweep __attribute__((tls_model("initial-exec"))) = nullptr;

// One step down, never through a link; ELOOP when a link stands there. The
// folder's status goes to status when given.
int stepInto(int dirFd, const QByteArray& step, struct stat* status = nullptr)
{
    const int fd = Platform::RootRights::openat(dirFd, step.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat st { };
        if (Platform::RootRights::fstatat(dirFd, step.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(st.st_mode))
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
    if (status)
        *status = st;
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

// 1 when the open folder is the root of a mount, 0 when not, -1 when the kernel does not say.
int mountRootOf(int fd)
{
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx sx { };
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, 0, &sx) == 0
        && (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) ? 1 : 0;
#endif
    return -1;
}

// How much an outcome leaves to be done, least first: a stopped or refused
// removal is never handed on, and neither is one that left a mount point.
int weight(Outcome o)
{
    switch (o) {
    case Outcome::Done:
        return 0;
    case Outcome::Failed:
        return 1;
    case Outcome::LeftOthers:
        return 2;
    case Outcome::LeftMountPoints:
        return 3;
    case Outcome::Stopped:
        return 4;
    case Outcome::Refused:
        return 5;
    }
    return 5;
}

Outcome worse(Outcome a, Outcome b) { return weight(a) >= weight(b) ? a : b; }

// One folder on the way down: which it is, its name in the folder above, its
// own blocks, the folders of it still to be emptied, and how emptying it went so far.
// A folder whose owner was tested, to be entered: by name, and by what it was
// when tested, so that another folder put in its place is not taken for it.
// A folder the listing named as one is entered untested (judged false): its
// owner is tested on the descriptor opened, one status call fewer per folder.
struct Judged {
    QByteArray name;
    dev_t dev;
    ino_t ino;
    bool judged = true;
};

struct Level {
    dev_t dev;
    ino_t ino;
    blkcnt_t blocks;
    QByteArray name;
    std::vector<Judged> folders;
    Outcome worst = Outcome::Done;
};

// What a removal tells as it goes: what it freed and removed, to the tally in
// force on the thread, and the mount points it left standing.
struct Progress {
    Platform::WalkContext::Tally* tally = nullptr;
    std::vector<QByteArray>* mountPoints = nullptr; // relative to the folder the item lies in
    uint user = removingUser(); // whose entries (and the system's) go; another user's stay
    mutable int error = 0; // the errno of the first act that failed
    mutable bool unread = false; // some of the item could not be looked at or listed
    mutable bool othersMayWrite = false; // a folder of the item, the item too, another user than root may write

    // A failed act: the first one's errno is the removal's reason.
    Outcome failed(int err) const
    {
        if (!error)
            error = err ? err : EIO;
        return Outcome::Failed;
    }
    // A folder or entry that could not be opened, listed or looked at: the walk
    // did not see all that the item holds.
    Outcome unseen(int err) const
    {
        unread = true;
        return failed(err);
    }

    // A file's blocks are freed with its last name only, as the size walk counts them.
    void removed(const struct stat& st) const
    {
        if (!tally)
            return;
        if ((S_ISDIR(st.st_mode) || st.st_nlink <= 1) && st.st_blocks > 0)
            tally->addFreed(qint64(st.st_blocks) * 512);
        tally->addRemoved();
    }
    void removedFolder(const Level& level) const
    {
        if (!tally)
            return;
        if (level.blocks > 0)
            tally->addFreed(qint64(level.blocks) * 512);
        tally->addRemoved();
    }
    // A folder of the item, as the walk opened it to empty it.
    void entered(const struct stat& folder) const
    {
        othersMayWrite = othersMayWrite || DescriptorWalk::othersMayWrite(folder);
    }
    // The mount point name in the deepest of levels is left as it is.
    Outcome leftMountPoint(const std::vector<Level>& levels, const QByteArray& name) const
    {
        QByteArray relative;
        for (const Level& level : levels)
            relative += level.name + '/';
        relative += name;
        if (mountPoints)
            mountPoints->push_back(relative);
        return Outcome::LeftMountPoints;
    }
};

bool stopRequested() { return Platform::WalkContext::stopRequested(); }

// A name of the open folder that an unlink found busy is a mount point when it
// lies on another mount than the folder (not, say, a file a network client holds).
bool isMountedOver(int dirFd, const char* name)
{
    const int fd = Platform::RootRights::openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const quint64 here = mountIdOf(dirFd), there = mountIdOf(fd);
    ::close(fd);
    return here != 0 && there != 0 && here != there;
}

// Opens the folder name of the open folder dirFd to empty it: never a link
// (O_NOFOLLOW, should one take the folder's place meanwhile), never a folder
// of another file system or mount, which is left as it is, and only a folder
// whose owner was tested: the very folder judged, when it was tested by name;
// else (a folder a listing named) its owner is tested here, on the folder
// opened, so nothing can take its place between the test and the opening.
// -1 with *why set otherwise (Failed, with errno, when it would not open).
int openToEmpty(int dirFd, const struct stat& dirSt, const char* name, const struct stat* judged, uint user,
    struct stat* st, Outcome* why)
{
    const int fd = Platform::RootRights::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *why = errno == ENOENT ? Outcome::Done : Outcome::Failed;
        return -1;
    }
    // One call tells the status and whether a mount covers the folder.
    int mountRoot = -1;
    if (!statEntry(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, st, &mountRoot)) {
        ::close(fd);
        *why = Outcome::Failed;
        return -1;
    }
    // Another folder put in its place since: its owner was never tested.
    if (judged && (st->st_dev != judged->st_dev || st->st_ino != judged->st_ino)) {
        ::close(fd);
        errno = ESTALE;
        *why = Outcome::Failed;
        return -1;
    }
    if (!judged && !Platform::mayClean(st->st_uid, user)) {
        ::close(fd);
        *why = Outcome::LeftOthers;
        return -1;
    }
    if (onOtherMount(dirFd, dirSt, fd, *st, mountRoot)) {
        ::close(fd);
        *why = Outcome::LeftMountPoints;
        return -1;
    }
    return fd;
}

// One entry of the open folder (the deepest of levels) as the listing found
// it: tested and removed when it is not a folder, added to folders when it is.
Outcome removeEntryOf(int fd, const struct stat& dirSt, const std::vector<Level>& levels, QByteArray& n,
    std::vector<Judged>* folders, const Progress& progress)
{
    struct stat st { };
    if (Platform::RootRights::fstatat(fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Outcome::Done : progress.unseen(errno);
    if (!Platform::mayClean(st.st_uid, progress.user)) {
        // Another user's entry, whatever it holds, stays with the folders on its way.
        return Outcome::LeftOthers;
    }
    if (S_ISDIR(st.st_mode)) {
        folders->push_back(Judged { std::move(n), st.st_dev, st.st_ino });
        return Outcome::Done;
    }
    if (st.st_dev != dirSt.st_dev) {
        // A file of another file system mounted over this name.
        return progress.leftMountPoint(levels, n);
    }
    if (Platform::RootRights::unlinkat(fd, n.constData(), 0) == 0) {
        progress.removed(st);
        return Outcome::Done;
    }
    const int err = errno;
    if (err == EBUSY && isMountedOver(fd, n.constData())) {
        // A file mounted over this name from the same file system.
        return progress.leftMountPoint(levels, n);
    }
    return err == ENOENT ? Outcome::Done : progress.failed(err);
}

// Removes every entry of the open folder (the deepest of levels) that is not a
// folder itself and gives the names of the folders, to be entered one by one.
// The stop in force is tested between entries.
Outcome removeFiles(int fd, const struct stat& dirSt, const std::vector<Level>& levels, std::vector<Judged>* folders,
    const Progress& progress)
{
    if (stopRequested())
        return Outcome::Stopped;
    // Read straight from the folder's own descriptor, opened for this walk and
    // listed once: no second descriptor, no stream.
    std::vector<QByteArray> names;
    Platform::FolderEntries entries(fd);
    while (const dirent64* e = entries.next()) {
        if (qstrcmp(e->d_name, ".") == 0 || qstrcmp(e->d_name, "..") == 0)
            continue;
        // A folder is tested as it is opened; whatever else, or an entry of a
        // file system that does not tell, is tested here.
        if (e->d_type == DT_DIR)
            folders->push_back(Judged { QByteArray(e->d_name), 0, 0, false });
        else
            names.emplace_back(e->d_name);
    }
    if (entries.failed())
        return progress.unseen(errno);
    Outcome worst = Outcome::Done;
    for (QByteArray& n : names) {
        if (stopRequested())
            return worse(worst, Outcome::Stopped);
        worst = worse(worst, removeEntryOf(fd, dirSt, levels, n, folders, progress));
    }
    return worst;
}

// Removes the entry name of the open folder dirFd, a folder with everything
// below it. However deep the tree, only the folder being emptied is held open:
// the way back up is "..", taken only when it is still the very folder come
// down from, so a folder moved away meanwhile ends the removal instead of
// turning it elsewhere. A stop ends it where it is, leaving the rest.
// known: the entry's status, when the caller has just taken it.
Outcome removeAt(
    int dirFd, const struct stat& dirSt, const char* name, const Progress& progress, const struct stat* known = nullptr)
{
    if (stopRequested())
        return Outcome::Stopped;
    struct stat st { };
    if (known)
        st = *known;
    else if (Platform::RootRights::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Outcome::Done : progress.unseen(errno);
    if (!Platform::mayClean(st.st_uid, progress.user))
        return Outcome::LeftOthers;
    if (!S_ISDIR(st.st_mode)) {
        if (st.st_dev != dirSt.st_dev)
            return progress.leftMountPoint({}, name);
        if (Platform::RootRights::unlinkat(dirFd, name, 0) == 0) {
            progress.removed(st);
            return Outcome::Done;
        }
        const int err = errno;
        if (err == EBUSY && isMountedOver(dirFd, name))
            return progress.leftMountPoint({}, name);
        return err == ENOENT ? Outcome::Done : progress.failed(err);
    }
    // An empty folder goes at once, as it would go last after its emptying;
    // one that holds anything (or a mount) is refused and emptied first.
    if (st.st_dev == dirSt.st_dev && Platform::RootRights::unlinkat(dirFd, name, AT_REMOVEDIR) == 0) {
        progress.removed(st);
        return Outcome::Done;
    }
    Outcome why = Outcome::Failed;
    struct stat curSt { };
    int cur = openToEmpty(dirFd, dirSt, name, &st, progress.user, &curSt, &why);
    if (cur < 0) {
        if (why == Outcome::Failed)
            return progress.unseen(errno);
        return why == Outcome::LeftMountPoints ? progress.leftMountPoint({}, name) : why;
    }
    progress.entered(curSt);
    std::vector<Level> levels;
    levels.push_back(Level { curSt.st_dev, curSt.st_ino, curSt.st_blocks, QByteArray(name), {}, Outcome::Done });
    levels.back().worst = removeFiles(cur, curSt, levels, &levels.back().folders, progress);
    for (;;) {
        Level& at = levels.back();
        if (at.worst == Outcome::Stopped) {
            ::close(cur);
            return Outcome::Stopped;
        }
        if (!at.folders.empty()) {
            Judged judged = std::move(at.folders.back());
            at.folders.pop_back();
            const QByteArray& next = judged.name;
            struct stat judgedSt { };
            judgedSt.st_dev = judged.dev;
            judgedSt.st_ino = judged.ino;
            struct stat childSt { };
            const int child = openToEmpty(
                cur, curSt, next.constData(), judged.judged ? &judgedSt : nullptr, progress.user, &childSt, &why);
            if (child < 0 && why == Outcome::Failed && !judged.judged) {
                // No longer a folder (a file or a link took its place), or one
                // that would not open: tested by name, as any other entry.
                const int openError = errno;
                std::vector<Judged> stillFolder;
                at.worst = worse(at.worst, removeEntryOf(cur, curSt, levels, judged.name, &stillFolder, progress));
                // Still a folder that may go, and it would not open.
                if (!stillFolder.empty())
                    at.worst = worse(at.worst, progress.unseen(openError));
                continue;
            }
            if (child < 0) {
                if (why == Outcome::Failed)
                    progress.unseen(errno);
                at.worst
                    = worse(at.worst, why == Outcome::LeftMountPoints ? progress.leftMountPoint(levels, next) : why);
                continue;
            }
            progress.entered(childSt);
            ::close(cur);
            cur = child;
            curSt = childSt;
            levels.push_back(Level { childSt.st_dev, childSt.st_ino, childSt.st_blocks, next, {}, Outcome::Done });
            levels.back().worst = removeFiles(cur, curSt, levels, &levels.back().folders, progress);
            continue;
        }
        const Level done = std::move(levels.back());
        levels.pop_back();
        int up = dirFd;
        struct stat upSt = dirSt;
        if (!levels.empty()) {
            // Only acted in from now on, never listed again: a path descriptor does.
            up = Platform::RootRights::openat(cur, "..", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (up < 0 || ::fstat(up, &upSt) != 0 || upSt.st_dev != levels.back().dev
                || upSt.st_ino != levels.back().ino) {
                if (up >= 0)
                    ::close(up);
                ::close(cur);
                qWarning("Stopped a removal: a folder being emptied was moved.");
                return progress.unseen(ESTALE);
            }
        }
        ::close(cur);
        Outcome o = done.worst;
        // A folder that keeps a mount point keeps standing with it.
        if (o == Outcome::Done || o == Outcome::Failed) {
            if (Platform::RootRights::unlinkat(up, done.name.constData(), AT_REMOVEDIR) == 0) {
                progress.removedFolder(done);
                o = Outcome::Done;
            } else {
                o = errno == ENOENT ? Outcome::Done : progress.failed(errno);
            }
        }
        if (levels.empty())
            return o;
        levels.back().worst = worse(levels.back().worst, o);
        cur = up;
        curSt = upSt;
    }
}

Outcome removeAt(int dirFd, const QByteArray& name, const Progress& progress)
{
    struct stat dirSt { };
    if (::fstat(dirFd, &dirSt) != 0)
        return Outcome::Failed;
    return removeAt(dirFd, dirSt, name.constData(), progress);
}

// The entry name of the open folder is another user's or holds one, which a
// removal would leave: it cannot go whole. A walk cut short tells nothing, so it holds one.
bool holdsOthers(int dirFd, const QByteArray& name)
{
    struct stat st { };
    if (Platform::RootRights::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!Platform::mayClean(st.st_uid, removingUser()))
        return true;
    if (!S_ISDIR(st.st_mode))
        return false;
    bool kept = false;
    const mac_file_detail::KeptFolder onKept = [&](const struct stat&, bool) { kept = true; };
    const bool whole = mac_file_detail::walk_below(
        dirFd, name.constData(), nullptr, [](int, const char*, const struct stat&) {}, &onKept);
    return kept || !whole;
}

// What an lstat in the open folder tells.
fileops::Presence presenceAt(int dirFd, const QByteArray& name)
{
    struct stat st { };
    if (Platform::RootRights::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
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

// A failed walk: nothing there, a link on the way, a name that does not tell
// one entry, or a folder we may not look into. Nothing found by a name that
// may spell other bytes than its entry's is not that entry gone.
Outcome walkFailed(int err, const QString& path)
{
    if (err == ENOENT)
        return mayStandForOtherBytes(path) ? Outcome::Failed : Outcome::Done;
    return err == EACCES ? Outcome::Failed : Outcome::Refused;
}

// Another entry of the open folder reads as the same text as name, so the text
// cannot tell them apart. When the folder cannot be listed, that is assumed.
bool readsAlike(int dirFd, const QByteArray& name)
{
    const QString text = QFile::decodeName(name);
    const int fd = Platform::RootRights::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!d) {
        if (fd >= 0)
            ::close(fd);
        return true;
    }
    bool alike = false;
    while (const dirent* e = ::readdir(d)) {
        if (name != e->d_name && QFile::decodeName(e->d_name) == text) {
            alike = true;
            break;
        }
    }
    ::closedir(d);
    return alike;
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
    // Text that no bytes spell (a lone surrogate) names nothing on the disk.
    if (QFile::decodeName(QFile::encodeName(path)) != path) {
        errno = EILSEQ;
        return Folder();
    }
    int fd = ::open(QFile::encodeName(anchor).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Folder();
    const QStringList steps = path.mid(anchor == QLatin1String("/") ? 1 : anchor.size() + 1).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QByteArray step = QFile::encodeName(steps[i]);
        // U+FFFD also reads for bytes that are not UTF-8: a step so named must
        // be the only entry of its folder that reads so.
        if (steps[i].contains(QChar::ReplacementCharacter) && readsAlike(fd, step)) {
            ::close(fd);
            errno = EILSEQ;
            return Folder();
        }
        if (i + 1 == steps.size())
            break;
        const int next = stepInto(fd, step);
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

namespace {

// The steps of path below base, or false when path is neither base nor below it
// by text or climbs with "..".
bool stepsBelow(const QByteArray& base, const QByteArray& path, QList<QByteArray>* steps)
{
    if (!base.startsWith('/') || !path.startsWith('/'))
        return false;
    QByteArray b = base;
    while (b.size() > 1 && b.endsWith('/'))
        b.chop(1);
    if (b != "/" && (!path.startsWith(b) || (path.size() > b.size() && path.at(b.size()) != '/')))
        return false;
    steps->clear();
    for (const QByteArray& step : path.mid(b == "/" ? 0 : b.size()).split('/')) {
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..")
            return false;
        steps->append(step);
    }
    return true;
}

} // namespace

Folder openFolderBelow(const QByteArray& anchor, const QByteArray& folder)
{
    QList<QByteArray> steps;
    if (anchor.contains('\0') || folder.contains('\0') || !stepsBelow(anchor, folder, &steps)) {
        errno = EINVAL;
        return Folder();
    }
    // The folders on the way are only passed through: they need searching, not
    // reading (a volume's .Trashes lets anyone through to a trash but none list it).
    const auto openMode = [&](qsizetype step) { return step == steps.size() ? O_RDONLY : O_PATH; };
    int fd = ::open(anchor.constData(), openMode(0) | O_DIRECTORY | O_CLOEXEC);
    for (qsizetype i = 0; fd >= 0 && i < steps.size(); ++i) {
        const int next = Platform::RootRights::openat(
            fd, steps[i].constData(), openMode(i + 1) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int err = errno;
        ::close(fd);
        fd = next;
        errno = err;
    }
    return Folder(fd);
}

QByteArray listingAnchorOf(const QByteArray& folder)
{
    QList<QByteArray> steps;
    // A folder that climbs with ".." has no place to start from.
    if (!stepsBelow("/", folder, &steps))
        return QByteArray();
    QList<QByteArray> bases;
    for (const QString& given : { Platform::homeDirectory(), Platform::macRoot() }) {
        const QString clean = QDir::cleanPath(given);
        bases << QFile::encodeName(clean) << QFile::encodeName(QFileInfo(clean).canonicalFilePath());
    }
    QByteArray best;
    for (const QByteArray& base : std::as_const(bases)) {
        if (!base.isEmpty() && base.size() > best.size() && stepsBelow(base, folder, &steps))
            best = base;
    }
    return best.isEmpty() ? folder : best;
}

Folder openListedFolder(const QByteArray& folder) { return openFolderBelow(listingAnchorOf(folder), folder); }

Folder openListedFolder(const QString& folder) { return openListedFolder(QFile::encodeName(folder)); }

QList<ListedEntry> listedEntries(const QString& folder)
{
    QList<ListedEntry> out;
    const Folder open = openListedFolder(folder);
    if (!open.isOpen())
        return out;
    Platform::forEachEntry(open.fd(), [&](const char* name, unsigned char) {
        const QString text = QFile::decodeName(name);
        if (QFile::encodeName(text) != QByteArray(name))
            return;
        struct stat st { };
        const bool there = ::fstatat(open.fd(), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        out.append({ text, there ? unsigned(st.st_mode & S_IFMT) : 0u });
    });
    std::sort(out.begin(), out.end(), [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
    return out;
}

Folder makeFolderIn(int dirFd, const QByteArray& name, mode_t mode)
{
    if (dirFd < 0 || name.isEmpty() || name.contains('/') || name == "." || name == "..") {
        errno = EINVAL;
        return Folder();
    }
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(dirFd, name.constData(), flags);
    if (fd >= 0 || errno != ENOENT)
        return Folder(fd);
    // Private until its mode is set on the folder itself.
    const bool made = ::mkdirat(dirFd, name.constData(), 0700) == 0;
    const int makeError = errno;
    fd = ::openat(dirFd, name.constData(), flags);
    // Still nothing there: why it could not be made is what tells.
    if (fd < 0 && !made && errno == ENOENT)
        errno = makeError;
    if (fd < 0 || !made)
        return Folder(fd);
    struct stat st {
    }, parent {};
    // Only a folder of ours is set: one put at the name in between stays as it is.
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) {
        ::fchmod(fd, mode);
        if (st.st_uid == 0 && ::fstat(dirFd, &parent) == 0 && parent.st_uid != 0)
            ::fchown(fd, parent.st_uid, parent.st_gid);
    }
    return Folder(fd);
}

Folder makeListedFolder(const QString& folder, mode_t mode)
{
    const QString clean = QDir::cleanPath(folder);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || slash + 1 == clean.size()) {
        errno = EINVAL;
        return Folder();
    }
    const Folder parent = openListedFolder(clean.left(slash));
    if (!parent.isOpen())
        return Folder();
    return makeFolderIn(parent.fd(), QFile::encodeName(clean.mid(slash + 1)), mode);
}

QString anchorOf(const QString& path)
{
    if (!isCleanAbsolute(path))
        return QString();
    const QString home = QDir::cleanPath(Platform::homeDirectory());
    const QString realHome = QFileInfo(home).canonicalFilePath();
    QStringList bases { home, realHome };
    if (!Platform::rootIsSystem()) {
        const QString root = QDir::cleanPath(Platform::macRoot());
        bases << root << QFileInfo(root).canonicalFilePath();
    }
    QString best;
    for (const QString& base : std::as_const(bases)) {
        if (!base.isEmpty() && base != QLatin1String("/") && below(path, base) && base.size() > best.size())
            best = base;
    }
    return best;
}

namespace {

QByteArray linkOf(int fd) { return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd); }

// Where the open folder whose /proc link is link lies now, as the kernel spells
// it; false when it does not tell.
bool locationBytes(const QByteArray& link, char (&buf)[PATH_MAX], ssize_t* n)
{
    *n = ::readlink(link.constData(), buf, sizeof buf);
    return *n > 0 && *n < ssize_t(sizeof buf) && buf[0] == '/';
}

} // namespace

QString locationOf(int fd)
{
    char buf[PATH_MAX];
    ssize_t n = 0;
    if (!locationBytes(linkOf(fd), buf, &n))
        return QString();
    return QFile::decodeName(QByteArray(buf, n));
}

bool removeEntry(int dirFd, const QByteArray& name)
{
    Progress progress { Platform::WalkContext::current().tally, nullptr };
    if (progress.tally) {
        const QString at = locationOf(dirFd);
        progress.tally->setCurrent(QFile::encodeName(at == QLatin1String("/") ? QString() : at) + '/' + name);
    }
    return removeAt(dirFd, name, progress) == Outcome::Done;
}

// The folders walked to the last item, from its anchor down: each open, with
// its path by text (in bytes), where it lay when opened (as the kernel spells
// it, and as text) and its status. A folder the way goes on from is watched,
// and so are the folders holding the anchor, where the kernel lets us: a
// folder on the way is then moved or removed only with the kernel telling,
// and an item finds the way where it lay without asking where it lies.
struct Sweep::State {
    struct Step {
        QByteArray path;
        QByteArray location;
        QString shown;
        QByteArray link; // its descriptor's number, the name of its link in /proc/self/fd
        Folder folder;
        struct stat st { };
        int watch = -1; // its entries' moves and removals, and its own; -1: unwatched
        // Any entry of it may be destroyed whatever its name, as told once
        // (fileops::allowsAnyEntry) under the sweep's own places.
        bool anyEntryAllowed = false;
    };
    struct Above {
        int watch;
        QByteArray child; // the name of the next folder down to the anchor
    };
    fileops::RealPlaces places;
    uint user = Platform::userId();
    // Held so that asking where a folder lies looks up one name, not a path.
    Folder descriptors { ::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC) };
    QString home = QDir::cleanPath(Platform::homeDirectory());
    QString root = QDir::cleanPath(Platform::macRoot());
    QString anchor;
    std::vector<Step> way;
    Folder notes; // where the kernel tells of the watched folders; made with the first way
    bool notesTried = false;
    std::vector<Above> above; // from the folder holding the anchor up to the root
    bool aboveSound = false; // all watched, and nothing moved on the way to the anchor since
    QByteArray aboveOf; // where the anchor lay when they were watched
    dev_t anchorDev = 0;
    ino_t anchorIno = 0;
};

Sweep::Sweep()
    : m_state(std::make_unique<State>())
    , m_previous(t_sweep)
{
    t_sweep = this;
}

Sweep::~Sweep() { t_sweep = m_previous; }

bool Sweep::inForce() { return t_sweep != nullptr; }

const Sweep* Sweep::current() { return t_sweep; }

const QString& Sweep::home() const { return m_state->home; }

const QString& Sweep::root() const { return m_state->root; }

uint Sweep::user() const { return m_state->user; }

uint removingUser() { return t_sweep ? t_sweep->state().user : Platform::userId(); }

namespace {

// The folder of an item a removal acts in, as parentBelow opens it, with its
// status and where it lies (null when unknown).
struct Parent {
    int fd = -1;
    bool statted = false;
    struct stat st { };
    QString location;
    bool anyEntryAllowed = false; // fileops::allowsAnyEntry of location, where a sweep told it
    Folder own; // when no sweep holds it
};

// Where a folder the sweep holds lies now, as the kernel spells it; false
// when it does not tell.
bool sweptLocation(const Sweep::State& sweep, const QByteArray& link, char (&buf)[PATH_MAX], ssize_t* n)
{
    if (!sweep.descriptors.isOpen())
        return locationBytes(QByteArrayLiteral("/proc/self/fd/") + link, buf, n);
    *n = ::readlinkat(sweep.descriptors.fd(), link.constData(), buf, sizeof buf);
    return *n > 0 && *n < ssize_t(sizeof buf) && buf[0] == '/';
}

// Whether the folder a step holds still lies where it lay when opened.
bool stillLies(const Sweep::State& sweep, const Sweep::State::Step& step)
{
    char buf[PATH_MAX];
    ssize_t n = 0;
    return sweptLocation(sweep, step.link, buf, &n) && n == step.location.size()
        && std::memcmp(buf, step.location.constData(), size_t(n)) == 0;
}

constexpr uint32_t kWatched = IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// What a watch tells of the watched folder itself (IN_IGNORED: the watch is gone).
constexpr uint32_t kOfItself = IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT;

bool inUse(const Sweep::State& sweep, int wd)
{
    return std::any_of(sweep.above.begin(), sweep.above.end(), [&](const auto& a) { return a.watch == wd; })
        || std::any_of(sweep.way.begin(), sweep.way.end(), [&](const auto& s) { return s.watch == wd; });
}

// Watches the open folder fd: the watch, or -1 where the kernel will not (no
// right to read it, no watches left) or the folder is watched already under
// another name (a bind mount), a watch not ours to share.
bool openNotes(Sweep::State& sweep)
{
    if (!sweep.notesTried) {
        sweep.notesTried = true;
        sweep.notes = Folder(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    }
    return sweep.notes.isOpen();
}

int watchFolder(Sweep::State& sweep, int fd)
{
    if (!openNotes(sweep))
        return -1;
    // Through the descriptor's link: the folder it holds, whatever lies at its path now.
    const QByteArray link = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    const int wd = ::inotify_add_watch(sweep.notes.fd(), link.constData(), kWatched);
    return wd >= 0 && !inUse(sweep, wd) ? wd : -1;
}

void unwatch(Sweep::State& sweep, int& wd)
{
    if (wd >= 0)
        ::inotify_rm_watch(sweep.notes.fd(), wd);
    wd = -1;
}

// Lets the steps of the way go from keep on.
void dropWay(Sweep::State& sweep, size_t keep)
{
    for (size_t i = keep; i < sweep.way.size(); ++i)
        unwatch(sweep, sweep.way[i].watch);
    sweep.way.resize(std::min(keep, sweep.way.size()));
}

QByteArrayView lastStep(const QByteArray& path)
{
    const qsizetype from = path.lastIndexOf('/') + 1;
    return QByteArrayView(path.constData() + from, path.size() - from);
}

// Whether a folder on the way, or on the way to the anchor, was moved or
// removed (or another put in its place) since last asked: the kernel tells
// before the rename or removal returns. The queue is emptied; what concerns
// other entries of a watched folder, or folders no longer watched (our own
// removals and unwatching), is passed over. strict: anything told of a
// watched folder counts.
bool somethingMoved(Sweep::State& sweep, bool strict = false)
{
    if (!sweep.notes.isOpen())
        return false;
    bool moved = false;
    const auto concerns = [&](const inotify_event& e, const char* name) {
        if (e.mask & IN_Q_OVERFLOW)
            return true;
        const QByteArrayView told = e.len ? QByteArrayView(name, qsizetype(::strnlen(name, e.len))) : QByteArrayView();
        const auto tells = [&](int wd, QByteArrayView child) {
            return wd == e.wd && (strict || (e.mask & kOfItself) || (!child.isEmpty() && told == child));
        };
        for (Sweep::State::Above& a : sweep.above) {
            if (tells(a.watch, a.child)) {
                sweep.aboveSound = false;
                return true;
            }
        }
        for (size_t i = 0; i < sweep.way.size(); ++i) {
            if (tells(
                    sweep.way[i].watch, i + 1 < sweep.way.size() ? lastStep(sweep.way[i + 1].path) : QByteArrayView()))
                return true;
        }
        return false;
    };
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(sweep.notes.fd(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0 && errno != EAGAIN)
                sweep.aboveSound = false; // nothing more is heard: asked item by item
            return moved;
        }
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            inotify_event e;
            std::memcpy(&e, buf + at, sizeof e);
            moved = concerns(e, buf + at + sizeof e) || moved;
            at += ssize_t(sizeof e + e.len);
        }
        // A read that left room for the longest event emptied the queue.
        if (size_t(n) + sizeof(inotify_event) + NAME_MAX + 1 <= sizeof buf)
            return moved;
    }
}

// Watches the folders holding the anchor (open as anchorFd, of status st),
// from the one holding it up to the root, each while the one below still
// lies in it: from then on none leaves its place untold.
void watchAbove(Sweep::State& sweep, int anchorFd, const struct stat& st)
{
    for (Sweep::State::Above& a : sweep.above)
        unwatch(sweep, a.watch);
    sweep.above.clear();
    sweep.aboveSound = openNotes(sweep);
    const auto parentOf = [](int fd, struct stat* upSt) {
        const int up = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (up >= 0 && ::fstat(up, upSt) != 0) {
            ::close(up);
            return -1;
        }
        return up;
    };
    Folder at(::dup(anchorFd));
    struct stat atSt = st;
    while (sweep.aboveSound) {
        struct stat upSt {
        }, againSt {};
        Folder up(parentOf(at.fd(), &upSt));
        if (!up.isOpen())
            sweep.aboveSound = false;
        else if (upSt.st_dev == atSt.st_dev && upSt.st_ino == atSt.st_ino)
            break; // the root
        else if (const int wd = watchFolder(sweep, up.fd()); wd < 0)
            sweep.aboveSound = false;
        else {
            sweep.above.push_back({ wd, {} });
            const Folder again(parentOf(at.fd(), &againSt));
            sweep.aboveSound = again.isOpen() && againSt.st_dev == upSt.st_dev && againSt.st_ino == upSt.st_ino;
            at = std::move(up);
            atSt = upSt;
        }
    }
}

// Whether any entry of a folder held may be destroyed whatever its name, told
// once for the folder; only under the sweep's own places, which the check uses.
bool allowsAnyEntryIn(const Sweep::State& sweep, const Sweep::State::Step& step)
{
    return fileops::RealPlaces::current() == &sweep.places && fileops::allowsAnyEntry(step.shown, fileops::Destroy);
}

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return (folder == "/" ? QByteArray() : folder) + '/' + name;
}

// What parentBelow does, through the folders the sweep holds from the item
// before: the deepest of them on the way to path's folder serves only while it
// lies where it lay when opened (one moved, or with a folder on its way swapped
// for a link, lies elsewhere now), and the steps below it are walked as
// parentBelow walks them. -1 with errno as parentBelow's; name is then a
// view into the item's bytes, which it must not outlive.
int sweptParent(Sweep::State& sweep, const QString& anchor, const ItemPath& item, QByteArray* name, Parent* parent)
{
    const QString& path = item.text();
    const QByteArray& bytes = item.bytes();
    // The anchor held was told clean when it was taken.
    const bool sameAnchor = !sweep.anchor.isEmpty() && anchor == sweep.anchor;
    if (!(sameAnchor || isCleanAbsolute(anchor)) || !item.isCleanAbsolute() || !below(path, anchor)) {
        errno = EINVAL;
        return -1;
    }
    if (!item.readsBack()) {
        errno = EILSEQ;
        return -1;
    }
    // The path spells its bytes and back, so its steps are those of its bytes.
    std::vector<Sweep::State::Step>& way = sweep.way;
    const QByteArrayView folder(bytes.constData(), bytes.lastIndexOf('/'));
    const auto holds = [&](const QByteArray& held) {
        return held == folder || held == "/"
            || (folder.startsWith(held) && folder.size() > held.size() && folder.at(held.size()) == '/');
    };
    qsizetype at = sameAnchor ? qsizetype(way.size()) - 1 : -1;
    // A folder on the way moved, or one on the way to the anchor: walked afresh.
    if (somethingMoved(sweep))
        at = -1;
    while (at >= 0 && !holds(way[at].path))
        --at;
    // Each folder the way goes on from watched, and the way to the anchor: the
    // kernel told of any move. Else it is asked where the folder lies.
    const bool told = sweep.aboveSound && at >= 0
        && std::all_of(way.begin(), way.begin() + at, [](const Sweep::State::Step& s) { return s.watch >= 0; });
    if (at >= 0 && !told && !stillLies(sweep, way[at]))
        at = -1;
    dropWay(sweep, size_t(at + 1));
    if (way.empty()) {
        sweep.anchor = anchor;
        const QByteArray top = QFile::encodeName(anchor);
        Folder open(::open(top.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat st { };
        if (!open.isOpen() || ::fstat(open.fd(), &st) != 0)
            return -1;
        // Watched before the anchor's location is read, so a move after the read is told.
        const bool same = sweep.aboveSound && st.st_dev == sweep.anchorDev && st.st_ino == sweep.anchorIno;
        if (!same)
            watchAbove(sweep, open.fd(), st);
        const QByteArray link = QByteArray::number(open.fd());
        char buf[PATH_MAX];
        ssize_t n = 0;
        if (!sweptLocation(sweep, link, buf, &n)) {
            sweep.aboveSound = false; // their names unknown
            errno = EIO;
            return -1;
        }
        const QByteArray location(buf, n);
        if (!same) {
            // The names of the folders on the way to the anchor, as it lies now.
            const QList<QByteArray> names = location.mid(1).split('/');
            const qsizetype count = location == "/" ? 0 : names.size();
            if (count == qsizetype(sweep.above.size())) {
                for (qsizetype i = 0; i < count; ++i)
                    sweep.above[size_t(i)].child = names[count - 1 - i];
            } else {
                sweep.aboveSound = false;
            }
            // Anything moved meanwhile: the names may not be theirs.
            if (somethingMoved(sweep, true))
                sweep.aboveSound = false;
            sweep.aboveOf = location;
            sweep.anchorDev = st.st_dev;
            sweep.anchorIno = st.st_ino;
        } else if (location != sweep.aboveOf) {
            sweep.aboveSound = false;
        }
        way.push_back(Sweep::State::Step { top, location, QFile::decodeName(location), link, std::move(open), st });
        way.back().anyEntryAllowed = allowsAnyEntryIn(sweep, way.back());
    }
    for (qsizetype from = way.back().path == "/" ? 1 : way.back().path.size() + 1;;) {
        const qsizetype slash = bytes.indexOf('/', from);
        // The last step is the tail of the bytes, so ends as a name must: no copy.
        const QByteArray step = slash < 0 ? QByteArray::fromRawData(bytes.constData() + from, bytes.size() - from)
                                          : bytes.mid(from, slash - from);
        // U+FFFD also reads for bytes that are not UTF-8: a step so named must
        // be the only entry of its folder that reads so.
        if (!item.isAscii() && step.contains("\xEF\xBF\xBD") && readsAlike(way.back().folder.fd(), step)) {
            errno = EILSEQ;
            return -1;
        }
        if (slash < 0) {
            *name = step;
            break;
        }
        // Watched before a folder in it is opened: from then on, that folder
        // leaves its name only with the kernel telling.
        if (sweep.aboveSound && way.back().watch < 0)
            way.back().watch = watchFolder(sweep, way.back().folder.fd());
        struct stat st { };
        Folder next(stepInto(way.back().folder.fd(), step, &st));
        if (!next.isOpen())
            return -1;
        // A real folder reached by name lies by that name in the one above.
        const Sweep::State::Step& up = way.back();
        const QString shown
            = (up.shown == QLatin1String("/") ? QString() : up.shown) + QLatin1Char('/') + QFile::decodeName(step);
        QByteArray link = QByteArray::number(next.fd());
        way.push_back(Sweep::State::Step {
            joined(up.path, step), joined(up.location, step), shown, std::move(link), std::move(next), st });
        way.back().anyEntryAllowed = allowsAnyEntryIn(sweep, way.back());
        from = slash + 1;
    }
    parent->fd = way.back().folder.fd();
    parent->statted = true;
    parent->st = way.back().st;
    parent->location = way.back().shown;
    parent->anyEntryAllowed = way.back().anyEntryAllowed && fileops::RealPlaces::current() == &sweep.places;
    return parent->fd;
}

// parentBelow through the sweep in force, if any.
int parentFor(Sweep* sweeping, const QString& anchor, const ItemPath& item, QByteArray* name, Parent* parent)
{
    if (sweeping) {
        Sweep::State& sweep = sweeping->state();
        const int fd = sweptParent(sweep, anchor, item, name, parent);
        if (fd < 0) {
            const int err = errno;
            dropWay(sweep, 0);
            errno = err;
        }
        return fd;
    }
    parent->own = parentBelow(anchor, item.text(), name);
    if (!parent->own.isOpen())
        return -1;
    parent->location = locationOf(parent->own.fd());
    parent->statted = ::fstat(parent->own.fd(), &parent->st) == 0;
    parent->fd = parent->own.fd();
    return parent->fd;
}

QString entryAt(const QString& location, const QByteArray& name)
{
    if (location.isEmpty())
        return QString();
    return (location == QLatin1String("/") ? QString() : location) + QLatin1Char('/') + QFile::decodeName(name);
}

// undecided, when given, is set and nothing is done where the folder of the
// item or its entry cannot be reached; mayTake judges the entry's status.
Outcome removeBelow(Progress& progress, const QString& anchor, const ItemPath& item, const QString& helperPath,
    QStringList* mountPointsLeft, const std::function<bool(const struct stat&)>* mayTake = nullptr,
    bool* undecided = nullptr)
{
    const QString& path = item.text();
    std::vector<QByteArray> mountPoints;
    progress.mountPoints = &mountPoints;
    if (progress.tally) {
        const bool same = helperPath.isNull() || &helperPath == &path || helperPath == path;
        progress.tally->setCurrent(same ? item.bytes() : QFile::encodeName(helperPath));
    }
    QByteArray name; // a view into the item's bytes while the walk has it
    Parent parent;
    const int dirFd = parentFor(t_sweep, anchor, item, &name, &parent);
    if (dirFd < 0 && undecided) {
        *undecided = true;
        return Outcome::Failed;
    }
    const int reached = dirFd >= 0 ? 0 : errno;
    Outcome done = dirFd >= 0 ? Outcome::Failed : walkFailed(reached, path);
    if (done == Outcome::Failed && dirFd < 0)
        progress.unseen(reached);
    if (dirFd >= 0) {
        if (!parent.anyEntryAllowed && !fileops::isAllowedLocation(entryAt(parent.location, name), fileops::Destroy))
            return Outcome::Refused;
        if (item.mayStandForOtherBytes() && presenceAt(dirFd, name) == fileops::Presence::Gone)
            return Outcome::Failed;
        // The owner is judged from the status the removal takes anyway.
        struct stat st { };
        if (mayTake && Platform::RootRights::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            *undecided = true;
            return Outcome::Failed;
        }
        if (mayTake && !(*mayTake)(st))
            return Outcome::Refused;
        done = parent.statted ? removeAt(dirFd, parent.st, name.constData(), progress, mayTake ? &st : nullptr)
                              : Outcome::Failed;
    }
    const QString folder = mountPoints.empty() ? QString() : path.left(path.lastIndexOf(QLatin1Char('/')));
    for (const QByteArray& relative : mountPoints) {
        const QString left = folder + QLatin1Char('/') + QFile::decodeName(relative);
        qWarning("Left %s as it is: a file system is mounted there.", qPrintable(left));
        if (mountPointsLeft)
            mountPointsLeft->append(left);
    }
    // A stopped removal, or one that left a mount point, is never handed on; nor
    // is one whose walk did not see all the item holds: the helper removes
    // whole, and what the walk did not see may be another user's. The helper
    // acts on a path: nor is an item holding a folder that another user may
    // write, who could put there what the helper would then remove.
    if (done != Outcome::Failed || helperPath.isNull() || progress.unread || progress.othersMayWrite)
        return done;
    if (stopRequested())
        return Outcome::Stopped;
    // Only the privileged helper may be able to: asked after a fresh walk and check.
    Folder dir = parentBelow(anchor, path, &name);
    if (!dir.isOpen() && walkFailed(errno, path) != Outcome::Failed)
        return walkFailed(errno, path);
    if (dir.isOpen() && !fileops::isAllowedLocation(entryLocation(dir, name), fileops::Destroy))
        return Outcome::Refused;
    if (!fileops::isAllowed(helperPath, fileops::Destroy))
        return Outcome::Refused;
    // The walk saw inside the item; the way to it is checked as the request goes.
    const bool said
        = fileops::helperFlag(fileops::request(GeneralUtilityHelper::HelperRemove, helperPath), fileops::Seen::Inside);
    // The answer is what is really gone; only when we may not look is the helper's word taken.
    const fileops::Presence after = dir.isOpen() ? presenceAt(dir.fd(), name) : fileops::presence(helperPath);
    return after == fileops::Presence::Gone || (after == fileops::Presence::Unknown && said) ? Outcome::Done
                                                                                             : Outcome::Failed;
}

} // namespace

Outcome removeBelow(
    const QString& anchor, const QString& path, const QString& helperPath, QStringList* mountPointsLeft, int* failure)
{
    Progress progress { Platform::WalkContext::current().tally, nullptr };
    const qint64 before = progress.tally ? progress.tally->bytesFreed() : 0;
    const Outcome done = removeBelow(progress, anchor, ItemPath(path), helperPath, mountPointsLeft);
    if (failure)
        *failure = progress.error;
    // What left of an item that stays in part is told apart, so a page counts it with the item kept.
    if (done != Outcome::Done && progress.tally)
        progress.tally->addPartlyFreed(progress.tally->bytesFreed() - before);
    return done;
}

std::optional<Outcome> removeJudgedBelow(const QString& anchor, const QString& path, const QString& helperPath,
    const std::function<bool(const struct stat&)>& mayTake, QStringList* mountPointsLeft, int* failure)
{
    return removeJudgedBelow(anchor, ItemPath(path), helperPath, mayTake, mountPointsLeft, failure);
}

std::optional<Outcome> removeJudgedBelow(const QString& anchor, const ItemPath& path, const QString& helperPath,
    const std::function<bool(const struct stat&)>& mayTake, QStringList* mountPointsLeft, int* failure)
{
    Progress progress { Platform::WalkContext::current().tally, nullptr };
    const qint64 before = progress.tally ? progress.tally->bytesFreed() : 0;
    bool undecided = false;
    const Outcome done = removeBelow(progress, anchor, path, helperPath, mountPointsLeft, &mayTake, &undecided);
    if (undecided)
        return std::nullopt;
    if (failure)
        *failure = progress.error;
    if (done != Outcome::Done && progress.tally)
        progress.tally->addPartlyFreed(progress.tally->bytesFreed() - before);
    return done;
}

int openRegularForWrite(const QString& anchor, const QString& path)
{
    QByteArray name;
    const Folder dir = parentBelow(anchor, path, &name);
    if (!dir.isOpen())
        return -1;
    if (!fileops::isAllowedLocation(entryLocation(dir, name), fileops::Destroy)) {
        errno = EPERM;
        return -1;
    }
    // Non-blocking so a pipe or device put there cannot hold the open.
    const int fd = ::openat(dir.fd(), name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
        const bool shared = S_ISREG(st.st_mode) && st.st_nlink > 1;
        ::close(fd);
        errno = shared ? EMLINK : EPERM;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

Outcome unlinkBelow(const QString& anchor, const QString& path)
{
    QByteArray name;
    const Folder dir = parentBelow(anchor, path, &name);
    if (!dir.isOpen())
        return walkFailed(errno, path);
    if (!fileops::isAllowedLocation(entryLocation(dir, name), fileops::Destroy))
        return Outcome::Refused;
    // Without AT_REMOVEDIR a folder put there meanwhile stays.
    if (Platform::RootRights::unlinkat(dir.fd(), name.constData(), 0) == 0)
        return Outcome::Done;
    return errno == EISDIR ? Outcome::Refused : Outcome::Failed;
}

namespace {

// The entry name of from renamed to targetName of to, never replacing what is there.
Outcome renameBetween(const Folder& from, const QByteArray& name, const Folder& to, const QByteArray& targetName)
{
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

} // namespace

Outcome renameBelow(const QString& anchor, const QString& path, const QString& targetAnchor, const QString& target)
{
    QByteArray name, targetName;
    const Folder from = parentBelow(anchor, path, &name);
    if (!from.isOpen())
        return walkFailed(errno, path) == Outcome::Done ? Outcome::Failed : walkFailed(errno, path);
    const Folder to = parentBelow(targetAnchor, target, &targetName);
    if (!to.isOpen())
        return errno == EACCES ? Outcome::Failed : Outcome::Refused;
    return renameBetween(from, name, to, targetName);
}

bool moveToTrashBelow(const QString& anchor, const QString& path, const QString& helperPath)
{
    QString trash = GeneralUtilityPaths::userTrashPath();
    if (trash.isEmpty())
        trash = Platform::homeDirectory() + QStringLiteral("/.Trash");
    if (fileops::isWithin(trash, helperPath))
        return false; // the Trash cannot go into itself
    // The Trash is opened, or made private, through real folders, and the item
    // is moved into that open folder: a link at its name, there before or
    // swapped in meanwhile, is neither followed nor changed.
    const Folder trashFolder = makeListedFolder(trash, 0700);
    if (!trashFolder.isOpen())
        return false;
    // Where the workspace would put it: the Trash, under a name not yet taken there.
    const QString target = GeneralUtilityText::generateSolePath(trash + QLatin1Char('/') + fileops::nameOf(helperPath));
    if (target.isEmpty() || !fileops::isAllowed(target, fileops::Item))
        return false;
    const QByteArray targetName = QFile::encodeName(fileops::nameOf(target));
    {
        // Another user's entries stay where they are, so the item does not move whole.
        QByteArray name;
        const Folder dir = parentBelow(anchor, path, &name);
        if (dir.isOpen() && holdsOthers(dir.fd(), name))
            return false;
    }
    QByteArray name;
    const Folder from = parentBelow(anchor, path, &name);
    const int walkError = from.isOpen() ? 0 : errno;
    const Outcome done = !from.isOpen()
        ? (walkFailed(errno, path) == Outcome::Done ? Outcome::Failed : walkFailed(errno, path))
        : renameBetween(from, name, trashFolder, targetName);
    if (done == Outcome::Done)
        return true;
    if (done == Outcome::Refused)
        return false;
    if (errno == EXDEV) {
        // Another file system: a whole copy first, then the original goes. The
        // copy goes between the two folders held open, never by their paths again.
        if (!from.isOpen() || !fileops::copyBetween(from.fd(), name, trashFolder.fd(), targetName))
            return false;
        // With the copy made, the move is finished whatever a stop asks.
        const Platform::WalkContext::Unstoppable finishing;
        if (removeBelow(anchor, path) == Outcome::Done)
            return true;
        removeEntry(trashFolder.fd(), targetName);
        return false;
    }
    if (!from.isOpen() && walkError != EACCES)
        return false;
    if (!fileops::isAllowed(helperPath, fileops::Destroy))
        return false;
    QVariantMap r = fileops::request(GeneralUtilityHelper::HelperMove, helperPath);
    r.insert(QStringLiteral("topath"), target);
    r.insert(QStringLiteral("replace"), false);
    return fileops::helperFlag(r) && fileops::presence(helperPath) != fileops::Presence::Present;
}

bool onOtherMount(int parentFd, const struct stat& parent, int fd, const struct stat& st, int mountRoot)
{
    if (st.st_dev != parent.st_dev)
        return true;
    // A folder reached by name from its parent lies on the parent's mount
    // unless a mount covers it; one call says so where the kernel tells.
    const int root = mountRoot >= 0 ? mountRoot : mountRootOf(fd);
    if (root > 0)
        return true;
    if (root < 0) {
        const quint64 a = mountIdOf(parentFd), b = mountIdOf(fd);
        if (a != 0 && b != 0 && a != b)
            return true;
    }
    const MountProbe probe = g_probe.load();
    return probe && probe(fd);
}

bool fileOnOtherMount(int dirFd, const struct stat& dir, const char* name, const struct stat& st, int mountRoot)
{
    if (st.st_dev != dir.st_dev || mountRoot > 0)
        return true;
    const MountProbe probe = g_probe.load();
    if (mountRoot == 0 && !probe)
        return false;
    // Only asked of the entry itself where the status call did not tell, or for a test's probe.
    const int fd = Platform::RootRights::openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool other = false;
    if (mountRoot < 0) {
        const quint64 a = mountIdOf(dirFd), b = mountIdOf(fd);
        other = a != 0 && b != 0 && a != b;
    }
    other = other || (probe && probe(fd));
    ::close(fd);
    return other;
}

bool statEntry(int dirFd, const char* name, int flags, struct stat* st, int* mountRoot)
{
    *mountRoot = -1;
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx sx; // filled whole by a call that succeeds
    int r = ::statx(dirFd, name, flags, STATX_BASIC_STATS, &sx);
    if (r != 0 && Platform::RootRights::mayRetry(dirFd, errno)) {
        const Platform::RootRights::Raised up;
        r = ::statx(dirFd, name, flags, STATX_BASIC_STATS, &sx);
    }
    if (r != 0)
        return false;
    // Every field is set below: no zeroing of the whole record first, which
    // costs more than the copy at one call per entry.
    st->st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st->st_ino = sx.stx_ino;
    st->st_mode = sx.stx_mode;
    st->st_nlink = sx.stx_nlink;
    st->st_uid = sx.stx_uid;
    st->st_gid = sx.stx_gid;
    st->st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st->st_size = off_t(sx.stx_size);
    st->st_blksize = blksize_t(sx.stx_blksize);
    st->st_blocks = blkcnt_t(sx.stx_blocks);
    st->st_atim = { time_t(sx.stx_atime.tv_sec), long(sx.stx_atime.tv_nsec) };
    st->st_mtim = { time_t(sx.stx_mtime.tv_sec), long(sx.stx_mtime.tv_nsec) };
    st->st_ctim = { time_t(sx.stx_ctime.tv_sec), long(sx.stx_ctime.tv_nsec) };
    if (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        *mountRoot = (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) ? 1 : 0;
    return true;
#else
    return Platform::RootRights::fstatat(dirFd, name, st, flags) == 0;
#endif
}

void setMountProbe(MountProbe probe) { g_probe.store(probe); }

} // namespace DescriptorWalk
