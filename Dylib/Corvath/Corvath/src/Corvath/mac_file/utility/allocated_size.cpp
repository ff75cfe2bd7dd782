// Allocated bytes below a folder, the one rule behind sizeOfFileWithPath and
// the tree walks that report the same figure: what removing it frees.
#include "Corvath/mac_file/file_list.h"
#include "Corvath/mac_file/utility/utility_detail.h"
#include "Corvath/mac_file/walk_stop.h"
#include "Platform/FolderNames.h"
#include "Platform/WalkContext.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Deep enough for any real tree, shallow enough for the stack and the descriptors.
const int kMaxDepth = 256;

}

namespace mac_file {

const int32_t* current_walk_stop() { return Platform::WalkContext::current().stop; }

bool walk_stop_requested() { return Platform::WalkContext::stopRequested(); }

} // namespace mac_file

namespace mac_file_detail {

namespace {

long long below(
    int dirfd, const char* name, std::set<std::pair<dev_t, ino_t>>& descent, const int32_t* stop, int depth);

long long entry(int dirfd, const char* name, const struct stat& self, std::set<std::pair<dev_t, ino_t>>& descent,
    const int32_t* stop, int depth)
{
    long long sum = allocated_bytes(self);
    // A link is removed as itself: what it leads to stays, so it is never entered.
    if (!S_ISDIR(self.st_mode))
        return sum;
    // A folder mounted inside itself would otherwise be summed for ever.
    const std::pair<dev_t, ino_t> id { self.st_dev, self.st_ino };
    if (!descent.insert(id).second)
        return sum;
    sum += below(dirfd, name, descent, stop, depth);
    descent.erase(id);
    return sum;
}

long long below(int dirfd, const char* name, std::set<std::pair<dev_t, ino_t>>& descent, const int32_t* stop, int depth)
{
    if (depth > kMaxDepth || stop_requested(stop))
        return 0;
    const int fd = openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    long long sum = 0;
    Platform::forEachEntry(fd, [&](const char* n, unsigned char) {
        struct stat self;
        if (stop_requested(stop) || fstatat(fd, n, &self, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        sum += entry(fd, n, self, descent, stop, depth + 1);
    });
    close(fd);
    return sum;
}

const int32_t* effective(const int32_t* stop) { return stop ? stop : Platform::WalkContext::current().stop; }

} // namespace

long long allocated_bytes(const struct stat& st) { return st.st_blocks > 0 ? (long long)st.st_blocks * 512 : 0; }

long long allocated_entry(int dirfd, const char* name, const struct stat& self,
    std::set<std::pair<dev_t, ino_t>>& descent, const int32_t* stop)
{
    if (S_ISDIR(self.st_mode))
        Platform::WalkContext::noteWalkStarted();
    return entry(dirfd, name, self, descent, effective(stop), 0);
}

long long allocated_below(int dirfd, const char* name, std::set<std::pair<dev_t, ino_t>>& descent, const int32_t* stop)
{
    Platform::WalkContext::noteWalkStarted();
    return below(dirfd, name, descent, effective(stop), 0);
}

} // namespace mac_file_detail
