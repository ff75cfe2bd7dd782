// The application list page filled from many applications, offscreen: from
// the page's first showing until its list is on screen (the listing of the
// Applications folders included), then the name view built and the list
// scrolled from top to bottom.
//
//   AppListBench WORKDIR [APPS]
//
// Makes a Mac tree in WORKDIR/mac with APPS applications (500 by default).
#include "Dunmere/RuntimeVar.h"
#include "Platform/PropertyList.h"
#include "RovoRodozoz/Buttons/SortImageView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/Uninstall/AppUninstallViewController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

void makeApp(const QString& folder, const QString& name, const QString& identifier, int size)
{
    const QString bundle = folder + QLatin1Char('/') + name + QStringLiteral(".app");
    const QVariantMap info = { { QStringLiteral("CFBundleIdentifier"), identifier },
        { QStringLiteral("CFBundleName"), name }, { QStringLiteral("CFBundleExecutable"), name },
        { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.0") },
        { QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL") } };
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    Platform::PropertyList::write(
        bundle + QStringLiteral("/Contents/Info.plist"), info, Platform::PropertyList::Format::Xml);
    QFile f(bundle + QStringLiteral("/Contents/MacOS/") + name);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(size, 'x'));
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: AppListBench WORKDIR [APPS]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/mac");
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

    QElapsedTimer t;
    t.start();
    RovoRodozoz::AppUninstallViewController page(nullptr, nullptr);
    page.resize(1000, 660);
    page.show();
    while (!page.loadCompleted() || page.bindData().isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    const double filled = seconds(t);
    const qint64 listed = page.appList().size();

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

    printf("list page: %lld applications on screen in %.3f s (target under 1 s)\n", listed, filled);
    printf("name view with letter groups: %.3f s; scrolled %lld rows top to bottom: %.3f s\n", byName,
        outline->numberOfRows(), scrolled);
    return listed == apps ? 0 : 1;
}
