// Shared steps of the junk scanners, and the scanners of a given path.
#include "Corvath/mac_file/find_user_cache/junk_scan_detail.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Platform/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace mac_file_detail {

std::string home_path(const char* tail)
{
    if (!dev_file_home_domain_key || !*dev_file_home_domain_key)
        return std::string();
    // No separator is added, so the tail has to bring its own leading slash.
    return std::string(dev_file_home_domain_key) + tail;
}

std::string system_path(const char* macPath) { return Platform::rooted(QString::fromUtf8(macPath)).toStdString(); }

// access follows links, so a link whose target is gone counts as absent. The empty string
// home_path gives without a home is also answered with false.
bool path_exists(const std::string& path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

// The folder holding the entry is reached through real folders only.
bool in_listed_folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    // For "/a/b/c" the last slash is at 4 and "/a/b" is opened. For "/c" it is at 0, where the cut
    // would leave an empty name, so "/" is used.
    return DescriptorWalk::openListedFolder(QByteArray::fromStdString(slash ? path.substr(0, slash) : "/")).isOpen();
}

void report_entries(const std::vector<std::string>& paths, FileStatusCallback callback, int32_t* stop)
{
    std::vector<FileStatus*> found;
    for (const std::string& p : paths)
        if (FileStatus* s = p.empty() || !in_listed_folder(p) ? nullptr : file_status_by_path(p.c_str()))
            found.push_back(s);
    // Everything is looked up before the first callback so that the total is already right: four
    // paths with one missing raise it by 3.
    statistic_add(total_of_single_statistic_count, int32_t(found.size()));
    for (FileStatus* s : found) {
        statistic_add(current_of_single_statistic_count, 1);
        if (callback)
            callback(s, stop);
        // The record and its path end here, so a callback that needs them later must copy them.
        free(s->path);
        free(s);
    }
}

void report_level(const std::string& folder, FileStatusCallback callback, int32_t* stop)
{
    if (!path_exists(folder))
        return;
    free_file_list(mac_file::trv_sub_dir_nofollow(folder.c_str(), callback, stop));
}

void report_tree(const std::string& folder, FileStatusCallback callback, int32_t* stop)
{
    if (!path_exists(folder))
        return;
    // The null callback keeps the listing silent; trv_file_list does the reporting afterwards.
    FileList* list = mac_file::trv_dir_nofollow(folder.c_str(), nullptr, stop);
    trv_file_list(list, callback, stop);
    free_file_list(list);
}

} // namespace mac_file_detail

using namespace mac_file_detail;

extern "C" {

int trash_file_in_path(const char* path, FileStatusCallback callback, int32_t* stop)
{
    // The null check must come first, since building the std::string parameter from a null pointer
    // is undefined.
    if (path && *path)
        report_level(path, callback, stop);
    return 0;
}

FileList* file_system_in_path(const char* path, FileStatusCallback callback, int32_t* stop)
{
    return trv_all_file(path, callback, stop);
}

FileList* erase_getfile_in_path(const char* path, FileStatusCallback callback, int32_t* stop)
{
    return trv_all_contain_parent(path, callback, stop);
}

int remove_file(const char* path)
{
    // remove also deletes an empty folder, but fails on one with entries. Success is 1 here, while
    // the scanners return 0.
    if (path && remove(path) == 0)
        return 1;
    printf("remove file failed:%s\n", path ? path : "");
    return 0;
}

int move_file(const char* old_path, const char* new_path)
{
    // rename replaces an existing file at the new path and fails across file systems.
    if (old_path && new_path && rename(old_path, new_path) == 0)
        return 1;
    printf("rename file failed:%s\n", old_path ? old_path : "");
    return 0;
}

} // extern "C"
