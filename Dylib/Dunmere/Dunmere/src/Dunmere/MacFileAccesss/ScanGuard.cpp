#include "Dunmere/MacFileAccesss/ScanGuard.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"

#include "Platform/Paths.h"
#include "Zazediz/Zazediz.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace ScanGuard {

namespace {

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

bool missing(int err) { return err == ENOENT || err == ENOTDIR; }

// Where the walk to a scanned folder starts: the home or the Mac root that
// holds it (either may itself be reached through links), so the scanned
// folder is entered step by step too. A scanned folder swapped for a link
// after the scan then stops the removal instead of turning it elsewhere.
QString walkAnchor(const QString& folder)
{
    QString best;
    for (const QString& base : { QDir::cleanPath(Platform::homeDirectory()), QDir::cleanPath(Platform::macRoot()) }) {
        if ((base == folder || below(folder, base)) && base.size() > best.size())
            best = base;
    }
    return best.isEmpty() ? folder : best;
}

} // namespace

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
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && missing(errno))
        return nothing;
    // Present, or hidden from us: the removal (and its privileged fall-back)
    // acts on the entry itself, and every folder above it was checked.
    return Verdict::Safe;
}

QString folderOf(const QString& path, const QStringList& folders)
{
    QString best;
    for (const QString& given : folders) {
        const QString f = given.isEmpty() ? QString() : QDir::cleanPath(given);
        if (!f.isEmpty() && below(path, f) && (best.isNull() || f.size() > best.size()))
            best = f;
    }
    return best;
}

bool removeUnder(const QString& path, const QStringList& folders, Leftover* left)
{
    const QString folder = folderOf(path, folders);
    if (folder.isNull())
        return false;
    switch (check(path, folder)) {
    case Verdict::Gone:
        return true;
    case Verdict::Refused:
        return false;
    case Verdict::Safe:
        break;
    }
    QStringList mountPoints;
    const auto done = DescriptorWalk::removeBelow(walkAnchor(folder), path, path, &mountPoints);
    for (const QString& m : std::as_const(mountPoints))
        Zazediz::shared().writeInfoLog(
            QStringLiteral("Left the mount point %1 in %2").arg(Platform::shownPath(m), Platform::shownPath(path)));
    if (left) {
        left->stopped = done == DescriptorWalk::Outcome::Stopped;
        left->mountPoints = mountPoints;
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
