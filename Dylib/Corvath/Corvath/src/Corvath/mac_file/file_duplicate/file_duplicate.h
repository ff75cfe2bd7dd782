#pragma once
// Finds groups of duplicate items under folders: regular files with the same
// size and content, and packages (folders with an extension) with the same
// size, the same name once copy markers are dropped ("Foo copy 2.app" and
// "Foo.app") and the same content. Only items that share a size with another
// are read, a small head first, so the search costs about the bytes that may
// really be duplicates. Errors are results: nothing here ends the process.
#include "Corvath/mac_file/file_list.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DupFileItem {
    char* path;
    int64_t size;
    int32_t is_package;
    // MD5, 32 lower-case hexadecimal digits: of the content for a file (empty
    // until another file of its size asks for it), of the name for a package.
    // A file holding whole mebibytes of zeros (holes or written zeros, at
    // mebibyte offsets) is digested without them, their places following.
    char* fingerprint;
    struct DupFileItem* next;
    uint32_t device;
    uint64_t inode;
} DupFileItem;

// One size of the search's tree (left-leaning red-black), its items newest first.
typedef struct DupSizeNode {
    int64_t size;
    int32_t count;
    DupFileItem* items;
    struct DupSizeNode* left;
    struct DupSizeNode* right;
    int32_t color; // 1 red, 0 black
    void* identities; // the items' devices and inodes, kept by the library
} DupSizeNode;

typedef struct DupGroup {
    uint32_t size; // low 32 bits of the items' size
    DupFileItem* items;
    struct DupGroup* next;
} DupGroup;

// Receives each item as soon as it is added to the search.
typedef void (*dup_progress_callback)(DupFileItem* item);

// Groups from the largest size to the smallest, items newest first; null when
// there is none, the search was stopped, or no folder was given (errno EINVAL,
// the usage line on standard error). One search at a time: a second one
// waits for the first. The caller releases the groups with free_dup_groups.
DupGroup* find_duplicate_in_path(int count, dup_progress_callback progress, const char* const* folders, int32_t* stop);
// Releases what a stopped search left behind.
void destoryMemery(void);
void free_dup_groups(DupGroup* groups);
void free_single_fe(DupFileItem* item);
// Releases a tree of sizes with its items.
void free_node_tree(DupSizeNode* node);
// A new item for the record (status: its device and inode), or null (no name,
// stopped). A file's content is read only when another file has its size.
DupFileItem* newFileNode(const FileStatus* record, const struct stat* status, int32_t* stop);
// Puts one item into the tree under the record's size, once per device and
// inode; gives the subtree's new root.
DupSizeNode* insertR(DupSizeNode* node, const FileStatus* record, const struct stat* status, int32_t* stop);
// Adds the groups of the subtree's sizes to groups (the largest size in
// front) and releases the subtree.
DupGroup* chkForDups(DupSizeNode* node, DupGroup* groups, int32_t* stop);
// Adds a copy of the item at the end of the group (a new group when null).
DupGroup* addDupNode(uint32_t size, const DupFileItem* item, DupGroup* group);
// The traversal callback that feeds the search.
int scandunpfilecallback(FileStatus* status, int32_t* stop);
// Logs the message, with the detail after it, to the system log. A library
// never ends its host: the caller gives up what it was doing.
void error_exit(const char* message, const char* detail);

// For tests and benchmarks: what the last search read and compared.
typedef struct DupSearchCounts {
    uint64_t files_read;
    uint64_t bytes_read;
    uint64_t comparisons; // of fingerprints and of identities
} DupSearchCounts;
DupSearchCounts dup_search_counts(void);

#ifdef __cplusplus
}
#endif
