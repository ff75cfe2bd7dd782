// Folder walks. Entries are read relative to an open folder (no path lookup
// per entry), appended through a tail pointer, and folders are entered with
// O_NOFOLLOW so a folder swapped for a link is not followed.
#include "Corvath/mac_file/file_traverse.h"
#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/mac_file/utility/utility_detail.h"
#include "Corvath/mac_file/walk_stop.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Platform/FolderNames.h"
#include "Platform/Identity.h"
#include "Platform/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace mac_file_detail;

namespace {

const size_t kMaxTopPath = 220;
const size_t kMaxDescendPath = 512;
// Folders a listing holds open on the way down; one deeper lets go of its
// folder while it lists the folder below, and climbs back by "..".
const unsigned kHeldFolders = 8;

struct Walk {
    FileStatusCallback callback;
    int32_t* stop; // the caller's, handed to the callback
    bool packagesAsItems;
    PermissionJudge* judge;
    const int32_t* halt; // what the walk and its sizes answer to: stop, else this thread's
    uint user = 0; // whom removal works for: another user's entries stay, unsized
    // Records below the folder's own entries are summed into them and let go
    // (with no callback to hand them to): a listing of a few hundred thousand
    // entries need not be held to size a few hundred.
    bool topsOnly = false;
    RecordArena* records = nullptr; // where the walk lays out the records it keeps
    // The walk stays on its first folder's mount: what that file system says
    // of a short read holds for every folder listed.
    bool shortReadsEnd = false;
};

// Asked of every entry: the suffix compared in place, no call of a helper.
bool skipped(const char* name) { return name[0] == '.' || std::string_view(name).ends_with(".DS_Store"); }
bool dotOrDotDot(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// An entry the listing leaves out still occupies its folder's blocks.
Size unlistedAllocated(
    int fd, const struct stat& folderSt, const char* name, LinkTally& links, const int32_t* stop, bool* kept)
{
    struct stat self;
    int mountRoot = -1;
    if (!DescriptorWalk::statEntry(fd, name, AT_SYMLINK_NOFOLLOW, &self, &mountRoot))
        return 0;
    if (!S_ISDIR(self.st_mode) && DescriptorWalk::fileOnOtherMount(fd, folderSt, name, self, mountRoot))
        return 0;
    return allocated_entry(fd, name, self, &links, stop, kept);
}

void call(const Walk& w, FileStatus* s, struct stat* st)
{
    if (!w.callback)
        return;
    s->stat_info = st;
    w.callback(s, w.stop);
    s->stat_info = nullptr;
}

size_t trimmedLength(const char* path)
{
    size_t n = strlen(path);
    if (n > 0 && (path[n - 1] == '/' || path[n - 1] == '\n'))
        --n;
    return n;
}

// Lists the folder open at fd under container; gives the first appended node.
// Links node after last (or as the first) and counts it.
void appendSibling(FileList*& first, FileList*& last, FileList* node)
{
    if (last) {
        last->next = node;
        node->prev = last;
    } else {
        first = node;
    }
    last = node;
    statistic_add(total_of_single_statistic_count, 1);
}

// An entry read ahead of a listing that let go of its folder.
struct ReadAhead {
    std::string name;
    unsigned char type;
};

// The folder open at fd, come back to by ".." from the folder below it (up
// when the listing below it had it open, else -1): fd itself only while it is
// still the folder come down from, else -1.
int climbedBack(int up, const struct stat& folderSt)
{
    struct stat now;
    if (up >= 0 && fstat(up, &now) == 0 && now.st_dev == folderSt.st_dev && now.st_ino == folderSt.st_ino)
        return up;
    if (up >= 0)
        close(up);
    return -1;
}

// Lists the folder open at fd (folderSt its status, in its mount; depth
// folders below the walk's start) under container; gives the first appended
// node. Names of files with several names whose rest may lie outside the
// folder are handed to up. When back is given, the folder above is handed
// there at the end, opened as ".." (-1 when this one was lost meanwhile).
FileList* listTree(int fd, const struct stat& folderSt, PermissionJudge::Folder& in, const char* path,
    FileList* container, const Walk& w, LinkTally* up, unsigned depth, int* back)
{
    // Read through the descriptor itself; let go of when the rest is read ahead.
    std::optional<Platform::FolderEntries> dir(std::in_place, fd, w.shortReadsEnd);
    if (dir->failed()) {
        if (back)
            *back = Platform::RootRights::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        return nullptr;
    }
    // Past the folders held open, the rest of this one is read ahead and it
    // is let go of while the listing is below it.
    std::vector<ReadAhead> ahead;
    size_t aheadAt = 0;
    const size_t pathLen = trimmedLength(path);
    FileStatus* holder = container ? container->status : nullptr;
    // Inside another user's folder nothing is the user's: removal never enters it.
    const bool inKept = holder && holder->kept;
    long long allocated = 0; // what sizeOfFileWithPath measures for this folder
    bool whole = true; // no walk below was cut short
    bool keeps = false; // holds an entry removal leaves
    LinkTally links;
    FileList* first = nullptr;
    FileList* last = nullptr;
    // Below the top of a tops-only walk an entry lives in these while it is
    // summed: no record is made for it.
    const bool keep = depth == 0 || !w.topsOnly;
    struct Scratch {
        FileStatus status;
        FileList node;
        std::string path;
    };
    const std::unique_ptr<Scratch> scratch = keep ? nullptr : std::make_unique<Scratch>();
    while (!stop_requested(w.halt)) {
        const char* name;
        unsigned char type;
        if (dir) {
            const dirent64* e = dir->next();
            if (!e)
                break;
            name = e->d_name;
            type = e->d_type;
        } else {
            if (aheadAt == ahead.size())
                break;
            name = ahead[aheadAt].name.c_str();
            type = ahead[aheadAt].type;
            ++aheadAt;
        }
        if (skipped(name)) {
            if (!dotOrDotDot(name)) {
                const Size unlisted = unlistedAllocated(fd, folderSt, name, links, w.halt, &keeps);
                allocated += (long long)unlisted.value_or(0);
                whole = whole && unlisted;
            }
            continue;
        }
        struct stat st;
        // The status call also tells whether a mount covers the entry.
        int mountRoot = -1;
        // A folder the listing names is opened first and its status read from
        // the folder opened: no second lookup of its name, and what is judged
        // is what is entered. Where it does not open, it is asked by name.
        int sub = type == DT_DIR
            ? Platform::RootRights::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
            : -1;
        if (sub >= 0 && !DescriptorWalk::statEntry(sub, "", AT_EMPTY_PATH, &st, &mountRoot)) {
            close(sub);
            sub = -1;
        }
        const bool opened = sub >= 0;
        const bool exists = opened
            || (type == DT_LNK ? Platform::RootRights::fstatat(fd, name, &st, 0) == 0
                               : DescriptorWalk::statEntry(fd, name, 0, &st, &mountRoot));
        // The entry itself, not what a link leads to.
        struct stat self = st;
        const bool ownKnown = (type != DT_LNK && type != DT_UNKNOWN && exists)
            || Platform::RootRights::fstatat(fd, name, &self, AT_SYMLINK_NOFOLLOW) == 0;
        const bool isFolder = type == DT_DIR || (type == DT_UNKNOWN && ownKnown && S_ISDIR(self.st_mode));
        // A file below the top of a tops-only walk that hands nothing on is
        // only summed into its folder: no record, path or permission for it.
        if (!keep && !w.callback && !isFolder) {
            const bool counted = exists && ownKnown;
            const bool mounted = counted && !S_ISLNK(self.st_mode)
                && DescriptorWalk::fileOnOtherMount(fd, folderSt, name, self, mountRoot);
            const bool others = counted && !Platform::mayClean(self.st_uid, w.user);
            keeps = keeps || others;
            if (counted && !mounted && !others)
                allocated += links.add(self, allocated_bytes(self));
            if (holder && exists && !mounted && !others)
                holder->size += st.st_size;
            statistic_add(total_of_single_statistic_count, 1);
            continue;
        }
        FileStatus* s;
        FileList* node;
        if (keep) {
            node = w.records->record(path, pathLen, name, exists ? int(IFTODT(st.st_mode)) : -1);
            if (!node) {
                if (opened)
                    close(sub);
                break;
            }
            s = node->status;
        } else {
            scratch->path.assign(path, pathLen).append(1, '/').append(name);
            s = &scratch->status;
            *s = FileStatus {};
            s->path = scratch->path.data();
            // Only whether it is a package is asked of it.
            s->extension = exists ? const_cast<char*>(extension_of_entry(name, int(IFTODT(st.st_mode)))) : nullptr;
            node = &scratch->node;
            *node = FileList {};
            node->status = s;
        }
        // A folder is opened first: whether it is a mount of its own tells how
        // it is judged, sized and listed.
        bool ownMount = false;
        if (isFolder) {
            if (!opened)
                sub = Platform::RootRights::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Unknown status: not entered either.
            ownMount = sub >= 0 && (!ownKnown || DescriptorWalk::onOtherMount(fd, folderSt, sub, self, mountRoot));
        }
        if (exists) {
            fill_from_stat(s, st, true);
            int mount = PermissionJudge::kFolderMount;
            if (ownMount)
                mount = sub;
            else if ((isFolder && sub < 0) || !ownKnown || S_ISLNK(self.st_mode))
                mount = PermissionJudge::kAskEntry;
            // Nobody reads the permission of an entry that is let go.
            if (keep)
                w.judge->fill(s, in, name, st, mount);
        }
        s->has_allocated_size = 1;
        if (!isFolder) {
            // A file mounted over the name is left by removal: it frees nothing.
            const bool mounted = exists && ownKnown && !S_ISLNK(self.st_mode)
                && DescriptorWalk::fileOnOtherMount(fd, folderSt, name, self, mountRoot);
            // Another user's file stays: it frees nothing of its folder.
            const bool others = exists && ownKnown && !Platform::mayClean(self.st_uid, w.user);
            keeps = keeps || others;
            s->kept = inKept || others;
            if (exists && ownKnown && !mounted) {
                // As an item of its own, a file with other names frees nothing.
                s->allocated_size = (int64_t)allocated_entry(fd, name, self).value_or(0);
                if (!others)
                    allocated += links.add(self, allocated_bytes(self));
            }
            if (holder && !mounted && !others)
                holder->size += s->size;
            call(w, s, exists ? &st : nullptr);
        } else {
            if (holder)
                holder->has_sub_dir = 1;
            const bool counted = exists && ownKnown;
            // Another user's folder stays whole: nothing in it is sized for its holder.
            const bool others = counted && !Platform::mayClean(self.st_uid, w.user);
            s->kept = inKept || others;
            bool keepsOwn = false;
            if (w.packagesAsItems && s->extension) {
                if (sub >= 0)
                    close(sub);
                // One on a mount of its own has nothing below it, as sized.
                s->size = (int64_t)folder_size_at(fd, name).value_or(0);
                const Size below = counted ? allocated_below(fd, name, &links, w.halt, &keepsOwn) : Size(0);
                s->keeps_own = keepsOwn;
                s->allocated_size = (int64_t)below.value_or(0);
                s->has_allocated_size = below.has_value();
                call(w, s, exists ? &st : nullptr);
            } else if (ownMount) {
                // Removal does not enter another mount: the listing neither,
                // and it counts as itself.
                close(sub);
            } else if (pathLen + 1 + strlen(name) < kMaxDescendPath) {
                if (sub < 0) {
                    printf("Error opening %s\n", s->path);
                } else {
                    PermissionJudge::Folder subIn(sub, in);
                    LinkTally* handTo = others ? nullptr : &links;
                    if (dir && depth + 1 < kHeldFolders) {
                        listTree(sub, self, subIn, s->path, node, w, handTo, depth + 1, nullptr);
                    } else {
                        if (dir) {
                            for (const dirent64* more; (more = dir->next());)
                                ahead.push_back(ReadAhead { more->d_name, more->d_type });
                            dir.reset();
                            close(fd);
                        }
                        listTree(sub, self, subIn, s->path, node, w, handTo, depth + 1, &fd);
                        fd = climbedBack(fd, folderSt);
                        in.reopened(fd);
                    }
                }
            } else {
                if (sub >= 0)
                    close(sub);
                const Size below = counted ? allocated_below(fd, name, &links, w.halt, &keepsOwn) : Size(0);
                s->keeps_own = keepsOwn;
                s->allocated_size = (int64_t)below.value_or(0);
                s->has_allocated_size = below.has_value();
            }
            if (others)
                s->keeps_own = 1;
            if (counted) {
                // A folder kept for another user's entries frees what went below it, not its own entry.
                if (!others)
                    allocated += (s->keeps_own ? 0 : allocated_bytes(self)) + s->allocated_size;
                keeps = keeps || s->keeps_own;
                whole = whole && s->has_allocated_size;
            }
            if (holder && !others)
                holder->size += s->size;
        }
        if (keep)
            appendSibling(first, last, node);
        else
            statistic_add(total_of_single_statistic_count, 1);
        if (fd < 0) {
            // Moved away while listed below: the rest of it is out of reach.
            whole = false;
            break;
        }
    }
    allocated += links.takeSettled();
    if (up)
        links.handTo(*up);
    if (holder) {
        holder->allocated_size = allocated;
        holder->keeps_own = keeps;
        // A walk cut short has no size: the part summed is not passed off as one.
        holder->has_allocated_size = whole && !stop_requested(w.halt);
    }
    if (back)
        *back = fd >= 0 ? Platform::RootRights::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd >= 0)
        close(fd);
    if (first && container) {
        first->parent = container;
        container->child = first;
    }
    return first;
}

FileList* folderNode(const char* folder)
{
    FileStatus* s = new_status_for_path(folder);
    FileList* node = s ? new_node(s) : nullptr;
    if (!node) {
        free(s ? s->path : nullptr);
        free(s);
        return nullptr;
    }
    s->name = get_file_name(folder);
    struct stat st;
    if (access(folder, F_OK) == 0 && stat(folder, &st) == 0) {
        fill_from_stat(s, st, true);
        s->extension = extensions(folder, s->file_type);
        if (s->extension)
            s->short_name = get_file_short_name(folder, s->extension);
        set_perm(s);
    }
    return node;
}

namespace {

// What a thread makes of a large listing (a row object per entry, after the
// records' own blocks) comes from its malloc arena, whose heap glibc grows a
// few pages at a time, a system call each, and each fresh 4 KiB page then
// faults on its own (a tenth of a home's first scan).
// After a thread's first large walk its arena's heap, unless readied before,
// is made writable whole and marked for huge pages, with nothing touched: a
// fresh page costs the same whether or not it is ever used. glibc keeps a
// thread's heaps in 64 MiB regions aligned to their size, writable up to where
// the heap has grown and reserved beyond; any other layout (the main arena, or
// another allocator) is left alone.
void readyArena()
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    thread_local bool ready = false;
    if (ready)
        return;
    ready = true;
    constexpr uintptr_t kHeap = uintptr_t(64) << 20;
    // Threads come and go over the same few arenas: each heap is readied once.
    static std::mutex lock;
    static std::set<uintptr_t> readied;
    std::lock_guard hold(lock);
    void* probe = malloc(1);
    const uintptr_t at = uintptr_t(probe);
    free(probe);
    const uintptr_t heap = at & ~(kHeap - 1);
    if (!probe || !readied.insert(heap).second)
        return;
    // The heap as the system maps it: "rw-p" from its start, then "---p" to its end.
    FILE* maps = fopen("/proc/self/maps", "re");
    if (!maps)
        return;
    uintptr_t writableEnd = 0;
    bool reserved = false;
    char line[512];
    while (fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        if (sscanf(line, "%lx-%lx %4s", &from, &to, perms) != 3)
            continue;
        if (from == heap && to > at && to <= heap + kHeap && strcmp(perms, "rw-p") == 0)
            writableEnd = to;
        else if (writableEnd && from == writableEnd && to == heap + kHeap && strcmp(perms, "---p") == 0)
            reserved = true;
        if (from >= heap + kHeap)
            break;
    }
    fclose(maps);
    if (!writableEnd || (writableEnd < heap + kHeap && !reserved))
        return;
    if (writableEnd < heap + kHeap
        && mprotect(reinterpret_cast<void*>(writableEnd), heap + kHeap - writableEnd, PROT_READ | PROT_WRITE) != 0)
        return;
    madvise(reinterpret_cast<void*>(heap), kHeap, MADV_HUGEPAGE);
#endif
}

}

// The folder a walk starts from: opened as given, or (noLinks) only when it is
// reached from the home or the Mac root through real folders.
int openTop(const char* folder, bool noLinks)
{
    if (!noLinks)
        return open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return DescriptorWalk::openListedFolder(QByteArray(folder)).release();
}

// Walks the folder open at fd (taken), named folder.
FileList* walkOpenFolder(int fd, const char* folder, FileList* parent, const Walk& w)
{
    const size_t len = folder ? strlen(folder) : 0;
    if (len < 1 || len > kMaxTopPath) {
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    if (fd < 0) {
        printf("Error opening %s\n", folder);
        return nullptr;
    }
    FileList* container = parent;
    if (!parent) {
        if (stop_requested(w.stop) || !(container = folderNode(folder))) {
            close(fd);
            return nullptr;
        }
    }
    struct stat own { };
    fstat(fd, &own);
    Walk walk = w;
    walk.halt = w.stop ? w.stop : mac_file::current_walk_stop();
    walk.user = Platform::userId();
    walk.shortReadsEnd = Platform::FolderEntries::shortReadsEnd(fd);
    PermissionJudge::Folder in(fd);
    RecordArena records;
    walk.records = &records;
    FileList* first = listTree(fd, own, in, folder, container, walk, nullptr, 0, nullptr);
    // Readied only for the rows of a large listing: a small walk would pay
    // more for it than its rows ever cost.
    if (!w.topsOnly && records.large())
        readyArena();
    if (!first && !parent)
        free_single_file_list(container);
    return first;
}

FileList* walkFolder(const char* folder, FileList* parent, const Walk& w, bool noLinks = false)
{
    if (!folder)
        return nullptr;
    const size_t len = strlen(folder);
    if (len < 1 || len > kMaxTopPath)
        return nullptr;
    Platform::WalkContext::noteWalkStarted();
    return walkOpenFolder(openTop(folder, noLinks), folder, parent, w);
}

// Detaches the walked folder's own node from its entries and releases it.
FileList* withoutFolderNode(FileList* first)
{
    if (first && first->parent) {
        FileList* folder = first->parent;
        folder->child = nullptr;
        first->parent = nullptr;
        free_single_file_list(folder);
    }
    return first;
}

// The direct entries of the folder open at fd (taken), named folder.
FileList* subLevelAt(int fd, const char* folder, FileStatusCallback callback, int32_t* stop)
{
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            close(fd);
        printf("Error opening %s\n", folder);
        return nullptr;
    }
    const size_t pathLen = trimmedLength(folder);
    PermissionJudge judge;
    PermissionJudge::Folder in(fd);
    RecordArena records;
    FileList* first = nullptr;
    FileList* last = nullptr;
    while (!stop_requested(stop, true)) {
        dirent* e = readdir(dir);
        if (!e)
            break;
        const char* name = e->d_name;
        if (skipped(name))
            continue;
        struct stat st;
        const bool exists = Platform::RootRights::fstatat(fd, name, &st, 0) == 0;
        FileList* node = records.record(folder, pathLen, name, exists ? int(IFTODT(st.st_mode)) : -1);
        if (!node)
            break;
        FileStatus* s = node->status;
        if (exists) {
            fill_from_stat(s, st, false);
            // Whole blocks only, rounded down.
            if (st.st_blksize > 0)
                s->size = (st.st_size / st.st_blksize) * st.st_blksize;
            // A folder may be a mount of its own, a link may lead anywhere.
            const bool plain = e->d_type != DT_DIR && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN;
            judge.fill(s, in, name, st, plain ? PermissionJudge::kFolderMount : PermissionJudge::kAskEntry);
            if (callback) {
                s->stat_info = &st;
                callback(s, stop);
                s->stat_info = nullptr;
            }
        } else {
            printf("file can not be traversed\n");
        }
        appendSibling(first, last, node);
    }
    closedir(dir);
    return first;
}

FileList* subLevel(const char* folder, FileStatusCallback callback, int32_t* stop, bool noLinks = false)
{
    if (!folder || !*folder)
        return nullptr;
    Platform::WalkContext::noteWalkStarted();
    return subLevelAt(openTop(folder, noLinks), folder, callback, stop);
}

} // namespace

extern "C" {

FileList* trv_dir(const char* folder, FileList* parent, FileStatusCallback callback, int32_t* stop)
{
    PermissionJudge judge;
    return walkFolder(folder, parent, Walk { callback, stop, true, &judge, nullptr });
}

FileList* trv_dir_ex(const char* folder, FileList* parent, FileStatusCallback callback, int32_t* stop)
{
    PermissionJudge judge;
    return walkFolder(folder, parent, Walk { callback, stop, false, &judge, nullptr });
}

FileList* trv_all_file(const char* folder, FileStatusCallback callback, int32_t* stop)
{
    return withoutFolderNode(trv_dir(folder, nullptr, callback, stop));
}

FileList* trv_all_file_ex(const char* folder, FileStatusCallback callback, int32_t* stop)
{
    return withoutFolderNode(trv_dir_ex(folder, nullptr, callback, stop));
}

FileList* trv_all_contain_parent(const char* folder, FileStatusCallback callback, int32_t* stop)
{
    FileList* first = trv_dir(folder, nullptr, callback, stop);
    return first && first->parent ? first->parent : first;
}

FileList* trv_sub_dir(const char* folder, FileStatusCallback callback, int32_t* stop)
{
    return subLevel(folder, callback, stop);
}

FileList* trv_sub_file(const char* folder, FileStatusCallback callback, int32_t* stop)
{
    FileList* list = subLevel(folder, callback, stop);
    for (FileList* n = list; n; n = n->next)
        n->parent = nullptr;
    return list;
}

FileList* trv_dir_without_statistic(const char* folder, FileList* parent, FileStatusCallback callback)
{
    const int32_t before = statistic_read(total_of_single_statistic_count);
    FileList* list = trv_dir(folder, parent, callback, nullptr);
    statistic_write(total_of_single_statistic_count, before);
    return list;
}

FileList* trv_sub_dir_without_statistic(const char* folder, FileStatusCallback callback, int32_t* stop)
{
    const int32_t before = statistic_read(total_of_single_statistic_count);
    FileList* list = trv_sub_dir(folder, callback, stop);
    statistic_write(total_of_single_statistic_count, before);
    return list;
}

void trvs_sub_file_list(FileList* list, FileStatusCallback callback, int32_t* stop)
{
    if (!callback)
        return;
    for (FileList* n = list; n; n = n->next)
        if (n->status)
            callback(n->status, stop);
}

void trv_file_list(FileList* list, FileStatusCallback callback, int32_t* stop)
{
    if (!callback)
        return;
    for (FileList* n = list; n; n = n->next) {
        if (n->child)
            trv_file_list(n->child, callback, stop);
        if (n->status)
            callback(n->status, stop);
    }
}

} // extern "C"

namespace mac_file {

FileList* trv_dir_nofollow(const char* folder, FileStatusCallback callback, int32_t* stop)
{
    PermissionJudge judge;
    return walkFolder(folder, nullptr, Walk { callback, stop, true, &judge, nullptr }, true);
}

FileList* trv_tops_nofollow(const char* folder, int32_t* stop)
{
    PermissionJudge judge;
    Walk w { nullptr, stop, true, &judge, nullptr };
    w.topsOnly = true;
    return walkFolder(folder, nullptr, w, true);
}

FileList* trv_sub_dir_nofollow(const char* folder, FileStatusCallback callback, int32_t* stop)
{
    return subLevel(folder, callback, stop, true);
}

FileList* trv_sub_dir_at(int fd, const char* folder, FileStatusCallback callback, int32_t* stop)
{
    if (!folder || !*folder) {
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    Platform::WalkContext::noteWalkStarted();
    return subLevelAt(fd, folder, callback, stop);
}

FileList* trv_all_file_at(int fd, const char* folder, FileStatusCallback callback, int32_t* stop)
{
    PermissionJudge judge;
    Platform::WalkContext::noteWalkStarted();
    return withoutFolderNode(walkOpenFolder(fd, folder, nullptr, Walk { callback, stop, true, &judge, nullptr }));
}

} // namespace mac_file
