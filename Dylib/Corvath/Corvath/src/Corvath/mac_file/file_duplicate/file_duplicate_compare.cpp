// Comparing the items of one size. Candidates are narrowed in rounds, each
// keyed by a digest and sorted, so n items cost about n log n comparisons:
// files by the MD5 of a small head, then of the whole content; packages by
// their name, then by a digest of everything inside them. A file is read only
// while it is still the very file that was found, and never past its size.
#include "Corvath/mac_file/file_duplicate/file_duplicate_detail.h"
#include "Corvath/mac_file/file_duplicate/md5.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t kHead = 4096;
constexpr int64_t kBlock = 1024;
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

// Feeds length bytes of the open file; false on a read error, a stop, or a
// file shorter than length (it changed since it was measured).
bool feedFile(int fd, int64_t length, MD5_CTX* md5, int32_t* stop)
{
    g_filesRead.fetch_add(1, std::memory_order_relaxed);
    unsigned char block[kBlock];
    for (int64_t left = length; left > 0;) {
        if (dup_detail::stopped(stop))
            return false;
        const ssize_t n = ::read(fd, block, size_t(std::min(left, kBlock)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            std::perror("read");
        if (n <= 0)
            return false;
        g_bytesRead.fetch_add(uint64_t(n), std::memory_order_relaxed);
        MD5Update(md5, block, unsigned(n));
        left -= n;
        if (dup_detail::stopped(stop))
            return false;
    }
    return true;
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
// a file's size and bytes, a link's text, a folder's own entries.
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
            ok = file >= 0 && ::fstat(file, &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev
                && feedFile(file, size, md5, stop);
            if (file >= 0)
                ::close(file);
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
