#include "Corvath/util/GeneralUtilityFileOps.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtilityFileOpsSupport.h"
#include "Corvath/util/GeneralUtilityHelper.h"
#include "Corvath/util/GeneralUtilityPaths.h"
#include "Corvath/util/GeneralUtilityText.h"

#include "Platform/Metadata.h"
#include "Platform/Paths.h"
#include "Platform/WalkContext.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fileops;

namespace {

using Helper = GeneralUtilityHelper;

QString key(const char* k) { return QLatin1String(k); }

bool sameEntry(const QString& a, const QString& b)
{
    const QString pa = physicalPath(a, false);
    return !pa.isEmpty() && pa == physicalPath(b, false);
}

// Moves or copies (the same steps, command 10 or 11).
QString transfer(const QString& source, const QString& toPath, bool replace, bool copying)
{
    const QString src = absoluteOf(source), wanted = absoluteOf(toPath);
    if (src.isEmpty() || wanted.isEmpty() || presence(src) == Presence::Gone)
        return QString();
    // Replacing may remove what stands at the target: checked as a removal then.
    const int targetCheck = replace ? Destroy : Item;
    if (!isAllowed(src, copying ? Item : Destroy) || !isAllowed(wanted, targetCheck))
        return QString();
    if (sameEntry(src, wanted)) {
        // Onto itself: replacing would first remove the very item.
        return copying ? QString() : wanted;
    }
    // Removing a target that holds the source would take the source with it,
    // and a copy into the source itself would never end.
    if ((replace && isWithin(src, wanted)) || (copying && isWithin(wanted, src)))
        return QString();

    QString target = wanted;
    bool done = false;
    if (presence(target) == Presence::Gone) {
        done = copying ? copyTree(src, target) : moveItem(src, target);
    } else if (replace) {
        if (removeTree(target))
            done = copying ? copyTree(src, target) : moveItem(src, target);
    } else {
        target = GeneralUtilityText::generateSolePath(target);
        done = !target.isEmpty() && (copying ? copyTree(src, target) : moveItem(src, target));
    }
    if (done)
        return target;
    // What a stop left undone is not handed on.
    if (Platform::WalkContext::stopRequested())
        return QString();

    if (target.isEmpty() || !isAllowed(src, copying ? Item : Destroy) || !isAllowed(target, targetCheck))
        return QString();
    QVariantMap r = request(copying ? Helper::HelperCopy : Helper::HelperMove, src);
    r.insert(key("topath"), target);
    r.insert(key("replace"), replace);
    if (copying) {
        r.insert(key("uid"), qlonglong(::getuid()));
        r.insert(key("gid"), qlonglong(::getgid()));
    }
    return helperPath(r);
}

// The folder that holds path's last step, its missing parents made on the way:
// the anchor opened as it is, every step below it a real folder, never a link.
DescriptorWalk::Folder madeParent(const QString& path, QByteArray* name)
{
    QString anchor, walked;
    if (!walkRoute(path, &anchor, &walked) || walked.size() <= anchor.size())
        return DescriptorWalk::Folder();
    const QByteArray a = QFile::encodeName(anchor);
    DescriptorWalk::Folder at(::open(a.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QList<QByteArray> steps = QFile::encodeName(walked.mid(anchor.size())).split('/');
    steps.removeAll(QByteArray());
    if (steps.isEmpty() || steps.contains(".."))
        return DescriptorWalk::Folder();
    *name = steps.takeLast();
    for (const QByteArray& step : std::as_const(steps)) {
        if (!at.isOpen())
            break;
        if (step != ".")
            at = DescriptorWalk::makeFolderIn(at.fd(), step, 0755);
    }
    return at;
}

enum class Made { No, Unmarked, Yes };

// Makes an empty file or a folder (with its parents) where nothing is, and
// marks it hidden on what was made, never again by its name.
Made makeNew(const QString& path, bool folder, bool hidden)
{
    QByteArray name;
    const DescriptorWalk::Folder parent = madeParent(path, &name);
    if (!parent.isOpen())
        return Made::No;
    if (folder && ::mkdirat(parent.fd(), name.constData(), 0777) != 0)
        return Made::No;
    // A plain folder is made whole here: nothing is left to do on it.
    if (folder && !hidden)
        return Made::Yes;
    const int flags = folder ? O_RDONLY | O_DIRECTORY : O_WRONLY | O_CREAT | O_EXCL;
    const int fd = ::openat(parent.fd(), name.constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return folder ? Made::Unmarked : Made::No;
    const bool ok = !hidden || Platform::Metadata::setHiddenOpen(fd, true);
    ::close(fd);
    return ok ? Made::Yes : Made::Unmarked;
}

// Marks an item that stands at path, opened in its parent without following a
// link at its name. A link there is marked as the path names it, as before.
bool markExisting(const QString& path, bool folder, bool hidden)
{
    QByteArray name;
    QString anchor, walked;
    DescriptorWalk::Folder parent;
    if (walkRoute(path, &anchor, &walked))
        parent = DescriptorWalk::parentBelow(anchor, walked, &name);
    if (!parent.isOpen())
        return false;
    const int fd = ::openat(parent.fd(), name.constData(),
        (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ELOOP)
        return hidden ? GeneralUtilityFileOps::hide(path) : GeneralUtilityFileOps::unHide(path);
    const bool ok = fd >= 0 && Platform::Metadata::setHiddenOpen(fd, hidden);
    const int why = errno;
    if (fd >= 0)
        ::close(fd);
    if (ok || (why != EACCES && why != EPERM))
        return ok;
    // Not the user's to mark: the helper's case, with its own checks.
    return isAllowed(path, Item) && helperFlag(request(hidden ? Helper::HelperHide : Helper::HelperUnhide, path));
}

QString create(const QString& path, bool replace, bool folder, bool hidden)
{
    QString p = absoluteOf(path);
    if (p.isEmpty() || !isAllowed(p, Item))
        return QString();
    if (exists(p) && isFolder(p) == folder && replace) {
        if (!folder) {
            // Emptying writes through a link: where it leads must be ours to touch too.
            if (!isAllowed(p, Follow))
                return QString();
            const int fd = ::open(QFile::encodeName(p).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0)
                return QString();
            ::close(fd);
        }
        return markExisting(p, folder, hidden) ? p : QString();
    }
    if (presence(p) != Presence::Gone)
        p = GeneralUtilityText::generateSolePath(p);
    if (p.isEmpty())
        return QString();
    switch (makeNew(p, folder, hidden)) {
    case Made::Yes:
        return p;
    case Made::Unmarked:
        return QString();
    case Made::No:
        break;
    }
    if (!isAllowed(p, Item))
        return QString();
    const qlonglong command = folder ? (hidden ? Helper::HelperCreateHiddenFolder : Helper::HelperCreateFolder)
                                     : (hidden ? Helper::HelperCreateHiddenFile : Helper::HelperCreateFile);
    QVariantMap r = request(command, p);
    r.insert(key("replace"), replace);
    return helperPath(r);
}

bool setHidden(const QString& path, bool hidden)
{
    const QString p = absoluteOf(path);
    if (p.isEmpty() || !mayExist(p) || !isAllowed(p, Item))
        return false;
    if (GeneralUtilityFileOps::setFileInvisibility(hidden, p))
        return true;
    return isAllowed(p, Item) && helperFlag(request(hidden ? Helper::HelperHide : Helper::HelperUnhide, p));
}

} // namespace

bool GeneralUtilityFileOps::remove(const QString& path)
{
    const QString p = absoluteOf(path);
    // lstat, not stat: a dangling link is still an item to remove. A name that
    // may spell other bytes than its entry's finds nothing without its entry gone.
    if (presence(p) == Presence::Gone)
        return !DescriptorWalk::mayStandForOtherBytes(p);
    if (!isAllowed(p, Destroy))
        return false;
    // Acted on through open folders walked once, never through a link found on
    // the way; the helper is asked (with the path as given) only when the user cannot.
    QString anchor, walked;
    return walkRoute(p, &anchor, &walked)
        && DescriptorWalk::removeBelow(anchor, walked, p) == DescriptorWalk::Outcome::Done;
}

QString GeneralUtilityFileOps::move(const QString& source, const QString& toPath, bool ofReplace)
{
    return transfer(source, toPath, ofReplace, false);
}

QString GeneralUtilityFileOps::copy(const QString& source, const QString& toPath, bool ofReplace)
{
    return transfer(source, toPath, ofReplace, true);
}

bool GeneralUtilityFileOps::moveToTrash(const QString& path)
{
    const QString p = absoluteOf(path);
    if (p.isEmpty() || presence(p) == Presence::Gone || !isAllowed(p, Destroy))
        return false;
    QString anchor, walked;
    return walkRoute(p, &anchor, &walked) && DescriptorWalk::moveToTrashBelow(anchor, walked, p);
}

QString GeneralUtilityFileOps::mkdir(const QString& path, bool ofReplace)
{
    return create(path, ofReplace, true, false);
}

QString GeneralUtilityFileOps::mkHideDir(const QString& path, bool ofReplace)
{
    return create(path, ofReplace, true, true);
}

QString GeneralUtilityFileOps::mkfile(const QString& path, bool ofReplace)
{
    return create(path, ofReplace, false, false);
}

QString GeneralUtilityFileOps::mkHideFile(const QString& path, bool ofReplace)
{
    return create(path, ofReplace, false, true);
}

bool GeneralUtilityFileOps::hide(const QString& path) { return setHidden(path, true); }

bool GeneralUtilityFileOps::unHide(const QString& path) { return setHidden(path, false); }

bool GeneralUtilityFileOps::setFileInvisibility(bool flag, const QString& ofPath)
{
    const QString p = absoluteOf(ofPath);
    if (p.isEmpty() || !exists(p) || !isAllowed(p, Item))
        return false;
    return Platform::Metadata::setHidden(p, flag);
}

bool GeneralUtilityFileOps::chmod(const QString& path, quint16 mode)
{
    const QString p = absoluteOf(path);
    // A folder we may not look into is the helper's case, not a missing item.
    if (p.isEmpty() || !mayExist(p) || !isAllowed(p, Follow))
        return false;
    if (::chmod(QFile::encodeName(p).constData(), mode) == 0)
        return true;
    if (!isAllowed(p, Follow))
        return false;
    QVariantMap r = request(Helper::HelperChmod, p);
    r.insert(key("mode"), qlonglong(mode));
    return helperFlag(r);
}

bool GeneralUtilityFileOps::chown(const QString& path, quint32 user, quint32 group)
{
    const QString p = absoluteOf(path);
    if (p.isEmpty() || !mayExist(p) || !isAllowed(p, Follow))
        return false;
    if (::chown(QFile::encodeName(p).constData(), uid_t(user), gid_t(group)) == 0)
        return true;
    if (!isAllowed(p, Follow))
        return false;
    QVariantMap r = request(Helper::HelperChown, p);
    r.insert(key("uid"), qlonglong(user));
    r.insert(key("gid"), qlonglong(group));
    return helperFlag(r);
}
