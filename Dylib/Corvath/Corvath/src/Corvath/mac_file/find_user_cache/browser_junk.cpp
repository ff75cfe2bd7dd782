// Browser caches, cookies, histories and sessions, and the Firefox profile.
#include "Corvath/mac_file/find_user_cache/junk_scan_detail.h"
#include "Platform/Doors/UserFile.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

using namespace mac_file_detail;

namespace {

enum class Walk {
    Tree, // report_tree
    Level, // report_level
    Entries, // report_entries, one path at a time
};

// Where a browser scanner looks below the home folder and how it walks there.
struct Place {
    // Picks the branch in scan_place. Entries has no test of its own there and is the final else,
    // so a value added to Walk would be treated as Entries until it gets a branch.
    Walk walk;
    std::vector<const char*> below;
    bool onlyWithCallback = false; // nothing at all is walked or counted without a callback
};

// The one body of the scanners that differ only in place and walk.
int scan_place(const Place& place, FileStatusCallback callback, int32_t* stop)
{
    // Tested before the loop so that a null callback costs no path lookup and no walk. Without the
    // flag, a null callback is passed on and the walk still runs.
    if (place.onlyWithCallback && !callback)
        return 0;
    // The stop flag is not read here, only handed to each walk, so the loop itself still goes
    // through the remaining places after a stop.
    for (const char* tail : place.below) {
        // The path may be empty. The Entries branch tests for that itself because it wraps the
        // path in a list, where an empty string would still count as one entry.
        const std::string path = home_path(tail);
        if (place.walk == Walk::Tree)
            report_tree(path, callback, stop);
        else if (place.walk == Walk::Level)
            report_level(path, callback, stop);
        else if (!path.empty())
            report_entries({ path }, callback, stop);
    }
    return 0;
}

// A profile path that climbs out of the Firefox folder is not a profile.
bool climbs(const std::string& relative)
{
    // Compares whole components, so "a..b" passes while "Profiles/../../x" is refused: the first
    // component ends at 8, the next runs from 9 to 11 and equals "..".
    size_t start = 0;
    // The bound is inclusive so that the empty piece after a trailing slash is a valid last round.
    // For "a/" start goes 0, 2, 3, and the loop ends at 3.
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

// The first line starting with "Path" decides the result, and later profiles are not looked at.
// The string returned comes from strdup, so the caller owns it and releases it with free; null
// means no usable profile.
char* fd_firefox_def_fl(void)
{
    const std::string firefox = home_path("/Library/Application Support/Firefox");
    if (!path_exists(firefox))
        return nullptr;
    // The user's own list of profiles, reached without a link (UserFile): one
    // of another user's names no profile to read or clean.
    const Platform::UserFile file(QFile::decodeName(QByteArray::fromStdString(firefox + "/profiles.ini")));
    if (!file.isRead())
        return nullptr;
    std::istringstream ini(file.data().toStdString());
    std::string line;
    while (std::getline(ini, line)) {
        // Comparing from position 0 is valid for short and empty lines too; they just don't match.
        if (line.compare(0, 4, "Path") != 0)
            continue;
        // A key that merely begins with "Path", or a space before the equals sign, ends the search
        // instead of moving on to the next line.
        if (line.compare(0, 5, "Path=") != 0)
            return nullptr;
        std::string value = line.substr(5);
        // getline removes the newline but leaves the carriage return of a CRLF file, so
        // "Path=Profiles/x\r" yields "Profiles/x".
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
        // An empty value would make the Firefox folder itself the profile.
        if (value.empty() || climbs(value))
            return nullptr;
        return strdup((firefox + "/" + value).c_str());
    }
    return nullptr;
}

// Once a path is found, later calls return 1 without reading the ini again; a failed lookup is
// retried on the next call.
int acq_firefox_default_file(void)
{
    if (!fire_fox_default_path || !*fire_fox_default_path) {
        char* found = fd_firefox_def_fl();
        if (found) {
            // Reached only when the old value is null or an empty string. Anything stored in this
            // variable must come from malloc or strdup for this free to be valid.
            free(fire_fox_default_path);
            fire_fox_default_path = found;
        }
    }
    return fire_fox_default_path && *fire_fox_default_path ? 1 : 0;
}

int safari_internet_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place(
        { Walk::Tree, { "/Library/Caches/Metadata/Safari", "/Library/Caches/com.apple.Safari" } }, callback, stop);
}

int safari_cookies_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place({ Walk::Level, { "/Library/Safari/LocalStorage" } }, callback, stop);
}

int safari_history_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place({ Walk::Level, { "/Library/Safari/" } }, callback, stop);
}

int safari_download_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place({ Walk::Entries, { "/Library/Safari/Downloads.plist" } }, callback, stop);
}

int firefox_internet_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place({ Walk::Tree, { "/Library/Caches/Firefox" } }, callback, stop);
}

int firefox_internet_sesssion(FileStatusCallback callback, int32_t* stop)
{
    // The lookup must come first: it fills fire_fox_default_path, which is null until then.
    if (acq_firefox_default_file())
        report_level(fire_fox_default_path, callback, stop);
    return 0;
}

int firefox_site_preference(FileStatusCallback callback, int32_t* stop)
{
    // Building a std::string from a null pointer is undefined, so this check also guards the
    // concatenation.
    if (acq_firefox_default_file())
        report_entries({ std::string(fire_fox_default_path) + "/content_prefs.sqlite" }, callback, stop);
    return 0;
}

int firefox_history_cache(FileStatusCallback, int32_t*) { return 0; }
int firefox_download_cache(FileStatusCallback, int32_t*) { return 0; }
int chrome_download_cache(FileStatusCallback, int32_t*) { return 0; }

int chrome_internet_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place({ Walk::Tree, { "/Library/Caches/Google/Chrome" } }, callback, stop);
}

int chrome_cookies_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place(
        { Walk::Level, { "/Library/Application Support/Google/Chrome/Default/Local Storage" } }, callback, stop);
}

int chrome_session_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place({ Walk::Level, { "/Library/Application Support/Google/Chrome/Default" }, true }, callback, stop);
}

int chrome_history_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place({ Walk::Entries,
                          { "/Library/Application Support/Google/Chrome/Default/History Provider Cache",
                              "/Library/Application Support/Google/Chrome/Default/Archived History",
                              "/Library/Application Support/Google/Chrome/Default/Current Tabs",
                              "/Library/Application Support/Google/Chrome/Default/Last Tabs",
                              "/Library/Application Support/Google/Chrome/Default/Top Sites",
                              "/Library/Application Support/Google/Chrome/Default/Visited Links" },
                          true },
        callback, stop);
}

int opera_intetnet_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place({ Walk::Tree, { "/Library/Caches/com.operasoftware.Opera" } }, callback, stop);
}

int opera_cookies_cache(FileStatusCallback callback, int32_t* stop)
{
    return scan_place(
        { Walk::Level, { "/Library/Application Support/com.operasoftware.Opera/Local Storage" } }, callback, stop);
}

int opera_session_cache(FileStatusCallback callback, int32_t* stop)
{
    // The final true makes this return at once without a callback, unlike opera_cookies_cache,
    // which still walks Local Storage inside this same folder.
    return scan_place(
        { Walk::Level, { "/Library/Application Support/com.operasoftware.Opera" }, true }, callback, stop);
}

} // extern "C"
