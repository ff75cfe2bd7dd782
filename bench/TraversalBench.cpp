// Times the folder walk and the junk scans against find(1) on one tree, and
// measures the heap that a walked list holds per entry.
//
//   TraversalBench WORKDIR [FOLDERS FILES_PER_FOLDER]
//
// Makes WORKDIR/home/Library/Caches/Google/Chrome/dNNN/eNN/fN.dat (20,000
// folders of 10 files by default) unless it is there already.
#include "c/dev_file_globals.h"
#include "mac_file/find_user_cache/find_user_cache.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

long long g_items = 0;

int countItem(FileStatus* s, int32_t*)
{
    g_items += s->size >= 0 ? 1 : 0;
    return 0;
}

bool makeTree(const std::string& base, int folders, int files)
{
    for (const char* part : {"/home", "/home/Library", "/home/Library/Caches", "/home/Library/Caches/Google",
                             "/home/Library/Caches/Google/Chrome"})
        mkdir((base + part).c_str(), 0755);
    const std::string top = base + "/home/Library/Caches/Google/Chrome";
    const int perTop = 100;
    char name[64];
    for (int i = 0; i < folders; ++i) {
        snprintf(name, sizeof name, "/d%03d", i / perTop);
        const std::string outer = top + name;
        if (i % perTop == 0 && mkdir(outer.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        snprintf(name, sizeof name, "/e%02d", i % perTop);
        const std::string inner = outer + name;
        if (mkdir(inner.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        for (int f = 0; f < files; ++f) {
            snprintf(name, sizeof name, "/f%d.dat", f);
            const int fd = open((inner + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                return false;
            if (ftruncate(fd, 100 + (i * 7 + f * 13) % 5000) != 0) {
                close(fd);
                return false;
            }
            close(fd);
        }
    }
    return true;
}

// Best of n runs, in seconds.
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

long long countNodes(FileList* list)
{
    long long n = 0;
    for (FileList* e = list; e; e = e->next)
        n += 1 + countNodes(e->child);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: TraversalBench WORKDIR [FOLDERS FILES_PER_FOLDER]\n");
        return 2;
    }
    const std::string work = argv[1];
    const int folders = argc > 2 ? atoi(argv[2]) : 20000;
    const int files = argc > 3 ? atoi(argv[3]) : 10;
    const std::string home = work + "/home";
    const std::string caches = home + "/Library/Caches";
    struct stat st;
    if (stat(caches.c_str(), &st) != 0) {
        printf("making %d folders of %d files in %s\n", folders, files, work.c_str());
        if (!makeTree(work, folders, files)) {
            perror("making the tree");
            return 1;
        }
    }
    // The scans read the home and support folders from the globals; a written
    // private-cache list keeps lsof out of the timing, as on every later scan.
    const std::string support = work + "/support";
    mkdir(support.c_str(), 0755);
    if (FILE* f = fopen((support + "/app_settings").c_str(), "w")) {
        fputs("private cache folders:\n", f);
        fclose(f);
    }
    dev_file_home_domain_key = strdup(home.c_str());
    dev_file_app_support_folder = strdup(support.c_str());
    setenv("MACOS_ROOT", work.c_str(), 1);

    runFind(caches);  // warm the caches
    const double find = best(3, [&] { runFind(caches); });

    long long entries = 0;
    double bytesPerEntry = 0;
    const double walk = best(3, [&] {
        int32_t stop = 0;
        const size_t before = mallinfo2().uordblks;
        FileList* list = trv_all_file(caches.c_str(), countItem, &stop);
        const size_t held = mallinfo2().uordblks - before;
        entries = countNodes(list);
        bytesPerEntry = entries ? double(held) / double(entries) : 0;
        free_file_list(list);
    });
    const double userCaches = best(3, [] {
        int32_t stop = 0;
        user_cache_file(countItem, &stop);
    });
    const double chrome = best(3, [] {
        int32_t stop = 0;
        chrome_internet_cache(countItem, &stop);
    });

    printf("entries                      %lld\n", entries);
    printf("find -printf '%%s\\n'          %.3f s\n", find);
    printf("trv_all_file                 %.3f s  ratio %.2f (target <= 1.50)\n", walk, walk / find);
    printf("user_cache_file              %.3f s  ratio %.2f\n", userCaches, userCaches / find);
    printf("chrome_internet_cache        %.3f s  ratio %.2f\n", chrome, chrome / find);
    printf("heap per listed entry        %.0f bytes (target < 300)\n", bytesPerEntry);
    return 0;
}
