// The application list page filled from many applications, offscreen: the
// engine's listing of the Applications folders against reading every
// Info.plist there; the page from its first showing until its list is on
// screen against a plain list filled from the same folders; then the name
// view built and the list scrolled from top to bottom.
//
//   AppListBench WORKDIR [APPS]
//
// Makes a Mac tree in WORKDIR/mac with APPS applications (500 by default).
#include "Corvath/util/GeneralUtility.h"
#include "Dunmere/MacFileAccesss/UninstallOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/AppItem.h"
#include "Dunmere/model/app/AppUninstallEntity.h"
#include "Platform/PropertyList.h"
#include "RovoRodozoz/Buttons/SortImageView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QListWidget>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

void makeApp(const QString& folder, const QString& name, const QString& identifier, int size)
{
    const QString bundle = folder + QLatin1Char('/') + name + QStringLiteral(".app");
    const QVariantMap info = { { QStringLiteral("CFBundleIdentifier"), identifier },
        { QStringLiteral("CFBundleName"), name }, { QStringLiteral("CFBundleExecutable"), name },
        { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0") },
        { QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL") } };
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    Platform::PropertyList::writeResource(
        bundle + QStringLiteral("/Contents/Info.plist"), info, Platform::PropertyList::Format::Xml);
    QFile f(bundle + QStringLiteral("/Contents/MacOS/") + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(size, 'x'));
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

QStringList appFolders()
{
    QStringList folders { GeneralUtility::localApplicationPath(), GeneralUtility::systemApplicationPath(),
        GeneralUtility::userApplicationPath() };
    folders.removeDuplicates(); // the engine lists a folder named twice once
    return folders;
}

// Every bundle in the folders with its Info.plist read.
int readEveryInfo(const QStringList& folders, QStringList* names = nullptr)
{
    int read = 0;
    for (const QString& folder : folders) {
        const QStringList bundles = QDir(folder).entryList({ QStringLiteral("*.app") }, QDir::Dirs, QDir::Name);
        for (const QString& bundle : bundles) {
            const QVariantMap info = Platform::PropertyList::readResourceDictionary(
                folder + QLatin1Char('/') + bundle + QStringLiteral("/Contents/Info.plist"));
            if (!info.contains(QStringLiteral("CFBundleIdentifier")))
                continue;
            ++read;
            if (names)
                names->append(info.value(QStringLiteral("CFBundleName")).toString());
        }
    }
    return read;
}

// Each measure here takes some tens of milliseconds, so one slow spell of the
// machine moves a best of three: both sides of each ratio take the best of seven.
constexpr int kRuns = 7;

// The same many times, each after its untimed preparation; the best, in seconds.
double best(int runs, const std::function<void()>& fn, const std::function<void()>& before = {})
{
    double b = 1e9;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        fn();
        b = std::min(b, seconds(t));
    }
    return b;
}

void report(const char* what, double ours, const char* plain, double baseline, double target)
{
    const double ratio = ours / baseline;
    printf("%s: %.3f s; %s: %.3f s; ratio %.2f (target at most %.1f) %s\n", what, ours, plain, baseline, ratio, target,
        ratio <= target ? "within target" : "OUTSIDE TARGET");
}

// How many records' sizes differ from du -sB1 of their executables (one du for them all).
qint64 differFromDu(const QList<std::shared_ptr<AppUninstallEntity>>& records)
{
    QStringList paths;
    for (const auto& r : records) {
        for (const auto& item : r->itemsOfType(ItemType::Executables))
            paths.append(item->path());
    }
    QProcess du;
    du.start(QStringLiteral("du"), QStringList { QStringLiteral("-sB1"), QStringLiteral("--") } + paths);
    if (!du.waitForFinished(60000) || du.exitCode() != 0)
        return records.size();
    QHash<QString, quint64> bytes;
    for (const QString& line : QString::fromUtf8(du.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            bytes.insert(line.section(QLatin1Char('\t'), 1), line.section(QLatin1Char('\t'), 0, 0).toULongLong());
    }
    qint64 unlike = 0;
    for (const auto& r : records) {
        quint64 sum = 0;
        for (const auto& item : r->itemsOfType(ItemType::Executables))
            sum += bytes.value(item->path());
        unlike += r->appSize() != sum ? 1 : 0;
    }
    return unlike;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: AppListBench WORKDIR [APPS]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = QFile::decodeName(bench::absoluteFolder(argv[1]).c_str()) + QStringLiteral("/mac");
    qputenv("MACOS_ROOT", QFile::encodeName(root));
    qputenv("MACOS_HOME", QFile::encodeName(root + QStringLiteral("/Users/bench")));
    QApplication app(argc, argv);
    const int apps = argc > 2 ? atoi(argv[2]) : 500;
    const QString applications = root + QStringLiteral("/Applications");
    // Names over every initial, some with CJK initials, of varied sizes.
    static const char* const stems[] = { "Atlas", "Beacon", "Cobalt", "Delta", "Ember", "Fjord", "Garnet", "Harbor",
        "Iris", "Juniper", "Kestrel", "Lumen", "Maple", "Nimbus", "Onyx", "Pixel", "Quartz", "Raven", "Sierra",
        "Tundra", "Umber", "Vesper", "Willow", "Xenon", "Yarrow", "Zephyr", "7" };
    for (int i = 0; i < apps; ++i) {
        const QString stem = i % 25 == 0 ? QString(QChar(0x4E00 + i)) : QString(QLatin1String(stems[i % 27]));
        const QString name = stem + QStringLiteral(" %1").arg(i);
        makeApp(applications, name, QStringLiteral("com.maker%1.app").arg(i), 1024 + (i * 7919) % 65536);
    }
    QDir().mkpath(root + QStringLiteral("/engine-cache"));
    RuntimeVar::shared().setCacheFolderPath(root + QStringLiteral("/engine-cache"));

    // The engine's listing as the page runs it, against the Info.plist reads.
    int records = 0;
    const double listing = best(kRuns, [&] {
        UninstallOperation op;
        op.queryUninstallApplications(appFolders());
        records = int(op.uninstallApplist().size());
    });
    int infos = 0;
    const double reads = best(kRuns, [&] { infos = readEveryInfo(appFolders()); });
    printf("listing: %d records of %d Info.plist files\n", records, infos);
    report("listing", listing, "Info.plist reads", reads, 1.5);
    // The rows alone, as the page lists them before their sizes.
    const double rows = best(kRuns, [&] {
        UninstallOperation op;
        op.setSizesLater(true);
        op.queryUninstallApplications(appFolders());
    });
    printf("listing without sizes (the page's rows): %.3f s; ratio %.2f of the Info.plist reads\n", rows, rows / reads);

    // Both sides are timed from nothing on screen until drawn: the last run's window
    // goes before the clock starts, on each side alike.
    // A plain list filled from the same folders and drawn.
    std::unique_ptr<QListWidget> list;
    const double plain = best(
        kRuns,
        [&] {
            QStringList names;
            readEveryInfo(appFolders(), &names);
            list = std::make_unique<QListWidget>();
            list->resize(1000, 660);
            list->addItems(names);
            list->show();
            QCoreApplication::processEvents();
        },
        [&] {
            list.reset();
            QCoreApplication::processEvents();
        });
    list.reset();

    // The page drawn: a fresh page each run, until its list is on screen. Its sizes
    // come in afterwards; the last run's page, and with it its walks, goes first.
    // Events are taken one pass at a time: a pass held open for a time slice would
    // count the sizes coming in after the drawing. Between passes the thread sleeps
    // until an event comes, as the application's own loop does: a loop that spins
    // takes a core from the listing's workers, which the plain list has none of.
    std::unique_ptr<RovoRodozoz::AppUninstallViewController> shown;
    const auto dropShown = [&] {
        shown.reset();
        QCoreApplication::processEvents();
    };
    QElapsedTimer t;
    const double filled = best(
        kRuns,
        [&] {
            shown = std::make_unique<RovoRodozoz::AppUninstallViewController>(nullptr, nullptr);
            shown->resize(1000, 660);
            shown->show();
            while (!shown->loadCompleted() || shown->bindData().isEmpty())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::processEvents();
        },
        dropShown);
    report("list page drawn", filled, "plain list", plain, 1.5);
    // Then every size in, each equal to du: the size order and the strip wait for it.
    const double sized = best(
        3,
        [&] {
            shown = std::make_unique<RovoRodozoz::AppUninstallViewController>(nullptr, nullptr);
            shown->resize(1000, 660);
            shown->show();
            while (!shown->loadCompleted() || shown->countingSizes())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        },
        dropShown);
    printf("list page with every size in: %.3f s (%.2f of the plain list)\n", sized, sized / plain);
    RovoRodozoz::AppUninstallViewController& page = *shown;
    const qint64 listed = page.appList().size();
    const qint64 unlike = differFromDu(page.appList());
    printf("sizes against du: %s\n",
        unlike == 0 ? "every size equal" : qPrintable(QStringLiteral("%1 differ").arg(unlike)));

    t.restart();
    page.sortImage(0)->changeSelected(true);
    QCoreApplication::processEvents();
    const double byName = seconds(t);

    RovoRodozoz::OutlineView* outline = page.appOutlineView();
    t.restart();
    for (qint64 row = 0; row < outline->numberOfRows(); row += 8) {
        outline->scrollRowToVisible(row);
        QCoreApplication::processEvents();
    }
    const double scrolled = seconds(t);

    printf("list page: %lld applications on screen in %.3f s\n", listed, filled);
    printf("name view with letter groups: %.3f s; scrolled %lld rows top to bottom: %.3f s\n", byName,
        outline->numberOfRows(), scrolled);
    return listed == apps ? 0 : 1;
}
