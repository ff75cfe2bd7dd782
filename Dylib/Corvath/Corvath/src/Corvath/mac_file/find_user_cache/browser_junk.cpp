// Browser caches, cookies, histories and sessions, and the Firefox profile.
#include "Corvath/mac_file/find_user_cache/junk_scan_detail.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

using namespace mac_file_detail;

namespace {

const char kChromeDefault[] = "/Library/Application Support/Google/Chrome/Default";

// A profile path that climbs out of the Firefox folder is not a profile.
bool climbs(const std::string& relative)
{
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (relative.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

extern "C" {

char* fire_fox_default_path = nullptr;

char* fd_firefox_def_fl(void)
{
    const std::string firefox = home_path("/Library/Application Support/Firefox");
    if (!path_exists(firefox))
        return nullptr;
    std::ifstream ini(firefox + "/profiles.ini");
    std::string line;
    while (std::getline(ini, line)) {
        if (line.compare(0, 4, "Path") != 0)
            continue;
        if (line.compare(0, 5, "Path=") != 0)
            return nullptr;
        std::string value = line.substr(5);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
        if (value.empty() || climbs(value))
            return nullptr;
        return strdup((firefox + "/" + value).c_str());
    }
    return nullptr;
}

int acq_firefox_default_file(void)
{
    if (!fire_fox_default_path || !*fire_fox_default_path) {
        char* found = fd_firefox_def_fl();
        if (found) {
            free(fire_fox_default_path);
            fire_fox_default_path = found;
        }
    }
    return fire_fox_default_path && *fire_fox_default_path ? 1 : 0;
}

int safari_internet_cache(FileStatusCallback callback, int32_t* stop)
{
    report_tree(home_path("/Library/Caches/Metadata/Safari"), callback, stop);
    report_tree(home_path("/Library/Caches/com.apple.Safari"), callback, stop);
    return 0;
}

int safari_cookies_cache(FileStatusCallback callback, int32_t* stop)
{
    report_level(home_path("/Library/Safari/LocalStorage"), callback, stop);
    return 0;
}

int safari_history_cache(FileStatusCallback callback, int32_t* stop)
{
    report_level(home_path("/Library/Safari/"), callback, stop);
    return 0;
}

int safari_download_cache(FileStatusCallback callback, int32_t* stop)
{
    report_entries({ home_path("/Library/Safari/Downloads.plist") }, callback, stop);
    return 0;
}

int firefox_internet_cache(FileStatusCallback callback, int32_t* stop)
{
    report_tree(home_path("/Library/Caches/Firefox"), callback, stop);
    return 0;
}

int firefox_internet_sesssion(FileStatusCallback callback, int32_t* stop)
{
    if (acq_firefox_default_file())
        report_level(fire_fox_default_path, callback, stop);
    return 0;
}

int firefox_site_preference(FileStatusCallback callback, int32_t* stop)
{
    if (acq_firefox_default_file())
        report_entries({ std::string(fire_fox_default_path) + "/content_prefs.sqlite" }, callback, stop);
    return 0;
}

int firefox_history_cache(FileStatusCallback, int32_t*) { return 0; }
int firefox_download_cache(FileStatusCallback, int32_t*) { return 0; }
int chrome_download_cache(FileStatusCallback, int32_t*) { return 0; }

int chrome_internet_cache(FileStatusCallback callback, int32_t* stop)
{
    report_tree(home_path("/Library/Caches/Google/Chrome"), callback, stop);
    return 0;
}

int chrome_cookies_cache(FileStatusCallback callback, int32_t* stop)
{
    report_level(home_path("/Library/Application Support/Google/Chrome/Default/Local Storage"), callback, stop);
    return 0;
}

int chrome_session_cache(FileStatusCallback callback, int32_t* stop)
{
    if (callback)
        report_level(home_path(kChromeDefault), callback, stop);
    return 0;
}

int chrome_history_cache(FileStatusCallback callback, int32_t* stop)
{
    const std::string base = home_path(kChromeDefault);
    if (!callback || base.empty())
        return 0;
    for (const char* name : { "/History Provider Cache", "/Archived History", "/Current Tabs", "/Last Tabs",
             "/Top Sites", "/Visited Links" })
        report_entries({ base + name }, callback, stop);
    return 0;
}

int opera_intetnet_cache(FileStatusCallback callback, int32_t* stop)
{
    report_tree(home_path("/Library/Caches/com.operasoftware.Opera"), callback, stop);
    return 0;
}

int opera_cookies_cache(FileStatusCallback callback, int32_t* stop)
{
    report_level(home_path("/Library/Application Support/com.operasoftware.Opera/Local Storage"), callback, stop);
    return 0;
}

int opera_session_cache(FileStatusCallback callback, int32_t* stop)
{
    if (callback)
        report_level(home_path("/Library/Application Support/com.operasoftware.Opera"), callback, stop);
    return 0;
}

} // extern "C"
