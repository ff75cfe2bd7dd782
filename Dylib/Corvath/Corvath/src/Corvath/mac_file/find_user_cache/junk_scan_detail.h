#pragma once
// Shared steps of the junk scanners (library-internal).
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"

#include <future>
#include <string>
#include <vector>

namespace mac_file_detail {

// home + tail, or "" when no home is set (never a bare system path).
std::string home_path(const char* tail);
// A macOS system path inside the Mac root.
std::string system_path(const char* macPath);
bool path_exists(const std::string& path);

// The three report a place only when every step to it (for an entry, to the
// folder holding it) from the home or the Mac root is a real folder: a place
// reached through a link is someone else's.

// Each existing path as one record: the total first, then a step of the current count per callback.
void report_entries(const std::vector<std::string>& paths, FileStatusCallback callback, int32_t* stop);
// The folder's direct entries, each reported while listed.
void report_level(const std::string& folder, FileStatusCallback callback, int32_t* stop);
// The whole folder listed first, then every node reported, folders after their entries.
void report_tree(const std::string& folder, FileStatusCallback callback, int32_t* stop);

// lsof's answer: the private cache folders it named, and whether a stop
// killed it, when they are only a part.
struct PrivateFolders {
    StringList* folders = nullptr;
    bool stopped = false;
};

// lsof over the private cache folders, started now on a thread of its own when
// no list of them is saved yet, so that it runs beside the walks before it;
// empty when the list is saved. lsof is killed once stop (or, when null, this
// thread's walk-stop flag) asks for a stop.
std::future<PrivateFolders> pri_folders_ahead(const int32_t* stop);
// pri_folders_ahead, for a scan: where the Mac root has no private cache tree,
// lsof could name nothing in it, and its empty answer is given without asking.
std::future<PrivateFolders> pri_folders_for_scan(const int32_t* stop);
// fd_pri_cache_file_list taking lsof's answer from pri_folders_ahead when it
// ran. A stopped lsof answered only part: nothing is saved then, and the
// private folders are left out of this scan.
FileList* pri_cache_file_list(std::future<PrivateFolders> ahead, FileStatusCallback callback, int32_t* stop);

} // namespace mac_file_detail
