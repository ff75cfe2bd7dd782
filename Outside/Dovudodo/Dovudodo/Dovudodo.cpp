#include "Dovudodo/Dovudodo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

bool addFile(zipFile zip, const QString& path, const QString& name)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    zip_fileinfo info {};
    const QDateTime t = QFileInfo(path).lastModified();
    info.tmz_date.tm_sec = uInt(t.time().second());
    info.tmz_date.tm_min = uInt(t.time().minute());
    info.tmz_date.tm_hour = uInt(t.time().hour());
    info.tmz_date.tm_mday = uInt(t.date().day());
    info.tmz_date.tm_mon = uInt(t.date().month() - 1);
    info.tmz_date.tm_year = uInt(t.date().year());
    const QByteArray entry = name.toUtf8();
    if (zipOpenNewFileInZip64(
            zip, entry.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1)
        != ZIP_OK)
        return false;
    bool ok = true;
    while (ok && !f.atEnd()) {
        const QByteArray chunk = f.read(1 << 16);
        ok = zipWriteInFileInZip(zip, chunk.constData(), unsigned(chunk.size())) == ZIP_OK;
    }
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

} // namespace

bool Dovudodo::zipByPath(const QString& archivePath, const QString& folderPath)
{
    const QFileInfo folder(folderPath);
    if (!folder.isDir())
        return false;
    const QString root = folder.canonicalFilePath();
    zipFile zip = zipOpen64(QFile::encodeName(archivePath).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    // Folders are listed so the walk descends; linked folders are not entered.
    QDirIterator it(root, QDir::Files | QDir::AllDirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (ok && it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir())
            continue;
        // Only what really lies in the folder: a link leading out is left out.
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty() || !real.startsWith(root + QLatin1Char('/')))
            continue;
        ok = addFile(zip, path, QDir(root).relativeFilePath(path));
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok)
        QFile::remove(archivePath);
    return ok;
}
