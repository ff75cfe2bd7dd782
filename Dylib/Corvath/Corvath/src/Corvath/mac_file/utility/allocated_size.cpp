// Allocated bytes below a folder, the one rule behind sizeOfFileWithPath and
// the tree walks that report the same figure.
#include "Corvath/mac_file/utility/utility_detail.h"
#include "Platform/FolderNames.h"

#include <fcntl.h>
#include <unistd.h>

namespace mac_file_detail {

long long allocated_bytes(const struct stat& st) { return st.st_blocks > 0 ? (long long)st.st_blocks * 512 : 0; }

long long allocated_entry(int dirfd, const char* name, const struct stat& target, const struct stat& self,
    std::set<std::pair<dev_t, ino_t>>& descent)
{
    long long sum = allocated_bytes(self);
    if (!S_ISDIR(target.st_mode))
        return sum;
    const std::pair<dev_t, ino_t> id { target.st_dev, target.st_ino };
    if (!descent.insert(id).second)
        return sum;
    sum += allocated_below(dirfd, name, descent);
    descent.erase(id);
    return sum;
}

long long allocated_below(int dirfd, const char* name, std::set<std::pair<dev_t, ino_t>>& descent)
{
    const int fd = openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    long long sum = 0;
    Platform::forEachEntry(fd, [&](const char* n, unsigned char) {
        struct stat self;
        if (fstatat(fd, n, &self, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        // Only a link needs a second look, at what it leads to; one leading nowhere counts nothing.
        struct stat target;
        if (S_ISLNK(self.st_mode) && fstatat(fd, n, &target, 0) != 0)
            return;
        sum += allocated_entry(fd, n, S_ISLNK(self.st_mode) ? target : self, self, descent);
    });
    close(fd);
    return sum;
}

} // namespace mac_file_detail
