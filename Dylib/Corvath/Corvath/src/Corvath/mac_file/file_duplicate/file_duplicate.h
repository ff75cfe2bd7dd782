#pragma once
// Finds groups of duplicate items under folders: regular files with the same
// size and content, and packages (folders with an extension) with the same
// size and the same name once copy markers are dropped ("Foo copy 2.app" and
// "Foo.app"). Errors are results: nothing here ends the process.
#include "Corvath/mac_file/file_list.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DupFileItem {
    char* path;
    int64_t size;
    int32_t is_package;
    char* fingerprint; // MD5, 32 lower-case hexadecimal digits
    struct DupFileItem* next;
    uint32_t device;
    uint64_t inode;
} DupFileItem;

typedef struct DupGroup {
    uint32_t size; // low 32 bits of the items' size
    DupFileItem* items;
    struct DupGroup* next;
} DupGroup;

// Receives each item as soon as it is fingerprinted.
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
// A new item for the record with its fingerprint, or null (unreadable, stopped, no name).
DupFileItem* newFileNode(const FileStatus* status, int32_t* stop);
// Adds a copy of the item to the group (a new group when null).
DupGroup* addDupNode(uint32_t size, const DupFileItem* item, DupGroup* group);
// The traversal callback that feeds the search.
int scandunpfilecallback(FileStatus* status, int32_t* stop);

#ifdef __cplusplus
}
#endif
