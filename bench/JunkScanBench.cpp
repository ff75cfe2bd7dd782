// Times the whole junk scan (system junk, application leftovers and the
// browser root, through the coordinator) against find(1) over the same tree,
// and measures how often its progress reaches the screen through the page's
// adapter.
//
//   JunkScanBench WORKDIR [FOLDERS FILES_PER_FOLDER]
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

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: JunkScanBench WORKDIR [FOLDERS FILES_PER_FOLDER]\n");
        return 2;
    }
    const std::string work = argv[1];
    const int folders = argc > 2 ? atoi(argv[2]) : 20000;
    const int files = argc > 3 ? atoi(argv[3]) : 10;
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
    bench::useScanFolders(work, home);

    bench::runFind(root); // warm the caches
    const double find = bench::best(3, [&] { bench::runFind(root); });

    double scan = 1e9;
    double shortestGap = 1e9;
    int redraws = 0;
    for (int run = 0; run < 3; ++run) {
        auto bridge = JunkBridge::create();
        auto coordinator = std::make_shared<ScanManager>();
        coordinator->setDelegate(std::static_pointer_cast<ScanCleanDelegate>(bridge));
        QElapsedTimer clock;
        qint64 last = -1;
        int shown = 0;
        double gap = 1e9;
        QObject::connect(bridge.get(), &JunkBridge::scanProgressed, &app, [&](const auto&, double progress) {
            const qint64 now = clock.elapsed();
            // A redraw at 1.0 is always let through; the others are thinned.
            if (last >= 0 && progress < 1.0)
                gap = std::min(gap, double(now - last) / 1000.0);
            last = now;
            ++shown;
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
        const double s = double(clock.elapsed()) / 1000.0;
        if (s < scan) {
            scan = s;
            redraws = shown;
            shortestGap = gap;
        }
    }

    printf("find -printf '%%s\\n' over the root  %.3f s\n", find);
    printf("junk scan, all roots              %.3f s  ratio %.2f (target <= 1.5)\n", scan, scan / find);
    printf("progress redraws                  %d, shortest gap %.3f s (target >= 0.05)\n", redraws,
        shortestGap >= 1e9 ? 0.0 : shortestGap);
    return 0;
}
