/*
 * Puts awkward things at a path and runs a read against them under watch. Each maker clears the
 * path first, together with the hidden pipe a former link may have used, and then creates its own
 * kind. hostileFiles() lists the makers, and pipesOf() names the paths watchRead() must look at to
 * free a reader stuck on a pipe.
 */
#include "support/HostileFiles.h"

#include "Platform/RegularFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// A pipe's target beside the link, under a hidden name scans pass over.
QString pipeTargetOf(const QString& path)
{
    const QFileInfo fi(path);
    // For "/a/icon.png" this gives "/a/.pipe-icon.png".
    return fi.path() + QStringLiteral("/.pipe-") + fi.fileName();
}

bool clear(const QString& path)
{
    const QFileInfo fi(path);
    // isDir() follows links, so without the second test a link to a folder would have the folder's
    // contents removed instead of the link.
    if (fi.isDir() && !fi.isSymLink())
        QDir(path).removeRecursively();
    else
        ::unlink(native(path).constData());
    ::unlink(native(pipeTargetOf(path)).constData());
    // Reports only that the parent folder exists. If the old entry could not be removed, mkfifo,
    // symlink or O_EXCL fails on the taken name.
    return QDir().mkpath(fi.path());
}

bool makePipe(const QString& path) { return clear(path) && ::mkfifo(native(path).constData(), 0644) == 0; }

bool makeLinkToPipe(const QString& path)
{
    return clear(path) && ::mkfifo(native(pipeTargetOf(path)).constData(), 0644) == 0
        && ::symlink(native(pipeTargetOf(path)).constData(), native(path).constData()) == 0;
}

bool makeLinkToZero(const QString& path)
{
    return clear(path) && ::symlink("/dev/zero", native(path).constData()) == 0;
}

bool makeFolder(const QString& path) { return clear(path) && QDir().mkpath(path + QStringLiteral("/inner")); }

bool makeHuge(const QString& path)
{
    if (!clear(path))
        return false;
    const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Sets the size without writing data, so the file passes the cap while taking hardly any disk
    // space.
    const bool sized = ::ftruncate(fd, Platform::kMaxRegularFileRead + 1) == 0;
    ::close(fd);
    return sized;
}

} // namespace

const QList<HostileFile>& hostileFiles()
{
    static const QList<HostileFile> kinds {
        { "pipe", makePipe },
        { "link to a pipe", makeLinkToPipe },
        { "link to /dev/zero", makeLinkToZero },
        { "folder", makeFolder },
        { "past the cap", makeHuge },
    };
    return kinds;
}

QStringList pipesOf(const QString& path) { return { path, pipeTargetOf(path) }; }

ReadOutcome watchRead(const QStringList& pipes, std::function<void()> read)
{
    struct Shared {
        std::atomic<bool> done { false };
    };
    // Owned by both threads, since a reader detached at the limit can outlive this call. Whatever
    // read captures by reference must live as long.
    auto shared = std::make_shared<Shared>();
    std::thread reader([shared, read = std::move(read)] {
        read();
        shared->done = true;
    });
    ReadOutcome out;
    QElapsedTimer t;
    t.start();
    while (!shared->done) {
        for (const QString& p : pipes) {
            struct stat st { };
            // lstat does not follow links, so a link to a pipe is skipped here; its target is on
            // the list in its own right.
            if (::lstat(native(p).constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
                continue;
            // Opens only when a reader has the pipe open; closing it ends that reader's wait.
            const int w = ::open(native(p).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) {
                out.pipeRead = true;
                ::close(w);
            }
        }
        if (t.elapsed() > 60000) {
            // A thread that is still joinable would end the program when destroyed, and joining
            // could wait forever.
            reader.detach();
            return out;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reader.join();
    out.returned = true;
    return out;
}
