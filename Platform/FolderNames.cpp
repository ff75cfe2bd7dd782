#include "Platform/FolderNames.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <memory>
#include <new>

#include <climits>
#include <cstddef>
#include <dirent.h>
#include <linux/magic.h>
#include <sys/vfs.h>

namespace Platform {

QStringList folderNames(const QString& folder, QDir::Filters filters)
{
    QStringList names = QDir(folder).entryList(filters, QDir::Name);
    const auto unsure = [](const QString& n) { return n.contains(QChar::ReplacementCharacter); };
    // Only a name that was not UTF-8 reads with U+FFFD; most folders hold none.
    if (std::none_of(names.cbegin(), names.cend(), unsure))
        return names;
    QHash<QString, int> exact;
    if (DIR* d = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QString n = QFile::decodeName(e->d_name);
            if (unsure(n) && QFile::encodeName(n) == QByteArray(e->d_name))
                ++exact[n];
        }
        ::closedir(d);
    }
    names.removeIf([&](const QString& n) {
        if (!unsure(n))
            return false;
        int& left = exact[n];
        return left-- <= 0;
    });
    return names;
}

namespace {

// What getdents64 lays out for a name of NAME_MAX bytes, rounded to 8 bytes.
constexpr size_t kLongestEntry = (offsetof(dirent64, d_name) + NAME_MAX + 1 + 7) / 8 * 8;

// Read buffers a thread's listings hand back for the next: a walk opens a
// folder every few entries, and taking a fresh 32 KiB block from the heap each
// time costs more than the folder's own read.
struct SpareBuffers {
    static constexpr int kKept = 8;
    char* kept[kKept] = {};
    int count = 0;
    bool gone = false; // the thread is ending: listings left take and free their own
    ~SpareBuffers()
    {
        for (int i = 0; i < count; ++i)
            delete[] kept[i];
        count = 0;
        gone = true;
    }
};
thread_local SpareBuffers t_spare;

} // namespace

FolderEntries::FolderEntries(int fd, bool shortReadEnds)
    : m_fd(fd)
    // On the heap: callers walk trees recursively, and a deep one must not
    // run the thread out of stack.
    , m_buffer(t_spare.count > 0 ? t_spare.kept[--t_spare.count] : new (std::nothrow) char[kSize])
    , m_shortReadEnds(shortReadEnds)
{
    m_failed = m_fd < 0 || !m_buffer;
    m_ended = m_failed;
}

bool FolderEntries::shortReadsEnd(int fd)
{
    struct statfs fs;
    if (fd < 0 || ::fstatfs(fd, &fs) != 0)
        return false;
    return fs.f_type == EXT4_SUPER_MAGIC || fs.f_type == TMPFS_MAGIC;
}

FolderEntries::~FolderEntries()
{
    if (m_buffer && !t_spare.gone && t_spare.count < SpareBuffers::kKept)
        t_spare.kept[t_spare.count++] = m_buffer;
    else
        delete[] m_buffer;
}

const dirent64* FolderEntries::next()
{
    if (m_at >= m_got) {
        if (m_ended)
            return nullptr;
        const ssize_t got = ::getdents64(m_fd, m_buffer, kSize);
        if (got <= 0) {
            m_ended = true;
            m_failed = got < 0;
            return nullptr;
        }
        m_got = size_t(got);
        m_at = 0;
        // The longest entry (a name of NAME_MAX bytes) would have fit: this
        // read met the end, and asking again would only be told so.
        if (m_shortReadEnds && m_got + kLongestEntry <= kSize)
            m_ended = true;
    }
    const auto* e = reinterpret_cast<const dirent64*>(m_buffer + m_at);
    m_at += e->d_reclen;
    return e;
}

bool forEachEntry(int fd, const std::function<void(const char* name, unsigned char type)>& fn)
{
    FolderEntries entries(fd);
    while (const dirent64* e = entries.next()) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        fn(n, e->d_type);
    }
    return !entries.failed();
}

} // namespace Platform
