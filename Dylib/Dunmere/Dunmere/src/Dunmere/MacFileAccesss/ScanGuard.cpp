#include "Dunmere/MacFileAccesss/ScanGuard.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Paths.h"
#include "Zazediz/Zazediz.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace ScanGuard {

namespace {

using DescriptorWalk::below;
using DescriptorWalk::isCleanAbsolute;

bool missing(int err) { return err == ENOENT || err == ENOTDIR; }

// The home and the Mac root by text, cleaned: as the sweep took them once for
// all its items (read in place, not copied), else as they are given now.
class Places {
public:
    explicit Places(const DescriptorWalk::Sweep* sweep)
    {
        if (sweep) {
            home = &sweep->home();
            root = &sweep->root();
            return;
        }
        m_home = QDir::cleanPath(Platform::homeDirectory());
        m_root = QDir::cleanPath(Platform::macRoot());
    }
    Places()
        : Places(DescriptorWalk::Sweep::current())
    {
    }
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;

    const QString* home = &m_home;
    const QString* root = &m_root;

private:
    QString m_home, m_root;
};

// Where the walk to a scanned folder starts: the home or the Mac root that
// holds it (either may itself be reached through links), so the scanned
// folder is entered step by step too. A scanned folder swapped for a link
// after the scan then stops the removal instead of turning it elsewhere.
const QString& walkAnchor(const QString& folder, const Places& at)
{
    const QString* best = nullptr;
    for (const QString* base : { at.home, at.root }) {
        if (!base->isEmpty() && (*base == folder || below(folder, *base)) && (!best || base->size() > best->size()))
            best = base;
    }
    return best ? *best : folder;
}

QString walkAnchor(const QString& folder)
{
    const Places at;
    return walkAnchor(folder, at);
}

// Folders holding one folder per user depth steps below base ("*" stands for
// any one name), or, at depth 0, anyone's entries side by side. namedByUid: the
// user's folder there is named after the uid (a volume's trashes).
struct UserArea {
    const char* base;
    int depth;
    bool namedByUid;
};
constexpr UserArea kUserAreas[] = {
    { "/Users", 1, false },
    { "/private/var/folders", 2, false },
    { "/.Trashes", 1, true },
    { "/Volumes/*/.Trashes", 1, true },
    { "/tmp", 0, false },
    { "/private/tmp", 0, false },
    { "/private/var/tmp", 0, false },
};

// The steps of a host path inside the Mac root; nullopt outside it.
std::optional<QStringList> macSteps(const QString& path, const QString& root)
{
    if (root != QLatin1String("/") && !below(path, root))
        return std::nullopt;
    return path.mid(root == QLatin1String("/") ? 0 : root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The area path lies in (below its base), with the number of base steps.
const UserArea* areaOf(const QStringList& steps, qsizetype* baseSteps)
{
    for (const UserArea& area : kUserAreas) {
        const QStringList base = QString::fromLatin1(area.base).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (steps.size() <= base.size())
            continue;
        bool match = true;
        for (qsizetype i = 0; match && i < base.size(); ++i)
            match = base[i] == QLatin1String("*") || base[i] == steps[i];
        if (match) {
            *baseSteps = base.size();
            return &area;
        }
    }
    return nullptr;
}

bool belongsTo(const QString& path, const struct stat& item, uint user, const Places& at)
{
    // The user's entries and the system's; never another user's.
    const bool ownOrSystem = Platform::mayClean(item.st_uid, user);
    if (path == *at.home || below(path, *at.home))
        return ownOrSystem;
    const std::optional<QStringList> steps = macSteps(path, *at.root);
    qsizetype baseSteps = 0;
    const UserArea* area = steps ? areaOf(*steps, &baseSteps) : nullptr;
    if (!area)
        return ownOrSystem;
    const QString uid = QString::number(user);
    const qsizetype depth = steps->size() - baseSteps;
    // A shared temporary folder, or the folders above the users' own: only
    // what the user owns; a user's own folder: the user's, by the user's name.
    if (area->depth == 0 || depth < area->depth)
        return item.st_uid == user;
    if (depth == area->depth)
        return item.st_uid == user && (!area->namedByUid || steps->last() == uid);
    // Below a user's folder: the user's own folder, and in it the user's entries and the system's.
    const QStringList folderSteps = steps->mid(0, baseSteps + area->depth);
    if (!ownOrSystem || (area->namedByUid && folderSteps.last() != uid))
        return false;
    const QString folder = (*at.root == QLatin1String("/") ? QString() : *at.root) + QLatin1Char('/')
        + folderSteps.join(QLatin1Char('/'));
    struct stat st { };
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == user;
}

bool belongsTo(const QString& path, const struct stat& item, uint user)
{
    const Places at;
    return belongsTo(path, item, user, at);
}

} // namespace

bool belongsToUser(const QString& path)
{
    if (!isCleanAbsolute(path))
        return false;
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return belongsTo(path, st, DescriptorWalk::removingUser());
}

// One look at path: nothing there, or an entry of the user's (belongsToUser).
template <class User> static bool offerable(const QString& path, User user)
{
    if (path.isEmpty())
        return true;
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return missing(errno);
    return isCleanAbsolute(path) && belongsTo(path, st, user());
}

bool mayOffer(const QString& path)
{
    return offerable(path, [] { return DescriptorWalk::removingUser(); });
}

bool mayOffer(const QString& path, uint user)
{
    return offerable(path, [user] { return user; });
}

Verdict check(const QString& path, const QString& folder)
{
    if (!isCleanAbsolute(path) || !isCleanAbsolute(folder) || !below(path, folder))
        return Verdict::Refused;
    // Nothing found by a name that may spell other bytes than its entry's
    // (one that was not UTF-8) is not that entry gone.
    const Verdict nothing = DescriptorWalk::mayStandForOtherBytes(path) ? Verdict::Refused : Verdict::Gone;
    struct stat st { };
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return missing(errno) ? nothing : Verdict::Refused;
    if (!S_ISDIR(st.st_mode))
        return nothing;
    const QStringList steps = path.mid(folder == QLatin1String("/") ? 1 : folder.size() + 1).split(QLatin1Char('/'));
    QString at = folder == QLatin1String("/") ? QString() : folder;
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        at += QLatin1Char('/') + steps[i];
        if (::lstat(QFile::encodeName(at).constData(), &st) != 0)
            return missing(errno) ? nothing : Verdict::Refused;
        if (S_ISLNK(st.st_mode))
            return Verdict::Refused;
        if (!S_ISDIR(st.st_mode))
            return nothing;
    }
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return missing(errno) ? nothing : Verdict::Refused;
    // An entry hidden from us has no owner to tell: it is not shown to be the user's.
    return belongsTo(path, st, DescriptorWalk::removingUser()) ? Verdict::Safe : Verdict::Refused;
}

namespace {

// folderOf without a copy: the deepest of folders, or the cleaned text of one
// given unclean, kept in cleaned; null when none holds path.
const QString* deepestFolder(const QString& path, const QStringList& folders, QString* cleaned)
{
    const QString* best = nullptr;
    for (const QString& given : folders) {
        if (given.isEmpty())
            continue;
        if (isCleanAbsolute(given)) {
            if (below(path, given) && (!best || given.size() > best->size()))
                best = &given;
            continue;
        }
        QString f = QDir::cleanPath(given);
        if (!f.isEmpty() && below(path, f) && (!best || f.size() > best->size())) {
            *cleaned = std::move(f);
            best = cleaned;
        }
    }
    return best;
}

} // namespace

QString folderOf(const QString& path, const QStringList& folders)
{
    QString cleaned;
    const QString* best = deepestFolder(path, folders, &cleaned);
    return best ? *best : QString();
}

Platform::KeptReason Leftover::reason() const
{
    using Platform::KeptReason;
    if (stopped)
        return KeptReason::Stopped;
    if (keptOthers)
        return KeptReason::OthersEntries;
    if (!mountPoints.isEmpty())
        return KeptReason::MountPoint;
    if (refused)
        return KeptReason::Changed;
    switch (error) {
    case 0:
        return KeptReason::None;
    case EACCES:
    case EPERM:
        return KeptReason::Rights;
    case EBUSY:
    case ETXTBSY:
        return KeptReason::InUse;
    case ESTALE:
    case ELOOP:
    case ENOTDIR:
    case ENOTEMPTY:
    case EEXIST:
        return KeptReason::Changed;
    default:
        return KeptReason::Failed;
    }
}

bool removeUnder(const QString& path, const QStringList& folders, Leftover* left)
{
    if (left)
        *left = Leftover();
    QString cleaned;
    const QString* deepest = deepestFolder(path, folders, &cleaned);
    if (!deepest) {
        if (left)
            left->refused = true;
        return false;
    }
    const QString& folder = *deepest;
    QStringList mountPoints;
    int error = 0;
    std::optional<DescriptorWalk::Outcome> judged;
    // In a clean of many items the owner is judged from the status the removal
    // takes, in the folder it walks to (a stricter way than the look below);
    // where that folder or the entry cannot be reached, the look tells why.
    if (const DescriptorWalk::Sweep* sweep = DescriptorWalk::Sweep::current()) {
        const DescriptorWalk::ItemPath item(path);
        if (item.isCleanAbsolute() && below(path, folder) && !item.mayStandForOtherBytes()) {
            const uint user = sweep->user();
            const Places at(sweep);
            judged = DescriptorWalk::removeJudgedBelow(
                walkAnchor(folder, at), item, path,
                [&](const struct stat& st) { return belongsTo(path, st, user, at); }, &mountPoints, &error);
        }
    }
    if (!judged) {
        switch (check(path, folder)) {
        case Verdict::Gone:
            return true;
        case Verdict::Refused:
            if (left)
                left->refused = true;
            return false;
        case Verdict::Safe:
            break;
        }
        judged = DescriptorWalk::removeBelow(walkAnchor(folder), path, path, &mountPoints, &error);
    }
    const DescriptorWalk::Outcome done = *judged;
    for (const QString& m : std::as_const(mountPoints))
        Zazediz::shared().writeInfoLog(
            QStringLiteral("Left the mount point %1 in %2").arg(Platform::shownPath(m), Platform::shownPath(path)));
    if (left) {
        left->stopped = done == DescriptorWalk::Outcome::Stopped;
        left->keptOthers = done == DescriptorWalk::Outcome::LeftOthers;
        left->refused = done == DescriptorWalk::Outcome::Refused;
        left->mountPoints = mountPoints;
        left->error = done == DescriptorWalk::Outcome::Done ? 0 : error;
        // A failure that told no errno still failed.
        if (done == DescriptorWalk::Outcome::Failed && !left->error)
            left->error = EIO;
    }
    return done == DescriptorWalk::Outcome::Done;
}

bool moveToTrashUnder(const QString& path, const QStringList& folders)
{
    const QString folder = folderOf(path, folders);
    if (folder.isNull() || check(path, folder) != Verdict::Safe)
        return false;
    return DescriptorWalk::moveToTrashBelow(walkAnchor(folder), path, path);
}

bool moveUnder(const QString& path, const QStringList& folders, const QString& target, const QStringList& targetFolders)
{
    const QString from = folderOf(path, folders), to = folderOf(target, targetFolders);
    const auto placesHold = [&] {
        return !from.isNull() && !to.isNull() && check(path, from) == Verdict::Safe
            && check(target, to) == Verdict::Gone;
    };
    if (!placesHold())
        return false;
    const auto done = DescriptorWalk::renameBelow(walkAnchor(from), path, walkAnchor(to), target);
    if (done == DescriptorWalk::Outcome::Done)
        return true;
    const int err = errno;
    if (done != DescriptorWalk::Outcome::Failed || (err != EACCES && err != EPERM && err != EXDEV))
        return false;
    // Both walks got through; what is left is a matter of rights or of the
    // file system, which the general move (and its privileged fall-back) handles.
    return placesHold() && !GeneralUtility::move(path, target, false).isNull();
}

} // namespace ScanGuard
