#include "Dunmere/model/FreshFileSizes.h"

#include "Corvath/util/DescriptorWalk.h"
#include "Platform/Doors/FileReplace.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files this small may live in their entry (inline data), with a size of
// their own at any length; above it space comes in whole sectors at least.
constexpr qsizetype kByteByByte = 4096;
constexpr qsizetype kSector = 512;

} // namespace

std::optional<FreshFileSizes> FreshFileSizes::measure(
    const QString& folder, const QByteArray& content, qsizetype from, const std::function<bool()>& stopped)
{
    if (folder.isEmpty() || from < 0 || from > content.size())
        return std::nullopt;
    // The folder entered as a scan lists it, never through a link on the way;
    // the file made new in it under a name of its own, so scans at once each
    // measure their own and a link at the name is never followed.
    const DescriptorWalk::Folder dir = DescriptorWalk::openListedFolder(folder);
    if (!dir.isOpen())
        return std::nullopt;
    int fd = -1;
    QByteArray name;
    for (int tries = 0; fd < 0 && tries < 16; ++tries) {
        name = ".fresh-size-" + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        fd = ::openat(dir.fd(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return std::nullopt;
    ::unlinkat(dir.fd(), name.constData(), 0);

    FreshFileSizes out;
    bool ok = true;
    qsizetype written = 0;
    auto sampleAt = [&](qsizetype length) {
        ok = Platform::FileReplace::writeAll(fd, content.constData() + written, length - written);
        written = length;
        struct stat st { };
        ok = ok && ::fstat(fd, &st) == 0;
        const quint64 bytes = quint64(st.st_blocks) * 512;
        // A run of one figure keeps only its last length.
        if (!out.m_upTo.empty() && out.m_upTo.back().second == bytes)
            out.m_upTo.back().first = length;
        else
            out.m_upTo.emplace_back(length, bytes);
    };
    sampleAt(from);
    for (qsizetype length = from + 1, n = 1; ok && length <= content.size(); ++n) {
        if (n % 256 == 0 && stopped && stopped()) {
            ok = false;
            break;
        }
        sampleAt(length);
        if (length < kByteByByte)
            ++length;
        else if (length == content.size())
            break;
        else
            length = std::min(content.size(), (length / kSector + 1) * kSector);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return out;
}

quint64 FreshFileSizes::bytesAt(qsizetype length) const
{
    // Between two lengths measured, a file takes what the longer one does.
    const auto at = std::lower_bound(m_upTo.cbegin(), m_upTo.cend(), length,
        [](const std::pair<qsizetype, quint64>& s, qsizetype l) { return s.first < l; });
    return at != m_upTo.cend() ? at->second : (m_upTo.empty() ? 0 : m_upTo.back().second);
}
