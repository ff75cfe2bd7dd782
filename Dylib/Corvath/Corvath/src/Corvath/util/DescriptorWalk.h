#pragma once
// Acting on an entry without a race between looking and acting: the folder
// that holds it is opened step by step from an anchor folder, never following
// a link below the anchor, and the entry is then removed or renamed relative
// to that open folder. Where the open folder really lies is asked of the
// folder itself, so a folder swapped for a link meanwhile cannot turn the act.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct stat;

#include <sys/types.h>

namespace DescriptorWalk {

// An open folder, closed when it ends.
class Folder {
public:
    Folder() = default;
    explicit Folder(int fd)
        : m_fd(fd)
    {
    }
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Hands the descriptor to the caller, who closes it.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd = -1;
};

enum class Outcome {
    Done, // acted, or nothing was there
    Refused, // a link or a non-folder on the way, or the place is not ours to touch
    Failed, // the place checked out but the act failed (rights, a busy entry ...)
    Stopped, // a removal ended by the stop in force: what it did not reach stays
    LeftMountPoints, // removed but for the mount points inside and the folders holding them
    LeftOthers, // removed but for another user's entries inside and the folders holding them
};

// The folder holding path's last step: anchor opened as it is (it may be
// reached through links), every step below it a real folder. path must lie
// below anchor by text. Invalid on failure, with errno kept (ELOOP or ENOTDIR
// for a link on the way, EILSEQ for a name that does not tell one entry).
Folder parentBelow(const QString& anchor, const QString& path, QByteArray* name);

// Opens folder to read its entries: anchor opened as it is (it may be reached
// through links), every step below it and the folder itself a real folder, never
// a link. The folder may be the anchor itself; "." and empty steps are passed
// over, ".." refuses. Invalid on failure, with errno kept (ELOOP or ENOTDIR for a
// link on the way, EINVAL for a folder not below the anchor).
Folder openFolderBelow(const QByteArray& anchor, const QByteArray& folder);

// Where a listing of a folder of the Mac tree starts: the deepest of the home
// and the Mac root (as given or as they really lie, the system's "/" too) that
// holds the folder or is it; the folder itself when neither does, and null for
// a folder that climbs with "..".
QByteArray listingAnchorOf(const QByteArray& folder);

// A folder a scan lists: opened from its listing anchor by openFolderBelow, so
// a folder reached through a link below the home or the Mac root is not listed.
Folder openListedFolder(const QByteArray& folder);
Folder openListedFolder(const QString& folder);

// The entries of a folder opened by openListedFolder, read from that open
// folder: nothing when it is reached through a link. Names that do not read
// back as their own bytes are left out. type is the entry's kind as the status
// of the entry itself tells (S_IFREG, S_IFDIR, S_IFLNK ...), 0 when gone meanwhile.
struct ListedEntry {
    QString name;
    unsigned type = 0;
};
QList<ListedEntry> listedEntries(const QString& folder);

// The folder name of the open folder dirFd, made there when missing and
// opened, never through a link. A folder made here gets mode, set on the
// folder opened; made by root in a user's folder, it is that user's. Invalid
// where a link or anything else stands at the name.
Folder makeFolderIn(int dirFd, const QByteArray& name, mode_t mode);
// The same for a folder of the Mac tree, made in its parent opened by openListedFolder.
Folder makeListedFolder(const QString& folder, mode_t mode);

// Where a path of the Mac tree is walked from: the deepest of the home and the
// Mac root (as given, or as they really lie) that holds it by text; null for a
// path outside both, and outside the home when the Mac root is the system's.
// The anchor may be reached through links; nothing below it is followed.
QString anchorOf(const QString& path);

// True when a path's text may spell other bytes than its entry's name: a name
// that is not UTF-8 reads with U+FFFD in it, and text no bytes spell at all
// cannot be named. Nothing found by such a path does not show its entry gone.
bool mayStandForOtherBytes(const QString& path);

// An absolute path as QDir::cleanPath leaves it (no empty, "." or ".." step
// and no "/" at the end), with no NUL in it; told without making a copy.
bool isCleanAbsolute(const QString& path);
// Whether path lies strictly below folder, both clean and absolute: by text.
bool below(const QString& path, const QString& folder);

// Where an open folder lies now, or null.
QString locationOf(int fd);

// A path read once for the checks a removal makes on it: isCleanAbsolute and
// mayStandForOtherBytes told in one pass over the text, and its bytes made
// once. It refers to the text it is made of, which must outlive it.
class ItemPath {
public:
    explicit ItemPath(const QString& path);
    const QString& text() const { return m_text; }
    const QByteArray& bytes() const { return m_bytes; }
    bool isCleanAbsolute() const { return m_clean; }
    bool mayStandForOtherBytes() const { return m_otherBytes; }
    bool isAscii() const { return m_ascii; }
    // Its bytes read back as the very text: text no bytes spell names nothing.
    bool readsBack() const { return m_readsBack; }

private:
    const QString& m_text;
    QByteArray m_bytes;
    bool m_clean = false;
    bool m_ascii = true;
    bool m_otherBytes = false;
    bool m_readsBack = true;
};

// Many removals in a row on this thread, a clean's items one by one. While one
// lives, the removals below take the user, the Mac root and the home as they
// really lie once, and keep the folders walked to an item open for the next
// items. Such a folder serves again for the same folder by text from the same
// anchor, and only while it still lies where it lay when opened: one moved away,
// or with a folder on its way swapped for a link, is walked to afresh, and so refused.
class Sweep {
public:
    Sweep();
    ~Sweep();
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;
    static bool inForce();
    // The sweep in force on this thread, or null.
    static const Sweep* current();
    // The home and the Mac root by text, cleaned, as taken when the sweep began.
    const QString& home() const;
    const QString& root() const;
    // Whose entries its removals take (removingUser), taken when it began.
    uint user() const;
    struct State;
    State& state() { return *m_state; }

private:
    std::unique_ptr<State> m_state;
    Sweep* m_previous;
};

// Whose entries (and the system's) a removal takes: the sweep's user, taken
// when it began, else Platform::userId().
uint removingUser();

// Removes the entry name of the open folder: a folder with everything below
// it, never following a link and never entering a folder of another file
// system, holding a few descriptors however deep it goes. True when nothing is
// left there.
//
// Every removal answers to this thread's walk context (Platform/WalkContext.h):
// it tests the stop flag between entries and ends there when asked, and adds
// to the tally what it frees (an entry's allocated blocks, a file's only with
// its last name, as the size walk counts them) and the entries it removes,
// the tally's current name being the item at hand. A mount point inside the
// item, a folder or a file, is left as it is, with the folders holding it.
bool removeEntry(int dirFd, const QByteArray& name);

// Removes path, found below anchor. The entry must be one that may be
// destroyed: inside the Mac tree and neither the Mac root nor the home nor a
// folder holding either. When the user may not remove it and helperPath is
// given, the privileged helper is asked with it after a fresh walk; never for
// a removal that was stopped or left a mount point, whose paths go to
// mountPointsLeft when given, and never for an item the walk could not read
// whole (a folder it could not open or list, an entry it could not look at).
// The helper takes a path, so it is asked only where no one but root can
// change what helperPath names until it acts: the way to it passes
// onlyRootCanChange, and the walk met no folder in the item (the item too)
// that anyone but root may write. Anything else stays, failed as the walk
// failed (a matter of rights).
// failure, when given, gets the errno of the first act that failed (0 for none).
Outcome removeBelow(const QString& anchor, const QString& path, const QString& helperPath = QString(),
    QStringList* mountPointsLeft = nullptr, int* failure = nullptr);

// removeBelow for an item whose owner is judged as it goes: mayTake is asked
// with the status of the entry, taken in the folder holding it, before
// anything is done, and a no is Refused. nullopt, with nothing done, when that
// folder or the entry could not be reached, for the caller's own look to tell why.
std::optional<Outcome> removeJudgedBelow(const QString& anchor, const QString& path, const QString& helperPath,
    const std::function<bool(const struct stat&)>& mayTake, QStringList* mountPointsLeft = nullptr,
    int* failure = nullptr);
// The same for a path the caller has read already.
std::optional<Outcome> removeJudgedBelow(const QString& anchor, const ItemPath& path, const QString& helperPath,
    const std::function<bool(const struct stat&)>& mayTake, QStringList* mountPointsLeft = nullptr,
    int* failure = nullptr);

// Opens path (found below anchor) for overwriting its content in place: a
// regular file with no other name, never through a link, in a place that may
// be destroyed. A descriptor, or -1 with errno (ELOOP for a link, EPERM for a
// refused place or an entry that is not a regular file, EMLINK for a file with
// other names, whose content is theirs too).
int openRegularForWrite(const QString& anchor, const QString& path);

// Removes the name path (found below anchor) of an entry that is not a folder,
// in a place that may be destroyed; a file's other names keep its content.
Outcome unlinkBelow(const QString& anchor, const QString& path);

// Renames path (found below anchor) to the entry name of the folder target
// (opened the same way from targetAnchor), never replacing what is there.
// errno is kept on failure (EXDEV across file systems).
Outcome renameBelow(const QString& anchor, const QString& path, const QString& targetAnchor, const QString& target);

// Moves path (found below anchor) into the user's Trash under a free name;
// across file systems it is copied and the original removed below anchor.
// When the user may not, the helper is asked to move helperPath, only where
// onlyRootCanChange holds for it, inside too, and for the way to the Trash.
bool moveToTrashBelow(const QString& anchor, const QString& path, const QString& helperPath);

// What onlyRootCanChange looks at beyond the way to the entry.
enum RootCheck : int {
    WayOnly = 0, // the folders from the Mac root down to the entry, and its name there
    Inside = 1, // every folder in the entry, the entry too: none another user than root may write, all read
    NotALink = 2, // the entry is no link, for an act that follows one
};

// Whether the privileged helper, which takes a path and acts as root, may be
// handed path: only where no one but root can change what it names until the
// helper acts, as OpenSSH's safe_path and systemd's chase() with CHASE_SAFE
// judge a path. Every folder from the Mac root down to the entry's own folder
// is root's and writable by no one else (a sticky one passes only where the
// next name on the way is root's, which no one else may rename), entered with
// no link followed; checks adds the rest. The Mac root is opened as it is
// given: the host's folders above it are not the Mac's. A folder or entry that
// is not there passes where only root could put one there. False for a path
// outside the Mac root, and where something could not be looked at.
bool onlyRootCanChange(const QString& path, int checks = Inside);

// Whether a user other than root may write in the folder of status folder, or
// make it so: not root's, or open to its group or to others.
bool othersMayWrite(const struct stat& folder);

// True when the open folder fd, reached by name from the open folder parentFd
// (st and parent their status), lies on another file system or mount: another
// device, the root of a mount (a bind mount keeps the device), or so told by
// the probe below. Walks that remove or size never enter such a folder.
// mountRoot: whether fd is the root of a mount when the caller's status call
// already told (1 or 0), else -1.
bool onOtherMount(int parentFd, const struct stat& parent, int fd, const struct stat& st, int mountRoot = -1);

// True when the entry name of the open folder dirFd (dir its status), not a
// folder, is a file mounted over that name: from another file system, bound
// from the same one (the device stays), or so told by the probe below. st is
// the entry's status and mountRoot what statEntry told of it. Removal cannot
// take such a name, so sizes count nothing for it.
bool fileOnOtherMount(int dirFd, const struct stat& dir, const char* name, const struct stat& st, int mountRoot);

// The status of the entry name of the open folder dirFd (flags as fstatat's)
// in one call, and whether it is the root of a mount: 1 or 0, -1 when the
// kernel does not say. False, with errno, when there is no status.
bool statEntry(int dirFd, const char* name, int flags, struct stat* st, int* mountRoot);

// For tests: a probe that tells whether an open folder (or a file, opened
// O_PATH) lies on another file system than its parent, beside the device and
// mount checks. Null restores.
using MountProbe = bool (*)(int fd);
void setMountProbe(MountProbe probe);

} // namespace DescriptorWalk
