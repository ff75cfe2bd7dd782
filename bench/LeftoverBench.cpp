// Times the leftover scans of many applications in a row through the
// uninstall driver against one find(1) listing of the home's Library two
// levels deep, and one application's leftovers on its own. The scans list
// their leftovers before sizing them, as the pages show them; the sizes that
// follow are given apart.
//
//   LeftoverBench WORKDIR [APPS LIBRARY_ENTRIES]
//
// Makes a Mac tree in WORKDIR/mac: APPS applications (100 by default), each
// with leftovers of its own, among 50,000 entries below the home's Library.
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "Platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include "BenchSupport.h"
#include "WorkFolder.h"

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QString makeApp(const QString& folder, const QString& name, const QString& identifier)
{
    const QString bundle = folder + QLatin1Char('/') + name + QStringLiteral(".app");
    const QVariantMap info = { { QStringLiteral("CFBundleIdentifier"), identifier },
        { QStringLiteral("CFBundleName"), name }, { QStringLiteral("CFBundleExecutable"), name },
        { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0") },
        { QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL") } };
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    Platform::PropertyList::writeResource(
        bundle + QStringLiteral("/Contents/Info.plist"), info, Platform::PropertyList::Format::Xml);
    writeFile(bundle + QStringLiteral("/Contents/MacOS/") + name, QByteArray(4096, 'x'));
    return bundle;
}

// Per vendor: a folder of three files in Application Support and Caches, a
// preferences file, a log, saved state and a container; the first vendors are
// the installed applications.
qint64 makeLibrary(const QString& lib, qint64 entries)
{
    qint64 made = 0;
    for (int v = 0; made < entries; ++v) {
        const QString id = QStringLiteral("com.vendor%1.app%1").arg(v);
        const QString name = QStringLiteral("Vendor%1").arg(v);
        for (const char* f : { "Application Support", "Caches" }) {
            const QString dir = lib + QLatin1Char('/') + QLatin1String(f) + QLatin1Char('/') + name;
            for (int i = 0; i < 3; ++i)
                writeFile(dir + QStringLiteral("/f%1").arg(i), "data");
            made += 4;
        }
        writeFile(lib + QStringLiteral("/Preferences/") + id + QStringLiteral(".plist"), "data");
        writeFile(lib + QStringLiteral("/Logs/") + name + QStringLiteral(".log"), "data");
        writeFile(lib + QStringLiteral("/Saved Application State/") + id + QStringLiteral(".savedState/w"), "data");
        writeFile(lib + QStringLiteral("/Containers/") + id + QStringLiteral("/Data/x"), "data");
        made += 7;
    }
    for (const char* f : { "LaunchAgents", "Group Containers", "Logs/DiagnosticReports" })
        QDir().mkpath(lib + QLatin1Char('/') + QLatin1String(f));
    return made;
}

double cpuSeconds(const rusage& u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds (user and system) of this process, or of its waited-for children.
double cpuNow(int who)
{
    rusage u {};
    getrusage(who, &u);
    return cpuSeconds(u);
}

// find DIR -maxdepth 2, its output thrown away.
void findTwoLevels(const std::string& dir)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::string d = dir;
    char arg0[] = "find", arg2[] = "-maxdepth", arg3[] = "2";
    char* argv[] = { arg0, d.data(), arg2, arg3, nullptr };
    pid_t pid;
    if (posix_spawnp(&pid, "find", &fa, nullptr, argv, environ) == 0) {
        int status;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&fa);
}

class Screen : public AppsDelegate {
public:
    bool appsScanDetail(const std::shared_ptr<AppUninstallEntity>&) override { return true; }
};

int leftoversFound(const UninstallEntityList& records)
{
    int found = 0;
    for (const auto& r : records) {
        for (qint64 type = 1; type <= 10; ++type)
            found += int(r->itemsOfType(type).size());
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: LeftoverBench WORKDIR [APPS LIBRARY_ENTRIES]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = QFile::decodeName(bench::absoluteFolder(argv[1]).c_str()) + QStringLiteral("/mac");
    const QString home = root + QStringLiteral("/Users/bench");
    qputenv("MACOS_ROOT", QFile::encodeName(root));
    qputenv("MACOS_HOME", QFile::encodeName(home));
    QGuiApplication app(argc, argv);
    const int apps = argc > 2 ? atoi(argv[2]) : 100;
    const qint64 entries = argc > 3 ? atoll(argv[3]) : 50000;

    // A tree already there (a second run by hand) is used as it is.
    const bool reuse = QFileInfo::exists(root);
    printf("%s %d applications and %lld Library entries in %s\n", reuse ? "using" : "making", apps, entries,
        qPrintable(root));
    const QString applications = root + QStringLiteral("/Applications");
    QStringList many;
    for (int i = 0; i <= apps; ++i)
        many.append(reuse ? applications + QStringLiteral("/Vendor%1.app").arg(i)
                          : makeApp(applications, QStringLiteral("Vendor%1").arg(i),
                              QStringLiteral("com.vendor%1.app%1").arg(i)));
    const QString single = many.takeLast();
    const QString library = home + QStringLiteral("/Library");
    const qint64 made = reuse ? entries : makeLibrary(library, entries);
    QDir().mkpath(root + QStringLiteral("/engine-cache"));
    RuntimeVar::shared().setCacheFolderPath(root + QStringLiteral("/engine-cache"));

    const std::string lib = QFile::encodeName(library).toStdString();
    findTwoLevels(lib); // warm the cache for both sides
    // On a busy machine wall times swing; CPU times show the work itself.
    const double findCpu0 = cpuNow(RUSAGE_CHILDREN);
    const double find = bench::best(7, [&] { findTwoLevels(lib); });
    const double findCpu = (cpuNow(RUSAGE_CHILDREN) - findCpu0) / 7;

    Screen screen;
    int found = 0;
    qsizetype records = 0;
    // The list shows before its sizes, as on the application page: the scans are timed to the
    // list, the sizes that follow on their own.
    QList<UninstallEntityList> listed;
    const double scanCpu0 = cpuNow(RUSAGE_SELF);
    const double scans = bench::best(3, [&] {
        UninstallOperation op;
        op.setDelegate(&screen);
        op.setSizesLater(true);
        op.queryUninstallApplications(many);
        listed.append(op.uninstallApplist());
        records = listed.last().size();
        found = leftoversFound(listed.last());
    });
    const double scanCpu = (cpuNow(RUSAGE_SELF) - scanCpu0) / 3;
    const double sizing0 = cpuNow(RUSAGE_SELF);
    for (const auto& list : std::as_const(listed)) {
        for (const auto& r : list)
            r->sizeLeftovers();
    }
    const double sizingCpu = (cpuNow(RUSAGE_SELF) - sizing0) / double(listed.size());
    int foundOne = 0;
    const double one = bench::best(5, [&] {
        UninstallOperation op;
        op.setDelegate(&screen);
        op.setSizesLater(true);
        op.queryUninstallApplications({ single });
        foundOne = leftoversFound(op.uninstallApplist());
    });

    printf("Library entries                  %lld\n", made);
    printf("find Library -maxdepth 2         %.3f s\n", find);
    printf("leftover scans of %3lld apps      %.3f s  ratio %.2f (target <= 5; %d leftovers)\n", qint64(records), scans,
        scans / find, found);
    const double cpuRatio = scanCpu / findCpu;
    printf("CPU time: find %.3f s, the scans %.3f s  ratio %.2f (target at most 1.0) %s\n", findCpu, scanCpu, cpuRatio,
        cpuRatio <= 1.0 ? "within target" : "OUTSIDE TARGET");
    printf("then their sizes: CPU %.3f s  ratio %.2f to find (list and sizes %.2f)\n", sizingCpu, sizingCpu / findCpu,
        (scanCpu + sizingCpu) / findCpu);
    printf("one application's leftovers      %.3f s  ratio %.2f (%d leftovers)\n", one, one / find, foundOne);
    return 0;
}
