// Caches and logs of the user and the system, and the iOS device leftovers.
#include "Corvath/mac_file/find_user_cache/junk_scan_detail.h"

using namespace mac_file_detail;

extern "C" {

int user_cache_file(FileStatusCallback callback, int32_t* stop)
{
    // lsof takes a while on a busy machine: it runs while the caches are walked.
    std::future<PrivateFolders> privateFolders = pri_folders_for_scan(stop);
    const std::string caches = home_path("/Library/Caches");
    if (path_exists(caches)) {
        // Each top-level cache as one item carrying its summed size.
        FileList* list = mac_file::trv_tops_nofollow(caches.c_str(), stop);
        trvs_sub_file_list(list, callback, stop);
        free_file_list(list);
    }
    const std::string containers = home_path("/Library/Containers");
    if (path_exists(containers))
        free_file_list(fd_child_in_frmt(containers.c_str(), "com.??.?", "/Data/Library/Caches", callback, stop));
    free_file_list(pri_cache_file_list(std::move(privateFolders), callback, stop));
    return 0;
}

int system_cache_file(FileStatusCallback callback, int32_t* stop)
{
    report_level(system_path("/Library/Caches"), callback, stop);
    return 0;
}

int user_log_file(FileStatusCallback callback, int32_t* stop)
{
    report_level(home_path("/Library/Logs"), callback, stop);
    const std::string containers = home_path("/Library/Containers");
    if (path_exists(containers))
        free_file_list(fd_child_in_frmt(containers.c_str(), "com.??.?", "/Data/Library/Logs", callback,
            stop)); // the Mac tree here is case-sensitive
    report_entries({ home_path("/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2") }, callback, stop);
    return 0;
}

int system_log_file(FileStatusCallback callback, int32_t* stop)
{
    if (!callback)
        return 0;
    report_entries({ system_path("/Library/Logs/DiagnosticReports"), system_path("/Library/Logs/VMware"),
                       system_path("/private/var/log/asl"), system_path("/Library/Logs/CrashReporter") },
        callback, stop);
    return 0;
}

int ios_photo_cache(FileStatusCallback callback, int32_t* stop)
{
    report_entries({ home_path("/Pictures/iPod Photo Cache") }, callback, stop);
    return 0;
}

int ios_updates_file(FileStatusCallback callback, int32_t* stop)
{
    report_level(home_path("/Library/iTunes/iPod Software Updates"), callback, stop);
    return 0;
}

} // extern "C"
