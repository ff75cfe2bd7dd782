#pragma once
// The record of one folder entry, the linked lists that the traversals hand
// out, and their release functions.
#include "Corvath/c/file_statistic.h"
#include "Corvath/c/string_helper.h"

#include <stdint.h>
#include <sys/stat.h>

#ifdef __cplusplus
extern "C" {
#endif

// One folder entry. In records made by the traversals, path, name, short_name and
// extension share one allocation owned by the record: release them only with
// free_file_list / free_single_file_list. A lone record of file_status_by_path
// holds only path: free path, then the record. extra, when set by a caller, is
// released with the record.
typedef struct FileStatus {
    char* path;
    char* short_name;
    char* name;
    char* extension;
    char permission[4]; // "rwx" subset packed from the start, terminated
    int16_t tag; // low 16 bits of the file flags (none on this system: 0)
    int32_t link; // mode & 0xA000
    int32_t file_type; // directory-entry type code; 4 folder, 8 regular file, 10 link
    int64_t size;
    int64_t change_time;
    int64_t modify_time;
    int64_t access_time;
    int32_t has_sub_dir;
    struct stat* stat_info; // valid only during the callback that receives the record
    char* extra;
    // Set by the tree walks of file_traverse: the allocated bytes that
    // sizeOfFileWithPath would measure for this path (hidden entries
    // included), worked out during the same walk; left unset on a folder
    // whose walk Stop ended.
    int64_t allocated_size;
    int32_t has_allocated_size;
    // Set with allocated_size on a folder that removal leaves standing: it
    // holds another user's entries, so its own entry frees nothing.
    int32_t keeps_own;
    // Set by the tree walks on an entry that removal leaves as it is: another
    // user's, or one inside another user's folder. It is not the user's to offer.
    int32_t kept;
} FileStatus;

struct RecordBlock;

typedef struct FileList {
    FileStatus* status;
    struct FileList* prev;
    struct FileList* next;
    struct FileList* child;
    struct FileList* parent;
    // Set on a record a tree walk laid out, with its status and texts, in a
    // block shared with its neighbours; the block goes with its last record.
    struct RecordBlock* block;
} FileList;

// A chain of lists.
typedef struct FileListArr {
    FileList* list;
    struct FileListArr* next;
} FileListArr;

// Called with each record and the caller's stop flag (also its context); the
// result is ignored. Another thread asks a scan to stop by storing 1 in the flag.
typedef int (*FileStatusCallback)(FileStatus* status, int32_t* stop);

void set_file_type(FileStatus* status, mode_t mode);
void set_perm(FileStatus* status);

// New record of an existing path (path, size, times, link, file_type, permission); null otherwise.
FileStatus* file_status_by_path(const char* path);
// New text: the part of path after its longest existing folder prefix.
char* file_name_in_path(const char* path);

void append_file_list(FileList* head, FileList* list);
void free_single_file_list(FileList* node);
void free_file_list_method(FileList* list);
void free_file_list(FileList* list);
void free_file_list_arr(FileListArr* chain);

#ifdef __cplusplus
}

namespace Platform::WalkContext {
bool stopRequested(const int32_t* stop, bool anyNonZero);
}

// Inside the library: records whose texts share one block, and a stop flag read atomically.
namespace mac_file_detail {
FileStatus* new_status(const char* folder, size_t folderLen, const char* name, int fileTypeForExt);
FileStatus* new_status_for_path(const char* path);
// Asked at every entry: straight to the walk context, no call of our own between.
inline bool stop_requested(const int32_t* stop, bool anyNonZero = false)
{
    return Platform::WalkContext::stopRequested(stop, anyNonZero);
}
void fill_from_stat(FileStatus* s, const struct stat& st, bool withTagAndLink);
// The permission text of a listed entry, worked out from its status as access()
// judges it (real user and groups; root reads and writes anything and runs what
// has an execute bit; nothing is writable on a read-only mount) without three
// calls per entry. Access control lists are not consulted. Whether a mount is
// read-only is asked of each listed folder once, and of an entry that may lie
// on a mount of its own: never taken from another mount of the same device.
class PermissionJudge {
public:
    // One listed folder, open at fd; a folder on the same mount as the one
    // listing it may take over that one's answer.
    class Folder {
    public:
        explicit Folder(int fd)
            : m_fd(fd)
        {
        }
        Folder(int fd, const Folder& sameMount)
            : m_fd(fd)
            , m_readOnly(sameMount.m_readOnly)
        {
        }
        // The same folder, opened anew (a deep walk climbing back).
        void reopened(int fd) { m_fd = fd; }

    private:
        friend class PermissionJudge;
        int m_fd;
        signed char m_readOnly = -1; // not asked yet
    };
    // Where an entry lies, when its lister knows (else: an open descriptor of
    // the entry, the root of a mount of its own).
    static constexpr int kFolderMount = -1; // on the mount of its folder
    static constexpr int kAskEntry = -2; // a folder, or what a link leads to: asked of the entry

    PermissionJudge();
    // st: the entry's status as access() sees it, links followed.
    void fill(FileStatus* s, Folder& in, const char* name, const struct stat& st, int mount = kAskEntry);

private:
    bool inGroup(gid_t gid) const;
    uid_t m_uid;
    gid_t m_gid;
    gid_t m_groups[64];
    int m_groupCount = 0;
};
FileList* new_node(FileStatus* s);
void free_status(FileStatus* s);
// The records of one walk: node, status and texts of each entry laid out
// together in a few large blocks instead of three allocations per entry. A
// record is released as any other (free_single_file_list); its block goes
// with the last of its records, whichever thread lets go of it.
class RecordArena {
public:
    RecordArena() = default;
    ~RecordArena();
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;
    // A record as new_status and new_node make it; null when out of memory.
    FileList* record(const char* folder, size_t folderLen, const char* name, int fileTypeForExt);
    // Whether the walk has outgrown its first few blocks (some thousands of records).
    bool large() const;

private:
    RecordBlock* m_block = nullptr;
    size_t m_nextSize = 0;
};
// Whether the mount an open descriptor lies on is read-only.
bool read_only_mount(int fd);
}

namespace mac_file {
// For tests: a probe that tells whether the mount an open folder lies on is
// read-only, beside what the system says. Null restores.
using ReadOnlyProbe = bool (*)(int fd);
void setReadOnlyProbe(ReadOnlyProbe probe);
}
#endif
