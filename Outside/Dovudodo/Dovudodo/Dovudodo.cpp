#include "Dovudodo/Dovudodo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unzip.h>
#include <zip.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool Dovudodo::unzipByFile(const QString& archivePath, const QString& memberName, const QString& folderPath)
{
    if (memberName.isEmpty() || memberName.contains(QLatin1Char('/')) || memberName == QLatin1String(".")
        || memberName == QLatin1String(".."))
        return false;
    const QByteArray member = memberName.toUtf8();
    unzFile zip = unzOpen64(QFile::encodeName(archivePath).constData());
    if (!zip)
        return false;
    bool ok = false;
    unz_file_info64 info {};
    if (unzLocateFile(zip, member.constData(), 1) == UNZ_OK
        && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
        // Unix kinds live in the high half of the external attributes: a link or other special member is refused.
        && !((info.version >> 8) == 3 && ((info.external_fa >> 16) & S_IFMT) != 0
            && ((info.external_fa >> 16) & S_IFMT) != S_IFREG)
        && !(info.flag & 1) && unzOpenCurrentFile(zip) == UNZ_OK) {
        const int dir = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const QByteArray temp = "." + member + ".part";
        const int fd = dir < 0
            ? -1
            : ::openat(dir, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ok = true;
            char buffer[1 << 15];
            for (;;) {
                const int n = unzReadCurrentFile(zip, buffer, sizeof buffer);
                if (n < 0) {
                    ok = false;
                    break;
                }
                if (n == 0)
                    break;
                if (::write(fd, buffer, size_t(n)) != n) {
                    ok = false;
                    break;
                }
            }
            ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
            ok = ::close(fd) == 0 && ok;
            ok = ok && ::renameat2(dir, temp.constData(), dir, member.constData(), RENAME_NOREPLACE) == 0;
            if (!ok)
                ::unlinkat(dir, temp.constData(), 0);
        } else {
            unzCloseCurrentFile(zip);
        }
        if (dir >= 0)
            ::close(dir);
    }
    unzClose(zip);
    return ok;
}
