// Comparing the items of one size. Candidates are narrowed in rounds, each
// keyed by a digest and sorted, so n items cost about n log n comparisons:
// files by the MD5 of a small head, then of the whole content; packages by
// their name, then by a digest of everything inside them. A file is read only
// while it is still the very file that was found, never past its size, and
// never in its holes.
#include "Corvath/mac_file/file_duplicate/file_duplicate_detail.h"
#include "Corvath/mac_file/file_duplicate/md5.h"
#include "Platform/WalkContext.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t kHead = 4096;
// Contents are read a block at a time; whole blocks of zeros are left out of a digest.
constexpr int64_t kBlock = 1 << 20;
// Deep enough for any real package, shallow enough never to run out of descriptors.
constexpr int kMaxDepth = 256;

std::atomic<uint64_t> g_filesRead { 0 };
std::atomic<uint64_t> g_bytesRead { 0 };
std::atomic<uint64_t> g_comparisons { 0 };

using Digest = std::array<unsigned char, 16>;

struct Candidate {
    DupFileItem* item;
    size_t index; // place among the node's items
    Digest key;
};

void feedBytes(MD5_CTX* md5, const void* bytes, size_t n)
{
    MD5Update(md5, static_cast<const unsigned char*>(bytes), unsigned(n));
}

bool allZero(const unsigned char* bytes, size_t n)
{
    return n == 0 || (bytes[0] == 0 && !std::memcmp(bytes, bytes + 1, n - 1));
}

// Where the file's next data begins at or after offset: end when only a hole
// follows, offset itself when the file system cannot tell.
int64_t nextData(int fd, int64_t offset, int64_t end)
{
    const off_t at = ::lseek(fd, off_t(offset), SEEK_DATA);
    if (at >= 0)
        return std::min(int64_t(at), end);
    return errno == ENXIO ? end : offset;
}

// The runs of whole zero blocks a content holds, in order, each as long as it goes.
class ZeroRuns {
public:
    ZeroRuns() { MD5Init(&m_places); }
    void add(int64_t from, int64_t count)
    {
        if (m_count > 0 && m_from + m_count == from) {
            m_count += count;
            return;
        }
        flush();
        m_from = from;
        m_count = count;
    }
    // Nothing when there was no run; else a digest of the runs' places and their number.
    void feedTo(MD5_CTX* md5)
    {
        flush();
        if (m_runs == 0)
            return;
        Digest places;
        MD5Final(places.data(), &m_places);
        feedBytes(md5, places.data(), places.size());
        feedBytes(md5, &m_runs, sizeof m_runs);
    }

private:
    void flush()
    {
        if (m_count == 0)
            return;
        const int64_t run[2] = { m_from, m_count };
        feedBytes(&m_places, run, sizeof run);
        ++m_runs;
        m_count = 0;
    }
    MD5_CTX m_places;
    int64_t m_from = 0;
    int64_t m_count = 0;
    int64_t m_runs = 0;
};

// Feeds the content of the first length bytes of the open file; false on a
// read error, a stop, or a file shorter than length (it changed since it was
// measured). Whole blocks of zeros, a hole's or written ones, are left out and
// their places fed after the rest, so equal contents give equal digests however
// they lie on the disk, and one without such a block gives the MD5 of its bytes.
// A hole is skipped, never read: a sparse file costs what its data holds.
bool feedFile(int fd, int64_t length, MD5_CTX* md5, int32_t* stop)
{
    g_filesRead.fetch_add(1, std::memory_order_relaxed);
    const std::unique_ptr<unsigned char[]> block(new unsigned char[size_t(std::clamp<int64_t>(length, 1, kBlock))]);
    ZeroRuns zeros;
    int64_t data = -1; // where data begins at or after the block, as last asked
    for (int64_t at = 0; at < length;) {
        if (dup_detail::stopped(stop))
            return false;
        const int64_t n = std::min(length - at, kBlock);
        if (n == kBlock) {
            if (data < at)
                data = nextData(fd, at, length);
            if (data >= at + kBlock) {
                // Every whole block before the one that holds the data lies in the hole.
                const int64_t next = data / kBlock * kBlock;
                zeros.add(at / kBlock, (next - at) / kBlock);
                at = next;
                continue;
            }
        }
        int64_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd, block.get() + got, size_t(n - got), off_t(at + got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                std::perror("read");
            if (r <= 0)
                return false;
            g_bytesRead.fetch_add(uint64_t(r), std::memory_order_relaxed);
            got += r;
        }
        if (n == kBlock && allZero(block.get(), size_t(n)))
            zeros.add(at / kBlock, 1);
        else
            MD5Update(md5, block.get(), unsigned(n));
        at += n;
    }
    zeros.feedTo(md5);
    // A hole past a new end reads as one: the file must still be as long.
    struct stat now { };
    return !dup_detail::stopped(stop) && ::fstat(fd, &now) == 0 && now.st_size >= length;
}

// The first length bytes of the item's file, when its path still names the file found.
bool contentDigest(const DupFileItem* item, int64_t length, int32_t* stop, Digest* out)
{
    const int fd = ::open(item->path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::perror("open");
        return false;
    }
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == item->size
        && (item->inode == 0 || (uint32_t(st.st_dev) == item->device && uint64_t(st.st_ino) == item->inode));
    MD5_CTX md5;
    MD5Init(&md5);
    ok = ok && feedFile(fd, length, &md5, stop);
    ::close(fd);
    MD5Final(out->data(), &md5);
    return ok;
}

// Everything below the open folder: each entry's name and kind in name order,
// a file's size and the digest of its content, a link's text, a folder's own entries.
bool feedFolder(int fd, int depth, MD5_CTX* md5, int32_t* stop)
{
    if (depth > kMaxDepth)
        return false;
    const int listFd = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        if (dup_detail::stopped(stop)) {
            ::closedir(dir);
            return false;
        }
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    bool ok = true;
    for (size_t i = 0; ok && i < names.size(); ++i) {
        const char* name = names[i].c_str();
        struct stat st { };
        if (dup_detail::stopped(stop) || ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        const char kind = S_ISDIR(st.st_mode) ? 'd' : S_ISREG(st.st_mode) ? 'f' : S_ISLNK(st.st_mode) ? 'l' : 'o';
        feedBytes(md5, &kind, 1);
        feedBytes(md5, name, names[i].size() + 1);
        if (kind == 'd') {
            const int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ok = sub >= 0 && feedFolder(sub, depth + 1, md5, stop);
            if (sub >= 0)
                ::close(sub);
            feedBytes(md5, "e", 1); // the folder's end
        } else if (kind == 'f') {
            const int64_t size = st.st_size;
            feedBytes(md5, &size, sizeof size);
            const int file = ::openat(fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            struct stat now { };
            MD5_CTX content;
            MD5Init(&content);
            ok = file >= 0 && ::fstat(file, &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev
                && feedFile(file, size, &content, stop);
            if (file >= 0)
                ::close(file);
            Digest digest;
            MD5Final(digest.data(), &content);
            feedBytes(md5, digest.data(), digest.size());
        } else if (kind == 'l') {
            char target[4096];
            const ssize_t n = ::readlinkat(fd, name, target, sizeof target);
            ok = n >= 0;
            const int64_t length = n;
            feedBytes(md5, &length, sizeof length);
            if (n > 0)
                feedBytes(md5, target, size_t(n));
        }
    }
    return ok;
}

bool packageDigest(const DupFileItem* item, int32_t* stop, Digest* out)
{
    Platform::WalkContext::noteWalkStarted();
    const int fd = ::open(item->path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        std::perror("open");
        return false;
    }
    struct stat st { };
    MD5_CTX md5;
    MD5Init(&md5);
    const bool ok = ::fstat(fd, &st) == 0
        && (item->inode == 0 || (uint32_t(st.st_dev) == item->device && uint64_t(st.st_ino) == item->inode))
        && feedFolder(fd, 0, &md5, stop);
    ::close(fd);
    MD5Final(out->data(), &md5);
    return ok;
}

// The candidates that share their key with another, as runs of one key, each
// in the node's order. Candidates whose key cannot be had drop out.
template <typename KeyOf> std::vector<std::vector<Candidate>> sameKey(std::vector<Candidate> in, KeyOf keyOf)
{
    std::vector<Candidate> keyed;
    keyed.reserve(in.size());
    for (Candidate& c : in) {
        if (keyOf(c.item, &c.key))
            keyed.push_back(c);
    }
    uint64_t compared = 0;
    std::stable_sort(keyed.begin(), keyed.end(), [&compared](const Candidate& a, const Candidate& b) {
        ++compared;
        return a.key < b.key;
    });
    dup_detail::countComparisons(compared);
    std::vector<std::vector<Candidate>> runs;
    for (size_t i = 0; i < keyed.size();) {
        size_t end = i + 1;
        while (end < keyed.size() && keyed[end].key == keyed[i].key)
            ++end;
        if (end - i >= 2)
            runs.emplace_back(keyed.begin() + std::ptrdiff_t(i), keyed.begin() + std::ptrdiff_t(end));
        i = end;
    }
    return runs;
}

void setFingerprint(DupFileItem* item, const Digest& digest)
{
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(digest.data()), 16).toHex();
    char* text = static_cast<char*>(std::malloc(size_t(hex.size()) + 1));
    if (!text)
        return;
    std::memcpy(text, hex.constData(), size_t(hex.size()) + 1);
    std::free(item->fingerprint);
    item->fingerprint = text;
}

// Files of one size with the same content: heads first, then whole contents.
void sameContent(std::vector<Candidate> files, int64_t size, int32_t* stop, std::vector<std::vector<Candidate>>* out)
{
    const int64_t head = std::min(size, kHead);
    auto digestOf = [stop](int64_t length) {
        return [stop, length](const DupFileItem* item, Digest* key) { return contentDigest(item, length, stop, key); };
    };
    for (std::vector<Candidate>& sameHead : sameKey(std::move(files), digestOf(head))) {
        auto runs = size == head ? std::vector<std::vector<Candidate>> { std::move(sameHead) }
                                 : sameKey(std::move(sameHead), digestOf(size));
        for (std::vector<Candidate>& run : runs) {
            for (const Candidate& c : run)
                setFingerprint(c.item, c.key);
            out->push_back(std::move(run));
        }
    }
}

// Packages of one size with the same name (their fingerprint) and the same content.
void samePackage(std::vector<Candidate> packages, int32_t* stop, std::vector<std::vector<Candidate>>* out)
{
    auto byName = [](const DupFileItem* item, Digest* key) {
        const QByteArray raw = QByteArray::fromHex(QByteArray(item->fingerprint ? item->fingerprint : ""));
        if (raw.size() != 16)
            return false;
        std::memcpy(key->data(), raw.constData(), 16);
        return true;
    };
    auto byContent = [stop](const DupFileItem* item, Digest* key) { return packageDigest(item, stop, key); };
    for (std::vector<Candidate>& sameName : sameKey(std::move(packages), byName)) {
        for (std::vector<Candidate>& run : sameKey(std::move(sameName), byContent))
            out->push_back(std::move(run));
    }
}

} // namespace

namespace dup_detail {

bool stopped(const int32_t* stop) { return stop && __atomic_load_n(stop, __ATOMIC_ACQUIRE) != 0; }

DupGroup* groupsOfSize(const DupSizeNode* node, DupGroup* groups, int32_t* stop)
{
    std::vector<Candidate> files, packages;
    size_t index = 0;
    for (DupFileItem* it = node->items; it; it = it->next, ++index)
        (it->is_package ? packages : files).push_back(Candidate { it, index, {} });
    std::vector<std::vector<Candidate>> classes;
    if (files.size() >= 2)
        sameContent(std::move(files), node->size, stop, &classes);
    if (packages.size() >= 2)
        samePackage(std::move(packages), stop, &classes);
    if (stopped(stop))
        return groups;
    // A group for each class, in the order of its newest item; its items newest first.
    std::sort(classes.begin(), classes.end(), [](const std::vector<Candidate>& a, const std::vector<Candidate>& b) {
        return a.front().index < b.front().index;
    });
    for (const std::vector<Candidate>& members : classes) {
        auto* group = static_cast<DupGroup*>(std::calloc(1, sizeof(DupGroup)));
        if (!group) {
            error_exit("chkForDups:", "out of memory");
            break;
        }
        group->size = uint32_t(node->size);
        DupFileItem** tail = &group->items;
        for (const Candidate& c : members) {
            DupFileItem* copy = copyItem(c.item);
            if (!copy)
                continue;
            *tail = copy;
            tail = &copy->next;
        }
        group->next = groups;
        groups = group;
    }
    return groups;
}

void resetCounts()
{
    g_filesRead = 0;
    g_bytesRead = 0;
    g_comparisons = 0;
}

void countComparisons(uint64_t n) { g_comparisons.fetch_add(n, std::memory_order_relaxed); }

} // namespace dup_detail

DupSearchCounts dup_search_counts(void)
{
    return DupSearchCounts { g_filesRead.load(), g_bytesRead.load(), g_comparisons.load() };
}
