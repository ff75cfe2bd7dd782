// Times the whole junk scan (system junk, application leftovers and the
// browser root, through the coordinator) against find(1) over the same tree,
// and measures how often its progress reaches the screen through the page's
// adapter.
//
//   JunkScanBench WORKDIR [FOLDERS FILES_PER_FOLDER]
//
// Then the same scan as a process of its own, start and set-up included. Each
// also in CPU time (user and system) beside find's: on a shared, busy machine
// the wall clock also counts other programs.
//
// Makes WORKDIR/root with a home of FOLDERS folders of FILES files (20,000 of
// 10 by default): nine tenths caches, the rest logs and trash, beside a few
// applications. The fixed pacing of the scan (at least one second per
// category, short pauses per item) is switched off: it is there for the
// screen's animation, not work.
#include "Corvath/c/dev_file_globals.h"
#include "Platform/Dispatch.h"
#include "RovoRodozoz/Bridge/BridgeJob.h"
#include "RovoRodozoz/Bridge/JunkBridge.h"
#include "RovoRodozoz/Junk/ScanManager.h"

#include <QApplication>
#include <QElapsedTimer>

#include "BenchSupport.h"
#include "WorkFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using namespace RovoRodozoz;

namespace {

void mkdirs(const std::string& path)
{
    for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at)
        mkdir(path.substr(0, at).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

bool makeApp(const std::string& apps, const std::string& name)
{
    const std::string contents = apps + "/" + name + ".app/Contents";
    mkdirs(contents + "/MacOS");
    FILE* f = fopen((contents + "/Info.plist").c_str(), "w");
    if (!f)
        return false;
    fprintf(f,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>CFBundleIdentifier</key><string>com.bench.%s</string>"
        "<key>CFBundleName</key><string>%s</string>"
        "<key>CFBundleExecutable</key><string>%s</string></dict></plist>\n",
        name.c_str(), name.c_str(), name.c_str());
    fclose(f);
    f = fopen((contents + "/MacOS/" + name).c_str(), "w");
    if (!f)
        return false;
    fclose(f);
    return true;
}

bool makeHome(const std::string& root, const std::string& home, int folders, int files)
{
    const int caches = folders * 9 / 10;
    const int logs = (folders - caches) / 2;
    const int trash = folders - caches - logs;
    mkdirs(home + "/Library/Caches");
    mkdirs(home + "/Library/Logs");
    mkdirs(home + "/.Trash");
    mkdirs(home + "/Library/Preferences");
    for (int i = 0; i < 5; ++i)
        if (!makeApp(root + "/Applications", "BenchApp" + std::to_string(i)))
            return false;
    return bench::makeTree(home + "/Library/Caches", caches, files, "/com.vendor%03d", "/d%02d", "/f%d.cache")
        && bench::makeTree(home + "/Library/Logs", logs, files, "/vendor%03d", "/d%02d", "/f%d.log")
        && bench::makeTree(home + "/.Trash", trash, files, "/old%03d", "/d%02d", "/f%d.bin");
}

struct ScanRun {
    double seconds = 0;
    int shown = 0;
    double gap = 1e9;
};

ScanRun scanOnce(QApplication& app)
{
    ScanRun r;
    auto bridge = JunkBridge::create();
    auto coordinator = std::make_shared<ScanManager>();
    coordinator->setDelegate(std::static_pointer_cast<ScanCleanDelegate>(bridge));
    QElapsedTimer clock;
    qint64 last = -1;
    QObject::connect(bridge.get(), &JunkBridge::scanProgressed, &app, [&](const auto&, double progress) {
        const qint64 now = clock.elapsed();
        // A redraw at 1.0 is always let through; the others are thinned.
        if (last >= 0 && progress < 1.0)
            r.gap = std::min(r.gap, double(now - last) / 1000.0);
        last = now;
        ++r.shown;
    });
    QObject::connect(bridge.get(), &JunkBridge::nodeScanStarted, &app, [&](const std::shared_ptr<Base>& n) {
        if (getenv("BENCH_STEPS"))
            printf("  %7.3f s  %s\n", double(clock.elapsed()) / 1000.0,
                qPrintable(n->valueForKey(QStringLiteral("name")).toString()
                    + n->valueForKey(QStringLiteral("appName")).toString()));
    });
    QObject::connect(bridge.get(), &JunkBridge::jobFinished, &app, [&] { app.quit(); });
    BridgeJob job(bridge, [coordinator] { coordinator->stop(); });
    clock.start();
    job.start([coordinator] { coordinator->startScan(); });
    app.exec();
    job.wait();
    r.seconds = double(clock.elapsed()) / 1000.0;
    return r;
}

// CPU seconds (user and system) of this process, threads included, or of its waited-for children.
double cpuNow(int who)
{
    rusage u {};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of waited-for children that fn starts.
double childCpu(const std::function<void()>& fn)
{
    const double c0 = cpuNow(RUSAGE_CHILDREN);
    fn();
    return cpuNow(RUSAGE_CHILDREN) - c0;
}

// This executable run as "--process WORKDIR": one scan in a process of its own, in seconds.
double timeProcess(const char* self, const std::string& work)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::string a0 = self, a1 = "--process", a2 = work;
    char* argv[] = { a0.data(), a1.data(), a2.data(), nullptr };
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    double s = -1;
    if (posix_spawn(&pid, self, &fa, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    posix_spawn_file_actions_destroy(&fa);
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: JunkScanBench WORKDIR [FOLDERS FILES_PER_FOLDER]\n");
        return 2;
    }
    const bool process = strcmp(argv[1], "--process") == 0;
    if (process && argc < 3)
        return 2;
    const std::string work = bench::absoluteFolder(argv[process ? 2 : 1]);
    const int folders = !process && argc > 2 ? atoi(argv[2]) : 20000;
    const int files = !process && argc > 3 ? atoi(argv[3]) : 10;
    const std::string root = work + "/root";
    const std::string home = root + "/Users/bench";
    setenv("MACOS_ROOT", root.c_str(), 1);
    setenv("MACOS_HOME", home.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    Platform::Dispatch::setTimeScale(0);

    struct stat st;
    if (stat(home.c_str(), &st) != 0) {
        printf("making a home of %d folders of %d files in %s\n", folders, files, home.c_str());
        if (!makeHome(root, home, folders, files)) {
            perror("making the tree");
            return 1;
        }
    }
    if (process) {
        // As the application sets its globals: the saved list is left as it is.
        const std::string support = bench::supportFolder(home);
        dev_file_home_domain_key = strdup(home.c_str());
        dev_file_app_support_folder = strdup(support.c_str());
        scanOnce(app);
        return 0;
    }
    bench::useScanFolders(work, home);

    bench::runFind(root); // warm the caches
    double findCpu = 1e9;
    const double find = bench::best(3, [&] { findCpu = std::min(findCpu, childCpu([&] { bench::runFind(root); })); });

    double scan = 1e9;
    double scanCpu = 1e9;
    double shortestGap = 1e9;
    int redraws = 0;
    for (int run = 0; run < 3; ++run) {
        const double c0 = cpuNow(RUSAGE_SELF);
        const ScanRun r = scanOnce(app);
        scanCpu = std::min(scanCpu, cpuNow(RUSAGE_SELF) - c0);
        if (r.seconds < scan) {
            scan = r.seconds;
            redraws = r.shown;
            shortestGap = r.gap;
        }
    }

    // The whole process: start, set-up and one scan, with the private-cache
    // list saved by an earlier scan and without it (the very first scan).
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    const std::string saved = bench::supportFolder(home) + "/app_settings";
    // find(1) is timed between them, so that both medians meet the same spells of
    // a busy machine (a best of three escapes them, a median of five does not).
    // Every process here runs on the CPU this one is on: a virtual machine's CPUs
    // can differ by a quarter in speed for a while, and each pair must meet the same.
    cpu_set_t before, one;
    sched_getaffinity(0, sizeof before, &before);
    CPU_ZERO(&one);
    if (const int cpu = sched_getcpu(); cpu >= 0) {
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    std::vector<double> warm, first, finds, warmCpu, findCpus;
    for (int run = 0; run < 5; ++run) {
        findCpus.push_back(childCpu([&] { finds.push_back(bench::best(1, [&] { bench::runFind(root); })); }));
        warmCpu.push_back(childCpu([&] { warm.push_back(timeProcess(self, work)); }));
        unlink(saved.c_str());
        first.push_back(timeProcess(self, work));
    }
    sched_setaffinity(0, sizeof before, &before);
    const double findBeside = median(finds);
    bench::useScanFolders(work, home); // the list back as the runs above found it

    printf("find -printf '%%s\\n' over the root  %.3f s\n", find);
    printf("junk scan, all roots              %.3f s  ratio %.2f (target <= 1.5)\n", scan, scan / find);
    printf("progress redraws                  %d, shortest gap %.3f s (target >= 0.05)\n", redraws,
        shortestGap >= 1e9 ? 0.0 : shortestGap);
    printf("find, timed between the processes  %.3f s (median of 5, on the same CPU)\n", findBeside);
    printf("junk scan, whole process          %.3f s  ratio %.2f (target <= 1.2; median of 5)\n", median(warm),
        median(warm) / findBeside);
    printf("  the same, no saved cache list     %.3f s  ratio %.2f\n", median(first), median(first) / findBeside);
    printf("in CPU time (user and system):\n");
    printf("find, best of 3                   %.3f s\n", findCpu);
    printf("junk scan, all roots, best of 3   %.3f s  ratio %.2f\n", scanCpu, scanCpu / findCpu);
    printf("find, between the processes       %.3f s (median of 5)\n", median(findCpus));
    printf("junk scan, whole process          %.3f s  ratio %.2f (target <= 0.8; median of 5)\n", median(warmCpu),
        median(warmCpu) / median(findCpus));
    return 0;
}
