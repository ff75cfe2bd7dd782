// The media application's backups, caches, downloads and extras.
#include "Corvath/mac_file/find_user_cache/junk_scan_detail.h"
#include "Corvath/mac_file/utility/utility.h"

using namespace mac_file_detail;

namespace {

// Each tail goes through home_path, so with no home set it becomes an empty string and is skipped.
// A folder that is missing is skipped as well, which lets the scanners below list several possible
// places without checking which ones exist.
void levels(std::initializer_list<const char*> tails, FileStatusCallback callback, int32_t* stop)
{
    for (const char* tail : tails) {
        const std::string folder = home_path(tail);
        if (!folder.empty() && is_folder_exist(folder.c_str()))
            report_level(folder, callback, stop);
    }
}

} // namespace

extern "C" {

int itunes_backups(FileStatusCallback callback, int32_t* stop)
{
    levels({ "/Library/Application Support/MobileSync/Backup", "/Library/Application Support/Zidezozi/Backup" },
        callback, stop);
    // The result is 0 whether or not anything was found; entries reach the caller through the
    // callback alone.
    return 0;
}

int itunes_ios_apps(FileStatusCallback callback, int32_t* stop)
{
    levels({ "/Music/iTunes/iTunes Media/Mobile Applications" }, callback, stop);
    return 0;
}

int itunes_cache(FileStatusCallback callback, int32_t* stop)
{
    // Each tail starts with a slash because home_path joins it without adding one: with the home
    // "/Users/a" the first becomes "/Users/a/Music/iTunes/Album Artwork/Cache".
    levels({ "/Music/iTunes/Album Artwork/Cache", "/Music/Music/Album Artwork/Cache",
               "/Library/Caches/com.apple.iTunes/fsCachedData",
               "/Library/Caches/com.apple.iTunes/CommerceRequestCache/fsCachedData",
               "/Library/Caches/com.apple.iTunes/SubscriptionPlayCache" },
        callback, stop);
    return 0;
}

int itunes_download(FileStatusCallback callback, int32_t* stop)
{
    levels({ "/Music/iTunes/Album Artwork/Download", "/Music/Music/Album Artwork/Download",
               "/Music/iTunes/iTunes Media/Downloads", "/Music/Music/Media/Downloads-Music" },
        callback, stop);
    return 0;
}

int itunes_iossoftware_updates(FileStatusCallback callback, int32_t* stop)
{
    levels({ "/Library/iTunes/iPod Software Updates", "/Library/iTunes/iPhone Software Updates",
               "/Library/iTunes/iPad Software Updates" },
        callback, stop);
    return 0;
}

int itunes_extras(FileStatusCallback callback, int32_t* stop)
{
    // These folders are walked to their full depth, not just their direct entries. The callback is
    // handed to the walk itself, so the returned list only has to be released.
    for (const char* tail : { "/Music/iTunes/iTunes Media/Movies", "/Music/iTunes/iTunes Media/Home Videos" }) {
        const std::string folder = home_path(tail);
        if (!folder.empty() && is_folder_exist(folder.c_str()))
            free_file_list(mac_file::trv_dir_nofollow(folder.c_str(), callback, stop));
    }
    return 0;
}

} // extern "C"
