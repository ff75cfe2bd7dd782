#include "Corvath/util/GeneralUtilityAdmin.h"

#include "Corvath/authorization/AuthorizationUtility.h"
#include "Corvath/authorization/cocoasudo.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtilityFileOps.h"
#include "Corvath/util/GeneralUtilityPaths.h"

#include "Platform/Metadata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

QString fixedPrompt() { return QStringLiteral("We Need Permission To Make Changes"); }

bool exists(const QString& path) { return !path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()); }

} // namespace

bool GeneralUtilityAdmin::runWithAuth(const QStringList& items, const QString& prompt, bool prompted)
{
    AuthorizationUtility& auth = AuthorizationUtility::singleton();
    QList<QByteArray> texts;
    const bool withPrompt = prompted && auth.needAuthorize();
    if (withPrompt)
        texts.append("--prompt=" + prompt.toUtf8()); // sized text: a long prompt is never cut
    for (const QString& item : items)
        texts.append(QFile::encodeName(item));
    std::vector<char*> argv;
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    const bool ok = cocosSudo(int(texts.size()), argv.data()) == 0;
    if (ok && withPrompt)
        auth.setNeedAuthorize(false);
    return ok;
}

bool GeneralUtilityAdmin::suPermission(const QString& prompt)
{
    if (!AuthorizationUtility::singleton().needAuthorize())
        return true;
    // Approval alone is what is wanted: run the least command, not a root shell.
    return runWithAuth({ QStringLiteral("/bin/true") }, prompt);
}

bool GeneralUtilityAdmin::changePermissionForPath(
    const QString& path, const QString& withUser, const QString& withGroup, const QString& withOther)
{
    if (!exists(path))
        return false;
    const QString mode
        = QStringLiteral("u=") + withUser + QStringLiteral(",g=") + withGroup + QStringLiteral(",o=") + withOther;
    return runWithAuth(
        { QStringLiteral("/bin/chmod"), QStringLiteral("-R"), mode, QStringLiteral("--"), path }, fixedPrompt());
}

bool GeneralUtilityAdmin::removeFileForcely(const QString& path) { return removeItemWithAuth(path, fixedPrompt()); }

bool GeneralUtilityAdmin::removeItemWithAuth(const QString& path, const QString& withTips)
{
    if (!exists(path))
        return true;
    if (GeneralUtilityFileOps::remove(path))
        return true;
    return runWithAuth({ QStringLiteral("/bin/rm"), QStringLiteral("-f"), QStringLiteral("-R"), QStringLiteral("-v"),
                           QStringLiteral("--"), path },
        withTips);
}

bool GeneralUtilityAdmin::renameItemWithAuth(const QString& source, const QString& withNewPath, const QString& withTips)
{
    if (!exists(source) || withNewPath.isEmpty())
        return false;
    if (exists(withNewPath))
        GeneralUtilityFileOps::remove(withNewPath);
    if (QDir().rename(source, withNewPath))
        return true;
    return runWithAuth({ QStringLiteral("/bin/mv"), QStringLiteral("-f"), QStringLiteral("-v"), QStringLiteral("--"),
                           source, withNewPath },
        withTips);
}

bool GeneralUtilityAdmin::moveFileForcelyFrom(const QString& source, const QString& toPath, const QString& withTips)
{
    if (!exists(source))
        return false;
    return renameItemWithAuth(source, toPath, withTips);
}

bool GeneralUtilityAdmin::moveFileToTrashFrom(const QString& path)
{
    if (!exists(path))
        return false;
    if (GeneralUtilityFileOps::moveToTrash(path))
        return true;
    return renameItemWithAuth(
        path, GeneralUtilityPaths::userTrashPath() + QLatin1Char('/') + QFileInfo(path).fileName(), fixedPrompt());
}

namespace {

// Makes path's folders a step at a time in the folder held open, from the home
// or the Mac root (from "/" for a path outside both), never through a link: a
// link or anything but a folder on the way or at the name is refused, never
// removed. made holds the folder itself when the user could make it; the
// administrator is asked by path, and only where no one but root can change
// the way to the first folder not made.
bool makeFolders(const QString& path, const QString& withTips, DescriptorWalk::Folder* made)
{
    if (path.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString anchor = DescriptorWalk::anchorOf(clean);
    const QString start = anchor.isEmpty() ? QStringLiteral("/") : anchor;
    DescriptorWalk::Folder dir(::open(QFile::encodeName(start).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QStringList steps = clean.mid(start.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString reached = start;
    int err = 0;
    for (const QString& step : steps) {
        reached = QDir::cleanPath(reached + QLatin1Char('/') + step);
        DescriptorWalk::Folder next = DescriptorWalk::makeFolderIn(dir.fd(), QFile::encodeName(step), 0755);
        if (!next.isOpen()) {
            err = errno;
            break;
        }
        dir = std::move(next);
    }
    if (err == 0 && dir.isOpen()) {
        *made = std::move(dir);
        return true;
    }
    if ((err != EACCES && err != EPERM) || !DescriptorWalk::onlyRootCanChange(reached, DescriptorWalk::NotALink))
        return false;
    return GeneralUtilityAdmin::runWithAuth(
        { QStringLiteral("/bin/mkdir"), QStringLiteral("-p"), QStringLiteral("--"), clean }, withTips);
}

} // namespace

bool GeneralUtilityAdmin::mkdirWithAuth(const QString& path, const QString& withTips)
{
    DescriptorWalk::Folder made;
    return makeFolders(path, withTips, &made);
}

bool GeneralUtilityAdmin::mkHideDirWithAuth(const QString& path, const QString& withTips)
{
    DescriptorWalk::Folder made;
    if (!makeFolders(path, withTips, &made))
        return false;
    // Marked on the folder made, never on what its path leads to by now. One
    // the administrator made is opened through real folders, as it was made;
    // it normally stands at once: a slow file system is waited for a little.
    for (int i = 0; i < 2000 && !made.isOpen(); ++i) {
        const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        const QString anchor = DescriptorWalk::anchorOf(clean);
        made = DescriptorWalk::openFolderBelow(
            QFile::encodeName(anchor.isEmpty() ? QStringLiteral("/") : anchor), QFile::encodeName(clean));
        if (!made.isOpen() && errno != ENOENT)
            return false;
        if (!made.isOpen())
            ::usleep(500);
    }
    return made.isOpen() && Platform::Metadata::setHiddenOpen(made.fd(), true);
}

namespace {

// Runs without a prompt item first; only a refusal asks the user.
bool runThenAsk(const QStringList& items, const QString& prompt)
{
    if (GeneralUtilityAdmin::runWithAuth(items, prompt, false))
        return true;
    return GeneralUtilityAdmin::runWithAuth(items, prompt, true);
}

} // namespace

bool GeneralUtilityAdmin::thinBinaryFile(
    const QString& file, const QString& withPlatform, const QString& withLipoPath, const QString& withTips)
{
    // An architecture name only: anything else could reach lipo as an option.
    static const QRegularExpression arch(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!exists(file) || !QFileInfo(file).isAbsolute() || !QFileInfo(withLipoPath).isAbsolute()
        || !QFileInfo(withLipoPath).isFile() || !arch.match(withPlatform).hasMatch())
        return false;
    return runThenAsk(
        { withLipoPath, file, QStringLiteral("-thin"), withPlatform, QStringLiteral("-output"), file }, withTips);
}

bool GeneralUtilityAdmin::unparkWithAuth(
    const QString& archive, const QString& withType, const QString& withToFolder, const QString& withTips)
{
    static const QList<std::pair<QString, QString>> tarFlags { { QStringLiteral("tar"), QStringLiteral("-xvf") },
        { QStringLiteral("tar.gz"), QStringLiteral("-xzvf") }, { QStringLiteral("tar.bz2"), QStringLiteral("-xjvf") },
        { QStringLiteral("tar.Z"), QStringLiteral("-xZvf") }, { QStringLiteral("tar.xz"), QStringLiteral("-Jxvf") } };
    if (!exists(archive) || !QFileInfo(archive).isAbsolute())
        return false;
    const bool zip = withType == QLatin1String("zip");
    QString flag;
    for (const auto& [type, f] : tarFlags) {
        if (type == withType)
            flag = f;
    }
    // The type is judged before the folder is touched.
    if (!zip && flag.isEmpty())
        return false;
    // Run as administrator, so every member must land inside the folder.
    if (!GeneralUtilityFileOps::archiveStaysInside(archive, zip)) {
        qWarning("Refused to extract %s: a member would land outside the folder.", qPrintable(archive));
        return false;
    }
    const QString folder = withToFolder.isEmpty() ? QFileInfo(archive).absolutePath() : withToFolder;
    if (!QFileInfo(folder).isAbsolute() || QFileInfo(folder).isSymLink())
        return false;
    if (!QFileInfo(folder).isDir() && !mkdirWithAuth(folder, withTips))
        return false;
    const QStringList items = zip
        ? QStringList { QStringLiteral("/usr/bin/unzip"), archive, QStringLiteral("-d"), folder }
        : QStringList { QStringLiteral("/usr/bin/tar"), flag, archive, QStringLiteral("-C"), folder };
    return runThenAsk(items, withTips);
}

bool GeneralUtilityAdmin::unparkWithPackagePath(
    const QString& archive, const QString& withRelativePath, const QString& withParmas, const QString& toDestFolder)
{
    if (!exists(archive))
        return false;
    const QString folder = toDestFolder.isEmpty() ? QFileInfo(archive).absolutePath() : toDestFolder;
    if (!QFileInfo(folder).isDir() && !mkdirWithAuth(folder, fixedPrompt()))
        return false;
    return GeneralUtilityFileOps::unpark(archive, withRelativePath, withParmas, folder);
}
