#pragma once
// Folder walks that build file lists and hand each record to a callback.
// Every walk takes (callback, stop flag) and passes the flag to each callback;
// storing 1 in the flag from another thread stops the walk between entries.
#include "Corvath/mac_file/file_list.h"

#ifdef __cplusplus
extern "C" {
#endif

// The folder's entries with their subtrees (packages not entered); null when nothing was listed.
FileList* trv_all_file(const char* folder, FileStatusCallback callback, int32_t* stop);
// The folder's own node with child set to its entries.
FileList* trv_all_contain_parent(const char* folder, FileStatusCallback callback, int32_t* stop);
// As trv_all_file, entering packages too.
FileList* trv_all_file_ex(const char* folder, FileStatusCallback callback, int32_t* stop);
FileList* trv_dir(const char* folder, FileList* parent, FileStatusCallback callback, int32_t* stop);
FileList* trv_dir_ex(const char* folder, FileList* parent, FileStatusCallback callback, int32_t* stop);
// One level: the folder's direct entries, sizes rounded down to the block size.
FileList* trv_sub_dir(const char* folder, FileStatusCallback callback, int32_t* stop);
FileList* trv_sub_file(const char* folder, FileStatusCallback callback, int32_t* stop);
// As trv_dir / trv_sub_dir, leaving total_of_single_statistic_count as it was.
FileList* trv_dir_without_statistic(const char* folder, FileList* parent, FileStatusCallback callback);
FileList* trv_sub_dir_without_statistic(const char* folder, FileStatusCallback callback, int32_t* stop);
// Each top-level record of the list, in order.
void trvs_sub_file_list(FileList* list, FileStatusCallback callback, int32_t* stop);
// Every record of the list, each folder after its own entries.
void trv_file_list(FileList* list, FileStatusCallback callback, int32_t* stop);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
namespace mac_file {
// trv_dir and trv_sub_dir of a folder that a scan lists as a place of its own:
// the folder is opened only when every step to it from the home or the Mac root
// holding it is a real folder, so a folder reached through a link lists nothing.
FileList* trv_dir_nofollow(const char* folder, FileStatusCallback callback, int32_t* stop);
FileList* trv_sub_dir_nofollow(const char* folder, FileStatusCallback callback, int32_t* stop);
// trv_dir_nofollow with no callback that keeps only the folder's direct
// entries, each summed over what lies below it as trv_dir_nofollow sums it.
FileList* trv_tops_nofollow(const char* folder, int32_t* stop);
// trv_all_file of the folder already open at fd (which it takes and closes),
// named folder in the records: the folder the caller opened and judged is the
// one walked.
FileList* trv_all_file_at(int fd, const char* folder, FileStatusCallback callback, int32_t* stop);
// trv_sub_dir of the folder already open at fd (which it takes and closes),
// named folder in the records.
FileList* trv_sub_dir_at(int fd, const char* folder, FileStatusCallback callback, int32_t* stop);
} // namespace mac_file
#endif
