// Times the uninstall engine: listing many applications as uninstall records,
// and scanning one application's leftovers in a full home Library.
//
//   UninstallBench WORKDIR [APPS LIBRARY_ENTRIES]
//
// Makes a Mac tree in WORKDIR/mac (500 applications and 50,000 entries below
// the home's Library by default).
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "Platform/PropertyList.h"
#include "WorkFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Creates the parent folders first, so callers can name a file in a folder that is not there yet.
// An existing file is emptied and rewritten, so another run on the same WORKDIR writes the same
// content again.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Returns the bundle path, which main keeps for "Target" and later compares with appPath() to find
// that application's record.
QString makeApp(const QString& folder, const QString& name, const QString& identifier)
{
    const QString bundle = folder + QLatin1Char('/') + name + QStringLiteral(".app");
    // The name serves as both CFBundleName and CFBundleExecutable, so it must match the file
    // written into Contents/MacOS below.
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

// Entries below Library where the leftover rules look: per vendor a folder of
// three files in Application Support and Caches, a preferences file, a log and
// saved state; the rest plain files in Containers. The scanned application
// "Target" has a few of its own among them.
qint64 makeLibrary(const QString& home, qint64 entries)
{
    const QString lib = home + QStringLiteral("/Library");
    const char* const folders[] = { "Application Support", "Caches", "Preferences", "Logs", "Saved Application State",
        "LaunchAgents", "Containers", "Group Containers" };
    // Counts files and folders alike, because the loop below stops on this figure and not on a
    // number of vendors.
    qint64 made = 0;
    for (const char* f : folders) {
        QDir().mkpath(lib + QLatin1Char('/') + QLatin1String(f));
        ++made;
    }
    // The limit is checked between vendors only, so the last one is always written whole. Each
    // vendor adds 15: with 50,000 asked for, the count starts at 8, and 3,333 vendors bring it to
    // 50,003.
    for (int v = 0; made < entries; ++v) {
        // QString::arg replaces both %1 markers with the same number, so v = 7 gives
        // com.vendor7.app7.
        const QString id = QStringLiteral("com.vendor%1.app%1").arg(v);
        const QString name = QStringLiteral("Vendor%1").arg(v);
        for (const char* f : { "Application Support", "Caches" }) {
            const QString dir = lib + QLatin1Char('/') + QLatin1String(f) + QLatin1Char('/') + name;
            for (int i = 0; i < 3; ++i)
                writeFile(dir + QStringLiteral("/f%1").arg(i), "data");
            // The vendor's folder and its three files.
            made += 4;
        }
        writeFile(lib + QStringLiteral("/Preferences/") + id + QStringLiteral(".plist"), "data");
        writeFile(lib + QStringLiteral("/Logs/") + name + QStringLiteral(".log"), "data");
        writeFile(lib + QStringLiteral("/Saved Application State/") + id + QStringLiteral(".savedState/w"), "data");
        writeFile(lib + QStringLiteral("/Containers/") + id + QStringLiteral("/Data/x"), "data");
        // One preferences file, one log, two for the saved state (folder and w) and three for the
        // container (its folder, Data and x).
        made += 7;
    }
    writeFile(lib + QStringLiteral("/Application Support/Target/data"), "data");
    writeFile(lib + QStringLiteral("/Caches/com.bench.target/data"), "data");
    writeFile(lib + QStringLiteral("/Preferences/com.bench.target.plist"), "data");
    writeFile(lib + QStringLiteral("/Logs/Target.log"), "data");
    return made + 7;
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// Answers the driver's question about detail with a fixed flag. main leaves it false, and asks for
// the leftovers of one record itself, under a timer of its own.
class Screen : public AppsDelegate {
public:
    bool detail = false;
    bool appsScanDetail(const std::shared_ptr<AppUninstallEntity>&) override { return detail; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: UninstallBench WORKDIR [APPS LIBRARY_ENTRIES]\n");
        return 2;
    }
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first; with offscreen the bench needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = QFile::decodeName(bench::absoluteFolder(argv[1]).c_str()) + QStringLiteral("/mac");
    const QString home = root + QStringLiteral("/Users/bench");
    // Both variables are set before the first call into the engine, so its paths can start from
    // the made tree.
    qputenv("MACOS_ROOT", QFile::encodeName(root));
    qputenv("MACOS_HOME", QFile::encodeName(home));
    QGuiApplication app(argc, argv);
    const int apps = argc > 2 ? atoi(argv[2]) : 500;
    const qint64 entries = argc > 3 ? atoll(argv[3]) : 50000;

    printf("making %d applications and %lld Library entries in %s\n", apps, entries, qPrintable(root));
    const QString applications = root + QStringLiteral("/Applications");
    // One fewer than asked for, because Target below makes up the number: 500 gives App 0 to App
    // 498 and Target.
    for (int i = 0; i < apps - 1; ++i)
        makeApp(applications, QStringLiteral("App %1").arg(i), QStringLiteral("com.maker%1.app").arg(i));
    const QString target = makeApp(applications, QStringLiteral("Target"), QStringLiteral("com.bench.target"));
    const qint64 made = makeLibrary(home, entries);
    QDir().mkpath(root + QStringLiteral("/engine-cache"));
    // Set before the first query, and inside WORKDIR, to keep the engine's cache with the rest of
    // the bench's tree.
    RuntimeVar::shared().setCacheFolderPath(root + QStringLiteral("/engine-cache"));

    // The catalogue's listing of every registered application as uninstall records.
    int listed = 0;
    QElapsedTimer t;
    t.start();
    // The callback adds to a local variable that is printed at the end, so the figure counts the
    // records handed over by then.
    AppOperation::shared().queryAllInstalledApps(
        { applications }, [&](const std::shared_ptr<AppUninstallEntity>&) { ++listed; }, {});
    const double listing = seconds(t);

    // The driver's scan of the same folder, executables only.
    UninstallOperation op;
    Screen screen;
    op.setDelegate(&screen);
    // The timer starts again after the delegate is set, so the figure covers the query alone.
    t.restart();
    op.queryUninstallApplications({ applications });
    const double driverScan = seconds(t);

    // One application's leftovers in the full Library.
    std::shared_ptr<AppUninstallEntity> record;
    // Matched by bundle path, and done before the timer restarts, so the search is not part of the
    // leftovers figure.
    for (const auto& r : op.uninstallApplist()) {
        if (r->appPath() == target)
            record = r;
    }
    // Without the record there is nothing to time, so the run ends with 1 and prints no figures.
    if (!record) {
        fprintf(stderr, "the target application was not listed\n");
        return 1;
    }
    t.restart();
    record->startQueryOtherDetails();
    const double leftovers = seconds(t);
    int found = 0;
    // Adds up the items of types 1 to 10 after the time is taken, so collecting them does not
    // count towards it.
    for (qint64 type = 1; type <= 10; ++type)
        found += int(record->itemsOfType(type).size());

    printf("applications listed          %d of %d\n", listed, apps);
    printf("listing as uninstall records %.3f s (target < 0.5)\n", listing);
    printf("driver scan, executables     %.3f s (%lld records)\n", driverScan, qint64(op.uninstallApplist().size()));
    printf("Library entries              %lld\n", made);
    printf("one application's leftovers  %.3f s (%d found; target < 0.300)\n", leftovers, found);
    return 0;
}
