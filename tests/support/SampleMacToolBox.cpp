// What the tool box finds in the sample Mac: Xcode installed with its archives,
// derived data, snapshots and document revisions, Sketch installed with its data, iOS and
// media data of two devices, and applications to drop on the repair tool.
#include "support/IcnsFile.h"
#include "support/MacTree.h"
#include "support/SampleMac.h"

#include <QFile>

#include <sys/stat.h>

namespace SampleMac {

namespace {

// Fills the tree with what the tool box looks for: two installed applications and their data,
// device backups and media, and three applications with something wrong. buildToolBox runs the
// steps, none of which reads what another wrote. buildRepairCases also returns the paths of what
// it made, for callers that need them. The three prefixes here end in a slash, so what is appended
// to them must not begin with one.
const QString kDev = QStringLiteral("~/Library/Developer/Xcode/");
const QString kBackups = QStringLiteral("~/Library/Application Support/MobileSync/Backup/");
const QString kMedia = QStringLiteral("~/Music/iTunes/iTunes Media/");

void makeXcodeData(MacTree& t)
{
    // Both archives have the same Name and the same dated folder; just the time in the file name
    // tells them apart.
    for (const char* archive : { "Notely 11-2-26, 10.14.xcarchive", "Notely 11-2-26, 16.40.xcarchive" }) {
        const QString a = kDev + QStringLiteral("Archives/2026-11-02/") + QLatin1String(archive);
        t.plist(
            a + QStringLiteral("/Info.plist"), QVariantMap { { QStringLiteral("Name"), QStringLiteral("Notely") } });
        t.sizedFile(a + QStringLiteral("/dSYMs/Notely.app.dSYM/Contents/Resources/DWARF/Notely"), 180 * 1024);
    }
    // A dated folder with no archive in it, the empty case beside the filled one above.
    t.folder(kDev + QStringLiteral("Archives/2026-10-01"));
    // This bundle is written by hand inside the build folder, so CFBundleName and the executable's
    // file name have to be kept equal here.
    const QString product = kDev + QStringLiteral("DerivedData/MyTool-hzqvabcdefgh/Build/Products/Release/MyTool.app");
    t.plist(product + QStringLiteral("/Contents/Info.plist"),
        QVariantMap { { QStringLiteral("CFBundleIdentifier"), QStringLiteral("net.quietorbit.mytool") },
            { QStringLiteral("CFBundleName"), QStringLiteral("MyTool") } });
    t.sizedFile(product + QStringLiteral("/Contents/MacOS/MyTool"), 90 * 1024);
    t.sizedFile(kDev + QStringLiteral("Snapshots/Notely-2026-11-02/snapshot.tar"), 64 * 1024);
    t.sizedFile(QStringLiteral("~/Library/Saved Application State/com.apple.dt.Xcode.savedState/data.data"), 8 * 1024);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.dt.Xcode/Cache.db"), 120 * 1024);
    t.sizedFile(QStringLiteral("/Library/Logs/xcodebuild.log"), 12 * 1024);
    // The system's revision store, listed through the helper.
    const QString store = QStringLiteral("/.DocumentRevisions-V100/PerUID/501/");
    t.sizedFile(store + QStringLiteral("1a/com.apple.documentVersions/Main.m"), 6 * 1024);
    t.sizedFile(store + QStringLiteral("1b/com.apple.documentVersions/Window.xib"), 10 * 1024);
    // A Sketch document among the Xcode ones: all three share one store, so only the file's
    // extension shows which application a revision belongs to.
    t.sizedFile(store + QStringLiteral("2c/com.apple.documentVersions/Poster.sketch"), 40 * 1024);
}

void makeXcode(MacTree& t)
{
    // Apple's own, signed 64-bit, without languages: the system-application
    // filter keeps it off the uninstall and thinning lists.
    MacTree::App xcode;
    xcode.name = QStringLiteral("Xcode");
    xcode.bundleId = QStringLiteral("com.apple.dt.Xcode");
    xcode.version = QStringLiteral("15.2");
    xcode.extraInfo = { { QStringLiteral("CFBundleDisplayName"), QStringLiteral("Xcode") },
        { QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("13.5") },
        { QStringLiteral("CFBundleIconFile"), QStringLiteral("Xcode") } };
    // No folder is set on the App, and the files below are placed by fixed paths in
    // /Applications/Xcode.app. A change of name or folder must be repeated in those paths.
    t.app(xcode);
    t.file(QStringLiteral("/Applications/Xcode.app/Contents/Resources/Xcode.icns"),
        IcnsFile::withPicture(IcnsFile::appPicture(QStringLiteral("Xcode"))));
    t.file(QStringLiteral("/Applications/Xcode.app/Contents/PkgInfo"), "APPL????");
    // The empty dict lists no sealed resources, so the file offers its presence and nothing to
    // check against.
    t.file(QStringLiteral("/Applications/Xcode.app/Contents/_CodeSignature/CodeResources"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict/></plist>\n");
}

void makeSketch(MacTree& t)
{
    // A plain signed 64-bit bundle without languages: it adds nothing to the
    // special lists, the language clean or the binaries to thin.
    MacTree::App sketch;
    sketch.name = QStringLiteral("Sketch");
    sketch.bundleId = QStringLiteral("com.bohemiancoding.sketch3");
    sketch.version = QStringLiteral("99.1");
    sketch.extraInfo = { { QStringLiteral("CFBundleDisplayName"), QStringLiteral("Sketch") },
        { QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("10.13") },
        { QStringLiteral("CFBundleIconFile"), QStringLiteral("Sketch") } };
    // The picture below must be called Sketch.icns to match the CFBundleIconFile set above.
    t.app(sketch);
    t.file(QStringLiteral("/Applications/Sketch.app/Contents/Resources/Sketch.icns"),
        IcnsFile::withPicture(IcnsFile::appPicture(QStringLiteral("Sketch"))));
    t.file(QStringLiteral("/Applications/Sketch.app/Contents/PkgInfo"), "APPL????");
    t.file(QStringLiteral("/Applications/Sketch.app/Contents/_CodeSignature/CodeResources"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict/></plist>\n");
    // The data is filed under different names: this cache by bundle identifier, the next by maker
    // and application, the log and the crash report by application name. A search by identifier
    // alone would find only part of it.
    t.sizedFile(QStringLiteral("~/Library/Caches/com.bohemiancoding.sketch3/Cache.db"), 96 * 1024);
    t.sizedFile(QStringLiteral("~/Library/Caches/BohemianCoding/Sketch/thumbnails.db"), 48 * 1024);
    t.sizedFile(
        QStringLiteral("~/Library/Saved Application State/com.bohemiancoding.sketch3.savedState/data.data"), 4 * 1024);
    t.file(QStringLiteral("~/Library/Application Support/CrashReporter/Sketch_2026-11-02-101010_studio.crash"),
        "Process: Sketch\n");
    t.sizedFile(QStringLiteral("~/Library/Logs/Sketch.log"), 6 * 1024);
}

// Writes one backup as Info.plist, Manifest.plist and a single data file. Folder and device are
// separate arguments because two folders can belong to the same device.
void backup(MacTree& t, const QString& folder, const QString& device, const QString& name, const QString& type,
    const QDateTime& when)
{
    QVariantMap info;
    info.insert(QStringLiteral("Target Identifier"), device);
    info.insert(QStringLiteral("Device Name"), name);
    // Only the start of the type is tested: "iPad8,11" gives iPad, and anything else, such as
    // "iPhone14,2", gives iPhone.
    info.insert(QStringLiteral("Product Name"),
        type.startsWith(QLatin1String("iPad")) ? QStringLiteral("iPad") : QStringLiteral("iPhone"));
    info.insert(QStringLiteral("Product Type"), type);
    // Made from the folder, not the device, so two backups of one device still differ: legacy-5s
    // gives LEGACY-5S0000. The QString() makes a plain string of the sum, which a QVariant can
    // hold even when string building is deferred.
    info.insert(QStringLiteral("GUID"), QString(folder.toUpper() + QStringLiteral("0000")));
    info.insert(QStringLiteral("Last Backup Date"), when);
    t.plist(kBackups + folder + QStringLiteral("/Info.plist"), info);
    t.plist(kBackups + folder + QStringLiteral("/Manifest.plist"),
        QVariantMap {
            { QStringLiteral("IsEncrypted"), false }, { QStringLiteral("Version"), QStringLiteral("10.0") } });
    // The subfolder is the first two characters of the file name, the way device backups spread
    // their files.
    t.sizedFile(kBackups + folder + QStringLiteral("/3d/3d0d7e5fb2ce288813306e4d4636395e047a3d28"), 300 * 1024);
}

void makeMediaData(MacTree& t)
{
    // All backup dates count back from this one moment, so the distances between them stay fixed.
    const QDateTime base = referenceTime();
    backup(t, QStringLiteral("00008110-000a1b2c3d4e5f60"), QStringLiteral("00008110-000A1B2C3D4E5F60"),
        QStringLiteral("Mira's iPhone"), QStringLiteral("iPhone14,2"), base.addDays(-1));
    // The same device identifier as the backup above but a folder with a suffix, so one phone has
    // two backups, 16 days apart.
    backup(t, QStringLiteral("00008110-000a1b2c3d4e5f60-20240301-101500"), QStringLiteral("00008110-000A1B2C3D4E5F60"),
        QStringLiteral("Mira's iPhone"), QStringLiteral("iPhone14,2"), base.addDays(-17));
    backup(t, QStringLiteral("00008027-001c2d3e4f506172"), QStringLiteral("00008027-001C2D3E4F506172"),
        QStringLiteral("Studio iPad"), QStringLiteral("iPad8,11"), base.addDays(-4));
    // An old backup still in its database form, and one that never finished.
    backup(t, QStringLiteral("legacy-5s"), QStringLiteral("legacy"), QStringLiteral("Old iPhone"),
        QStringLiteral("iPhone6,1"), base.addDays(-400));
    // backup() has already written a Manifest.plist here, so this folder holds both forms.
    t.file(kBackups + QStringLiteral("legacy-5s/Manifest.db"));
    // Written without backup(), so it has data but no Info.plist or Manifest.plist, and thus no
    // device name or date to read.
    t.sizedFile(kBackups + QStringLiteral("unfinished-1/3d/blob"), 40 * 1024);
    t.sizedFile(kMedia + QStringLiteral("Mobile Applications/Maps 5.2.ipa"), 200 * 1024);
    t.sizedFile(kMedia + QStringLiteral("Mobile Applications/Field Notes 1.4.ipa"), 150 * 1024);
    t.sizedFile(QStringLiteral("~/Library/Caches/com.apple.iTunes/fsCachedData/5E1B2A40-77C1"), 24 * 1024);
    t.sizedFile(QStringLiteral("~/Music/iTunes/Album Artwork/Cache/8F/01/AF.itc"), 16 * 1024);
    t.sizedFile(kMedia + QStringLiteral("Downloads/Evening Radio.download"), 80 * 1024);
    // The file name begins with iPhone14,2, the product type of the phone backed up above.
    t.sizedFile(QStringLiteral("~/Library/iTunes/iPhone Software Updates/iPhone14,2_17.4_Restore.ipsw"), 512 * 1024);
    t.sizedFile(kMedia + QStringLiteral("Movies/Trailer Extras.ite"), 32 * 1024);
}

} // namespace

RepairCases buildRepairCases(MacTree& t)
{
    RepairCases c;
    const QString folder = QStringLiteral("/Users/Shared/Repair Cases");
    // Makes an application in the shared folder and returns the path that t.app() gives. The last
    // argument becomes LSMinimumSystemVersion, which is how one case can ask for system 99.0 while
    // the others ask for 10.13.
    auto make = [&](const char* name, const char* id, const char* version, const char* minimum) {
        MacTree::App a;
        a.name = QLatin1String(name);
        a.bundleId = QLatin1String(id);
        a.version = QLatin1String(version);
        a.folder = folder;
        a.extraInfo = { { QStringLiteral("CFBundleDisplayName"), a.name },
            { QStringLiteral("LSMinimumSystemVersion"), QLatin1String(minimum) } };
        return t.app(a);
    };
    // Its preference file lost every permission bit.
    c.unreadablePreferences = make("Inkwell", "com.fernpress.Inkwell", "2.3", "10.13");
    // The file has to be written before its mode is set to 0, as an ordinary user could not open
    // it for writing afterwards. The returned path is kept for chmod and for the caller.
    c.preferenceFile = t.plist(QStringLiteral("~/Library/Preferences/com.fernpress.Inkwell.plist"),
        QVariantMap { { QStringLiteral("InkColor"), QStringLiteral("Midnight") },
            { QStringLiteral("LaunchCount"), qlonglong(12) } });
    ::chmod(QFile::encodeName(c.preferenceFile).constData(), 0);
    // Its executable lost the execute bit; it keeps a saved window state.
    c.notExecutable = make("Tallyho", "com.pebbleworks.Tallyho", "1.1", "10.13");
    // The path is built on the one make() returned and relies on the executable having the
    // application's name. Mode 0644 leaves reading and writing but no execute bit for owner, group
    // or others.
    c.executable = c.notExecutable + QStringLiteral("/Contents/MacOS/Tallyho");
    ::chmod(QFile::encodeName(c.executable).constData(), 0644);
    // This names the folder, not the data.data file inside it that the next call writes.
    c.savedState = t.path(QStringLiteral("~/Library/Saved Application State/com.pebbleworks.Tallyho.savedState"));
    t.sizedFile(
        QStringLiteral("~/Library/Saved Application State/com.pebbleworks.Tallyho.savedState/data.data"), 4 * 1024);
    // It asks for a system far newer than any.
    c.tooNew = make("Starglass", "com.lumenfield.Starglass", "3.0", "99.0");
    return c;
}

// The paths from buildRepairCases are dropped, since here only the files it leaves in the tree
// matter.
void buildToolBox(MacTree& t)
{
    makeXcode(t);
    makeXcodeData(t);
    makeSketch(t);
    makeMediaData(t);
    buildRepairCases(t);
}

} // namespace SampleMac
