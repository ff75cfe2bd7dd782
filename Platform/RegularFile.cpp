#include "Platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// openResource, leaving the status of what was opened in st.
int openRegular(const QString& path, struct stat& st)
{
    if (path.isEmpty())
        return -1;
    const QByteArray native = QFile::encodeName(path);
    // Looked at before it is opened, so a device is never opened; should
    // something else take the name meanwhile, the descriptor is looked at again.
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int openResource(const QString& path)
{
    struct stat st { };
    return openRegular(path, st);
}

int openResource(const QString& path, bool* regular)
{
    struct stat st { };
    const int fd = openRegular(path, st);
    if (regular)
        *regular = fd >= 0 || S_ISREG(st.st_mode);
    return fd;
}

std::optional<QByteArray> readOpenFile(int fd, qint64 sizeHint, qint64 cap, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    if (fd < 0)
        return std::nullopt;
    if (cap < 0 || sizeHint > cap) {
        if (tooLarge)
            *tooLarge = cap >= 0 && sizeHint > cap;
        return std::nullopt;
    }
    // The size may change while it is read: one byte past cap tells a file
    // that grew beyond it.
    const qint64 limit = cap < std::numeric_limits<qint64>::max() ? cap + 1 : cap;
    QByteArray data;
    data.resize(qsizetype(qMax<qint64>(sizeHint, 0)) + 1);
    qsizetype got = 0;
    bool ok = true;
    for (;;) {
        if (got == data.size()) {
            if (got > cap) {
                ok = false;
                break;
            }
            data.resize(qsizetype(qMin<qint64>(limit, qint64(got) * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        got += n;
    }
    if (!ok || got > cap) {
        if (tooLarge)
            *tooLarge = got > cap;
        return std::nullopt;
    }
    data.resize(got);
    return data;
}

std::optional<QByteArray> readResource(const QString& path, qint64 cap, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    struct stat st { };
    const int fd = openRegular(path, st);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> data = readOpenFile(fd, st.st_size, cap, tooLarge);
    ::close(fd);
    return data;
}

} // namespace Platform
