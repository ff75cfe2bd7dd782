// The walk behind every size of the file layer, and the allocated bytes
// below a folder that sizeOfFileWithPath and the tree walks report: what
// removing it frees. It goes where removal goes and no further.
#include "Corvath/mac_file/file_list.h"
#include "Corvath/mac_file/utility/utility_detail.h"
#include "Corvath/mac_file/walk_stop.h"
#include "Corvath/util/DescriptorWalk.h"
#include "Platform/FolderNames.h"
#include "Platform/Identity.h"
#include "Platform/Paths.h"
#include "Platform/WalkContext.h"

#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace mac_file {

const int32_t* current_walk_stop() { return Platform::WalkContext::current().stop; }

bool walk_stop_requested() { return Platform::WalkContext::stopRequested(); }

} // namespace mac_file

namespace mac_file_detail {

namespace {

// Folders held open on the way down; one further up is closed and, on the
// way back, reopened as ".." of the folder below it.
constexpr size_t kHeldFolders = 16;

// A folder met in a listing, to be entered: its name, its status and whether
// that call said it is the root of a mount.
struct Pending {
    std::string name;
    struct stat st;
    int mountRoot;
};

// One folder on the way down: its descriptor (-1 while closed), its status,
// and its folders still to enter.
struct Level {
    int fd;
    struct stat st;
    std::vector<Pending> folders;
    bool keeps = false; // holds an entry removal leaves
};

// Whom removal works for, when the walk goes as it does.
struct Keeping {
    const KeptFolder* kept = nullptr;
    uint user = 0;
};

void closeAll(std::vector<Level>& levels)
{
    for (const Level& l : levels)
        if (l.fd >= 0)
            close(l.fd);
    levels.clear();
}

void list(Level& at, const int32_t* stop, const EntryVisit& visit, const Keeping& keeping)
{
    Platform::forEachEntry(at.fd, [&](const char* n, unsigned char type) {
        if (stop_requested(stop))
            return;
        struct stat st;
        // The status call also tells whether a mount covers the entry.
        int mountRoot = -1;
        if (!DescriptorWalk::statEntry(at.fd, n, AT_SYMLINK_NOFOLLOW, &st, &mountRoot))
            return;
        if (type != DT_DIR && !S_ISDIR(st.st_mode) && DescriptorWalk::fileOnOtherMount(at.fd, at.st, n, st, mountRoot))
            return;
        if (keeping.kept && !Platform::mayClean(st.st_uid, keeping.user)) {
            at.keeps = true;
            return;
        }
        visit(at.fd, n, st);
        if (S_ISDIR(st.st_mode))
            at.folders.push_back(Pending { n, st, mountRoot });
    });
}

// The folder a walk starts from is a mount of its own (removal would not enter it either).
bool startsOnOwnMount(int dirfd, const char* name, int top, const struct stat& topSt)
{
    int parent = dirfd;
    if (dirfd == AT_FDCWD || strchr(name, '/'))
        parent = Platform::RootRights::openat(top, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat parentSt;
    const bool own
        = parent >= 0 && fstat(parent, &parentSt) == 0 && DescriptorWalk::onOtherMount(parent, parentSt, top, topSt);
    if (parent >= 0 && parent != dirfd)
        close(parent);
    return own;
}

const int32_t* effective(const int32_t* stop) { return stop ? stop : mac_file::current_walk_stop(); }

long long own_bytes(const struct stat& st, LinkTally& links) { return links.add(st, allocated_bytes(st)); }

} // namespace

bool walk_below(int dirfd, const char* name, const int32_t* stop, const EntryVisit& visit, const KeptFolder* kept)
{
    Platform::WalkContext::noteWalkStarted();
    stop = effective(stop);
    if (stop_requested(stop))
        return false;
    const int top = Platform::RootRights::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (top < 0)
        return true;
    struct stat topSt;
    if (fstat(top, &topSt) != 0 || startsOnOwnMount(dirfd, name, top, topSt)) {
        close(top);
        return true;
    }
    const Keeping keeping { kept, kept ? Platform::userId() : 0 };
    if (kept && !Platform::mayClean(topSt.st_uid, keeping.user)) {
        close(top);
        (*kept)(topSt, true);
        return true;
    }
    // Like removal: an explicit stack, never the thread's, and a few descriptors.
    std::vector<Level> levels;
    levels.push_back(Level { top, topSt, {} });
    list(levels.back(), stop, visit, keeping);
    for (;;) {
        if (stop_requested(stop)) {
            closeAll(levels);
            return false;
        }
        Level& at = levels.back();
        if (!at.folders.empty()) {
            Pending next = std::move(at.folders.back());
            at.folders.pop_back();
            const int fd = Platform::RootRights::openat(
                at.fd, next.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            if (DescriptorWalk::onOtherMount(at.fd, at.st, fd, next.st, next.mountRoot)) {
                close(fd);
                continue;
            }
            if (levels.size() >= kHeldFolders) {
                Level& far = levels[levels.size() - kHeldFolders];
                if (far.fd >= 0) {
                    close(far.fd);
                    far.fd = -1;
                }
            }
            levels.push_back(Level { fd, next.st, {} });
            list(levels.back(), stop, visit, keeping);
            continue;
        }
        const int done = at.fd;
        const bool keeps = at.keeps;
        const struct stat doneSt = at.st;
        levels.pop_back();
        if (keeps && kept)
            (*kept)(doneSt, levels.empty());
        if (levels.empty()) {
            close(done);
            return true;
        }
        Level& up = levels.back();
        up.keeps = up.keeps || keeps;
        if (up.fd < 0) {
            // Back up by "..", only while it is still the folder come down from.
            up.fd = Platform::RootRights::openat(done, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            struct stat now;
            if (up.fd < 0 || fstat(up.fd, &now) != 0 || now.st_dev != up.st.st_dev || now.st_ino != up.st.st_ino) {
                close(done);
                closeAll(levels);
                return false; // moved meanwhile: the rest of the start is out of reach, so no whole
            }
        }
        close(done);
    }
}

long long LinkTally::add(const struct stat& st, long long bytes)
{
    if (S_ISDIR(st.st_mode) || st.st_nlink <= 1)
        return bytes;
    meet({ st.st_dev, st.st_ino }, Names { st.st_nlink, 1, bytes });
    return 0;
}

void LinkTally::meet(const std::pair<dev_t, ino_t>& id, const Names& names)
{
    auto [at, fresh] = m_open.try_emplace(id, names);
    if (!fresh)
        at->second.met += names.met;
    if (at->second.met >= at->second.total) {
        m_settled += at->second.bytes;
        m_open.erase(at);
    }
}

long long LinkTally::takeSettled()
{
    const long long settled = m_settled;
    m_settled = 0;
    return settled;
}

void LinkTally::handTo(LinkTally& outer)
{
    for (const auto& [id, names] : m_open)
        outer.meet(id, names);
    m_open.clear();
}

long long allocated_bytes(const struct stat& st) { return st.st_blocks > 0 ? (long long)st.st_blocks * 512 : 0; }

Size allocated_below(int dirfd, const char* name, LinkTally* outer, const int32_t* stop, bool* keepsTop)
{
    LinkTally links;
    long long sum = 0;
    bool topKept = false;
    // A folder kept for another user's entries frees not its own entry either.
    const KeptFolder kept = [&](const struct stat& folder, bool top) {
        if (top)
            topKept = true;
        else
            sum -= allocated_bytes(folder);
    };
    if (!walk_below(
            dirfd, name, stop, [&](int, const char*, const struct stat& st) { sum += own_bytes(st, links); }, &kept))
        return std::nullopt;
    if (keepsTop)
        *keepsTop = topKept;
    sum += links.takeSettled();
    if (outer)
        links.handTo(*outer);
    return quint64(sum);
}

Size allocated_entry(
    int dirfd, const char* name, const struct stat& self, LinkTally* outer, const int32_t* stop, bool* kept)
{
    if (kept && !Platform::mayClean(self.st_uid, Platform::userId())) {
        *kept = true;
        return 0;
    }
    if (!S_ISDIR(self.st_mode)) {
        // A link counts as itself; a file with other names waits for them.
        LinkTally own;
        return quint64(own_bytes(self, outer ? *outer : own));
    }
    bool keepsOwn = false;
    const Size below = allocated_below(dirfd, name, outer, stop, &keepsOwn);
    if (!below)
        return std::nullopt;
    if (kept && keepsOwn)
        *kept = true;
    return quint64(keepsOwn ? 0 : allocated_bytes(self)) + *below;
}

} // namespace mac_file_detail
