// Times the removal of one folder nested DEPTH levels deep (a file at every
// level) through the engine's removal, against rm -rf of the same tree made
// afresh. Both must grow in proportion to the depth: the engine climbs back up
// from the deepest folder without going over the levels above it again.
//
// Then a clean of a home's caches item by item, as the pages clean (each item
// checked against the folder it was found in, then removed, its owner tested):
// FOLDERS folders of FILES files, every file an item and then every folder,
// against rm -rf of the same tree made afresh. Once as the pages clean, in one
// sweep, and once each item on its own, as a caller without a sweep removes.
//
//   RemovalBench WORKDIR [DEPTH [FOLDERS FILES]]
#include "Corvath/util/DescriptorWalk.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"
#include "Platform/WalkContext.h"
#include "WorkFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Folders "d" DEPTH deep below top, a file "f" in each, one folder held open at a time.
bool makeChain(const std::string& top, int depth)
{
    if (mkdir(top.c_str(), 0755) != 0)
        return false;
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; fd >= 0 && i < depth; ++i) {
        const int f = openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (f >= 0)
            close(f);
        const int next = mkdirat(fd, "d", 0755) == 0 ? openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        close(fd);
        fd = next;
    }
    return fd >= 0 && close(fd) == 0;
}

// FOLDERS folders "dN" in top, FILES files "fN" of 100 bytes in each.
bool makeCaches(const std::string& top, int folders, int files)
{
    std::string bytes(100, 'x');
    for (int d = 0; d < folders; ++d) {
        const std::string folder = top + "/d" + std::to_string(d);
        if (mkdir(folder.c_str(), 0755) != 0)
            return false;
        for (int f = 0; f < files; ++f) {
            const int fd = open((folder + "/f" + std::to_string(f)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || close(fd) != 0)
                return false;
        }
    }
    return true;
}

// Processor seconds of this process and of its waited-for children.
double cpuSeconds()
{
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    rusage self {}, children {};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

struct Timing {
    double wall;
    double cpu;
};

template <typename Work> Timing timed(Work work)
{
    sync(); // the making's writes are not the removal's to pay
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return { std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), cpuSeconds() - cpu0 };
}

void runRm(const std::string& path)
{
    std::string p = path;
    char arg0[] = "rm", arg1[] = "-rf";
    char* argv[] = { arg0, arg1, p.data(), nullptr };
    pid_t pid;
    if (posix_spawnp(&pid, "rm", nullptr, nullptr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
    }
}

// The clean item by item against rm -rf; false when either left something.
bool benchClean(const std::string& work, int folders, int files, bool inSweep)
{
    const std::string caches = work + "/Users/bench/Library/Caches";
    const std::string top = caches + "/com.bench.cache";
    for (const std::string& f : { work + "/Users", work + "/Users/bench", work + "/Users/bench/Library", caches })
        mkdir(f.c_str(), 0755);
    if (mkdir(top.c_str(), 0755) != 0 || !makeCaches(top, folders, files)) {
        perror("making the caches");
        return false;
    }
    // The items in the order a scan lists them: a folder's files, then the folder.
    QStringList items;
    const QString at = QFile::decodeName(top.c_str());
    for (int d = 0; d < folders; ++d) {
        const QString folder = at + QStringLiteral("/d") + QString::number(d);
        for (int f = 0; f < files; ++f)
            items << folder + QStringLiteral("/f") + QString::number(f);
        items << folder;
    }
    const QStringList foundIn { QFile::decodeName(caches.c_str()) };
    int kept = 0;
    Platform::WalkContext::Tally tally;
    const Timing ours = timed([&] {
        const Platform::WalkContext::Scope scope({ nullptr, &tally, nullptr });
        std::optional<DescriptorWalk::Sweep> sweep;
        if (inSweep)
            sweep.emplace();
        for (const QString& item : std::as_const(items)) {
            ScanGuard::Leftover left;
            if (!ScanGuard::removeUnder(item, foundIn, &left))
                ++kept;
        }
    });
    struct stat st;
    rmdir(top.c_str());
    const bool oursWhole = kept == 0 && lstat(top.c_str(), &st) != 0;
    if (!oursWhole)
        runRm(top);

    if (mkdir(top.c_str(), 0755) != 0 || !makeCaches(top, folders, files)) {
        perror("making the caches");
        return false;
    }
    const Timing rm = timed([&] { runRm(top); });
    const bool rmWhole = lstat(top.c_str(), &st) != 0;

    printf("a clean item by item%s: %d folders of %d files, each file an item, then each folder\n",
        inSweep ? "" : ", each item on its own", folders, files);
    printf("  removal  %8.3f s  (%.3f s processor)%s\n", ours.wall, ours.cpu, oursWhole ? "" : "  NOT REMOVED");
    printf("  rm -rf   %8.3f s  (%.3f s processor)%s\n", rm.wall, rm.cpu, rmWhole ? "" : "  NOT REMOVED");
    printf("  ratio    %8.2f    (%.2f processor)\n", ours.wall / rm.wall, ours.cpu / (rm.cpu > 0 ? rm.cpu : 1e-9));
    return oursWhole && rmWhole;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: RemovalBench WORKDIR [DEPTH [FOLDERS FILES]]\n");
        return 2;
    }
    const std::string work = bench::absoluteFolder(argv[1]);
    const int depth = argc > 2 ? atoi(argv[2]) : 20000;
    const int folders = argc > 3 ? atoi(argv[3]) : 10000;
    const int files = argc > 4 ? atoi(argv[4]) : 10;
    setenv("MACOS_ROOT", work.c_str(), 1);
    setenv("MACOS_HOME", (work + "/Users/bench").c_str(), 1);
    const std::string deep = work + "/deep";
    struct stat st;

    if (!makeChain(deep, depth)) {
        perror("making the chain");
        return 1;
    }
    DescriptorWalk::Outcome outcome = DescriptorWalk::Outcome::Failed;
    const Timing ours = timed([&] {
        outcome = DescriptorWalk::removeBelow(QFile::decodeName(work.c_str()), QFile::decodeName(deep.c_str()));
    });
    const bool oursWhole = outcome == DescriptorWalk::Outcome::Done && lstat(deep.c_str(), &st) != 0;
    if (!oursWhole)
        runRm(deep);

    if (!makeChain(deep, depth)) {
        perror("making the chain");
        return 1;
    }
    const Timing rm = timed([&] { runRm(deep); });
    const bool rmWhole = lstat(deep.c_str(), &st) != 0;

    printf("a folder %d levels deep, a file at each\n", depth);
    printf("  removal  %8.3f s  (%.3f s processor)%s\n", ours.wall, ours.cpu, oursWhole ? "" : "  NOT REMOVED");
    printf("  rm -rf   %8.3f s  (%.3f s processor)%s\n", rm.wall, rm.cpu, rmWhole ? "" : "  NOT REMOVED");
    printf("  ratio    %8.2f    (%.2f processor)\n", ours.wall / rm.wall, ours.cpu / (rm.cpu > 0 ? rm.cpu : 1e-9));
    const bool cleanWhole = benchClean(work, folders, files, true) && benchClean(work, folders, files, false);
    return oursWhole && rmWhole && cleanWhole ? 0 : 1;
}
