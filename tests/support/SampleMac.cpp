/*
 * Writes an invented Mac's folder tree beneath a host folder: system files, applications, their
 * Library data, caches, logs, trash and deliberately damaged lists. Tables of Sample rows drive
 * the applications: each row becomes a bundle and, for many, a set of leftovers named after the
 * same name and bundle id. Everything is written through one MacTree, which takes Mac paths, with
 * ~ for the user's home, and gives back host paths. Dates count back from one fixed moment, so a
 * tree built twice has the same ages. Steps that add to or cut from a bundle follow the one that
 * makes it.
 */
#include "support/SampleMac.h"
#include "support/IcnsFile.h"
#include "support/MacTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

namespace SampleMac {

namespace {

// Mach-O CPU types. The bit 0x01000000 marks a 64-bit type, so kX86_64 is kI386 (7) with that bit
// set.
const quint32 kX86_64 = 0x01000007, kArm64 = 0x0100000C, kI386 = 7;

// Which slices executable() puts into the program: Universal holds x86_64 and arm64, Triple adds
// i386 to those, the other two are thin files.
enum class Arch { X86_64, Universal, Triple, I386 };

// One application as plain literals. The same row feeds the bundle, the leftovers and the Dock
// tile, so paths and ids in all of them agree.
struct Sample {
    const char* name;
    const char* id;
    const char* version;
    const char* folder; // Mac path of the folder holding the bundle
    const char* vendor; // for the copyright line
    Arch arch;
    bool binaryInfo;
    // A sandboxed row gets a container from makeSandbox(), and makeLeftovers() then writes nothing
    // but its crash reports.
    bool sandboxed;
    // Must name at least one folder for a row given to makeApp(): splitting an empty text yields
    // one empty name, which would make a folder called just ".lproj".
    const char* languages; // lproj folders, comma separated
    // Total size of the two cache files makeLeftovers() writes; 0 there stands for 64.
    int cacheKiB;
};

// Invented third-party applications beside the browsers and one system app.
const Sample kApps[] = {
    { "Notely", "com.brightloom.Notely", "4.2.1", "/Applications", "Brightloom Ltd.", Arch::X86_64, false, false,
        "Base,en,de,fr,ja", 1200 },
    { "Pixelmint", "com.brightloom.Pixelmint", "2.0.3", "/Applications", "Brightloom Ltd.", Arch::Universal, true,
        false, "en,es,zh_CN", 2600 },
    { "Tidewave", "com.harborline.Tidewave", "1.8", "/Applications", "Harborline Software", Arch::Universal, false,
        true, "en,it", 300 },
    { "Quillbox", "com.oakfern.Quillbox", "1.0.3", "/Applications", "Oakfern", Arch::I386, false, false, "en", 90 },
    { "Ledgerleaf", "com.mintbarrow.Ledgerleaf", "5.1", "/Applications/Mintbarrow", "Mintbarrow Inc.", Arch::X86_64,
        true, false, "en,nl", 450 },
    { "Sparrowcast", "org.sparrowcast.Sparrowcast", "0.9.12", "~/Applications", "The Sparrowcast Team", Arch::Triple,
        true, false, "en,pt-BR,ru", 700 },
    { "Driftnote", "net.driftnote.Driftnote", "3.3", "~/Applications", "Driftnote Labs", Arch::X86_64, false, false,
        "en", 150 },
    { "Safari", "com.apple.Safari", "16.6", "/Applications", "Apple Inc.", Arch::Universal, false, false, "en,de", 0 },
    { "Google Chrome", "com.google.Chrome", "122.0.6261.129", "/Applications", "Google LLC", Arch::Universal, false,
        false, "en,de,fr", 0 },
    { "Firefox", "org.mozilla.firefox", "123.0.1", "/Applications", "Mozilla", Arch::Universal, false, false, "en-US",
        0 },
    { "Opera", "com.operasoftware.Opera", "106.0.4998.70", "/Applications", "Opera Norway AS", Arch::Universal, false,
        false, "en", 0 },
    { "Calculator", "com.apple.calculator", "10.16", "/System/Applications", "Apple Inc.", Arch::Universal, false,
        false, "en", 0 },
};

QString s(const char* text) { return QString::fromUtf8(text); }

// Counts from referenceTime() and not from the clock, so the result is the same on whatever day
// the tree is built.
QDateTime daysAgo(int days) { return referenceTime().addDays(-days); }

// Modification time of a host path (not through a link).
void setAge(const QString& hostPath, int days)
{
    const qint64 secs = daysAgo(days).toSecsSinceEpoch();
    // The first entry is the access time, the second the modification time; both get the same
    // moment.
    struct timespec times[2] = { { time_t(secs), 0 }, { time_t(secs), 0 } };
    ::utimensat(AT_FDCWD, QFile::encodeName(hostPath).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// The user "demo" gives "demos-MacBook-Pro". It stands both in the crash reports' file names and
// in their text.
QString hostName(const MacTree& t) { return t.user() + QStringLiteral("s-MacBook-Pro"); }

// Builds the program file for a row. In a fat file each slice's CPU type and the number after it
// are given twice, for the table entry and for the thin file inside; the two must stay equal.
QByteArray executable(Arch arch)
{
    switch (arch) {
    case Arch::Universal:
        return MachO::fat(
            { { kX86_64, 3, MachO::thin(kX86_64, 3, 2048) }, { kArm64, 0, MachO::thin(kArm64, 0, 2048) } });
    case Arch::Triple:
        return MachO::fat({ { kI386, 3, MachO::thin(kI386, 3, 1024) }, { kX86_64, 3, MachO::thin(kX86_64, 3, 2048) },
            { kArm64, 0, MachO::thin(kArm64, 0, 2048) } });
    case Arch::I386:
        return MachO::thin(kI386, 3, 1024);
    case Arch::X86_64:
        // Leaves the switch for the shared return below, which therefore also covers a value
        // matching no case.
        break;
    }
    return MachO::thin(kX86_64, 3, 2048);
}

QString crashReport(const MacTree& t, const QString& name, const QString& id, const QString& version,
    const QString& appPath, const QDateTime& when)
{
    // The six values are filled in by a single arg() call, so a percent sign in a name is not
    // taken for a placeholder. The +0000 is fixed text, which means the time passed in has to be
    // UTC, as those derived from referenceTime() are.
    return QStringLiteral("Process:               %1 [4312]\n"
                          "Path:                  %2/Contents/MacOS/%1\n"
                          "Identifier:            %3\n"
                          "Version:               %4 (%4)\n"
                          "Code Type:             X86-64 (Native)\n"
                          "Parent Process:        launchd [1]\n"
                          "User ID:               501\n\n"
                          "Date/Time:             %5\n"
                          "OS Version:            macOS 13.6.4 (22G513)\n"
                          "Report Version:        12\n"
                          "Anonymous UUID:        5D1E6C0A-3F7B-4E21-9A7C-2B8F5E4D9C10\n\n"
                          "Crashed Thread:        0  Dispatch queue: com.apple.main-thread\n\n"
                          "Exception Type:        EXC_BAD_ACCESS (SIGSEGV)\n"
                          "Exception Codes:       KERN_INVALID_ADDRESS at 0x0000000000000010\n\n"
                          "Thread 0 Crashed:: Dispatch queue: com.apple.main-thread\n"
                          "0   %3   0x000000010a2f3c44 0x10a2d0000 + 146500\n"
                          "1   libdispatch.dylib   0x00007ff81a6c3d32 _dispatch_call_block_and_release + 12\n\n"
                          "Host: %6\n")
        .arg(name, appPath, id, version, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz +0000")), hostName(t));
}

void addCrashReports(
    MacTree& t, const QString& name, const QString& id, const QString& version, const QString& appPath, int days)
{
    // Two reports, nine days apart. For days = 5 the first is dated 2024-03-13 12:30:17 (09:30
    // plus 3 h 17 s) and the second 2024-03-04 12:39:17, so their file names differ.
    for (int n : { 0, 9 }) {
        const QDateTime when = daysAgo(days + n).addSecs(3600 * 3 + 60 * n + 17);
        const QString file = QStringLiteral("~/Library/Logs/DiagnosticReports/%1_%2_%3.crash")
                                 .arg(name, when.toString(QStringLiteral("yyyy-MM-dd-HHmmss")), hostName(t));
        // file() hands back the host path, which is what setAge() works on; the age has to be set
        // after the content is written.
        setAge(t.file(file, crashReport(t, name, id, version, appPath, when).toUtf8()), days + n);
    }
}

// The content of a launch agent or daemon. program goes into the list as text, so it must be the
// absolute path the Mac would use, not a host path and not one starting with ~.
QVariantMap launchPlist(const QString& label, const QString& program, bool keepAlive)
{
    return { { QStringLiteral("Label"), label },
        { QStringLiteral("ProgramArguments"), QVariantList { program, QStringLiteral("--background") } },
        { QStringLiteral("RunAtLoad"), true }, { QStringLiteral("KeepAlive"), keepAlive },
        { QStringLiteral("ProcessType"), QStringLiteral("Background") } };
}

// The bundle's path as the tree's builder takes it ("~/Applications/X.app" stays so).
QString treeAppPath(const Sample& a) { return s(a.folder) + QLatin1Char('/') + s(a.name) + QStringLiteral(".app"); }

// The bundle's absolute path as the Mac itself names it.
QString macAppPath(const MacTree& t, const Sample& a)
{
    // For the user "demo", "~/Applications/Driftnote.app" becomes
    // "/Users/demo/Applications/Driftnote.app". File contents need this form, while the tree's own
    // calls take the short one.
    QString p = treeAppPath(a);
    if (p.startsWith(QLatin1Char('~')))
        p.replace(0, 1, QStringLiteral("/Users/") + t.user());
    return p;
}

// Turns a row into a whole bundle: MacTree lays down the basic application, then the icon,
// language folders, signature and Spotlight data are added to it.
void makeApp(MacTree& t, const Sample& a)
{
    MacTree::App spec;
    spec.name = s(a.name);
    spec.bundleId = s(a.id);
    spec.version = s(a.version);
    spec.folder = s(a.folder);
    spec.binaryInfo = a.binaryInfo;
    spec.executable = executable(a.arch);
    spec.extraInfo = {
        { QStringLiteral("CFBundleDisplayName"), spec.name },
        { QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon") },
        { QStringLiteral("CFBundleInfoDictionaryVersion"), QStringLiteral("6.0") },
        { QStringLiteral("CFBundleDevelopmentRegion"), QStringLiteral("en") },
        { QStringLiteral("LSMinimumSystemVersion"),
            a.arch == Arch::I386 ? QStringLiteral("10.6") : QStringLiteral("10.13") },
        { QStringLiteral("LSApplicationCategoryType"), QStringLiteral("public.app-category.productivity") },
        { QStringLiteral("NSPrincipalClass"), QStringLiteral("NSApplication") },
        { QStringLiteral("NSHumanReadableCopyright"), QString(QStringLiteral("Copyright \u00a9 2023 ") + s(a.vendor)) },
    };
    // MacTree gets folder and name separately, and the files below are placed by treeAppPath().
    // Both must lead to the same bundle, or the resources would land beside it.
    const QString bundle = t.app(spec);
    // Quillbox's broken icon has a correct outer frame: after the magic the big-endian length 00
    // 00 01 00 says 256, which is the 8 header bytes plus 248 of filler. The length given for the
    // header is needed because it contains zero bytes.
    const QString res = treeAppPath(a) + QStringLiteral("/Contents/Resources/");
    // Each application its own picture; one old application keeps a broken
    // icon file, so the generic picture shows somewhere too.
    t.file(res + QStringLiteral("AppIcon.icns"),
        qstrcmp(a.name, "Quillbox") == 0 ? QByteArray("icns\x00\x00\x01\x00", 8) + QByteArray(248, '\x7f')
                                         : IcnsFile::withPicture(IcnsFile::appPicture(spec.name)));
    // "en,it" makes en.lproj and it.lproj, each with the same two strings files.
    for (const QString& lang : s(a.languages).split(QLatin1Char(','))) {
        t.file(res + lang + QStringLiteral(".lproj/Localizable.strings"),
            QStringLiteral("/* %1 */\n\"Open\" = \"Open\";\n\"Quit %2\" = \"Quit %2\";\n")
                .arg(lang, spec.name)
                .toUtf8());
        t.file(res + lang + QStringLiteral(".lproj/InfoPlist.strings"),
            QStringLiteral("CFBundleDisplayName = \"%1\";\n").arg(spec.name).toUtf8());
    }
    t.file(treeAppPath(a) + QStringLiteral("/Contents/PkgInfo"), "APPL????");
    // makeSpecialApps() takes this folder away again for its unsigned application.
    t.file(treeAppPath(a) + QStringLiteral("/Contents/_CodeSignature/CodeResources"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict/></plist>\n");
    // Spotlight's view of the bundle; a file system without extended attributes just lacks it.
    t.metadata(bundle, QStringLiteral("kMDItemLastUsedDate"), daysAgo(int(qstrlen(a.name)) * 3));
    // Usage figures come from text lengths, so they vary between applications but not between
    // runs. Notely has 6 letters, hence last used 18 days ago; its id has 21 characters, hence 42
    // uses.
    t.metadata(bundle, QStringLiteral("kMDItemUseCount"), qlonglong(qstrlen(a.id) * 2));
}

// What an application leaves in the Library folders while it is used.
void makeLeftovers(MacTree& t, const Sample& a, bool installed)
{
    const QString name = s(a.name), id = s(a.id);
    const QString lib = QStringLiteral("~/Library/");
    // Written before the sandbox check, so sandboxed applications have crash reports too. An
    // installed application's reports are 5 and 14 days old, those of a removed one 61 and 70.
    addCrashReports(t, name, id, s(a.version), macAppPath(t, a), installed ? 5 : 61);
    // A sandboxed application keeps the rest in its container.
    if (a.sandboxed)
        return;

    // Application Support and Logs use the application's name, while preferences, caches, cookies
    // and saved state use its bundle id. Code that looks for leftovers has to try both.
    t.file(lib + QStringLiteral("Application Support/") + name + QStringLiteral("/Settings.json"),
        "{\n  \"theme\": \"light\",\n  \"autosave\": true\n}\n");
    t.sizedFile(lib + QStringLiteral("Application Support/") + name + QStringLiteral("/Library.db"), 96 * 1024);
    t.plist(lib + QStringLiteral("Preferences/") + id + QStringLiteral(".plist"),
        QVariantMap { { QStringLiteral("NSWindow Frame MainWindow"), QStringLiteral("120 200 960 640 0 0 1440 875 ") },
            { QStringLiteral("SUEnableAutomaticChecks"), true }, { QStringLiteral("SULastCheckTime"), daysAgo(2) },
            { QStringLiteral("LaunchCount"), qlonglong(37) } },
        true);
    // Rows with no cache size still get a small cache.
    const int kib = a.cacheKiB > 0 ? a.cacheKiB : 64;
    // Two thirds here and one third in the next file: 1200 KiB gives 819200 and 409600 bytes.
    // Multiplying before dividing keeps the rounding loss to a byte at most.
    t.sizedFile(lib + QStringLiteral("Caches/") + id + QStringLiteral("/Cache.db"), qint64(kib) * 1024 * 2 / 3);
    t.sizedFile(
        lib + QStringLiteral("Caches/") + id + QStringLiteral("/fsCachedData/5B1E2C3D-7A9F-4E0B-8C6D-1F2A3B4C5D6E"),
        qint64(kib) * 1024 / 3);
    t.file(lib + QStringLiteral("HTTPStorages/") + id + QStringLiteral("/httpstorages.sqlite"), QByteArray());
    t.sizedFile(lib + QStringLiteral("WebKit/") + id + QStringLiteral("/WebsiteData/LocalStorage/localstorage.sqlite3"),
        12 * 1024);
    const QString state = lib + QStringLiteral("Saved Application State/") + id + QStringLiteral(".savedState/");
    t.sizedFile(state + QStringLiteral("data.data"), 8 * 1024);
    t.sizedFile(state + QStringLiteral("windows.plist"), 700);
    // Without setAge() the log would carry the time of the build instead of being 12 days old.
    setAge(t.file(lib + QStringLiteral("Logs/") + name + QStringLiteral("/") + name + QStringLiteral(".log"),
               QStringLiteral("%1 started\n%1 synced 12 items\n").arg(name).toUtf8()),
        12);
    // The length is spelled out because the text contains zero bytes, at which a plain C string
    // would end.
    t.file(lib + QStringLiteral("Cookies/") + id + QStringLiteral(".binarycookies"),
        QByteArray("cook\x00\x00\x00\x00", 8));
}

// The container of a sandboxed application, with its own preferences, caches and documents. The
// document and the group container are Tidewave's by name and do not come from the row, so a
// second sandboxed row would write them again.
void makeSandbox(MacTree& t, const Sample& a)
{
    const QString id = s(a.id);
    const QString c = QStringLiteral("~/Library/Containers/") + id + QLatin1Char('/');
    t.plist(c + QStringLiteral(".com.apple.containermanagerd.metadata.plist"),
        QVariantMap { { QStringLiteral("MCMMetadataIdentifier"), id },
            { QStringLiteral("MCMMetadataUUID"), QStringLiteral("7C0E1A55-2B6D-4F3A-9E8C-0D1B2A3C4E5F") },
            { QStringLiteral("MCMMetadataContentClass"), qlonglong(2) } },
        true);
    t.plist(c + QStringLiteral("Data/Library/Preferences/") + id + QStringLiteral(".plist"),
        QVariantMap { { QStringLiteral("LastOpenedDocument"), QStringLiteral("Harbor Plan.tide") } }, true);
    t.sizedFile(c + QStringLiteral("Data/Library/Caches/") + id + QStringLiteral("/Cache.db"), 180 * 1024);
    t.file(c + QStringLiteral("Data/Documents/Harbor Plan.tide"), "tide document\n");
    // Resolved from the Data folder: up past the id, Containers and Library to the home, then into
    // its Downloads. A walk that follows the link leaves the container.
    t.symlink(c + QStringLiteral("Data/Downloads"), QStringLiteral("../../../../Downloads"));
    t.folder(QStringLiteral("~/Library/Application Scripts/") + id);
    t.sizedFile(
        QStringLiteral("~/Library/Group Containers/group.com.harborline.tidewave/Library/Caches/shared.db"), 40 * 1024);
}

// Applications the ordinary list makes easy to overlook: one whose executable
// is 32-bit only, one kept outside the Applications folders, and one whose
// bundle carries no code signature (a developer who is not identified).
const Sample kSpecialApps[] = {
    { "Ferrowind", "com.quarrystone.Ferrowind", "1.4", "/Applications", "Quarrystone", Arch::I386, false, false, "en",
        80 },
    { "Bramblemap", "io.bramblemap.Bramblemap", "0.7.2", "~/Downloads", "Bramblemap", Arch::X86_64, false, false,
        "en,sv", 220 },
    { "Nimbleroot", "net.nimbleroot.Nimbleroot", "2.2", "/Applications", "Nimbleroot", Arch::X86_64, false, false, "en",
        120 },
};

// Makes these rows like ordinary applications, then takes from the last one what sets it apart.
void makeSpecialApps(MacTree& t)
{
    for (const Sample& a : kSpecialApps) {
        makeApp(t, a);
        makeLeftovers(t, a, true);
    }
    // Index 2 is Nimbleroot, so the order of the rows matters. The removal comes after makeApp(),
    // which writes the signature, and uses path() because QDir needs a host path.
    QDir(t.path(treeAppPath(kSpecialApps[2])) + QStringLiteral("/Contents/_CodeSignature")).removeRecursively();
}

// Leftovers of an application that has been removed by dragging it to the trash.
void makeGoneApp(MacTree& t)
{
    // The folder is where the application used to be. The row is used for leftovers and crash
    // reports alone; no bundle is made from it in /Applications.
    const Sample gone = { "Glimmerpad", "com.vantaglow.Glimmerpad", "2.4", "/Applications", "Vantaglow", Arch::X86_64,
        false, false, "en", 520 };
    makeLeftovers(t, gone, false);
    // The program named here lies inside the bundle that is gone from /Applications, so the agent
    // points at nothing.
    t.plist(QStringLiteral("~/Library/LaunchAgents/com.vantaglow.Glimmerpad.agent.plist"),
        launchPlist(QStringLiteral("com.vantaglow.Glimmerpad.agent"),
            QStringLiteral("/Applications/Glimmerpad.app/Contents/Library/LoginItems/GlimmerpadAgent.app/"
                           "Contents/MacOS/GlimmerpadAgent"),
            false));
    // Its bundle still sits in the trash.
    MacTree::App trashed;
    // A bare bundle straight from MacTree, without the resources makeApp() adds. Its name and id
    // must match the row above for the leftovers to be linked to it.
    trashed.name = QStringLiteral("Glimmerpad");
    trashed.bundleId = QStringLiteral("com.vantaglow.Glimmerpad");
    trashed.version = QStringLiteral("2.4");
    trashed.folder = QStringLiteral("~/.Trash");
    t.app(trashed);
}

// An application that was never moved out of the download folder: the
// registry lists it where it lies, so the special page shows it among the
// applications outside the usual folders.
void makeDownloadedApp(MacTree& t)
{
    // The bundle ends up at "~/Downloads/Inkpost 2.4/Inkpost.app", one folder deeper than
    // Bramblemap's and with a space in the path.
    const Sample inkpost { "Inkpost", "com.saltmarsh.Inkpost", "2.4", "~/Downloads/Inkpost 2.4", "Saltmarsh Studio",
        Arch::X86_64, false, false, "en", 220 };
    makeApp(t, inkpost);
    makeLeftovers(t, inkpost, true);
}

// Adds what a single row cannot express: data shared by two applications of one vendor, background
// helpers, and files in the Library of the whole Mac instead of the user's.
void makeVendorExtras(MacTree& t)
{
    // Shared by both Brightloom applications.
    const QString group = QStringLiteral("~/Library/Group Containers/7QK4N2P8LM.com.brightloom.shared/");
    t.plist(group + QStringLiteral("Library/Preferences/7QK4N2P8LM.com.brightloom.shared.plist"),
        QVariantMap { { QStringLiteral("AccountEmail"), QStringLiteral("demo@example.com") } }, true);
    t.sizedFile(group + QStringLiteral("Library/Application Support/sync.sqlite"), 64 * 1024);
    t.plist(QStringLiteral("~/Library/LaunchAgents/com.brightloom.Notely.helper.plist"),
        launchPlist(QStringLiteral("com.brightloom.Notely.helper"),
            QStringLiteral("/Applications/Notely.app/Contents/Library/LoginItems/NotelyHelper.app/"
                           "Contents/MacOS/NotelyHelper"),
            false));
    t.plist(QStringLiteral("/Library/LaunchAgents/com.brightloom.updater.plist"),
        launchPlist(QStringLiteral("com.brightloom.updater"),
            QStringLiteral("/Library/Application Support/Brightloom/Updater.app/Contents/MacOS/Updater"), false));
    // The program the updater's agent names. The path has to equal the one in the list above, or
    // the agent would count as broken.
    t.file(QStringLiteral("/Library/Application Support/Brightloom/Updater.app/Contents/MacOS/Updater"),
        MachO::thin(kX86_64));
    t.plist(
        QStringLiteral("~/Library/Preferences/ByHost/com.brightloom.Notely.9A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.plist"),
        QVariantMap { { QStringLiteral("LastDisplayID"), qlonglong(69734208) } }, true);

    // Ledgerleaf's privileged helper.
    t.plist(QStringLiteral("/Library/LaunchDaemons/com.mintbarrow.Ledgerleaf.helper.plist"),
        launchPlist(QStringLiteral("com.mintbarrow.Ledgerleaf.helper"),
            QStringLiteral("/Library/PrivilegedHelperTools/com.mintbarrow.Ledgerleaf.helper"), true));
    // Again the target of the list before it, here for a daemon that is kept alive.
    t.file(QStringLiteral("/Library/PrivilegedHelperTools/com.mintbarrow.Ledgerleaf.helper"), MachO::thin(kX86_64));
    t.sizedFile(QStringLiteral("/Library/Application Support/Ledgerleaf/Rates.cache"), 30 * 1024);
}

// Header files some applications ship among their resources.
void makeDevelopmentJunk(MacTree& t)
{
    // These files go into bundles that build() has already made from the rows of Pixelmint and
    // Tidewave.
    const QString pixel = QStringLiteral("/Applications/Pixelmint.app/Contents/Resources/");
    const QString kit = pixel + QStringLiteral("PixelKit.framework/Versions/A/Headers/");
    t.file(kit + QStringLiteral("PixelKit.h"), "#import <PixelKit/PKFilter.h>\n#import <PixelKit/PKLayer.h>\n");
    t.sizedFile(kit + QStringLiteral("PKFilter.h"), 6 * 1024);
    t.sizedFile(kit + QStringLiteral("Internal/PKLayer.h"), 9 * 1024);
    // Relative to the framework folder, so it leads to the Headers folder filled above. The same
    // headers can be reached by two paths, and a walk that follows links would count them twice.
    t.symlink(pixel + QStringLiteral("PixelKit.framework/Headers"), QStringLiteral("Versions/A/Headers"));
    t.sizedFile(QStringLiteral("/Applications/Tidewave.app/Contents/Resources/TWBridging-Header.h"), 3 * 1024);
}

// Preference files that no longer parse and a login-item list with an entry
// whose application is gone (the gone application's launch agent is broken too).
void makeBrokenConfiguration(MacTree& t)
{
    // The four preference files are damaged in different ways: a binary list with its header but
    // no proper rest, XML that stops inside a key, a file given no content, and an old-style text
    // list without its end.
    t.file(QStringLiteral("~/Library/Preferences/com.cinderpath.Widgetry.plist"),
        QByteArray("bplist00\xd1\x01\x02truncated", 19));
    t.file(QStringLiteral("~/Library/Preferences/net.quietorbit.Sketchpad.plist"),
        "<?xml version=\"1.0\"?>\n<plist><dict><key>");
    t.file(QStringLiteral("~/Library/Preferences/net.quietorbit.Placeholder.plist"));
    t.file(QStringLiteral("/Library/Preferences/com.cinderpath.LicenseServer.plist"), "{ unfinished = ");
    t.plist(QStringLiteral("/Library/LaunchDaemons/com.cinderpath.LicenseServer.plist"),
        QVariantMap { { QStringLiteral("Label"), QStringLiteral("com.cinderpath.LicenseServer") },
            { QStringLiteral("ProgramArguments"),
                QVariantList { QStringLiteral("/Library/PrivilegedHelperTools/com.cinderpath.LicenseServer") } } });
    // One login item in the form the list below holds: a name and the bundle's path.
    const auto entry = [](const char* name, const QString& path) {
        return QVariantMap { { QStringLiteral("Name"), s(name) }, { QStringLiteral("Path"), path } };
    };
    // The entry without an application stands between two good ones, so taking it out must leave a
    // neighbour on each side as it was.
    t.plist(QStringLiteral("~/Library/Preferences/com.apple.loginitems.plist"),
        QVariantMap { { QStringLiteral("SessionItems"),
            QVariantMap { { QStringLiteral("CustomListItems"),
                QVariantList { entry("Notely", QStringLiteral("/Applications/Notely.app")),
                    entry("GlimmerpadAgent",
                        QStringLiteral("/Applications/Glimmerpad.app/Contents/Library/LoginItems/GlimmerpadAgent.app")),
                    entry("Tidewave", QStringLiteral("/Applications/Tidewave.app")) } } } } },
        true);
}

// Language folders of the system's own resources.
void makeSystemLanguages(MacTree& t)
{
    // Uses the same .lproj layout as makeApp(), but in a system application and in a shared
    // framework, outside the bundles of the tables.
    for (const char* lang : { "en", "de", "fr", "ja", "Base" }) {
        const QString l = s(lang);
        t.file(QStringLiteral("/System/Library/CoreServices/Finder.app/Contents/Resources/%1.lproj/Localizable.strings")
                   .arg(l),
            QStringLiteral("/* %1 */\n\"Trash\" = \"Trash\";\n").arg(l).toUtf8());
        t.file(QStringLiteral("/Library/Frameworks/Pressline.framework/Resources/%1.lproj/InfoPlist.strings").arg(l),
            QStringLiteral("CFBundleName = \"Pressline\";\n").toUtf8());
    }
}

// Fills the places a cleaner looks at, and puts some ordinary files of the user beside them. Sizes
// are small; where age matters, setAge() is applied to the path returned.
void makeJunk(MacTree& t)
{
    // System and user caches of the system itself.
    t.sizedFile(QStringLiteral("/Library/Caches/com.apple.iconservices.store"), 900 * 1024);
    t.sizedFile(QStringLiteral("/Library/Caches/com.apple.cloudkit/com.apple.cloudkit.launchservices.hostnames.plist"),
        2 * 1024);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.helpd/Generated/Help.cache"), 350 * 1024);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.QuickLook.thumbnailcache/thumbnails.data"), 600 * 1024);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.akd/Cache.db"), 48 * 1024);

    // Logs.
    const struct {
        const char* path;
        int kib;
        // Age in days before referenceTime(). Where a name contains a date the two agree: 45 days
        // before 2024-03-18 is 2024-02-02, and 68 days is 2024-01-10.
        int days;
    } logs[] = {
        { "/Library/Logs/DiagnosticReports/Kernel_2024-02-02-101010_demo.panic", 24, 45 },
        { "/Library/Logs/SoftwareUpdate/install-2024-01-10.log", 60, 68 },
        { "/private/var/log/system.log", 400, 0 },
        { "/private/var/log/system.log.0.gz", 120, 1 },
        { "/private/var/log/install.log", 280, 3 },
        { "/private/var/log/wifi.log", 90, 0 },
        { "~/Library/Logs/CoreSimulator/CoreSimulator.log", 40, 30 },
        { "~/Library/Logs/DiskUtility.log", 6, 90 },
    };
    // The age is set last, because writing the file would set its modification time to now.
    for (const auto& l : logs)
        setAge(t.sizedFile(s(l.path), qint64(l.kib) * 1024), l.days);

    // The user's trash and the trash of an external volume.
    setAge(t.sizedFile(QStringLiteral("~/.Trash/Old Report.pdf"), 220 * 1024), 20);
    // 46 days before the reference time is 2024-02-01, the date in the name.
    setAge(t.sizedFile(QStringLiteral("~/.Trash/Screenshot 2024-02-01 at 10.11.12.png"), 410 * 1024), 46);
    t.sizedFile(QStringLiteral("~/.Trash/Project Draft/notes.txt"), 3 * 1024);
    t.sizedFile(QStringLiteral("~/.Trash/Project Draft/figures/plot.svg"), 18 * 1024);
    // The literal is in two pieces because the B of Bud1 is a hex digit and would be read as part
    // of the \x01 before it. The length 8 is given since the first byte is zero.
    t.file(QStringLiteral("~/.Trash/.DS_Store"),
        QByteArray("\x00\x00\x00\x01"
                   "Bud1",
            8));
    // A volume keeps one trash per user, named after the uid, as macOS makes
    // them: .Trashes 1333, each user's folder in it 700. Here the user is the
    // home's owner, whoever builds the tree.
    const QString uid = QString::number(QFileInfo(t.home()).ownerId());
    // For uid 501 the file is /Volumes/Archive/.Trashes/501/Backup 2019.zip. It is written first,
    // as the folders must exist before their modes are set. Mode 1333 allows entering and writing
    // but not listing, so an ordinary user's code has to know the uid to find the folder.
    t.sizedFile(QStringLiteral("/Volumes/Archive/.Trashes/") + uid + QStringLiteral("/Backup 2019.zip"), 256 * 1024);
    ::chmod(QFile::encodeName(t.path(QStringLiteral("/Volumes/Archive/.Trashes/") + uid)).constData(), 0700);
    ::chmod(QFile::encodeName(t.path(QStringLiteral("/Volumes/Archive/.Trashes"))).constData(), 01333);
    t.file(QStringLiteral("/Volumes/Archive/Photos/IMG_0001.jpg"), "\xff\xd8\xff\xe0 jpeg");

    // Development junk.
    t.sizedFile(
        QStringLiteral("~/Library/Developer/Xcode/DerivedData/Notely-fkzqyqgvbxpwkd/Build/Intermediates.noindex/"
                       "Notely.build/Objects-normal/x86_64/AppDelegate.o"),
        300 * 1024);
    t.sizedFile(QStringLiteral("~/Library/Developer/Xcode/iOS DeviceSupport/16.7.5 (20H307)/Symbols/dyld"), 200 * 1024);
    t.sizedFile(QStringLiteral(
                    "~/Library/Developer/CoreSimulator/Caches/dyld/22G513/com.apple.CoreSimulator.SimRuntime.iOS-17-2/"
                    "dyld_sim_shared_cache_x86_64"),
        150 * 1024);

    // A device backup of the music application.
    const QString backup = QStringLiteral("~/Library/Application Support/MobileSync/Backup/00008030-001A2C3E0E41802E/");
    // 33 days before the reference time, so the backup is dated 2024-02-14.
    t.plist(backup + QStringLiteral("Info.plist"),
        QVariantMap { { QStringLiteral("Device Name"), QStringLiteral("Demo's iPhone") },
            { QStringLiteral("Product Type"), QStringLiteral("iPhone12,1") },
            { QStringLiteral("Product Version"), QStringLiteral("16.7.5") },
            { QStringLiteral("Last Backup Date"), daysAgo(33) } });
    // A backup's files are sorted into folders named after the first two characters of their own
    // names, here 3d.
    t.sizedFile(backup + QStringLiteral("3d/3d0d7e5fb2ce288813306e4d4636395e047a3d28"), 100 * 1024);

    // A preference file that no longer parses.
    t.file(QStringLiteral("~/Library/Preferences/com.oakfern.QuillboxHelper.plist"), "bplist00\x01\x02 truncated");

    t.file(QStringLiteral("~/Documents/Quarterly Plan.txt"), "Plans\n");
    // Carries the name and version of Pixelmint's row in kApps; a new version there should be
    // copied here.
    t.sizedFile(QStringLiteral("~/Downloads/Pixelmint-2.0.3.dmg"), 512 * 1024);
}

// The Dock's entry for one application. From the row it reads the name, id and folder and nothing
// else.
QVariantMap dockTile(const MacTree& t, int guid, const Sample& a)
{
    const QString url = QStringLiteral("file://") + QString::fromUtf8(QUrl::toPercentEncoding(macAppPath(t, a), "/"))
        + QLatin1Char('/');
    return { { QStringLiteral("GUID"), qlonglong(guid) }, { QStringLiteral("tile-type"), QStringLiteral("file-tile") },
        { QStringLiteral("tile-data"),
            QVariantMap { { QStringLiteral("file-label"), s(a.name) }, { QStringLiteral("bundle-identifier"), s(a.id) },
                { QStringLiteral("file-type"), qlonglong(41) },
                { QStringLiteral("file-mod-date"), qlonglong(3790405812) },
                { QStringLiteral("parent-mod-date"), qlonglong(3790405812) }, { QStringLiteral("dock-extra"), false },
                { QStringLiteral("file-data"),
                    QVariantMap { { QStringLiteral("_CFURLString"), url },
                        { QStringLiteral("_CFURLStringType"), qlonglong(15) } } } } } };
}

void makeDock(MacTree& t)
{
    QVariantList apps;
    // Raised before each use, so the first tile gets 1234501 and no two tiles share a number.
    int guid = 1234500;
    // The outer loop goes over the names, so the tiles stand in this order and not in the table's.
    // A name that has no row in kApps would simply get no tile.
    for (const char* name : { "Safari", "Notely", "Pixelmint", "Tidewave", "Google Chrome", "Sparrowcast" })
        for (const Sample& a : kApps)
            if (qstrcmp(a.name, name) == 0)
                apps.append(dockTile(t, ++guid, a));
    // A tile whose application is gone.
    const Sample gone
        = { "Glimmerpad", "com.vantaglow.Glimmerpad", "2.4", "/Applications", "", Arch::X86_64, false, false, "", 0 };
    // Follows the good tiles. Vendor, languages and cache size are left blank in this row because
    // dockTile() does not read them.
    apps.append(dockTile(t, ++guid, gone));

    // A folder tile goes into the list's second array, apart from the applications, and continues
    // their numbering.
    QVariantMap others { { QStringLiteral("GUID"), qlonglong(++guid) },
        { QStringLiteral("tile-type"), QStringLiteral("directory-tile") },
        { QStringLiteral("tile-data"),
            QVariantMap { { QStringLiteral("file-label"), QStringLiteral("Downloads") },
                { QStringLiteral("file-type"), qlonglong(2) }, { QStringLiteral("arrangement"), qlonglong(2) },
                { QStringLiteral("file-data"),
                    QVariantMap {
                        { QStringLiteral("_CFURLString"),
                            QString(QStringLiteral("file:///Users/") + t.user() + QStringLiteral("/Downloads/")) },
                        { QStringLiteral("_CFURLStringType"), qlonglong(15) } } } } } };
    // build() looks for this file at the end, so a change of its path has to be made there as
    // well.
    t.plist(QStringLiteral("~/Library/Preferences/com.apple.dock.plist"),
        QVariantMap { { QStringLiteral("persistent-apps"), apps },
            { QStringLiteral("persistent-others"), QVariantList { others } },
            { QStringLiteral("tilesize"), qlonglong(48) }, { QStringLiteral("autohide"), false },
            { QStringLiteral("mod-count"), qlonglong(27) }, { QStringLiteral("version"), qlonglong(1) } },
        true);
}

void makeSystem(MacTree& t)
{
    // The version and build number also stand as fixed text in crashReport(); change them
    // together, or the reports will come from a different system.
    t.plist(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist"),
        QVariantMap { { QStringLiteral("ProductName"), QStringLiteral("macOS") },
            { QStringLiteral("ProductVersion"), QStringLiteral("13.6.4") },
            { QStringLiteral("ProductUserVisibleVersion"), QStringLiteral("13.6.4") },
            { QStringLiteral("ProductBuildVersion"), QStringLiteral("22G513") },
            { QStringLiteral("ProductCopyright"), QStringLiteral("1983-2024 Apple Inc.") },
            { QStringLiteral("iOSSupportVersion"), QStringLiteral("16.6") } });
    t.plist(QStringLiteral("~/Library/Preferences/.GlobalPreferences.plist"),
        QVariantMap { { QStringLiteral("AppleLanguages"), QVariantList { QStringLiteral("en-US") } },
            { QStringLiteral("AppleLocale"), QStringLiteral("en_US") } },
        true);
    // Folders with nothing put in them here, so that code expecting them finds them.
    for (const char* d :
        { "/System/Library/Frameworks", "/usr/bin", "/private/tmp", "/Library/Preferences/SystemConfiguration" })
        t.folder(s(d));
    t.folder(QStringLiteral("~/Pictures"));
    t.folder(QStringLiteral("~/Music/iTunes"));
}

} // namespace

// The "now" of the tree. Moving it shifts the ages and the crash reports' names, but not the dates
// written out in some log and screenshot names. It must stay in UTC for the crash reports' +0000
// to hold.
QDateTime referenceTime() { return QDateTime(QDate(2024, 3, 18), QTime(9, 30), QTimeZone::utc()); }

// Builds the whole tree under root for the given user. It gives up before writing its samples when
// MacTree could not be set up.
bool build(const QString& root, const QString& user)
{
    MacTree t(root, user, false);
    if (!t.isValid())
        return false;
    makeSystem(t);
    for (const Sample& a : kApps) {
        // Every row gets a bundle, but not every row gets leftovers. The ten-character prefix
        // com.apple. below takes out Safari and Calculator together; the other three browsers are
        // named one by one.
        makeApp(t, a);
        // The browsers' and the system's own Library data come with buildBrowsers().
        if (qstrncmp(a.id, "com.apple.", 10) != 0 && qstrcmp(a.id, "com.google.Chrome") != 0
            && qstrcmp(a.id, "org.mozilla.firefox") != 0 && qstrcmp(a.id, "com.operasoftware.Opera") != 0)
            makeLeftovers(t, a, true);
        // Adds to the leftovers call above, which for such a row has written crash reports only.
        if (a.sandboxed)
            makeSandbox(t, a);
    }
    // Has to come after the loop, as it puts header files into two of the finished bundles.
    makeDevelopmentJunk(t);
    makeBrokenConfiguration(t);
    makeSystemLanguages(t);
    makeGoneApp(t);
    makeDownloadedApp(t);
    makeSpecialApps(t);
    makeVendorExtras(t);
    makeJunk(t);
    makeDock(t);
    // Supplies the Library data that the loop left out for the browsers.
    buildBrowsers(t);
    buildExtensions(t);
    buildToolBox(t);
    // A spot check on the first application, Notely, and on the Dock's list. The many single
    // writes are not checked, so true means that these two files exist, not that each sample was
    // written.
    return QFile::exists(t.path(treeAppPath(kApps[0])) + QStringLiteral("/Contents/Info.plist"))
        && QFile::exists(t.path(QStringLiteral("~/Library/Preferences/com.apple.dock.plist")));
}

} // namespace SampleMac
