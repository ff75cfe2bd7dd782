#include "RovoRodozoz/Shell/SendLogFile.h"

#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dovudodo/Dovudodo.h"
#include "Zazediz/Zazediz.h"

#include "Platform/Bundle.h"
#include "Platform/OwnFolder.h"
#include "Platform/Paths.h"
#include "Platform/SystemFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/statvfs.h>

namespace RovoRodozoz {

namespace {

// A folder's regular files and subfolders, copied; links are left behind so
// nothing outside our logs can enter the package.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QFileInfoList entries
        = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink())
            continue;
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isDir())
            copyTree(e.filePath(), target);
        else if (e.isFile())
            QFile::copy(e.filePath(), target);
    }
}

} // namespace

SendLogFile::SendLogFile()
    : m_logFolderPath(Helper::getAppTempPath() + QStringLiteral("/LogFile"))
    , m_sendLogZipPath(Helper::getAppTempPath() + QStringLiteral("/LogFile.zip"))
{
    const Platform::OwnFolder made(m_logFolderPath);
}

void SendLogFile::writeReport()
{
    Zazediz& log = Zazediz::shared();
    const QVariantMap info = Platform::Bundle::main().infoDictionary();
    log.writeInfoLog(QStringLiteral("--------- SoftWare Info ---------"));
    const struct {
        const char* key;
        const char* line;
    } lines[] = {
        { "CFBundleDevelopmentRegion", "Software Development Region is %1" },
        { "CFBundleIdentifier", "Software Identifier is %1" },
        { "CFBundleName", "Software Name is %1" },
    };
    for (const auto& l : lines) {
        if (info.contains(QLatin1String(l.key)))
            log.writeInfoLog(QString::fromLatin1(l.line).arg(info.value(QLatin1String(l.key)).toString()));
    }
    if (info.contains(QStringLiteral("CFBundleShortVersionString"))) {
        const QString build = info.value(QStringLiteral("CFBundleVersion"), QStringLiteral("0")).toString();
        log.writeInfoLog(QStringLiteral("Software Version is %1.%2")
                             .arg(info.value(QStringLiteral("CFBundleShortVersionString")).toString(), build));
    }
    if (info.contains(QStringLiteral("LSMinimumSystemVersion")))
        log.writeInfoLog(QStringLiteral("Software MinimumSystemVersion is %1")
                             .arg(info.value(QStringLiteral("LSMinimumSystemVersion")).toString()));
    log.writeInfoLog(QStringLiteral("--------- SofeWare Info ---------"));
    log.writeInfoLog(QStringLiteral("Software build Date is %1").arg(SoftwareInfo::shared().publishDate));
    log.writeInfoLog(QStringLiteral("--------- System Info ---------"));
    log.writeInfoLog(QStringLiteral("OS SystemName is %1").arg(QStringLiteral("macOS")));
    log.writeInfoLog(QStringLiteral("OS SystemVersion is %1").arg(GeneralUtility::osVersion()));
    log.writeInfoLog(QStringLiteral("OS PhysicalMemory is %1").arg(qint64(Platform::SystemFacts::physicalMemory())));
    struct statvfs fs { };
    quint64 total = 0, free = 0;
    if (::statvfs(QFile::encodeName(Platform::macRoot()).constData(), &fs) == 0) {
        total = quint64(fs.f_blocks) * fs.f_frsize;
        free = quint64(fs.f_bavail) * fs.f_frsize;
    }
    log.writeInfoLog(QStringLiteral("Disk TotalSize is %1").arg(GeneralUtility::getFileSizeStringFor1000(total, 2)));
    log.writeInfoLog(QStringLiteral("Disk FreeSize is %1").arg(GeneralUtility::getFileSizeStringFor1000(free, 2)));
    log.writeInfoLog(QStringLiteral("Current User is %1").arg(QFileInfo(Platform::homeDirectory()).fileName()));
}

void SendLogFile::copyLogFileToFolder()
{
    const QString logs = Zazediz::shared().logsFolderPath();
    if (logs.isEmpty() || !QFileInfo(logs).isDir()
        || QDir(logs).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return;
    copyTree(logs, m_logFolderPath + QLatin1Char('/') + QFileInfo(logs).fileName());
}

bool SendLogFile::sendLogFile()
{
    writeReport();
    // The package is made in our temporary folder, entered through real folders
    // only: where a link stands instead, nothing is copied, removed or written.
    // What an earlier package left there is removed first, never followed.
    QByteArray folderName;
    const Platform::OwnFolder tmp = Platform::OwnFolder::holding(m_logFolderPath, &folderName);
    const QByteArray zipName = QFile::encodeName(QFileInfo(m_sendLogZipPath).fileName());
    if (!tmp.isOpen() || !DescriptorWalk::removeEntry(tmp.fd(), folderName)
        || !DescriptorWalk::removeEntry(tmp.fd(), zipName) || !Platform::OwnFolder(m_logFolderPath).isOpen())
        return false;
    const QString config = Helper::getConfigFolderPath() + QStringLiteral("/ConfigReg.plist");
    const QFileInfo configInfo(config);
    if (configInfo.isFile() && !configInfo.isSymLink())
        QFile::copy(config, m_logFolderPath + QStringLiteral("/ConfigReg.plist"));
    copyLogFileToFolder();
    const bool zipped = Dovudodo::zipByPath(m_sendLogZipPath, m_logFolderPath);
    DescriptorWalk::removeEntry(tmp.fd(), folderName);
    return zipped;
}

QString SendLogFile::exportToDocuments()
{
    SendLogFile package;
    if (!package.sendLogFile() || !QFileInfo::exists(package.sendLogZipPath())) {
        Zazediz::shared().writeInfoLog(QStringLiteral("Send Log-File failed!"));
        return {};
    }
    // Both folders are entered through real folders only, and the package is
    // moved between the open folders: a link planted at the name or on the way
    // to the documents is neither followed nor removed.
    const QString folder = Platform::homeDirectory() + QStringLiteral("/Documents/DodaziriZuveDera");
    const QString target = folder + QStringLiteral("/LogFile.zip");
    QByteArray zipName;
    const Platform::OwnFolder from = Platform::OwnFolder::holding(package.sendLogZipPath(), &zipName);
    const Platform::OwnFolder to(folder, Platform::OwnFolder::Mode::Make);
    const QByteArray name("LogFile.zip");
    const auto move = [&] { return ::renameat(from.fd(), zipName.constData(), to.fd(), name.constData()) == 0; };
    bool moved = from.isOpen() && to.isOpen() && move();
    if (!moved && to.isOpen() && (errno == EISDIR || errno == ENOTEMPTY || errno == EEXIST)) {
        // A folder of that name from elsewhere: it gives way, as a file would.
        moved = DescriptorWalk::removeEntry(to.fd(), name) && move();
    }
    if (!moved) {
        Zazediz::shared().writeInfoLog(QStringLiteral("Send Log-File failed!"));
        return {};
    }
    GeneralUtility::selectFile(target);
    return target;
}

} // namespace RovoRodozoz
