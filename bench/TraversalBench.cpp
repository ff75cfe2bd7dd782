// Times the folder walk and the junk scans against find(1) on one tree, and
// measures the heap that a walked list holds per entry.
//
//   TraversalBench WORKDIR [FOLDERS FILES_PER_FOLDER]
//
// Makes WORKDIR/home/Library/Caches/Google/Chrome/dNNN/eNN/fN.dat (20,000
// folders of 10 files by default) unless it is there already.
#include "Corvath/c/dev_file_globals.h"
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"

#include "BenchSupport.h"
#include "WorkFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <sys/stat.h>

namespace {

using bench::best;
using bench::runFind;

long long g_items = 0;

int countItem(FileStatus* s, int32_t*)
{
    g_items += s->size >= 0 ? 1 : 0;
    return 0;
}

bool makeTree(const std::string& base, int folders, int files)
{
    // The work folder too, when the user names a new one.
    std::error_code error;
    std::filesystem::create_directories(base + "/home/Library/Caches/Google/Chrome", error);
    return !error
        && bench::makeTree(base + "/home/Library/Caches/Google/Chrome", folders, files, "/d%03d", "/e%02d", "/f%d.dat");
}

// The heap in use, large blocks that malloc maps on their own included.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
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
    const std::string work = bench::absoluteFolder(argv[1]);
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
    bench::useScanFolders(work, home);
    setenv("MACOS_ROOT", work.c_str(), 1);

    runFind(caches); // warm the caches
    const double find = best(3, [&] { runFind(caches); });

    long long entries = 0;
    double bytesPerEntry = 0;
    const double walk = best(3, [&] {
        int32_t stop = 0;
        const size_t before = heapInUse();
        FileList* list = trv_all_file(caches.c_str(), countItem, &stop);
        const size_t held = heapInUse() - before;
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
