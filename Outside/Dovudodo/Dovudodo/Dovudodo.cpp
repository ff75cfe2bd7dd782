/*
 * Writes zip archives from memory blocks and open folders, and extracts single members, with
 * minizip doing the format. For writing, zipInto creates the archive relative to a directory
 * descriptor and gives minizip callbacks that work on a Stream. addFolder walks a folder
 * recursively and passes what readEntry reads to addMember. When either direction fails, the
 * unfinished file is unlinked; an extracted member gets its real name only once it is whole.
 */
#include "Dovudodo/Dovudodo.h"

#include <QDateTime>
#include <QFile>

#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// minizip's file calls on a descriptor we opened: it never opens anything by name.
struct Stream {
    int fd;
    // Set by a failed read or write and not cleared again: errorStream reports it to minizip, and
    // zipInto checks it at the end.
    bool failed = false;
};

// Passes the Stream set as opaque on as the stream handle, which the other callbacks then receive.
voidpf ZCALLBACK openStream(voidpf opaque, const void*, int) { return opaque; }

// Returns 0 both at the end of the file and on an error; only the failed flag tells them apart.
uLong ZCALLBACK readStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<Stream*>(stream);
    const ssize_t n = ::read(s->fd, buffer, size);
    if (n < 0) {
        s->failed = true;
        return 0;
    }
    return uLong(n);
}

// A write may take fewer bytes than asked, so it goes on with the rest. On failure the count
// written so far tells minizip that the write fell short.
uLong ZCALLBACK writeStream(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto* s = static_cast<Stream*>(stream);
    const char* at = static_cast<const char*>(buffer);
    uLong left = size;
    while (left > 0) {
        const ssize_t n = ::write(s->fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            s->failed = true;
            return size - left;
        }
        at += n;
        left -= uLong(n);
    }
    return size;
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream)
{
    const off_t at = ::lseek(static_cast<Stream*>(stream)->fd, 0, SEEK_CUR);
    return at < 0 ? ZPOS64_T(-1) : ZPOS64_T(at);
}

// Reports success as 0, not as the new position.
long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    const int whence = origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR
        : origin == ZLIB_FILEFUNC_SEEK_END              ? SEEK_END
                                                        : SEEK_SET;
    return ::lseek(static_cast<Stream*>(stream)->fd, off_t(offset), whence) < 0 ? -1 : 0;
}

// The descriptor stays the caller's, closed once the archive is whole.
int ZCALLBACK closeStream(voidpf, voidpf) { return 0; }

int ZCALLBACK errorStream(voidpf, voidpf stream) { return static_cast<Stream*>(stream)->failed ? 1 : 0; }

bool addMember(zipFile zip, const QString& name, const QByteArray& data, time_t modified)
{
    zip_fileinfo info {};
    const QDateTime t = QDateTime::fromSecsSinceEpoch(qint64(modified));
    info.tmz_date.tm_sec = uInt(t.time().second());
    info.tmz_date.tm_min = uInt(t.time().minute());
    info.tmz_date.tm_hour = uInt(t.time().hour());
    info.tmz_date.tm_mday = uInt(t.date().day());
    // minizip counts months from 0 and QDate from 1, so March goes in as 2. The year is given in
    // full.
    info.tmz_date.tm_mon = uInt(t.date().month() - 1);
    info.tmz_date.tm_year = uInt(t.date().year());
    const QByteArray entry = name.toUtf8();
    if (zipOpenNewFileInZip64(
            zip, entry.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1)
        != ZIP_OK)
        return false;
    bool ok = true;
    // The write call takes an unsigned length, so the data goes in pieces of 64 KiB: 150000 bytes
    // go as 65536, 65536 and 18928.
    for (qsizetype at = 0; ok && at < data.size(); at += 1 << 16) {
        const qsizetype n = std::min<qsizetype>(1 << 16, data.size() - at);
        ok = zipWriteInFileInZip(zip, data.constData() + at, unsigned(n)) == ZIP_OK;
    }
    // The member is closed even after a failed write, hence the close comes first in the
    // condition.
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

// A regular file of the open folder, never through a link and never a pipe or device.
bool readEntry(int dirFd, const char* name, uid_t owner, QByteArray* data, time_t* modified)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would hang. The kind and owner are
    // checked on the open descriptor, so they belong to the very file that is read.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    // An owner of uid_t(-1) accepts anyone's files. Otherwise the file must belong to owner, or to
    // root with a single hard link, so that a second name for a root file is refused.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && (owner == uid_t(-1) || st.st_uid == owner || (st.st_uid == 0 && st.st_nlink == 1));
    data->clear();
    char buffer[1 << 15];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        data->append(buffer, n);
    }
    *modified = st.st_mtime;
    ::close(fd);
    return ok;
}

// The folder open at fd, its entries sorted, under prefix; its folders entered
// without following a link, links and anything else left out.
bool addFolder(zipFile zip, int fd, const QString& prefix, uid_t owner)
{
    // closedir closes the descriptor given to fdopendir, so the listing needs its own; fd stays
    // open for the calls below and belongs to the caller.
    const int listFd = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return false;
    }
    QList<QByteArray> names;
    while (const dirent* e = ::readdir(dir)) {
        if (::strcmp(e->d_name, ".") != 0 && ::strcmp(e->d_name, "..") != 0)
            names.append(QByteArray(e->d_name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    bool ok = true;
    for (const QByteArray& name : std::as_const(names)) {
        struct stat st { };
        // An entry that cannot be examined or opened is left out without failing the archive. A
        // failed addMember or an unlistable subfolder clears ok, and the remaining names are then
        // passed over. Only files become members, so an empty folder leaves no entry.
        if (!ok || ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const QString member = prefix + QFile::decodeName(name);
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                ok = addFolder(zip, sub, member + QLatin1Char('/'), owner);
                ::close(sub);
            }
        } else if (S_ISREG(st.st_mode)) {
            QByteArray data;
            time_t modified = 0;
            if (readEntry(fd, name.constData(), owner, &data, &modified))
                ok = addMember(zip, member, data, modified);
        }
    }
    return ok;
}

} // namespace

bool Dovudodo::zipInto(int dirFd, const QByteArray& archiveName, const QList<Part>& parts)
{
    if (dirFd < 0 || archiveName.isEmpty() || archiveName.contains('/'))
        return false;
    // O_EXCL makes the call fail if the name is already taken, so an existing file is never
    // overwritten.
    const int fd = ::openat(dirFd, archiveName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat made { };
    Stream stream { fd };
    zlib_filefunc64_def calls {};
    calls.zopen64_file = openStream;
    calls.zread_file = readStream;
    calls.zwrite_file = writeStream;
    calls.ztell64_file = tellStream;
    calls.zseek64_file = seekStream;
    calls.zclose_file = closeStream;
    calls.zerror_file = errorStream;
    calls.opaque = &stream;
    // Device and inode are noted now, so that the clean-up can recognise this file.
    bool ok = ::fstat(fd, &made) == 0;
    zipFile zip = ok ? zipOpen2_64(archiveName.constData(), APPEND_STATUS_CREATE, nullptr, &calls) : nullptr;
    ok = zip != nullptr;
    for (const Part& part : parts) {
        if (!ok)
            break;
        // With part name "logs", a file a.txt is stored as logs/a.txt; with an empty name, as
        // a.txt.
        if (part.folderFd >= 0)
            ok = addFolder(
                zip, part.folderFd, part.name.isEmpty() ? QString() : part.name + QLatin1Char('/'), part.owner);
        else
            ok = addMember(zip, part.name, part.data, ::time(nullptr));
    }
    // zipClose writes the archive's directory and releases the handle, so it is called even after
    // a part has failed.
    if (zip)
        ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    const bool closed = ::close(fd) == 0;
    // A write error may surface only when the descriptor is closed, so that result counts too.
    ok = !stream.failed && closed && ok;
    if (!ok) {
        // Only the file made here goes: whatever took its name meanwhile stays.
        struct stat now { };
        if (::fstatat(dirFd, archiveName.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev
            && now.st_ino == made.st_ino)
            ::unlinkat(dirFd, archiveName.constData(), 0);
    }
    return ok;
}

bool Dovudodo::unzipByFile(const QString& archivePath, const QString& memberName, const QString& folderPath)
{
    // The name also becomes the file name in the folder, so it must be a single component that
    // stays there.
    if (memberName.isEmpty() || memberName.contains(QLatin1Char('/')) || memberName == QLatin1String(".")
        || memberName == QLatin1String(".."))
        return false;
    const QByteArray member = memberName.toUtf8();
    unzFile zip = unzOpen64(QFile::encodeName(archivePath).constData());
    if (!zip)
        return false;
    bool ok = false;
    unz_file_info64 info {};
    // The name must match in case. A Unix mode of 0100644 passes, and so does one without a kind,
    // while 0120777, a link, does not. Flag bit 0 marks an encrypted member, which is refused as
    // well.
    if (unzLocateFile(zip, member.constData(), 1) == UNZ_OK
        && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
        // Unix kinds live in the high half of the external attributes: a link or other special member is refused.
        && !((info.version >> 8) == 3 && ((info.external_fa >> 16) & S_IFMT) != 0
            && ((info.external_fa >> 16) & S_IFMT) != S_IFREG)
        && !(info.flag & 1) && unzOpenCurrentFile(zip) == UNZ_OK) {
        const int dir = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A member a.txt is first written as .a.txt.part in the same folder, so that the rename
        // below stays within one file system.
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
            // Closing the member compares the checksum of the data read, so damage may show only
            // here.
            ok = unzCloseCurrentFile(zip) == UNZ_OK && ok;
            ok = ::close(fd) == 0 && ok;
            // RENAME_NOREPLACE fails if the member's name already exists: the existing file stays
            // and the temporary one is removed.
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
