/*
 * Packs the logs and the settings file into one archive and, for the menu action, moves it to the
 * user's documents. exportToDocuments makes a temporary SendLogFile, whose sendLogFile first adds
 * the report to the log, so that it travels with the package, then removes leftovers, gathers the
 * parts and zips them. A failure ends the chain with false or an empty path, and a failed export
 * also leaves a line in the log.
 */
#include "RovoRodozoz/Shell/SendLogFile.h"

#include "RovoRodozoz/PageKit/Helper.h"
#include "RovoRodozoz/PageKit/SoftwareInfo.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtility.h"
#include "Dovudodo/Dovudodo.h"
#include "Zazediz/Zazediz.h"

#include "Platform/Bundle.h"
#include "Platform/Doors/OwnFolder.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/Paths.h"
#include "Platform/SystemFacts.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/statvfs.h>

namespace RovoRodozoz {

SendLogFile::SendLogFile()
    : m_sendLogZipPath(Helper::getAppTempPath() + QStringLiteral("/LogFile.zip"))
{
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
    // A key missing from the bundle's dictionary leaves out its line instead of writing an empty
    // value.
    for (const auto& l : lines) {
        if (info.contains(QLatin1String(l.key)))
            log.writeInfoLog(QString::fromLatin1(l.line).arg(info.value(QLatin1String(l.key)).toString()));
    }
    if (info.contains(QStringLiteral("CFBundleShortVersionString"))) {
        const QString build = info.value(QStringLiteral("CFBundleVersion"), QStringLiteral("0")).toString();
        // Both values go into one arg call, so a placeholder inside the version text is not filled
        // with the build. Version 2.1 with build 305 gives 2.1.305, and without a build 2.1.0.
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
    // Both stay 0 if statvfs fails, and the disk lines are then written with zero sizes.
    quint64 total = 0, free = 0;
    if (::statvfs(QFile::encodeName(Platform::macRoot()).constData(), &fs) == 0) {
        // statvfs counts these blocks in units of f_frsize: 100,000,000 blocks of 4,096 bytes are
        // 409,600,000,000 bytes. f_bavail leaves out blocks reserved for the superuser, so free is
        // what an ordinary user can fill.
        total = quint64(fs.f_blocks) * fs.f_frsize;
        free = quint64(fs.f_bavail) * fs.f_frsize;
    }
    log.writeInfoLog(QStringLiteral("Disk TotalSize is %1").arg(GeneralUtility::getFileSizeStringFor1000(total, 2)));
    log.writeInfoLog(QStringLiteral("Disk FreeSize is %1").arg(GeneralUtility::getFileSizeStringFor1000(free, 2)));
    // The name is the last part of the home path: /Users/guest gives guest.
    log.writeInfoLog(QStringLiteral("Current User is %1").arg(QFileInfo(Platform::homeDirectory()).fileName()));
}

bool SendLogFile::sendLogFile()
{
    writeReport();
    // The package is a new file of our temporary folder, entered through real
    // folders only, and each part is read through its own open folder: where a
    // link stands instead, nothing is read, removed or written. What an earlier
    // package left there is removed first, never followed.
    const Platform::OwnFolder tmp(Helper::getAppTempPath());
    const QByteArray zipName = QFile::encodeName(QFileInfo(m_sendLogZipPath).fileName());
    if (!tmp.isOpen() || !DescriptorWalk::removeEntry(tmp.fd(), "LogFile")
        || !DescriptorWalk::removeEntry(tmp.fd(), zipName))
        return false;
    QList<Dovudodo::Part> parts;
    const Platform::UserFile config(
        Helper::getConfigFolderPath() + QStringLiteral("/ConfigReg.plist"), Platform::UserFile::Owners::UserOrSystem);
    // A settings file that cannot be read does not stop the package; it is left out, as is the log
    // folder below when it cannot be opened. The settings go in as bytes already in memory, with
    // -1 in place of a folder descriptor.
    if (config.isRead())
        parts.append({ QStringLiteral("ConfigReg.plist"), -1, config.data() });
    const QString logs = Zazediz::shared().logsFolderPath();
    const DescriptorWalk::Folder logFolder
        = logs.isEmpty() ? DescriptorWalk::Folder() : DescriptorWalk::openListedFolder(logs);
    // The part carries the folder's descriptor, so logFolder has to stay in scope until zipInto
    // returns.
    if (logFolder.isOpen())
        parts.append({ QFileInfo(logs).fileName(), logFolder.fd(), {}, uid_t(Platform::userId()) });
    return Dovudodo::zipInto(tmp.fd(), zipName, parts);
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
    // renameat replaces an existing file of that name, so an earlier export is overwritten. It
    // cannot cross volumes: that fails with EXDEV, which is not among the retried errors, and ends
    // as a failed export.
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
