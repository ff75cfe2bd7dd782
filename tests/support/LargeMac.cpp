/*
 * Fills two folders below a home with very many small files through plain system calls. add()
 * checks the sizes, makes the parent folders and calls fill() for each tree; the first failure
 * ends the work with false and leaves what was made. Existing folders are accepted and existing
 * files overwritten, so a run can be repeated.
 */
#include "support/LargeMac.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LargeMac {

namespace {

bool makeFolder(const QByteArray& path) { return ::mkdir(path.constData(), 0755) == 0 || errno == EEXIST; }

// count files in folders of perFolder below base, each fileBytes long.
bool fill(const QByteArray& base, long long count, const Sizes& s)
{
    if (!makeFolder(base))
        return false;
    const QByteArray content(s.fileBytes, 'x');
    // The inner loop does the counting. With 2500 files and 1000 a folder, part-0 and part-1 are
    // full and part-2 gets 500.
    for (long long made = 0; made < count;) {
        const QByteArray folder = base + "/part-" + QByteArray::number(made / s.perFolder);
        if (!makeFolder(folder))
            return false;
        // Opening files relative to the folder's descriptor spares the system from resolving the
        // long path for each one.
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            return false;
        for (int k = 0; k < s.perFolder && made < count; ++k, ++made) {
            const QByteArray name = "item-" + QByteArray::number(made) + ".dat";
            const int fd = ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const bool ok = fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) == content.size();
            if (fd >= 0)
                ::close(fd);
            if (!ok) {
                ::close(dir);
                return false;
            }
        }
        ::close(dir);
    }
    return true;
}

} // namespace

bool add(const QString& home, const Sizes& sizes)
{
    const QByteArray h = QFile::encodeName(home);
    // A perFolder of zero would divide by zero in fill(), and a negative one would loop for ever
    // without making a file.
    if (sizes.perFolder <= 0 || sizes.fileBytes < 0)
        return false;
    const QByteArray support = h + "/Library/Application Support/Notely";
    const QByteArray cache = h + "/Library/Caches/com.apple.QuickLook.thumbnailcache";
    // mkdir makes one level at a time, so parents come first; the home's Library folder must
    // already exist.
    return makeFolder(h + "/Library/Application Support") && makeFolder(support) && makeFolder(h + "/Library/Caches")
        && makeFolder(cache) && fill(support + "/Large", sizes.leftoverFiles, sizes)
        && fill(cache + "/large", sizes.cacheFiles, sizes);
}

} // namespace LargeMac
