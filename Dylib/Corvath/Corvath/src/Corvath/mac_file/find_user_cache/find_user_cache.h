#pragma once
// Junk locations: scanners that hand every item of a fixed set of places to
// the caller's callback (with the stop flag as context) and return 0. Home
// places come from dev_file_home_domain_key; with no home set they report nothing.
#include "Corvath/mac_file/file_traverse.h"

#ifdef __cplusplus
extern "C" {
#endif

// The default Firefox profile folder once found; kept for the life of the process.
extern char* fire_fox_default_path;

int user_cache_file(FileStatusCallback callback, int32_t* stop);
int system_cache_file(FileStatusCallback callback, int32_t* stop);
int user_log_file(FileStatusCallback callback, int32_t* stop);
int system_log_file(FileStatusCallback callback, int32_t* stop);
int ios_photo_cache(FileStatusCallback callback, int32_t* stop);
int ios_updates_file(FileStatusCallback callback, int32_t* stop);

int safari_internet_cache(FileStatusCallback callback, int32_t* stop);
int safari_cookies_cache(FileStatusCallback callback, int32_t* stop);
int safari_history_cache(FileStatusCallback callback, int32_t* stop);
int safari_download_cache(FileStatusCallback callback, int32_t* stop);
int firefox_internet_cache(FileStatusCallback callback, int32_t* stop);
int firefox_internet_sesssion(FileStatusCallback callback, int32_t* stop);
int firefox_site_preference(FileStatusCallback callback, int32_t* stop);
int firefox_history_cache(FileStatusCallback callback, int32_t* stop);
int firefox_download_cache(FileStatusCallback callback, int32_t* stop);
int chrome_internet_cache(FileStatusCallback callback, int32_t* stop);
int chrome_cookies_cache(FileStatusCallback callback, int32_t* stop);
int chrome_session_cache(FileStatusCallback callback, int32_t* stop);
int chrome_history_cache(FileStatusCallback callback, int32_t* stop);
int chrome_download_cache(FileStatusCallback callback, int32_t* stop);
int opera_intetnet_cache(FileStatusCallback callback, int32_t* stop);
int opera_cookies_cache(FileStatusCallback callback, int32_t* stop);
int opera_session_cache(FileStatusCallback callback, int32_t* stop);

int itunes_backups(FileStatusCallback callback, int32_t* stop);
int itunes_ios_apps(FileStatusCallback callback, int32_t* stop);
int itunes_cache(FileStatusCallback callback, int32_t* stop);
int itunes_download(FileStatusCallback callback, int32_t* stop);
int itunes_iossoftware_updates(FileStatusCallback callback, int32_t* stop);
int itunes_extras(FileStatusCallback callback, int32_t* stop);

int trash_file_in_path(const char* path, FileStatusCallback callback, int32_t* stop);
// The tree of path (release with free_file_list).
FileList* file_system_in_path(const char* path, FileStatusCallback callback, int32_t* stop);
FileList* erase_getfile_in_path(const char* path, FileStatusCallback callback, int32_t* stop);

int acq_firefox_default_file(void);
char* fd_firefox_def_fl(void);
int remove_file(const char* path);
int move_file(const char* old_path, const char* new_path);

// Direct entries of sub_path inside every folder of folder whose name matches
// pattern, one list after another (release with free_file_list).
FileList* fd_child_in_frmt(
    const char* folder, const char* pattern, const char* sub_path, FileStatusCallback callback, int32_t* stop);
// Direct entries of every private cache folder, one list after another.
FileList* fd_pri_cache_file_list(FileStatusCallback callback, int32_t* stop);
// Records of the private cache folders: from "app_settings", or found and written there.
FileList* fd_pri_cache_file(void);
StringList* fd_pri_folders_by_cmd(void);
StringList* mat_oprtable_pri_folder(StringList* paths);
char* mat_str_with_path(const char* path);
char* sub_path_by_remove_header(const char* path);
char* frmt_pattern(const char* pattern);

#ifdef __cplusplus
}
#endif
