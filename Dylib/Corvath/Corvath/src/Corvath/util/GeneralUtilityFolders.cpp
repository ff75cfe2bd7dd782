#include "Corvath/util/GeneralUtilityFolders.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/util/GeneralUtilityAttributes.h"
#include "Corvath/util/GeneralUtilityFileOps.h"
#include "Corvath/util/GeneralUtilityPaths.h"
#include "Corvath/util/GeneralUtilitySystem.h"
#include "Corvath/util/GeneralUtilityText.h"
#include "Corvath/util/PathText.h"

#include "Platform/Doors/OwnFolder.h"
#include "Platform/FolderNames.h"
#include "Platform/Metadata.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kTypeKey = QStringLiteral("NSFileType");
const QString kKindKey = QStringLiteral("kMDItemKind");

// A single path component: names from a bundle or a caller never climb out of their folder.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// A working folder below the support folder, hidden; null when there is no
// support folder. Made from the home through real folders only, so a link on
// the way makes nothing where it leads.
QString hiddenFolder(const QString& path)
{
    if (path.isNull())
        return QString();
    if (Platform::OwnFolder(path).isOpen())
        GeneralUtilityFileOps::hide(path);
    return path;
}

// The file manager's listing: every entry, hidden ones too, sorted by name.
QStringList entriesOf(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    return Platform::folderNames(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString typeOf(const QString& path)
{
    return GeneralUtilityAttributes::commonAttributesOfFile(path).value(kTypeKey).toString();
}

QString kindOf(const QString& path)
{
    const QVariant v = GeneralUtilityAttributes::dicForMDItem(path, { kKindKey }).value(kKindKey);
    return v.isValid() ? v.toString() : QString();
}

bool permitted(const QString& path, const char* letter)
{
    char permission[4] = { 0 };
    get_file_permit(permission, GeneralUtilityText::convertStringToCstring(path).constData());
    return contains(permission, letter) == 1;
}

} // namespace

QString GeneralUtilityFolders::appSupportPath()
{
    // An empty or path-like product name would make the user's own support
    // folder (or a folder above it) the working folder, and hide it.
    const QString name = GeneralUtilitySystem::getProductName();
    const QString base = GeneralUtilityPaths::pathWithSearchDirectory(14, 1).value(0);
    if (!isPlainName(name) || base.isEmpty())
        return QString();
    return hiddenFolder(PathText::join(base, name));
}

QString GeneralUtilityFolders::appTempPath()
{
    return hiddenFolder(PathText::join(appSupportPath(), QStringLiteral("temp")));
}

QString GeneralUtilityFolders::appConfigPath()
{
    return hiddenFolder(PathText::join(appSupportPath(), QStringLiteral("config")));
}

QString GeneralUtilityFolders::appSessionPath()
{
    return hiddenFolder(PathText::join(appSupportPath(), QStringLiteral("session")));
}

QString GeneralUtilityFolders::resourceBakupPath()
{
    return hiddenFolder(PathText::join(appSupportPath(), QStringLiteral("ResourceBackup")));
}

QString GeneralUtilityFolders::appDownloadPath()
{
    return hiddenFolder(PathText::join(appTempPath(), QStringLiteral("Download")));
}

QString GeneralUtilityFolders::globalResourcePath()
{
    const QString path = PathText::home(QStringLiteral("zdglobal"));
    // Made when missing, never through a link; one already there is answered as it stands.
    const Platform::OwnFolder own(path);
    if (own.made())
        GeneralUtilityFileOps::hide(path);
    return own.isOpen() ? path : QString();
}

QString GeneralUtilityFolders::zidezoziBackupFolder()
{
    const QString path = PathText::home(QStringLiteral("Library/Application Support/Zidezozi/Backup"));
    // Made on the way, never through a link.
    const Platform::OwnFolder folder(path);
    return path;
}

QString GeneralUtilityFolders::findContainerFilesByPath(const QString& folder, const QString& bundleId)
{
    // Every name contains the empty text: without an identifier nothing belongs to it.
    if (bundleId.isEmpty())
        return QString();
    for (const QString& name : entriesOf(folder)) {
        if (name.contains(bundleId, Qt::CaseSensitive))
            return PathText::join(folder, name);
    }
    return QString();
}

QStringList GeneralUtilityFolders::allFilesAtPath(const QString& folder, int option)
{
    if (option != 0)
        return allFilesOfSubPath(folder);
    QStringList files;
    for (const QString& name : entriesOf(folder)) {
        const QString path = PathText::join(folder, name);
        if (typeOf(path) == QLatin1String("NSFileTypeRegular"))
            files.append(path);
    }
    return files;
}

QStringList GeneralUtilityFolders::allFilesOfSubPath(const QString& folder)
{
    QStringList files;
    for (const QString& name : entriesOf(folder)) {
        const QString path = PathText::join(folder, name);
        const QString type = typeOf(path);
        if (type == QLatin1String("NSFileTypeRegular"))
            files.append(path);
        else if (type == QLatin1String("NSFileTypeDirectory"))
            files.append(allFilesOfSubPath(path));
    }
    return files;
}

bool GeneralUtilityFolders::hasWritePermission(const QString& path) { return permitted(path, "w"); }

bool GeneralUtilityFolders::hasExecutablePermission(const QString& path) { return permitted(path, "x"); }

void GeneralUtilityFolders::makeAliasToFolder(const QString& target, const QString& folder, const QString& name)
{
    if (!isPlainName(name) || !ExtendTool::folderExist(folder))
        return;
    const QString alias = PathText::join(folder, name);
    // Only a file made here becomes an alias: an item already there is not ours to change.
    const int fd = ::open(QFile::encodeName(alias).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ::close(fd);
    if (ExtendTool::fileExist(target))
        Platform::Metadata::setResource(alias, QByteArrayLiteral("alis"), 0, QFile::encodeName(target));
    QByteArray info = Platform::Metadata::finderInfo(alias);
    info.replace(0, 4, QByteArrayLiteral("fdrp"));
    const quint16 flags = quint16(
        (Platform::Metadata::finderFlags(alias) | Platform::Metadata::kIsAlias) & ~Platform::Metadata::kHasBeenInited);
    info[8] = char(flags >> 8);
    info[9] = char(flags & 0xFF);
    Platform::Metadata::setFinderInfo(alias, info);
}

QString GeneralUtilityFolders::itemKindForFile(const QString& kind, const QString& workFolder)
{
    const QString store = PathText::join(workFolder, QStringLiteral(".DS_Store"));
    if (kind == QLatin1String("application")) {
        const QString apps = Platform::rooted(QStringLiteral("/Applications"));
        for (const QString& name : entriesOf(apps)) {
            if (name.toLower().endsWith(QLatin1String(".app")) && name.size() > 4)
                return kindOf(PathText::join(apps, name));
        }
        return QString();
    }
    if (kind == QLatin1String("alias")) {
        if (!ExtendTool::folderExist(workFolder))
            return QString();
        if (!ExtendTool::fileExist(store)) {
            // Made new only: a link at the name is not written through.
            const int fd = ::open(
                QFile::encodeName(store).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
        const QString alias = PathText::join(workFolder, QStringLiteral(".DS_Store alias"));
        if (!Platform::Metadata::hasItem(alias))
            makeAliasToFolder(store, workFolder, QStringLiteral(".DS_Store alias"));
        return kindOf(alias);
    }
    if (kind == QLatin1String("folder"))
        return ExtendTool::folderExist(workFolder) ? kindOf(workFolder) : QString();
    if (kind == QLatin1String("file"))
        return ExtendTool::folderExist(workFolder) && ExtendTool::fileExist(store) ? kindOf(store) : QString();
    return QString();
}
