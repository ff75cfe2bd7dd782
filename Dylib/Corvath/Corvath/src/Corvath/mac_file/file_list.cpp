// File-status records, file lists and their release.
#include "Corvath/mac_file/file_list.h"
#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/mac_file/utility/utility_detail.h"
#include "Platform/WalkContext.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace mac_file_detail {

// Where new_status lays out a record's texts: right after it.
static char* inlineTexts(FileStatus* s) { return reinterpret_cast<char*>(s + 1); }

namespace {

// How a record's texts are laid out after it: path, name, then short name and
// extension when the name has one.
struct TextLayout {
    const char* folder;
    size_t folderLen;
    const char* name;
    size_t nameLen;
    const char* ext = nullptr;
    size_t extLen = 0;
    size_t length = 0; // of the whole block of texts

    TextLayout(const char* f, size_t fLen, const char* n, int fileTypeForExt)
        : folder(f)
        , folderLen(fLen)
        , name(n)
        , nameLen(strlen(n))
    {
        if (fileTypeForExt >= 0) {
            ext = extension_of_entry(name, fileTypeForExt);
            if (ext)
                extLen = strlen(ext);
        }
        const size_t shortLen = ext ? nameLen - extLen - 1 : 0;
        length = folderLen + 1 + nameLen + 1 + nameLen + 1 + (ext ? shortLen + 1 + extLen + 1 : 0);
    }

    // Writes the texts after s, which is zeroed.
    void writeInto(FileStatus* s) const
    {
        char* p = inlineTexts(s);
        memcpy(p, folder, folderLen);
        p[folderLen] = '/';
        memcpy(p + folderLen + 1, name, nameLen + 1);
        s->path = p;
        p += folderLen + 1 + nameLen + 1;
        memcpy(p, name, nameLen + 1);
        s->name = p;
        p += nameLen + 1;
        if (ext) {
            const size_t shortLen = nameLen - extLen - 1;
            memcpy(p, name, shortLen);
            p[shortLen] = 0;
            s->short_name = p;
            p += shortLen + 1;
            memcpy(p, ext, extLen + 1);
            s->extension = p;
        }
    }
};

}

// path, name, short_name and extension in one block: one allocation per record
// instead of four keeps a listing of a few hundred thousand entries small.
FileStatus* new_status(const char* folder, size_t folderLen, const char* name, int fileTypeForExt)
{
    const TextLayout texts(folder, folderLen, name, fileTypeForExt);
    // The record and its texts in one allocation.
    auto* s = static_cast<FileStatus*>(calloc(1, sizeof(FileStatus) + texts.length));
    if (s)
        texts.writeInto(s);
    return s;
}

FileStatus* new_status_for_path(const char* path)
{
    auto* s = static_cast<FileStatus*>(calloc(1, sizeof(FileStatus)));
    if (!s)
        return nullptr;
    s->path = strdup(path);
    if (!s->path) {
        free(s);
        return nullptr;
    }
    return s;
}

void fill_from_stat(FileStatus* s, const struct stat& st, bool withLink)
{
    s->size = st.st_size;
    s->change_time = st.st_ctime;
    s->modify_time = st.st_mtime;
    s->access_time = st.st_atime;
    if (withLink)
        s->link = int32_t(st.st_mode & 0xA000);
    set_file_type(s, st.st_mode);
}

PermissionJudge::PermissionJudge()
    : m_uid(getuid())
    , m_gid(getgid())
{
    const int n = getgroups(64, m_groups);
    m_groupCount = n > 0 ? n : 0;
}

bool PermissionJudge::inGroup(gid_t gid) const
{
    if (gid == m_gid)
        return true;
    for (int i = 0; i < m_groupCount; ++i)
        if (m_groups[i] == gid)
            return true;
    return false;
}

namespace {

std::atomic<mac_file::ReadOnlyProbe> g_readOnlyProbe { nullptr };

}

bool read_only_mount(int fd)
{
    struct statvfs vfs;
    if (fd >= 0 && fstatvfs(fd, &vfs) == 0 && (vfs.f_flag & ST_RDONLY))
        return true;
    const mac_file::ReadOnlyProbe probe = g_readOnlyProbe.load();
    return fd >= 0 && probe && probe(fd);
}

void PermissionJudge::fill(FileStatus* s, Folder& in, const char* name, const struct stat& st, int mount)
{
    const mode_t m = st.st_mode;
    bool r, w, x;
    if (m_uid == 0) {
        r = w = true;
        x = S_ISDIR(m) || (m & (S_IXUSR | S_IXGRP | S_IXOTH));
    } else {
        const int shift = st.st_uid == m_uid ? 6 : inGroup(st.st_gid) ? 3 : 0;
        r = m & (S_IROTH << shift);
        w = m & (S_IWOTH << shift);
        x = m & (S_IXOTH << shift);
    }
    if (w) {
        // Asked once per folder, not per entry; an entry that may be a mount
        // of its own (or lead to one) is asked on its own.
        if (mount >= 0) {
            w = !read_only_mount(mount);
        } else if (mount == kAskEntry) {
            const int fd = openat(in.m_fd, name, O_PATH | O_CLOEXEC);
            w = fd < 0 || !read_only_mount(fd);
            if (fd >= 0)
                close(fd);
        } else {
            if (in.m_readOnly < 0)
                in.m_readOnly = read_only_mount(in.m_fd) ? 1 : 0;
            w = !in.m_readOnly;
        }
    }
    int i = 0;
    if (r)
        s->permission[i++] = 'r';
    if (w)
        s->permission[i++] = 'w';
    if (x)
        s->permission[i++] = 'x';
    s->permission[i] = 0;
}

FileList* new_node(FileStatus* s)
{
    auto* n = static_cast<FileList*>(calloc(1, sizeof(FileList)));
    if (n)
        n->status = s;
    return n;
}

static void wipe(char* text, size_t len)
{
    memset(text, 0, len);
    free(text);
}

// Wipes and releases a record's texts, but not the record.
static void releaseTexts(FileStatus* s)
{
    // Texts laid out in the path's block are released with it; any other text on its own.
    char* fields[] = { s->name, s->short_name, s->extension };
    if (s->path) {
        size_t len = strlen(s->path) + 1;
        for (char*& f : fields) {
            if (f && f == s->path + len) {
                len += strlen(f) + 1;
                f = nullptr;
            }
        }
        // The texts laid out after the record go with the record.
        if (s->path == inlineTexts(s))
            memset(s->path, 0, len);
        else
            wipe(s->path, len);
    }
    for (char* f : fields)
        if (f)
            wipe(f, strlen(f));
    if (s->extra)
        wipe(s->extra, strlen(s->extra));
}

void free_status(FileStatus* s)
{
    if (!s)
        return;
    releaseTexts(s);
    free(s);
}

namespace {

// Blocks grow with the walk: a small listing takes little, a large one few blocks.
constexpr size_t kFirstBlock = size_t(64) << 10;
constexpr size_t kLargestBlock = size_t(4) << 20;
constexpr size_t kAlign = alignof(std::max_align_t);

constexpr size_t aligned(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

FileStatus* statusIn(FileList* node)
{
    return reinterpret_cast<FileStatus*>(reinterpret_cast<char*>(node) + aligned(sizeof(FileList)));
}

}

} // namespace mac_file_detail

// Walk records laid out one after another. held counts the records not yet
// released, and one more while a walk still lays out records in the block.
struct RecordBlock {
    std::atomic<size_t> held;
    size_t used;
    size_t size;
};

namespace mac_file_detail {

namespace {

char* blockData(RecordBlock* b) { return reinterpret_cast<char*>(b) + aligned(sizeof(RecordBlock)); }

void letGo(RecordBlock* b)
{
    if (b->held.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        b->~RecordBlock();
        free(b);
    }
}

RecordBlock* newBlock(size_t size)
{
    const size_t total = aligned(sizeof(RecordBlock)) + size;
    void* memory = malloc(total);
    if (!memory)
        return nullptr;
#if defined(MADV_HUGEPAGE)
    // Whole huge pages in a large block fault in once, not 4 KiB at a time.
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t from = (uintptr_t(memory) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = (uintptr_t(memory) + total) & ~(kHuge - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
    return new (memory) RecordBlock { { 1 }, 0, size };
}

}

RecordArena::~RecordArena()
{
    if (m_block)
        letGo(m_block);
}

bool RecordArena::large() const { return m_nextSize > kFirstBlock * 8; }

FileList* RecordArena::record(const char* folder, size_t folderLen, const char* name, int fileTypeForExt)
{
    const TextLayout texts(folder, folderLen, name, fileTypeForExt);
    const size_t head = aligned(sizeof(FileList)) + sizeof(FileStatus);
    const size_t need = aligned(head + texts.length);
    if (!m_block || m_block->size - m_block->used < need) {
        const size_t size = std::max(m_nextSize ? m_nextSize : kFirstBlock, need);
        RecordBlock* fresh = newBlock(size);
        if (!fresh)
            return nullptr;
        if (m_block)
            letGo(m_block);
        m_block = fresh;
        m_nextSize = std::min(size * 2, kLargestBlock);
    }
    char* at = blockData(m_block) + m_block->used;
    m_block->used += need;
    m_block->held.fetch_add(1, std::memory_order_relaxed);
    memset(at, 0, head);
    auto* node = reinterpret_cast<FileList*>(at);
    FileStatus* s = statusIn(node);
    texts.writeInto(s);
    node->status = s;
    node->block = m_block;
    return node;
}

} // namespace mac_file_detail

void mac_file::setReadOnlyProbe(ReadOnlyProbe probe) { mac_file_detail::g_readOnlyProbe.store(probe); }

using namespace mac_file_detail;

extern "C" {

void set_file_type(FileStatus* status, mode_t mode)
{
    if (!status)
        return;
    switch (mode & S_IFMT) {
    case S_IFIFO:
    case S_IFCHR:
    case S_IFDIR:
    case S_IFBLK:
    case S_IFREG:
    case S_IFLNK:
    case S_IFSOCK:
        status->file_type = int32_t(IFTODT(mode));
        break;
    default:
        status->file_type = 0;
    }
}

void set_perm(FileStatus* status)
{
    if (!status)
        return;
    get_file_permit(status->permission, status->path);
}

FileStatus* file_status_by_path(const char* path)
{
    struct stat st;
    if (!path || !*path || access(path, F_OK) != 0 || stat(path, &st) != 0)
        return nullptr;
    FileStatus* s = new_status_for_path(path);
    if (!s)
        return nullptr;
    fill_from_stat(s, st, true);
    set_perm(s);
    return s;
}

char* file_name_in_path(const char* path)
{
    if (!path)
        return nullptr;
    std::string prefix, out;
    for (const char* p = path; *p; ++p) {
        prefix += *p;
        if (*p == '/' && access(prefix.c_str(), F_OK) == 0) {
            out.clear();
            continue;
        }
        out += *p;
    }
    return strdup(out.c_str());
}

void append_file_list(FileList* head, FileList* list)
{
    if (!head || !list || head == list)
        return;
    FileList* last = head;
    while (last->next)
        last = last->next;
    last->next = list;
    list->prev = last;
}

void free_single_file_list(FileList* node)
{
    if (!node)
        return;
    if (RecordBlock* block = node->block) {
        // A status put in place of the one laid out with the node is its own.
        if (node->status == statusIn(node))
            releaseTexts(node->status);
        else
            free_status(node->status);
        letGo(block);
        return;
    }
    free_status(node->status);
    free(node);
}

void free_file_list_method(FileList* list)
{
    // Siblings in a loop, children by recursion: depth is bounded by the tree, width is not.
    while (list) {
        FileList* next = list->next;
        if (list->child)
            free_file_list_method(list->child);
        free_single_file_list(list);
        list = next;
    }
}

void free_file_list(FileList* list)
{
    if (!list)
        return;
    free_file_list_method(list->parent ? list->parent : list);
}

void free_file_list_arr(FileListArr* chain)
{
    while (chain) {
        FileListArr* next = chain->next;
        free_file_list(chain->list);
        free(chain);
        chain = next;
    }
}

} // extern "C"
