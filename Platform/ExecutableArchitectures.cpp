#include "Platform/ExecutableArchitectures.h"
#include "Platform/RegularFile.h"

#include <QtEndian>

#include <cerrno>
#include <unistd.h>

namespace Platform {

static constexpr quint32 kMagic32 = 0xFEEDFACE;
static constexpr quint32 kMagic64 = 0xFEEDFACF;
static constexpr quint32 kFatMagic = 0xCAFEBABE;
static constexpr quint32 kFatMagic64 = 0xCAFEBABF;
// Java class files share the fat magic; their next word (a version) is far
// larger than any real count of slices.
static constexpr quint32 kMaxSlices = 32;

QList<int> executableArchitectures(const QString& path) { return executableArchitectures(path, nullptr); }

QList<int> executableArchitectures(const QString& path, bool* isFile)
{
    QList<int> archs;
    // Plain reads into the stack: the catalogue asks this of every application.
    char buf[4096];
    qsizetype got = 0;
    // A pipe or device in a program's place is never read.
    const int fd = openResource(path, isFile);
    if (fd < 0)
        return archs;
    while (got < qsizetype(sizeof buf)) {
        const ssize_t n = ::read(fd, buf + got, sizeof buf - size_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    const QByteArrayView head(buf, got);
    if (head.size() < 8)
        return archs;
    const uchar* p = reinterpret_cast<const uchar*>(head.data());
    const quint32 be = qFromBigEndian<quint32>(p);
    const quint32 le = qFromLittleEndian<quint32>(p);
    if (le == kMagic32 || le == kMagic64) {
        archs.append(int(qFromLittleEndian<quint32>(p + 4)));
    } else if (be == kMagic32 || be == kMagic64) {
        archs.append(int(qFromBigEndian<quint32>(p + 4)));
    } else if (be == kFatMagic || be == kFatMagic64) {
        const quint32 n = qFromBigEndian<quint32>(p + 4);
        const qsizetype entry = be == kFatMagic64 ? 32 : 20;
        if (n == 0 || n > kMaxSlices || 8 + qsizetype(n) * entry > head.size())
            return archs;
        for (quint32 i = 0; i < n; ++i) {
            const int cpu = int(qFromBigEndian<quint32>(p + 8 + i * entry));
            if (!archs.contains(cpu))
                archs.append(cpu);
        }
    }
    return archs;
}

} // namespace Platform
