// Times the user-cache scan of CacheOperation against find(1) on one tree.
//
//   CacheScanBench WORKDIR [FOLDERS FILES_PER_FOLDER]
//
// Makes WORKDIR/root/Users/bench/Library/Caches/com.vendorNNN/dNN/fN.cache
// (20,000 folders of 10 files by default, 200 caches of 100 folders) unless
// it is there already.
#include "Corvath/c/dev_file_globals.h"
#include "Dunmere/MacFileAccesss/CacheOperation.h"

#include <QCoreApplication>

#include "BenchSupport.h"
#include "WorkFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

using bench::best;
using bench::runFind;

// Makes the parents of the cache folder first, because bench::makeTree() needs its top folder to
// exist.
bool makeTree(const std::string& caches, int folders, int files)
{
    // Starting at 1 skips the leading slash: for /a/b/c the loop makes /a and /a/b, and the call
    // after it makes /a/b/c. Results are ignored since a folder may exist already.
    for (size_t at = 1; (at = caches.find('/', at)) != std::string::npos; ++at)
        mkdir(caches.substr(0, at).c_str(), 0755);
    mkdir(caches.c_str(), 0755);
    // Folder 12,345 of the default 20,000 becomes /com.vendor123/d45, by division and remainder
    // with 100.
    return bench::makeTree(caches, folders, files, "/com.vendor%03d", "/d%02d", "/f%d.cache");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: CacheScanBench WORKDIR [FOLDERS FILES_PER_FOLDER]\n");
        return 2;
    }
    const std::string work = bench::absoluteFolder(argv[1]);
    const int folders = argc > 2 ? atoi(argv[2]) : 20000;
    const int files = argc > 3 ? atoi(argv[3]) : 10;
    const std::string root = work + "/root";
    const std::string home = root + "/Users/bench";
    const std::string caches = home + "/Library/Caches";
    // Set ahead of any engine call, so that the scan looks in the generated tree.
    setenv("MACOS_ROOT", root.c_str(), 1);
    setenv("MACOS_HOME", home.c_str(), 1);
    QCoreApplication app(argc, argv);

    struct stat st;
    // Only the folder's presence is tested: a tree already there is used as it is, whatever counts
    // are given.
    if (stat(caches.c_str(), &st) != 0) {
        printf("making %d folders of %d files in %s\n", folders, files, caches.c_str());
        if (!makeTree(caches, folders, files)) {
            perror("making the tree");
            return 1;
        }
    }
    // Sets the globals for the home and support folder, so it must come before the first scan.
    bench::useScanFolders(work, home);

    runFind(caches); // warm the caches
    const double find = best(3, [&] { runFind(caches); });
    long long records = 0;
    quint64 bytes = 0;
    const double scan = best(3, [&] {
        CacheOperation op;
        op.queryUserCaches();
        records = op.userCaches().size();
        // The lambda runs three times; without this reset the total would add up over the runs.
        bytes = 0;
        for (const auto& e : op.userCaches())
            bytes += quint64(e->size());
    });

    printf("cache records                %lld, %llu bytes\n", records, static_cast<unsigned long long>(bytes));
    printf("find -printf '%%s\\n'          %.3f s\n", find);
    printf("CacheOperation::queryUserCaches %.3f s  ratio %.2f (target <= 1.2)\n", scan, scan / find);
    // Only an empty scan fails the run; a missed ratio is just printed.
    return records > 0 ? 0 : 1;
}
