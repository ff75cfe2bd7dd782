// File-name and file helpers of the file layer's toolbox.
#include "Corvath/mac_file/utility/utility.h"
#include "Corvath/mac_file/utility/utility_detail.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace mac_file_detail {

// Folders with these extensions are packages: shown and sized as one item.
static const char* const kPackageExtensions[] = { "download", "app", "pages", "vmwarevm", "xcworkspace", "xcuserdatad",
    "xcodeproj", "photolibrary", "workflow", "scptd", "framework", "localized", "dictionary", "kext", "plugin",
    "bundle", "prefPane", "mdimporter", "wdgt", "component", "qlgenerator", "icons", "ccl", "action" };

// Only type 4 is held to the package list; other types take the extension as it is. The comparison
// minds case, so "App" is not found. The result points into the caller's text and lives only as
// long as that.
static const char* keptExtension(const char* ext, int file_type)
{
    if (file_type != 4)
        return ext;
    for (const char* known : kPackageExtensions)
        if (strcmp(ext, known) == 0)
            return ext;
    return nullptr;
}

const char* extension_start(const char* text, int file_type)
{
    if (!text)
        return nullptr;
    const char* dot = strrchr(text, '.');
    // A dot at the very start is no extension: ".profile" gives null. In "/x/.profile" the dot is
    // not the first character, so "profile" comes back.
    if (!dot || dot == text)
        return nullptr;
    const char* slash = strrchr(text, '/');
    // The last dot may belong to a folder: in "/a.b/c" it stands before the last slash, so "c" has
    // no extension.
    if (slash && slash > dot)
        return nullptr;
    return keptExtension(dot + 1, file_type);
}

// ".app" with type 4 gives "app" here but null from extension_start.
const char* extension_of_entry(const char* name, int file_type)
{
    const char* dot = name ? strrchr(name, '.') : nullptr;
    return dot ? keptExtension(dot + 1, file_type) : nullptr;
}

} // namespace mac_file_detail

using namespace mac_file_detail;

extern "C" {

char* get_file_name(const char* path)
{
    if (!path || !*path)
        return nullptr;
    const char* slash = strrchr(path, '/');
    // A path ending in a slash gives an empty text, not null: "/a/b/" has nothing after its last
    // slash.
    return strdup(slash ? slash + 1 : path);
}

char* extensions(const char* name, int file_type)
{
    const char* ext = extension_start(name, file_type);
    return ext ? strdup(ext) : nullptr;
}

char* get_file_short_name(const char* path, const char* extension)
{
    if (!path)
        return nullptr;
    const char* slash = strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    if (!extension)
        return strdup(name);
    const size_t nlen = strlen(name), elen = strlen(extension);
    // The extension comes without its dot, and only its length is used: "abc.txt" with "txt" keeps
    // 7 - 3 - 1 = 3 characters, "abc". Without this test the unsigned subtraction would wrap
    // round.
    if (nlen <= elen)
        return nullptr;
    return strndup(name, nlen - elen - 1);
}

void trim_path_last(char** text) { trim_file_path_last(text); }

void get_file_permit(char permission[4], const char* path)
{
    if (!permission)
        return;
    // Letters are packed without gaps, so readable and executable but not writable gives "rx".
    // Three letters and the closing zero fill the four bytes.
    int i = 0;
    if (path && *path) {
        if (access(path, R_OK) == 0)
            permission[i++] = 'r';
        if (access(path, W_OK) == 0)
            permission[i++] = 'w';
        if (access(path, X_OK) == 0)
            permission[i++] = 'x';
    }
    permission[i] = 0;
}

static int passesExecuteTest(const char* path, mode_t kind)
{
    struct stat st;
    // access and stat both follow links, so a link is judged by its target. For a folder, X_OK
    // means it may be entered.
    if (!path || !*path || access(path, X_OK) != 0 || stat(path, &st) != 0)
        return 0;
    return (st.st_mode & S_IFMT) == kind ? 1 : 0;
}

int is_folder_exist(const char* path) { return passesExecuteTest(path, S_IFDIR); }
int is_file_exist(const char* path) { return passesExecuteTest(path, S_IFREG); }
int is_exec_file(const char* path) { return passesExecuteTest(path, S_IFREG); }

int given_execute_permit_in_path(const char* path)
{
    if (!path || !*path || access(path, F_OK) != 0)
        return 0;
    // 0755 replaces the whole mode instead of adding the execute bits, so a file at 0600 becomes
    // readable for everyone.
    return chmod(path, 0755) == 0 ? 1 : 0;
}

static char* escaped(const char* path)
{
    const size_t n = strlen(path);
    // At worst each character gets a backslash, hence twice the length and the closing zero.
    char* out = static_cast<char*>(malloc(2 * n + 1));
    if (!out)
        return nullptr;
    char* o = out;
    for (const char* p = path; *p; ++p) {
        if (strchr(" $[]();&", *p))
            *o++ = '\\';
        *o++ = *p;
    }
    *o = 0;
    return out;
}

char* filter_special_character_dos(const char* path)
{
    if (!path || !*path)
        return strdup("");
    return escaped(path);
}

char* frmt_file_path_in_dos(const char* path)
{
    if (!path || !*path)
        return nullptr;
    return escaped(path);
}

} // extern "C"
