/*
 * Builds application bundles in a temporary tree and checks the record AppOperation fills from
 * them, from names and versions to architectures and icons. Each test makes a Tree first, since it
 * points the engine cache and TMPDIR into the tree before an icon can be made. Bundles are then
 * written with spec() and MacTree::app(), changed on disk where a case needs it, and read by
 * wBscInfoFrPath into an AppEntity; the last test builds a whole SampleMac instead. Icons are
 * asked for afterwards, through the record or straight from getOrCreateIconPath, and filesBelow
 * shows whether files were written along the way.
 */
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/RuntimeVar.h"

#include "support/AppFixtures.h"
#include "support/HostileFiles.h"
#include "support/IcnsFile.h"
#include "support/SampleMac.h"

#include "Corvath/util/GeneralUtility.h"

#include "Platform/Bundle.h"
#include "Platform/Paths.h"
#include "Platform/PropertyList.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using AppFixtures::spec;

namespace {

// Lists hidden and special entries too, so a pipe or a dangling link left behind would show up.
// The result is sorted because QDirIterator promises no order and two listings are compared for
// equality. A folder that does not exist gives an empty list, which the tests take as nothing
// made.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// Encodes a plain red square in memory. Two of these pictures differ only in their side, so a test
// tells by the width which one was read.
QByteArray pngOfSide(int side)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

// An ".icns" file holding PNG elements of the given sides.
QByteArray icns(const QList<int>& sides)
{
    QByteArray body;
    for (int side : sides) {
        const QByteArray png = pngOfSide(side);
        char len[4];
        // An element's length counts its own 8 bytes of type and length: a PNG of 100 bytes is
        // written as 108, big-endian whatever the host.
        qToBigEndian<quint32>(quint32(png.size() + 8), len);
        // The length bytes can hold zeros and have no terminator, so their count is passed.
        // Elements share one type whatever their side, so only the PNG itself tells 16 from 128.
        body += QByteArray("ic07") + QByteArray(len, 4) + png;
    }
    char total[4];
    // The total counts the file's own 8-byte header too, and can be worked out only once the body
    // is complete.
    qToBigEndian<quint32>(quint32(body.size() + 8), total);
    return QByteArray("icns") + QByteArray(total, 4) + body;
}

// Icons the fills make go to our private temporary folder, here one inside
// the tree, so that no other test's icons are seen.
struct Tree {
    MacTree t;
    // Read before the constructor's body runs, so it keeps the value from before the change. It is
    // null when TMPDIR was not set, which the destructor tells apart from set but empty.
    QByteArray savedTmp = qgetenv("TMPDIR");
    Tree()
    {
        RuntimeVar::shared().setCacheFolderPath(t.folder(QStringLiteral("/engine-cache")));
        qputenv("TMPDIR", QFile::encodeName(t.folder(QStringLiteral("/private/tmp"))));
    }
    // The body runs before the member tree is destroyed, so neither the cache path nor TMPDIR
    // points into a tree that has gone.
    ~Tree()
    {
        RuntimeVar::shared().setCacheFolderPath(QString());
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
    }
};

} // namespace

TEST(AppOperationFill, FillsTheRecordFromXmlAndBinaryBundles)
{
    for (bool binary : { false, true }) {
        // A new tree for each pass, so the second pass cannot read the bundle of the first.
        Tree tree;
        MacTree& t = tree.t;
        MacTree::App a
            = spec(QStringLiteral("Foo"), QStringLiteral("com.vendor.Foo"), QStringLiteral("/Applications"), binary);
        a.version = QStringLiteral("2.1");
        a.extraInfo
            = { { QStringLiteral("LSApplicationCategoryType"), QStringLiteral("public.app-category.developer-tools") },
                  { QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("10.13") } };
        // Two slices, 0x01000007 and then 7. The first is 16777223 in decimal, the form in which
        // the record's list is checked below.
        a.executable = MachO::fat({ { 0x01000007, 3, MachO::thin(0x01000007) }, { 7, 3, MachO::thin(7) } });
        const QString path = t.app(a);

        AppOperation op;
        AppEntity e;
        ASSERT_TRUE(op.wBscInfoFrPath(path, &e)) << binary;
        EXPECT_EQ(e.appName(), QStringLiteral("Foo"));
        EXPECT_EQ(e.appDisplayName(), QStringLiteral("Foo"));
        EXPECT_EQ(e.appVersion(), QStringLiteral("2.1"));
        EXPECT_EQ(e.appPath(), path);
        EXPECT_EQ(e.appBundleIdentifer(), QStringLiteral("com.vendor.Foo"));
        // The last part of the identifier is dropped: com.vendor.Foo gives com.vendor.
        EXPECT_EQ(e.appDomain(), QStringLiteral("com.vendor"));
        EXPECT_EQ(e.category(), QStringLiteral("Developer Tools"));
        EXPECT_EQ(e.executablePath(), path + QStringLiteral("/Contents/MacOS/Foo"));
        // The comparison is ordered, so the architectures must come in the order of the slices in
        // the file.
        EXPECT_EQ(*e.executableArchs(), (QList<int> { 16777223, 7 }));
        EXPECT_TRUE(e.isUniBinary());
        EXPECT_EQ(e.minSupportOSXVersion(), QStringLiteral("10.13"));
        // The bundle asks for 10.13 and the tree's system is 12.7.1, so it is supported.
        EXPECT_TRUE(e.platformSupport());
        EXPECT_FALSE(e.appIconImage().isNull()) << "a generic icon at least";
    }
}

// The record's executable is the bundle's: a regular file (a link to one
// followed) at the name Info.plist gives, read for its architectures in the
// same look; anything else there leaves the record without one.
TEST(AppOperationFill, TheExecutableIsTheBundlesRegularFile)
{
    Tree tree;
    MacTree& t = tree.t;
    // Its architecture, 7, differs from the 16777223 of the executable app() writes, so the link
    // case shows that the link's target was read.
    t.file(QStringLiteral("/elsewhere/Tool"), MachO::thin(7));
    const struct {
        const char* name;
        const char* executable; // the name Info.plist gives
        // Runs once the built executable has been renamed to Tool, so a case that wants something
        // else there removes Tool first.
        std::function<void(const QString& macOS)> plant; // what lies in Contents/MacOS
        bool kept;
        QList<int> archs;
    } cases[] = {
        { "a file", "Tool", [](const QString&) {}, true, { 16777223 } },
        { "a link to a file", "Tool",
            [&](const QString& macOS) {
                QFile::remove(macOS + QStringLiteral("/Tool"));
                // An ASSERT in a lambda leaves only the lambda; the case itself goes on to its
                // checks below.
                ASSERT_TRUE(QFile::link(t.path(QStringLiteral("/elsewhere/Tool")), macOS + QStringLiteral("/Tool")));
            },
            true, { 7 } },
        { "missing", "Tool", [](const QString& macOS) { QFile::remove(macOS + QStringLiteral("/Tool")); }, false, {} },
        { "a folder", "Tool",
            [](const QString& macOS) {
                QFile::remove(macOS + QStringLiteral("/Tool"));
                QDir().mkpath(macOS + QStringLiteral("/Tool"));
            },
            false, {} },
        { "a pipe", "Tool",
            [](const QString& macOS) {
                QFile::remove(macOS + QStringLiteral("/Tool"));
                // Opening a pipe for reading normally waits for a writer, and there is none here.
                // The fill has to see what kind of entry it is before it opens it in that way.
                ASSERT_EQ(::mkfifo(QFile::encodeName(macOS + QStringLiteral("/Tool")).constData(), 0600), 0);
            },
            false, {} },
        { "the folder itself", ".", [](const QString&) {}, false, {} },
        { "the folder above", "..", [](const QString&) {}, false, {} },
    };
    int n = 0;
    for (const auto& c : cases) {
        // Gives each case a name and identifier of its own, so no case finds a bundle left by an
        // earlier one.
        const int i = n++;
        const MacTree::App a = spec(QStringLiteral("Exe%1").arg(i), QStringLiteral("com.v.exe%1").arg(i));
        const QString path = t.app(a);
        // app() names the executable after the application; put the case's name in.
        QVariantMap info = Platform::Bundle(path).infoDictionary();
        // The other keys stay as built, so the executable's name is the one thing in Info.plist
        // that varies between the cases.
        info.insert(QStringLiteral("CFBundleExecutable"), QLatin1String(c.executable));
        t.plist(QStringLiteral("/Applications/%1.app/Contents/Info.plist").arg(a.name), info);
        const QString macOS = path + QStringLiteral("/Contents/MacOS");
        // The file must carry the name the cases plant around. With "." and ".." Tool stays where
        // it is, and the record must not fall back to it.
        QFile::rename(macOS + QLatin1Char('/') + a.name, macOS + QStringLiteral("/Tool"));
        c.plant(macOS);

        AppOperation op;
        AppEntity e;
        ASSERT_TRUE(op.wBscInfoFrPath(path, &e)) << c.name;
        EXPECT_EQ(e.executablePath(), c.kept ? macOS + QLatin1Char('/') + QLatin1String(c.executable) : QString())
            << c.name;
        // The record and Platform::Bundle must agree on the same path, in the refused cases as
        // well.
        EXPECT_EQ(e.executablePath(), Platform::Bundle(path).executablePath()) << c.name;
        // The list is dereferenced for refused executables too, so it has to exist then and be
        // empty.
        EXPECT_EQ(*e.executableArchs(), c.archs) << c.name;
    }
}

TEST(AppOperationFill, NamesVersionsAndDomainsFallBack)
{
    Tree tree;
    MacTree& t = tree.t;
    AppOperation op;
    const struct {
        const char* identifier;
        // Keys given here take the place of built ones and the rest stay. An empty string
        // therefore tests a key that is present but blank, and the 12 for CFBundleName one of the
        // wrong type; both fall back to Foo. With a blank short version, CFBundleVersion's 77 is
        // used.
        QVariantMap info; // replaces the built Info.plist's keys
        const char* name;
        const char* version;
        // The results to keep: com.v.x gives com.v and a.com.b.c gives a.com.b, while
        // org.vendor.app, which has no com part, comes back whole with a dot added, as does a bare
        // com.
        const char* domain;
    } cases[] = {
        { "org.vendor.app", {}, "Foo", "1.0", "org.vendor.app." },
        { "a.com.b.c", {}, "Foo", "1.0", "a.com.b" },
        { "com", {}, "Foo", "1.0", "com." },
        { "com.v.x",
            { { QStringLiteral("CFBundleName"), QString() },
                { QStringLiteral("CFBundleShortVersionString"), QString() },
                { QStringLiteral("CFBundleVersion"), QStringLiteral("77") } },
            "Foo", "77", "com.v" },
        { "com.v.y", { { QStringLiteral("CFBundleName"), 12 } }, "Foo", "1.0", "com.v" },
    };
    for (const auto& c : cases) {
        // The cases share one path and one AppOperation, so an answer remembered from the pass
        // before would show up as the wrong domain or version.
        const QString path = t.app(spec(QStringLiteral("Foo"), QLatin1String(c.identifier)));
        QVariantMap info
            = Platform::PropertyList::readResourceDictionary(path + QStringLiteral("/Contents/Info.plist"));
        info.insert(c.info);
        Platform::PropertyList::writeResource(path + QStringLiteral("/Contents/Info.plist"), info);
        AppEntity e;
        ASSERT_TRUE(op.wBscInfoFrPath(path, &e)) << c.identifier;
        EXPECT_EQ(e.appName(), QLatin1String(c.name)) << c.identifier;
        EXPECT_EQ(e.appVersion(), QLatin1String(c.version)) << c.identifier;
        EXPECT_EQ(e.appDomain(), QLatin1String(c.domain)) << c.identifier;
    }
}

TEST(AppOperationFill, RefusesMissingBundlesAndBundlesWithoutIdentifier)
{
    Tree tree;
    MacTree& t = tree.t;
    AppOperation op;
    AppEntity e;
    // The record must be untouched by this refusal, which is why it is checked before the later
    // calls use it again.
    EXPECT_FALSE(op.wBscInfoFrPath(t.path(QStringLiteral("/Applications/Gone.app")), &e));
    EXPECT_TRUE(e.appName().isNull()) << "nothing changed";
    EXPECT_FALSE(op.wBscInfoFrPath(QString(), &e));
    // A null record is refused with false instead of being written through.
    EXPECT_FALSE(op.wBscInfoFrPath(t.path(QStringLiteral("/Applications")), nullptr));

    const QString noId = t.app(spec(QStringLiteral("NoId"), QString()));
    // The name is filled in before the identifier is looked at, so a refusal can leave a record
    // half filled. A caller has to go by the return value, not by whether the name is set.
    EXPECT_FALSE(op.wBscInfoFrPath(noId, &e));
    EXPECT_EQ(e.appName(), QStringLiteral("NoId")) << "what was set before the identifier stays";
}

TEST(AppOperationFill, PlatformSupportFromSystemVersionAndArchitectures)
{
    Tree tree;
    MacTree& t = tree.t; // system 12.7.1
    AppOperation op;
    const struct {
        const char* name;
        QByteArray executable;
        // The three executables have the same architecture, so the version alone decides. Against
        // 12.7.1, 12.10 is newer because 10 is more than 7; compared as text it would sort before
        // it and pass.
        const char* minimum;
        bool supported;
    } cases[] = {
        { "Newer", MachO::thin(0x01000007), "13.0", false },
        { "Older", MachO::thin(0x01000007), "10.9", true },
        { "Numeric", MachO::thin(0x01000007), "12.10", false },
    };
    for (const auto& c : cases) {
        MacTree::App a = spec(QLatin1String(c.name), QStringLiteral("com.v.") + QLatin1String(c.name));
        a.executable = c.executable;
        a.extraInfo.insert(QStringLiteral("LSMinimumSystemVersion"), QLatin1String(c.minimum));
        AppEntity e;
        ASSERT_TRUE(op.wBscInfoFrPath(t.app(a), &e));
        EXPECT_EQ(e.platformSupport(), c.supported) << c.name;
    }

    // Here 16777223 is 0x01000000 plus 7, and 16777234 is 0x01000000 plus 18. An application for 7
    // runs on 16777223 and the other way round, and one for 18 runs on 16777234, but neither group
    // runs on the other. A machine of 0 refuses nothing, not even the 16777234 that 16777223 turns
    // down.
    const struct {
        QList<int> archs;
        int machine;
        bool runs;
    } machines[] = {
        { { 16777234 }, 16777223, false },
        { { 16777223 }, 16777223, true },
        { { 7 }, 16777223, true },
        { { 16777228 }, 16777223, false },
        { { 18 }, 16777234, true },
        { { 16777223 }, 16777234, false },
        { { 16777234 }, 0, true },
        { { 16777223 }, 7, true },
    };
    for (const auto& m : machines)
        EXPECT_EQ(AppOperation::architecturesRunOn(m.archs, m.machine), m.runs) << m.machine;
}

TEST(AppOperationFill, IconFileStaysInsideTheBundleOrOurCache)
{
    Tree tree;
    MacTree& t = tree.t;
    // Has to come after the Tree, which sets the TMPDIR this folder is found under.
    const QString cache = Platform::temporaryDirectory() + QStringLiteral("/icons");
    // A well-formed icon file, so that when a case refuses it the reason is where it lies and not
    // what it holds.
    t.file(QStringLiteral("/outside.icns"), icns({ 32 }));

    const QString app = t.app(spec(QStringLiteral("Icons"), QStringLiteral("com.v.icons")));
    const QString res = app + QStringLiteral("/Contents/Resources/");
    t.file(QStringLiteral("/Applications/Icons.app/Contents/Resources/AppIcon.icns"), icns({ 16, 64 }));
    t.file(QStringLiteral("/Applications/Icons.app/Contents/Resources/Logo.icns"), icns({ 16 }));
    // The link's own path is inside Resources, so a check of the path's text alone would let it
    // through; its target has to be looked at.
    t.symlink(QStringLiteral("/Applications/Icons.app/Contents/Resources/Link.icns"),
        t.path(QStringLiteral("/outside.icns")));

    const struct {
        const char* name;
        // A name without extension gets .icns added, and a missing file makes way for another
        // value ending in .icns. The parent escape climbs from Resources through Contents,
        // Icons.app and Applications to the root, where outside.icns does exist.
        QVariantMap info;
        QString icon; // empty: one of our own, in the cache folder
    } cases[] = {
        { "named without extension", { { QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon") } },
            res + QStringLiteral("AppIcon.icns") },
        { "unusable icon keys before a good one",
            { { QStringLiteral("CFBundleIconData"), QByteArray("x") },
                { QStringLiteral("CFBundleIconDesc"), QString() },
                { QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon.icns") } },
            res + QStringLiteral("AppIcon.icns") },
        { "missing named file, .icns value elsewhere",
            { { QStringLiteral("CFBundleIconFile"), QStringLiteral("Gone") },
                { QStringLiteral("Other"), QStringLiteral("Logo.icns") } },
            res + QStringLiteral("Logo.icns") },
        { "parent escape", { { QStringLiteral("CFBundleIconFile"), QStringLiteral("../../../../outside.icns") } },
            QString() },
        { "absolute path", { { QStringLiteral("CFBundleIconFile"), t.path(QStringLiteral("/outside.icns")) } },
            QString() },
        { "link out of the bundle", { { QStringLiteral("CFBundleIconFile"), QStringLiteral("Link.icns") } },
            QString() },
        { "no icon", {}, QString() },
    };
    // Taken after the icon files are planted, so a difference later can come only from the calls
    // in the loop.
    const QStringList bundleBefore = filesBelow(app);
    for (const auto& c : cases) {
        const QString icon = AppOperation::getOrCreateIconPath(c.info, app);
        if (!c.icon.isEmpty()) {
            EXPECT_EQ(icon, c.icon) << c.name;
        } else {
            // The slash keeps a sibling folder whose name merely begins with icons from passing.
            EXPECT_TRUE(icon.startsWith(cache + QLatin1Char('/'))) << c.name << " " << qPrintable(icon);
            EXPECT_TRUE(QFileInfo::exists(icon)) << c.name;
        }
    }
    EXPECT_EQ(filesBelow(app), bundleBefore) << "nothing is written into the application";

    // The record reads the largest picture of an .icns file.
    AppOperation op;
    MacTree::App withIcon = spec(QStringLiteral("Pic"), QStringLiteral("com.v.pic"));
    withIcon.extraInfo.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("Pic"));
    const QString pic = t.app(withIcon);
    // The largest picture sits in the middle, so a reader that took the first or the last element
    // would give 16 or 32 instead of 128.
    t.file(QStringLiteral("/Applications/Pic.app/Contents/Resources/Pic.icns"), icns({ 16, 128, 32 }));
    AppEntity e;
    ASSERT_TRUE(op.wBscInfoFrPath(pic, &e));
    EXPECT_EQ(e.appIconPath(), pic + QStringLiteral("/Contents/Resources/Pic.icns"));
    EXPECT_EQ(e.appIconImage().width(), 128);
}

// Icons we make: one file per bundle path, made anew when asked for, and
// only once a record's icon is first asked for.
TEST(AppOperationFill, MadeIconsPerBundleRenewedAndOnlyWhenAskedFor)
{
    Tree tree;
    MacTree& t = tree.t;
    const QString cache = Platform::temporaryDirectory() + QStringLiteral("/icons");
    // Starts with no icon folder, so the empty listings below prove that nothing was made.
    QDir(cache).removeRecursively();
    MacTree::App same = spec(QStringLiteral("Same"), QStringLiteral("com.v.same"));
    const QString first = t.app(same);
    // The second bundle keeps the file name but changes folder and identifier, so an icon named
    // after the application alone would clash.
    same.folder = QStringLiteral("~/Applications");
    same.bundleId = QStringLiteral("com.other.same");
    const QString second = t.app(same);

    AppOperation op;
    AppEntity a, b;
    ASSERT_TRUE(op.wBscInfoFrPath(first, &a));
    ASSERT_TRUE(op.wBscInfoFrPath(second, &b));
    EXPECT_TRUE(filesBelow(cache).isEmpty()) << "nothing made before an icon is asked for";
    // Asked for before either path: appIconPath writes the file, and the picture must be had
    // without one.
    const QImage shown = a.appIconImage();
    EXPECT_FALSE(shown.isNull());
    EXPECT_TRUE(filesBelow(cache).isEmpty()) << "a row showing an icon writes no file";
    const QString iconA = a.appIconPath();
    const QString iconB = b.appIconPath();
    // QImage counts pictures of different formats as unequal, and a file may be read back in
    // another format than it was drawn in, so both are brought to one.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), QImage(iconA).convertToFormat(QImage::Format_ARGB32))
        << "the picture shown is the one its file holds";
    EXPECT_TRUE(iconA.startsWith(cache + QLatin1Char('/'))) << qPrintable(iconA);
    EXPECT_NE(iconA, iconB) << "two bundles of one name never share an icon file";
    EXPECT_TRUE(QFileInfo::exists(iconA) && QFileInfo::exists(iconB));

    // A stale file of that name is replaced, not reused.
    QFile stale(iconA);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stale.write("stale");
    stale.close();
    // The icon's path is the same as before, so it depends on the bundle and not on which call
    // asked for it.
    EXPECT_EQ(AppOperation::getOrCreateIconPath({}, first), iconA);
    // The word written above is no picture and would load as null, so this shows that the content
    // was made anew.
    EXPECT_FALSE(QImage(iconA).isNull());

    // Our folder swapped for a link, or for a folder of someone else's: nothing is made there.
    const QString elsewhere = t.folder(QStringLiteral("/private/elsewhere"));
    const QByteArray cacheName = QFile::encodeName(cache);
    for (const bool linked : { true, false }) {
        // Both symlink and mkdir fail when the name is taken, so the folder from before has to go
        // first.
        QDir(cache).removeRecursively();
        if (linked) {
            ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), cacheName.constData()), 0);
        } else {
            ASSERT_EQ(::mkdir(cacheName.constData(), 0700), 0);
            // Giving a folder to another user normally needs root; without that right the ASSERT
            // ends the test here.
            ASSERT_EQ(::chown(cacheName.constData(), 502, 20), 0);
        }
        EXPECT_TRUE(AppOperation::getOrCreateIconPath({}, first).isEmpty()) << linked;
        EXPECT_TRUE(filesBelow(elsewhere).isEmpty()) << linked;
        // With the link, the listing of its target above has already answered this.
        EXPECT_TRUE(linked || filesBelow(cache).isEmpty());
        ::unlink(cacheName.constData());
        // The unlink before this removes the link itself and leaves a real folder alone. With the
        // link still in place, removeRecursively would empty the folder it points to.
        QDir(cache).removeRecursively();
    }
}

// A drawn picture reads back as drawn; an icon file no reader can trust gives
// the generic application picture, never a crash.
TEST(AppOperationFill, IcnsPicturesAndTheirFallback)
{
    Tree tree;
    MacTree& t = tree.t;
    AppOperation op;
    // Builds one application per name around the given icon bytes and returns the picture its
    // record shows. It uses EXPECT because ASSERT cannot be used in a function that returns a
    // value. Inside it, icns is the parameter and hides the helper of that name.
    const auto read = [&](const QString& name, const QByteArray& icns) {
        MacTree::App a = spec(name, QStringLiteral("com.v.") + name.toLower());
        a.extraInfo.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon"));
        const QString app = t.app(a);
        t.file(QStringLiteral("/Applications/") + name + QStringLiteral(".app/Contents/Resources/AppIcon.icns"), icns);
        AppEntity e;
        EXPECT_TRUE(op.wBscInfoFrPath(app, &e)) << qPrintable(name);
        return e.appIconImage();
    };
    const QImage drawn
        = read(QStringLiteral("Drawn"), IcnsFile::withPicture(IcnsFile::appPicture(QStringLiteral("Drawn"))));
    EXPECT_EQ(drawn.size(), QSize(128, 128));
    EXPECT_EQ(drawn.pixelColor(20, 64), IcnsFile::appColor(QStringLiteral("Drawn")));

    QImage generic;
    int n = 0;
    for (const IcnsFile::Hostile& h : IcnsFile::hostile()) {
        const QImage icon = read(QStringLiteral("Hostile%1").arg(++n), h.data);
        // Has to hold before the comparison: a null picture would leave generic null and then
        // compare equal to it.
        ASSERT_FALSE(icon.isNull()) << h.name;
        if (generic.isNull())
            generic = icon;
        EXPECT_EQ(icon, generic) << h.name << ": the generic picture";
    }
    EXPECT_NE(generic, drawn);
}

// A pipe, a device or a huge file in an icon's place gives a stand-in picture
// at once: the catalogue never waits on it.
TEST(AppOperationFill, HostileIconFilesGiveAStandInAtOnce)
{
    Tree tree;
    MacTree& t = tree.t;
    AppOperation op;
    MacTree::App a = spec(QStringLiteral("Odd"), QStringLiteral("com.v.odd"));
    a.extraInfo.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon"));
    const QString app = t.app(a);
    const QString icon = app + QStringLiteral("/Contents/Resources/AppIcon.icns");
    for (const HostileFile& h : hostileFiles()) {
        ASSERT_TRUE(h.make(icon)) << h.kind;
        // New for each kind, so a picture from the pass before cannot hide a fill that failed.
        QImage picture;
        const ReadOutcome out = watchRead(pipesOf(icon), [&] {
            AppEntity e;
            if (op.wBscInfoFrPath(app, &e))
                picture = e.appIconImage();
        });
        EXPECT_TRUE(out.returned) << h.kind;
        // Coming back in time is not enough: a pipe must not be read at all, even if data is
        // waiting in it.
        EXPECT_FALSE(out.pipeRead) << h.kind;
        EXPECT_FALSE(picture.isNull()) << h.kind;
    }
}

// The sample Mac's applications each show a picture of their own, but for the
// one whose icon file is broken.
TEST(AppOperationFill, SampleMacApplicationsCarryTheirOwnPictures)
{
    Tree tree;
    ASSERT_TRUE(SampleMac::build(tree.t.root(), tree.t.user()));
    AppOperation op;
    QMap<QString, QImage> pictures;
    for (const auto& app : op.getAllAllowUninstallApps({}))
        pictures.insert(app->appDisplayName(), app->appIconImage());
    // Both names are asserted because the loop below would also pass on a list that lacked the
    // broken case or a good one.
    ASSERT_TRUE(pictures.contains(QStringLiteral("Notely")));
    ASSERT_TRUE(pictures.contains(QStringLiteral("Quillbox")));
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        ASSERT_FALSE(it.value().isNull()) << qPrintable(it.key());
        // The map's key is the display name, and the same name gives the colour expected at this
        // point of the picture.
        const bool own = it.value().pixelColor(20, 64) == IcnsFile::appColor(it.key());
        EXPECT_EQ(own, it.key() != QLatin1String("Quillbox")) << qPrintable(it.key());
    }
}
