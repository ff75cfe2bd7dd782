#include "Corvath/mac_file/file_duplicate/file_duplicate.h"

#include "Corvath/mac_file/file_traverse.h"
#include "Corvath/mac_file/utility/utility.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Items of one size, newest first. The map is ordered by size, as the search's tree was.
std::map<int64_t, DupFileItem*> g_tree;
dup_progress_callback g_progress = nullptr;
std::mutex g_search;

bool stopped(const int32_t* stop) { return stop && __atomic_load_n(stop, __ATOMIC_ACQUIRE) != 0; }

char* dupText(const char* s)
{
    if (!s)
        return nullptr;
    const size_t n = std::strlen(s) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy)
        std::memcpy(copy, s, n);
    return copy;
}

bool allDigits(const QByteArray& w)
{
    if (w.isEmpty())
        return false;
    for (const char c : w) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The package's name without copy markers: "Foo copy 2" and "Foo 2" read as "Foo".
QByteArray packageKey(const char* shortName)
{
    QList<QByteArray> words;
    for (const QByteArray& w : QByteArray(shortName ? shortName : "").split(' ')) {
        if (!w.trimmed().isEmpty())
            words.append(w.trimmed());
    }
    const qsizetype n = words.size();
    QByteArray key;
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArray& w = words.at(i);
        if (n >= 2 && w == "copy" && (i == n - 1 || (n >= 3 && i == n - 2)))
            continue;
        if (n >= 2 && i == n - 1 && allDigits(w))
            continue;
        key += w;
    }
    return words.isEmpty() ? QByteArray() : (key.isEmpty() ? QByteArray(" ") : key);
}

bool contentFingerprint(const char* path, int32_t* stop, QByteArray* hex)
{
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        std::perror("open");
        return false;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    QCryptographicHash md5(QCryptographicHash::Md5);
    char block[1024];
    for (;;) {
        if (stopped(stop)) {
            ::close(fd);
            return false;
        }
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::perror("read");
            ::close(fd);
            return false;
        }
        md5.addData(QByteArrayView(block, n));
        if (stopped(stop)) {
            ::close(fd);
            return false;
        }
        if (size_t(n) < sizeof block)
            break;
    }
    ::close(fd);
    *hex = md5.result().toHex();
    return true;
}

void releaseTree()
{
    for (auto& [size, items] : g_tree) {
        Q_UNUSED(size);
        while (items) {
            DupFileItem* next = items->next;
            free_single_fe(items);
            items = next;
        }
    }
    g_tree.clear();
}

void insert(const FileStatus* status, int32_t* stop)
{
    DupFileItem*& head = g_tree[status->size];
    const struct stat* st = status->stat_info;
    for (DupFileItem* it = head; it && st; it = it->next) {
        if (it->device == uint32_t(st->st_dev) && it->inode == uint64_t(st->st_ino))
            return; // a second path to the same file
    }
    DupFileItem* item = newFileNode(status, stop);
    if (!item) {
        if (!head)
            g_tree.erase(status->size);
        return;
    }
    if (g_progress)
        g_progress(item);
    item->next = head;
    head = item;
}

DupGroup* groupsOf(int32_t* stop)
{
    DupGroup* groups = nullptr;
    // Smallest first, each new group in front: the result runs from the largest size down.
    for (auto& [size, items] : g_tree) {
        if (items && items->next && size != 0 && !stopped(stop)) {
            QList<DupFileItem*> all;
            for (DupFileItem* it = items; it; it = it->next)
                all.append(it);
            QList<bool> grouped(all.size(), false);
            for (qsizetype i = 0; i < all.size(); ++i) {
                if (grouped.at(i))
                    continue;
                DupGroup* group = nullptr;
                for (qsizetype j = i + 1; j < all.size(); ++j) {
                    if (grouped.at(j) || std::strcmp(all.at(i)->fingerprint, all.at(j)->fingerprint) != 0)
                        continue;
                    if (!group) {
                        group = addDupNode(uint32_t(size), all.at(i), nullptr);
                        grouped[i] = true;
                    }
                    group = addDupNode(uint32_t(size), all.at(j), group);
                    grouped[j] = true;
                }
                if (group) {
                    group->next = groups;
                    groups = group;
                }
            }
        }
    }
    releaseTree();
    return groups;
}

} // namespace

DupFileItem* newFileNode(const FileStatus* status, int32_t* stop)
{
    if (!status || !status->path)
        return nullptr;
    QByteArray hex;
    const bool package = status->file_type == 4;
    if (package) {
        const QByteArray key = packageKey(status->short_name);
        if (key.isEmpty())
            return nullptr;
        QCryptographicHash md5(QCryptographicHash::Md5);
        md5.addData(key.trimmed());
        md5.addData(QByteArray(status->extension ? status->extension : ""));
        hex = md5.result().toHex();
    } else if (!contentFingerprint(status->path, stop, &hex)) {
        return nullptr;
    }
    auto* item = static_cast<DupFileItem*>(std::calloc(1, sizeof(DupFileItem)));
    if (!item)
        return nullptr;
    item->path = dupText(status->path);
    item->fingerprint = dupText(hex.constData());
    if (!item->path || !item->fingerprint) {
        free_single_fe(item);
        return nullptr;
    }
    item->size = status->size;
    item->is_package = package ? 1 : 0;
    if (status->stat_info) {
        item->device = uint32_t(status->stat_info->st_dev);
        item->inode = uint64_t(status->stat_info->st_ino);
    }
    return item;
}

int scandunpfilecallback(FileStatus* status, int32_t* stop)
{
    if (!status || stopped(stop))
        return 0;
    if (status->file_type == 4) {
        if (!status->extension || !*status->extension)
            return 0;
        // One size for the package, both to place it and to key it.
        status->size = get_folder_size(status->path);
        if (stopped(stop))
            return 0;
    } else if (status->file_type != 8) {
        return 0;
    }
    insert(status, stop);
    return 0;
}

DupGroup* addDupNode(uint32_t size, const DupFileItem* item, DupGroup* group)
{
    if (!item)
        return group;
    auto* copy = static_cast<DupFileItem*>(std::calloc(1, sizeof(DupFileItem)));
    if (!copy)
        return group;
    *copy = *item;
    copy->path = dupText(item->path);
    copy->fingerprint = dupText(item->fingerprint);
    if (!group) {
        group = static_cast<DupGroup*>(std::calloc(1, sizeof(DupGroup)));
        if (!group) {
            free_single_fe(copy);
            return nullptr;
        }
        group->size = size;
    }
    copy->next = group->items;
    group->items = copy;
    return group;
}

DupGroup* find_duplicate_in_path(int count, dup_progress_callback progress, const char* const* folders, int32_t* stop)
{
    if (count < 1 || !folders) {
        std::fputs("usage: finddups dir1 [dir2 ... [dirN]]\n", stderr);
        errno = EINVAL;
        return nullptr;
    }
    std::lock_guard<std::mutex> one(g_search);
    if (progress)
        g_progress = progress;
    releaseTree();
    for (int i = 0; i < count; ++i) {
        if (folders[i])
            free_file_list(trv_all_file(folders[i], scandunpfilecallback, stop));
        if (stopped(stop)) {
            releaseTree();
            return nullptr;
        }
    }
    return groupsOf(stop);
}

void destoryMemery(void)
{
    std::lock_guard<std::mutex> one(g_search);
    releaseTree();
}

void free_single_fe(DupFileItem* item)
{
    if (!item)
        return;
    std::free(item->path);
    std::free(item->fingerprint);
    std::free(item);
}

void free_dup_groups(DupGroup* groups)
{
    while (groups) {
        DupGroup* next = groups->next;
        for (DupFileItem* it = groups->items; it;) {
            DupFileItem* after = it->next;
            free_single_fe(it);
            it = after;
        }
        std::free(groups);
        groups = next;
    }
}
