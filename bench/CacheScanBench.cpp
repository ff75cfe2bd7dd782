// Times the user-cache scan of CacheOperation against find(1) on one tree.
//
//   CacheScanBench WORKDIR [FOLDERS FILES_PER_FOLDER]
//
// Makes WORKDIR/root/Users/bench/Library/Caches/com.vendorNNN/dNN/fN.cache
// (20,000 folders of 10 files by default, 200 caches of 100 folders) unless
// it is there already.
#include "MacFileAccesss/CacheOperation.h"
#include "c/dev_file_globals.h"

#include <QCoreApplication>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool makeTree(const std::string& caches, int folders, int files)
{
    for (size_t at = 1; (at = caches.find('/', at)) != std::string::npos; ++at)
        mkdir(caches.substr(0, at).c_str(), 0755);
    mkdir(caches.c_str(), 0755);
    const int perCache = 100;
    char name[64];
    for (int i = 0; i < folders; ++i) {
        snprintf(name, sizeof name, "/com.vendor%03d", i / perCache);
        const std::string outer = caches + name;
        if (i % perCache == 0 && mkdir(outer.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        snprintf(name, sizeof name, "/d%02d", i % perCache);
        const std::string inner = outer + name;
        if (mkdir(inner.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        for (int f = 0; f < files; ++f) {
            snprintf(name, sizeof name, "/f%d.cache", f);
            const int fd = open((inner + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                return false;
            const bool sized = ftruncate(fd, 100 + (i * 7 + f * 13) % 5000) == 0;
            close(fd);
            if (!sized)
                return false;
        }
    }
    return true;
}

double best(int n, const std::function<void()>& fn)
{
    double b = 1e9;
    for (int i = 0; i < n; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        b = s < b ? s : b;
    }
    return b;
}

void runFind(const std::string& dir)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::string d = dir;
    char arg0[] = "find", arg2[] = "-printf", arg3[] = "%s\n";
    char* argv[] = {arg0, d.data(), arg2, arg3, nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "find", &fa, nullptr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&fa);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: CacheScanBench WORKDIR [FOLDERS FILES_PER_FOLDER]\n");
        return 2;
    }
    const std::string work = argv[1];
    const int folders = argc > 2 ? atoi(argv[2]) : 20000;
    const int files = argc > 3 ? atoi(argv[3]) : 10;
    const std::string root = work + "/root";
    const std::string home = root + "/Users/bench";
    const std::string caches = home + "/Library/Caches";
    setenv("MACOS_ROOT", root.c_str(), 1);
    setenv("MACOS_HOME", home.c_str(), 1);
    QCoreApplication app(argc, argv);

    struct stat st;
    if (stat(caches.c_str(), &st) != 0) {
        printf("making %d folders of %d files in %s\n", folders, files, caches.c_str());
        if (!makeTree(caches, folders, files)) {
            perror("making the tree");
            return 1;
        }
    }
    // The scanners read the home and support folders from the globals; a
    // written private-cache list keeps lsof out of the timing, as on every
    // scan after the first.
    const std::string support = work + "/support";
    mkdir(support.c_str(), 0755);
    if (FILE* f = fopen((support + "/app_settings").c_str(), "w")) {
        fputs("private cache folders:\n", f);
        fclose(f);
    }
    dev_file_home_domain_key = strdup(home.c_str());
    dev_file_app_support_folder = strdup(support.c_str());

    runFind(caches); // warm the caches
    const double find = best(3, [&] { runFind(caches); });
    long long records = 0;
    quint64 bytes = 0;
    const double scan = best(3, [&] {
        CacheOperation op;
        op.queryUserCaches();
        records = op.userCaches().size();
        bytes = 0;
        for (const auto& e : op.userCaches())
            bytes += quint64(e->size());
    });

    printf("cache records                %lld, %llu bytes\n", records, static_cast<unsigned long long>(bytes));
    printf("find -printf '%%s\\n'          %.3f s\n", find);
    printf("CacheOperation::queryUserCaches %.3f s  ratio %.2f\n", scan, scan / find);
    return records > 0 ? 0 : 1;
}
