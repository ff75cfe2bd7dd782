// Times the removal of one folder nested DEPTH levels deep (a file at every
// level) through the engine's removal, against rm -rf of the same tree made
// afresh. Both must grow in proportion to the depth: the engine climbs back up
// from the deepest folder without going over the levels above it again.
//
//   RemovalBench WORKDIR [DEPTH]
#include "Corvath/util/DescriptorWalk.h"
#include "WorkFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: RemovalBench WORKDIR [DEPTH]\n");
        return 2;
    }
    const std::string work = bench::absoluteFolder(argv[1]);
    const int depth = argc > 2 ? atoi(argv[2]) : 20000;
    setenv("MACOS_ROOT", work.c_str(), 1);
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
    return oursWhole && rmWhole ? 0 : 1;
}
