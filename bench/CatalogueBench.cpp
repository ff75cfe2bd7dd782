// Times the application catalogue on a generated Mac tree: every registered
// application listed with all its attributes through AppOperation, against a
// reference that finds the bundles with find(1) and reads each Info.plist.
//
//   CatalogueBench WORKDIR [APPS]
//
// Makes WORKDIR/root with APPS (500 by default) applications unless it is there.
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/RuntimeVar.h"

#include "Platform/Metadata.h"
#include "Platform/PropertyList.h"

#include "BenchSupport.h"
#include "WorkFolder.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

namespace {

using bench::best;

// Makes the parent folders first, since QFile::open() does not. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Appends four bytes, lowest first, the order of the thin headers; putBE() serves the universal
// header and the .icns lengths.
void putLE(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

void putBE(QByteArray& b, quint32 v)
{
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}

// A thin x86-64 header, or a universal file of i386 and x86-64 headers.
QByteArray executable(bool universal)
{
    // Eight 32-bit words, a header of 32 bytes. Zero padding then brings the thin file to 4,128
    // bytes.
    QByteArray thin;
    putLE(thin, 0xFEEDFACF);
    putLE(thin, 0x01000007);
    putLE(thin, 3);
    putLE(thin, 2);
    for (int i = 0; i < 4; ++i)
        putLE(thin, 0);
    if (!universal)
        return thin + QByteArray(4096, '\0');
    QByteArray fat;
    // The table of a universal file is big-endian, whatever the order of the headers it points to.
    putBE(fat, 0xCAFEBABE);
    putBE(fat, 2);
    const quint32 cpus[] = { 7, 0x01000007 };
    for (int i = 0; i < 2; ++i) {
        putBE(fat, cpus[i]);
        putBE(fat, 3);
        // Offsets 4096 and 8192. The two resize() calls below pad to exactly these, so change them
        // together.
        putBE(fat, quint32(4096 * (i + 1)));
        putBE(fat, quint32(thin.size()));
        putBE(fat, 12);
    }
    fat.resize(4096, '\0');
    // Seven words, 28 bytes: the 32-bit header is one word shorter. The table gives 32 for both
    // entries, and the padding fills the rest.
    QByteArray i386;
    putLE(i386, 0xFEEDFACE);
    putLE(i386, 7);
    putLE(i386, 3);
    putLE(i386, 2);
    for (int i = 0; i < 3; ++i)
        putLE(i386, 0);
    fat += i386;
    fat.resize(8192, '\0');
    return fat + thin;
}

QByteArray png(int side)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// An .icns file of one 128 and one 256 pixel PNG element.
QByteArray icns()
{
    // Built on the first call and then reused, so the two PNG images are encoded once and not for
    // each application.
    static QByteArray made;
    if (!made.isEmpty())
        return made;
    QByteArray body;
    const struct {
        const char* type;
        int side;
    } elements[] = { { "ic07", 128 }, { "ic08", 256 } };
    for (const auto& e : elements) {
        const QByteArray p = png(e.side);
        body += QByteArray(e.type);
        // An element's length counts its own four-byte type and four-byte length, hence the 8; the
        // file's length below does the same.
        putBE(body, quint32(p.size() + 8));
        body += p;
    }
    QByteArray file("icns");
    putBE(file, quint32(body.size() + 8));
    return made = file + body;
}

// Most applications sit in /Applications, every tenth in a vendor folder and
// every twenty-fifth in Utilities; every eighth names no icon file.
bool makeCatalogue(const QString& root, int count)
{
    // A fixed moment, so that each generated tree carries the same dates.
    const QDateTime created = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    for (int i = 0; i < count; ++i) {
        // Padded to three digits, as App007. The check in main() reads the number back from the
        // fourth character on, so the prefix must stay three letters long.
        const QString name = QStringLiteral("App%1").arg(i, 3, 10, QLatin1Char('0'));
        QString folder = root + QStringLiteral("/Applications");
        // Utilities is tested first, so number 50, a multiple of both, goes there. Number 10 goes
        // to Vendor3, as 10 % 7 is 3.
        if (i % 25 == 0)
            folder += QStringLiteral("/Utilities");
        else if (i % 10 == 0)
            folder += QStringLiteral("/Vendor%1").arg(i % 7);
        const QString bundle = folder + QLatin1Char('/') + name + QStringLiteral(".app");
        QVariantMap info {
            { QStringLiteral("CFBundleName"), name },
            { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.vendor%1.%2").arg(i % 7).arg(name.toLower()) },
            { QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.%1").arg(i) },
            { QStringLiteral("CFBundleVersion"), QString::number(100 + i) },
            { QStringLiteral("CFBundleExecutable"), name },
            { QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL") },
            { QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("10.%1").arg(9 + i % 6) },
            { QStringLiteral("LSApplicationCategoryType"), QStringLiteral("public.app-category.developer-tools") },
        };
        // Applications 0, 8, 16 and so on name no icon, yet main() still expects an icon image
        // from them.
        if (i % 8 != 0) {
            info.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon"));
            if (!writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), icns()))
                return false;
        }
        const QString plist = bundle + QStringLiteral("/Contents/Info.plist");
        // An application without an icon has no Contents folder yet at this point, as only the
        // icon's writeFile() would have made it.
        QDir().mkpath(QFileInfo(plist).path());
        // Every third application gets the universal executable, so the listing meets both kinds.
        if (!Platform::PropertyList::writeResource(plist, info, Platform::PropertyList::Format::Xml)
            || !writeFile(bundle + QStringLiteral("/Contents/MacOS/") + name, executable(i % 3 == 0)))
            return false;
        Platform::Metadata::setValue(bundle, QStringLiteral("kMDItemLogicalSize"), qlonglong(1000000 + i * 1000));
        Platform::Metadata::setValue(bundle, QStringLiteral("kMDItemContentCreationDate"), created);
        Platform::Metadata::setValue(bundle, QStringLiteral("kMDItemLastUsedDate"), created.addDays(i));
        // The use count equals the application's number, which lets main() match each listed
        // record to its name.
        Platform::Metadata::setValue(bundle, QStringLiteral("kMDItemUseCount"), qlonglong(i));
    }
    const QString version = root + QStringLiteral("/System/Library/CoreServices/SystemVersion.plist");
    QDir().mkpath(QFileInfo(version).path());
    return Platform::PropertyList::writeResource(version,
        QVariantMap { { QStringLiteral("ProductVersion"), QStringLiteral("10.15.7") } },
        Platform::PropertyList::Format::Xml);
}

// The reference: find(1) for the bundles, then each Info.plist read and parsed.
int reference(const QString& root)
{
    // The bundles lie one or two levels below Applications, as in Utilities/App025.app, so a depth
    // of 3 reaches them all without walking deep into their contents.
    QProcess find;
    find.start(QStringLiteral("find"),
        { root + QStringLiteral("/Applications"), QStringLiteral("-maxdepth"), QStringLiteral("3"),
            QStringLiteral("-name"), QStringLiteral("*.app") });
    // Waits without limit; the default of 30 seconds could cut off a slow walk and leave the
    // output incomplete.
    find.waitForFinished(-1);
    int read = 0;
    for (const QByteArray& line : find.readAllStandardOutput().split('\n')) {
        // The output ends in a newline, so the last piece of the split is empty and would name a
        // file at the root.
        if (line.isEmpty())
            continue;
        const QVariantMap info = Platform::PropertyList::readResourceDictionary(
            QFile::decodeName(line) + QStringLiteral("/Contents/Info.plist"));
        // A list that cannot be read comes without the key and is not counted, so the printed
        // reference figure shows it.
        read += info.contains(QStringLiteral("CFBundleIdentifier")) ? 1 : 0;
    }
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: CatalogueBench WORKDIR [APPS]\n");
        return 2;
    }
    const QString work = QFile::decodeName(bench::absoluteFolder(argv[1]).c_str());
    const int count = argc > 2 ? atoi(argv[2]) : 500;
    const QString root = work + QStringLiteral("/root");
    // The Mac root is read from the environment on first use.
    setenv("MACOS_ROOT", QFile::encodeName(root).constData(), 1);
    setenv("MACOS_HOME", QFile::encodeName(root + QStringLiteral("/Users/bench")).constData(), 1);
    // The last argument 0 keeps a platform already chosen in the environment. It has to be set
    // before QGuiApplication is built, which loads the platform plugin.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);

    // An existing tree is kept whatever its size. Running with another APPS needs a fresh WORKDIR,
    // or the number listed will not match count and the run returns 1.
    if (!QFileInfo::exists(root + QStringLiteral("/Applications"))) {
        printf("making %d applications in %s\n", count, qPrintable(root));
        QDir().mkpath(root + QStringLiteral("/Users/bench/Applications"));
        if (!makeCatalogue(root, count)) {
            fprintf(stderr, "could not make the catalogue\n");
            return 1;
        }
    }
    // Named before the first AppOperation, so that every timed listing runs with the same cache
    // folder.
    const QString cache = work + QStringLiteral("/engine-cache");
    QDir().mkpath(cache);
    RuntimeVar::shared().setCacheFolderPath(cache);

    int found = 0;
    // An untimed pass, so that neither side's timing bears the first read from disk.
    reference(root); // warm the caches
    const double ref = best(3, [&] { found = reference(root); });

    AppList apps;
    // Each run builds its own AppOperation, so nothing held in the object carries over; apps keeps
    // the last run's list for the check below.
    const double listing = best(3, [&] {
        AppOperation op;
        apps = op.queryAllInstalledAppWithFilter({});
    });
    int complete = 0;
    for (const auto& a : apps) {
        // For App007 the text after the prefix gives 7, which must equal the use count written for
        // it. One missing attribute makes the whole record incomplete.
        const bool all = !a->appBundleIdentifer().isEmpty() && !a->appVersion().isEmpty() && a->appSize() > 0
            && a->usedCount() == quint64(a->appName().mid(3).toInt()) && !a->appIconImage().isNull()
            && !a->executableArchs()->isEmpty() && !a->category().isEmpty() && !a->appSizeStr().isEmpty();
        complete += all ? 1 : 0;
    }

    printf("applications                 %d listed, %d with every attribute (reference read %d)\n", int(apps.size()),
        complete, found);
    printf("find + Info.plist            %.3f s\n", ref);
    printf("queryAllInstalledAppWithFilter %.3f s  (target < 1 s)  ratio %.2f (target <= 2)\n", listing, listing / ref);
    // Success needs every application listed and complete; the times and ratios are printed but do
    // not change the exit status.
    return apps.size() == count && complete == count ? 0 : 1;
}
