/*
 * Wraps a POSIX file descriptor in an owning stream with clamped seeking. A handle comes from
 * initWithPath, which checks the arguments and opens the file, and the destructor closes the
 * descriptor. Reads, writes and seeks share the position the kernel keeps for that descriptor, so
 * a read or write continues where the last call stopped. The loops readSome and writeAll carry the
 * bytes for the members.
 */
#include "Corvath/category/NSFileHandleExtendTool.h"

#include "Corvath/category/NSStringExtendTool.h"
#include "Corvath/util/GeneralUtilityFileOps.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int32_t kTransferChunk = 0x14000;

int64_t readSome(int fd, char* into, int64_t n)
{
    // One read may deliver less than asked, so the loop goes on until n bytes, the end of the file
    // or an error; a signal (EINTR) only repeats the call. The caller gets the count so far and
    // cannot tell the end from an error.
    int64_t total = 0;
    while (total < n) {
        const ssize_t got = ::read(fd, into + total, size_t(n - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += got;
    }
    return total;
}

bool writeAll(int fd, const char* from, int64_t n)
{
    int64_t done = 0;
    while (done < n) {
        const ssize_t put = ::write(fd, from + done, size_t(n - done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

} // namespace

FileHandle::FileHandle(int fd, int32_t access)
    : m_fd(fd)
    , m_accessMode(access)
{
}

FileHandle::~FileHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<FileHandle> FileHandle::initWithPath(const QString& path, int32_t access)
{
    if (ExtendTool::isNilOrEmpty(path) || access < 0 || access > 2)
        return nullptr;
    const QByteArray native = QFile::encodeName(path);
    struct stat st { };
    if (::stat(native.constData(), &st) != 0) {
        if (access == 0)
            return nullptr;
        if (GeneralUtilityFileOps::mkfile(path, true).isNull())
            return nullptr;
    }
    // The modes 0, 1 and 2 equal O_RDONLY, O_WRONLY and O_RDWR on Linux and macOS, so the checked
    // number goes to open unchanged.
    const int fd = ::open(native.constData(), access | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<FileHandle>(new FileHandle(fd, access));
}

QByteArray FileHandle::readDataOfFile(const QString& path, int64_t n)
{
    if (ExtendTool::isNilOrEmpty(path))
        return {};
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return {};
    auto handle = initWithPath(path, 0);
    if (!handle)
        return {};
    // The file size caps the allocation: n = 100 on a 40 byte file gives 40, and a negative n
    // gives 0.
    const int64_t want = std::max<int64_t>(0, std::min<int64_t>(n, st.st_size));
    QByteArray out(qsizetype(want), '\0');
    out.resize(qsizetype(readSome(handle->m_fd, out.data(), want)));
    // An empty file must give an empty array, since null means failure.
    if (out.isNull())
        out = QByteArray("");
    return out;
}

void FileHandle::flush() { ::fsync(m_fd); }

uint64_t FileHandle::seek(uint64_t offset, int32_t origin)
{
    const int64_t end = int64_t(length());
    // Offsets beyond the signed range act as "past the end".
    const int64_t off = offset > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(offset);
    int64_t target = 0;
    switch (origin) {
    case Begin:
        target = off;
        break;
    case Current: {
        const int64_t here = int64_t(position());
        // Tests the room left before adding, because signed overflow is undefined.
        target = off > INT64_MAX - here ? INT64_MAX : here + off;
        break;
    }
    case End:
        // With end = 100, an offset of 30 gives 70, and one of 130 gives -30, which is raised to 0
        // below.
        target = end - off;
        break;
    default:
        target = 0;
        break;
    }
    if (target <= 0)
        target = 0;
    if (target > end)
        target = end;
    ::lseek(m_fd, off_t(target), SEEK_SET);
    return uint64_t(target);
}

uint64_t FileHandle::length()
{
    // The size is found by moving to the end, so the old position is noted first and put back
    // after; seek and available rely on that.
    const off_t here = ::lseek(m_fd, 0, SEEK_CUR);
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (here >= 0)
        ::lseek(m_fd, here, SEEK_SET);
    return end < 0 ? 0 : uint64_t(end);
}

void FileHandle::setLength(uint64_t n)
{
    if (n <= uint64_t(INT64_MAX))
        (void)::ftruncate(m_fd, off_t(n));
}

uint64_t FileHandle::position()
{
    const off_t here = ::lseek(m_fd, 0, SEEK_CUR);
    return here < 0 ? 0 : uint64_t(here);
}

void FileHandle::setPosition(uint64_t p)
{
    if (p <= uint64_t(INT64_MAX))
        ::lseek(m_fd, off_t(p), SEEK_SET);
}

int64_t FileHandle::available() { return int64_t(length()) - int64_t(position()); }

int32_t FileHandle::readByte()
{
    unsigned char b = 0;
    return readSome(m_fd, reinterpret_cast<char*>(&b), 1) == 1 ? int32_t(b) : -1;
}

int32_t FileHandle::read(MutableData& buffer, int32_t o, int32_t n)
{
    if (o < 0 || n <= 0)
        return 0;
    // Reads into a chunk of its own, so only bytes that arrived are copied on to buffer.
    MutableData chunk(QByteArray(n, '\0'));
    const int64_t got = readSome(m_fd, chunk.bytes().data(), n);
    if (got <= 0)
        return 0;
    chunk.bytes().resize(qsizetype(got));
    buffer.copyFromIndex(o, chunk, 0, int32_t(got));
    return int32_t(got);
}

void FileHandle::writeByte(uint8_t b)
{
    const char c = char(b);
    writeAll(m_fd, &c, 1);
}

void FileHandle::write(const MutableData& data, int32_t o, int32_t n)
{
    if (o < 0 || o > data.length())
        return;
    n = std::min(n, data.length() - o);
    if (n < 1)
        return;
    writeAll(m_fd, data.bytes().constData() + o, n);
}

int64_t FileHandle::transferTo(FileHandle& other)
{
    MutableData buffer = MutableData::initWithSize(kTransferChunk);
    int64_t total = 0;
    for (;;) {
        // A result of 0 means the end or a read error, and either ends the loop. A short count is
        // passed on as it is, so stale bytes behind it are not written.
        const int32_t got = read(buffer, 0, kTransferChunk);
        if (got == 0)
            break;
        other.write(buffer, 0, got);
        total += got;
    }
    return total;
}
