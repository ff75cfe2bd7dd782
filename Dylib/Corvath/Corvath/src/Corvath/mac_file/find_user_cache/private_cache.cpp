// Container caches and the per-user private cache folders under /private/var/folders.
#include "Corvath/mac_file/find_user_cache/junk_scan_detail.h"
#include "Corvath/mac_file/utility/utility.h"

#include "Corvath/c/dev_file_globals.h"
#include "Corvath/mac_file/walk_stop.h"
#include "Platform/Doors/UserFile.h"
#include "Platform/Tool.h"

#include <QFile>

#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace mac_file_detail;

namespace {

const char kListHeader[] = "private cache folders:";

std::string foldersRoot() { return system_path("/private/var/folders"); }

// Up to the pattern's first "?" the name must agree; from there on anything goes.
bool nameMatches(const char* name, const char* pattern)
{
    for (size_t i = 0; pattern[i]; ++i) {
        if (pattern[i] == '?' || name[i] == 0)
            return true;
        if (name[i] != pattern[i])
            return false;
    }
    return true;
}

// Appends list after *tail (or makes it the head); tail walks to the new end.
void link(FileList*& head, FileList*& tail, FileList* list)
{
    if (!list)
        return;
    if (!head) {
        head = list;
    } else {
        tail->next = list;
        list->prev = tail;
    }
    tail = list;
    while (tail->next)
        tail = tail->next;
}

FileList* oneNode(FileStatus* s)
{
    FileList* n = mac_file_detail::new_node(s);
    if (!n && s) {
        free(s->path);
        free(s);
    }
    return n;
}

// A recorded folder is used only when it is a real folder of the private cache tree.
bool isPrivateFolder(const std::string& path)
{
    const std::string root = foldersRoot() + "/";
    if (path.compare(0, root.size(), root) != 0 || path.find("/../") != std::string::npos
        || path.find("/./") != std::string::npos)
        return false;
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "path perm tag type size mtime", read from the right so a path may hold blanks.
FileStatus* parseRecord(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    std::string fields[5];
    for (int i = 4; i >= 0; --i) {
        const size_t blank = line.rfind(' ');
        if (blank == std::string::npos)
            return nullptr;
        fields[i] = line.substr(blank + 1);
        line.erase(blank);
    }
    if (line.empty() || !isPrivateFolder(line))
        return nullptr;
    FileStatus* s = new_status_for_path(line.c_str());
    if (!s)
        return nullptr;
    strncpy(s->permission, fields[0].c_str(), 3);
    s->tag = int16_t(atoi(fields[1].c_str()));
    s->file_type = atoi(fields[2].c_str());
    s->size = atoll(fields[3].c_str());
    s->modify_time = atoll(fields[4].c_str());
    return s;
}

mac_file_detail::PrivateFolders pri_folders_by_cmd(const int32_t* stop);

} // namespace

extern "C" {

char* frmt_pattern(const char* pattern)
{
    if (!pattern)
        return nullptr;
    std::string out;
    for (const char* p = pattern; *p; ++p)
        if (!(*p == '?' && !out.empty() && out.back() == '?'))
            out += *p;
    return strdup(out.c_str());
}

FileList* fd_child_in_frmt(
    const char* folder, const char* pattern, const char* sub_path, FileStatusCallback callback, int32_t* stop)
{
    const int32_t before = statistic_read(total_of_single_statistic_count);
    FileList* entries = mac_file::trv_sub_dir_nofollow(folder, nullptr, stop);
    statistic_write(total_of_single_statistic_count, before);
    if (!pattern || !*pattern)
        return entries;
    char* pat = frmt_pattern(pattern);
    FileList* head = nullptr;
    FileList* tail = nullptr;
    for (FileList* n = entries; n && pat; n = n->next) {
        FileStatus* s = n->status;
        if (!s || !s->name || !nameMatches(s->name, pat) || !(s->file_type & 4))
            continue;
        // A container, or a folder on the way into it, that is a link may point
        // anywhere: its entries are not ours to report.
        const std::string sub = std::string(s->path) + (sub_path ? sub_path : "");
        if (!path_exists(sub))
            continue;
        link(head, tail, mac_file::trv_sub_dir_nofollow(sub.c_str(), callback, stop));
        statistic_add(total_of_single_statistic_count, 1);
    }
    free(pat);
    free_file_list(entries);
    return head;
}

char* sub_path_by_remove_header(const char* path)
{
    const std::string root = foldersRoot();
    if (!path || strncmp(path, root.c_str(), root.size()) != 0)
        return nullptr;
    return strdup(path + root.size());
}

char* mat_str_with_path(const char* path)
{
    const char* pattern = compare_version("10.6.99", dev_system_version) != -1 ? "/?/?/C/" : "/?/?/-Cache-/";
    char* sub = sub_path_by_remove_header(path);
    if (!sub)
        return nullptr;
    std::string part;
    const char* s = sub;
    bool ok = true;
    for (const char* p = pattern; *p && ok; ++p) {
        if (*p == '?') {
            const char* hit = p[1] ? strchr(s, p[1]) : nullptr;
            if (!hit) {
                ok = false;
                break;
            }
            part.append(s, size_t(hit - s) + 1);
            s = hit + 1;
            ++p;
        } else if (*s == *p) {
            part += *s++;
        } else {
            ok = false;
        }
    }
    free(sub);
    return ok ? strdup((foldersRoot() + part).c_str()) : nullptr;
}

StringList* fd_pri_folders_by_cmd(void) { return pri_folders_by_cmd(mac_file::current_walk_stop()).folders; }

} // extern "C"

namespace {

// lsof takes long on a busy machine; a stop kills it.
mac_file_detail::PrivateFolders pri_folders_by_cmd(const int32_t* stop)
{
    const Platform::ToolResult r = Platform::runTool(QStringLiteral("lsof"),
        { QStringLiteral("+D"), QString::fromStdString(foldersRoot()) }, 120000, QByteArray(), stop);
    if (r.stopped)
        return { nullptr, true };
    StringList* head = nullptr;
    StringList** tail = &head;
    bool pastHeader = false;
    for (const QByteArray& line : r.out.split('\n')) {
        if (line.startsWith("COMMAND")) {
            pastHeader = true;
            continue;
        }
        if (!pastHeader)
            continue;
        // The name is the ninth column and the rest of the line.
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() < 9)
            continue;
        qsizetype at = 0;
        for (int col = 0; col < 8; ++col) {
            at = line.indexOf(cols[col], at) + cols[col].size();
        }
        QByteArray name = line.mid(at).trimmed();
        if (name.endsWith('/'))
            name.chop(1);
        if (name.isEmpty())
            continue;
        auto* node = static_cast<StringList*>(calloc(1, sizeof(StringList)));
        if (!node)
            break;
        node->str = strndup(name.constData(), size_t(name.size()));
        *tail = node;
        tail = &node->next;
    }
    return { head, false };
}

} // namespace

extern "C" {

StringList* mat_oprtable_pri_folder(StringList* paths)
{
    StringList* head = nullptr;
    StringList** tail = &head;
    for (StringList* p = paths; p; p = p->next) {
        char* cand = mat_str_with_path(p->str);
        bool keep = cand && access(cand, R_OK | W_OK) == 0;
        if (keep) {
            char perm[4];
            get_file_permit(perm, cand);
            keep = strstr(perm, "rw") != nullptr;
        }
        for (StringList* q = head; keep && q; q = q->next)
            keep = strcmp(q->str, cand) != 0;
        if (!keep) {
            free(cand);
            continue;
        }
        auto* node = static_cast<StringList*>(calloc(1, sizeof(StringList)));
        if (!node) {
            free(cand);
            break;
        }
        node->str = cand;
        *tail = node;
        tail = &node->next;
    }
    return head;
}

} // extern "C"

namespace {

// The saved list, read through the user-file gate: our folder in the home
// reached through real folders only, the list a regular file of the user's (or
// root's, with no other name). Whatever else stands there is neither read nor
// written, and no private folder is found.
Platform::UserFile savedList()
{
    return Platform::UserFile(QFile::decodeName(QByteArray(dev_file_app_support_folder) + "/app_settings"),
        Platform::UserFile::Owners::UserOrSystem);
}

// The first line of the saved list is there, or something that is no list of
// ours stands at its name: either way lsof has nothing to add.
bool listSaved()
{
    if (!dev_file_app_support_folder || !*dev_file_app_support_folder)
        return true; // nowhere to keep it: nothing is found either
    const Platform::UserFile list = savedList();
    return list.isRead() ? !list.data().isEmpty() : !list.isMissing();
}

// Records of the private cache folders, from the saved list, or found with lsof
// (its answer from ahead when given) and saved; nothing when stopped meanwhile.
FileList* pri_cache_file(std::future<mac_file_detail::PrivateFolders>* ahead, const int32_t* stop)
{
    // The answer ahead is taken in any case, so that its thread is not left behind.
    const mac_file_detail::PrivateFolders answer = ahead ? ahead->get() : mac_file_detail::PrivateFolders {};
    StringList* answered = answer.folders;
    if (!dev_file_app_support_folder || !*dev_file_app_support_folder) {
        free_string_arr(answered);
        return nullptr;
    }
    Platform::UserFile list = savedList();
    if (!list.isRead() && !list.isMissing()) {
        free_string_arr(answered);
        return nullptr;
    }
    FileList* head = nullptr;
    FileList* tail = nullptr;
    if (!list.data().isEmpty()) {
        // Every recorded folder after the first line, not only the first.
        const QList<QByteArray> lines = list.data().split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (FileStatus* s = parseRecord(lines[i].toStdString()))
                link(head, tail, oneNode(s));
        free_string_arr(answered);
        return head;
    }
    const mac_file_detail::PrivateFolders asked = ahead ? answer : pri_folders_by_cmd(stop);
    StringList* found = asked.folders;
    // A stopped lsof answered only part: saved, it would stand for the whole
    // for good. A scan stopped since leaves the private folders out too.
    if (asked.stopped || stop_requested(stop)) {
        free_string_arr(found);
        return nullptr;
    }
    QByteArray text = QByteArray(kListHeader) + '\n';
    StringList* folders = mat_oprtable_pri_folder(found);
    for (StringList* p = folders; p; p = p->next) {
        FileStatus* s = file_status_by_path(p->str);
        if (!s)
            continue;
        text += QByteArray(s->path) + ' ' + s->permission + ' ' + QByteArray::number(int(s->tag)) + ' '
            + QByteArray::number(int(s->file_type)) + ' ' + QByteArray::number(static_cast<long long>(s->size)) + ' '
            + QByteArray::number(static_cast<long long>(s->modify_time)) + '\n';
        link(head, tail, oneNode(s));
    }
    free_string_arr(folders);
    free_string_arr(found);
    // What could not be saved is not offered: the list decides.
    if (!list.replace(text)) {
        free_file_list(head);
        return nullptr;
    }
    return head ? head : oneNode(nullptr);
}

} // namespace

extern "C" {

FileList* fd_pri_cache_file(void) { return pri_cache_file(nullptr, mac_file::current_walk_stop()); }

FileList* fd_pri_cache_file_list(FileStatusCallback callback, int32_t* stop)
{
    return pri_cache_file_list({}, callback, stop);
}

} // extern "C"

namespace mac_file_detail {

std::future<PrivateFolders> pri_folders_ahead(const int32_t* stop)
{
    if (listSaved())
        return {};
    if (!stop)
        stop = mac_file::current_walk_stop();
    return std::async(std::launch::async, [stop] { return pri_folders_by_cmd(stop); });
}

std::future<PrivateFolders> pri_folders_for_scan(const int32_t* stop)
{
    struct stat st;
    const std::string root = foldersRoot();
    if (lstat(root.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR) && !listSaved()) {
        std::promise<PrivateFolders> none;
        none.set_value(PrivateFolders {});
        return none.get_future();
    }
    return pri_folders_ahead(stop);
}

FileList* pri_cache_file_list(std::future<PrivateFolders> ahead, FileStatusCallback callback, int32_t* stop)
{
    FileList* folders = pri_cache_file(ahead.valid() ? &ahead : nullptr, stop ? stop : mac_file::current_walk_stop());
    FileList* head = nullptr;
    FileList* tail = nullptr;
    for (FileList* n = folders; n; n = n->next)
        if (n->status && n->status->path)
            link(head, tail, mac_file::trv_sub_dir_nofollow(n->status->path, callback, stop));
    free_file_list(folders);
    return head;
}

} // namespace mac_file_detail
