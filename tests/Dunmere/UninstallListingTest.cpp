/*
 * Checks what an application listing hands out, both from the registry and from chosen paths.
 * Small bundles are laid in a MacTree and their URLs stand in for the registry's answer; the
 * operation then reports records through a callback, and a counter per name shows how often each
 * arrived. Results are read as soon as the call returns, so a listing has to be over by then,
 * completion included.
 */
#include "Dunmere/MacFileAccesss/AppOperation.h"
#include "Dunmere/RuntimeVar.h"
#include "Dunmere/model/app/AppUninstallEntity.h"

#include "support/AppFixtures.h"

#include <QMap>
#include <gtest/gtest.h>

using AppFixtures::spec;

namespace {

// Applications of two vendors and some that stand alone, registered in a
// fixed order; Inner lies inside Foo and Ghost is no bundle at all.
struct Vendors {
    MacTree t;
    QString word, excel, onenote, code, photo, tools, foo, inner, safari, newer, extra;
    QList<QUrl> urls;
    Vendors()
    {
        // The cache folder setting and the shared operation outlive a single test. Both are reset
        // before any bundle is made, so that data from an earlier test can't reach this one; the
        // destructor clears the folder setting again.
        RuntimeVar::shared().setCacheFolderPath(t.folder(QStringLiteral("/engine-cache")));
        AppOperation::shared().clearAllData();
        auto add = [this](MacTree::App a, const QString& version = QStringLiteral("1.0")) {
            a.version = version;
            const QString path = t.app(a);
            urls.append(QUrl::fromLocalFile(path));
            return path;
        };
        // The two versions sort differently as text and as numbers: as text 16.9 is the higher, by
        // its parts 16.10 is, and the Office group has to show 16.10.
        word
            = add(spec(QStringLiteral("Microsoft Word"), QStringLiteral("com.microsoft.Word")), QStringLiteral("16.9"));
        excel = add(
            spec(QStringLiteral("Microsoft Excel"), QStringLiteral("com.microsoft.Excel")), QStringLiteral("16.10"));
        onenote = add(spec(QStringLiteral("Microsoft OneNote"), QStringLiteral("com.microsoft.onenote.mac")));
        code = add(spec(QStringLiteral("Visual Studio Code"), QStringLiteral("com.microsoft.VSCode")));
        photo = add(spec(
            QStringLiteral("Photo"), QStringLiteral("com.adobe.photo"), QStringLiteral("/Applications/Adobe Suite")));
        tools = add(spec(QStringLiteral("Tools"), QStringLiteral("net.adobe.tools"), QStringLiteral("~/Applications")));
        foo = add(spec(QStringLiteral("Foo"), QStringLiteral("com.vendor.foo")));
        inner = add(spec(QStringLiteral("Inner"), QStringLiteral("com.vendor.inner"),
            QStringLiteral("/Applications/Foo.app/Contents/Helpers")));
        safari = add(spec(QStringLiteral("Safari"), QStringLiteral("com.apple.Safari")));
        MacTree::App n = spec(QStringLiteral("Newer"), QStringLiteral("com.n.newer"));
        n.extraInfo.insert(QStringLiteral("LSMinimumSystemVersion"), QStringLiteral("99.0"));
        newer = add(n);
        // The folder name begins with the same letters as /Applications, so a filter that compared
        // plain text beginnings would let this one in.
        extra = add(spec(QStringLiteral("Bar"), QStringLiteral("com.bar.bar"), QStringLiteral("/Applications Extra")));
        urls.append(urls.first()); // the registry may list a bundle twice
    }
    ~Vendors() { RuntimeVar::shared().setCacheFolderPath(QString()); }
};

// What a listing handed out: how often each record was reported, by name.
struct Listing {
    QMap<QString, int> reports;
    QMap<QString, std::shared_ptr<AppUninstallEntity>> records;
    int completions = 0;
    UninstallRecordCallback callback()
    {
        // Captures this, so the Listing must outlive the call it is given to. A group reported
        // twice counts 2 under its name, while records keeps just the latest one.
        return [this](const std::shared_ptr<AppUninstallEntity>& r) {
            ++reports[r->appName()];
            records.insert(r->appName(), r);
        };
    }
    ListingCompletion completed()
    {
        return [this] { ++completions; };
    }
};

QStringList binaryPaths(const AppUninstallEntity& record)
{
    QStringList paths;
    for (const auto& item : record.itemsOfType(0))
        paths.append(item->path());
    paths.sort();
    return paths;
}

} // namespace

TEST(UninstallListing, RegistryListingFoldsVendorsIntoGroups)
{
    Vendors v;
    AppFixtures::RegistryOverride registry(&ZDCopyAllApplicationURLs, v.urls);
    AppOperation op;
    Listing l;
    // An empty folder list means no folder filter, so Bar and the home's Tools are taken in too.
    op.queryAllInstalledApps({}, l.callback(), l.completed());

    EXPECT_EQ(l.completions, 1);
    const QMap<QString, int> expected = {
        // Reported once per Office application directly in the Applications folder.
        { QStringLiteral("Microsoft Office"), 2 },
        // Once for the vendor folder, once more for the home's application.
        { QStringLiteral("Adobe"), 2 },
        { QStringLiteral("Visual Studio Code"), 1 },
        { QStringLiteral("Foo"), 1 },
        { QStringLiteral("Newer"), 1 },
        { QStringLiteral("Bar"), 1 },
    };
    // The whole map is compared, so names missing from it are checked as well: Inner inside Foo,
    // Safari, and Word or Photo under their own names must not be reported.
    EXPECT_EQ(l.reports, expected);

    const auto office = l.records.value(QStringLiteral("Microsoft Office"));
    ASSERT_TRUE(office);
    ASSERT_TRUE(office->subAppCache());
    QStringList members;
    quint64 sizes = 0;
    for (const auto& m : *office->subAppCache()) {
        members.append(m->appPath());
        sizes += m->appSize();
    }
    members.sort();
    EXPECT_EQ(members, QStringList({ v.excel, v.onenote, v.word }));
    EXPECT_EQ(binaryPaths(*office), members);
    EXPECT_EQ(office->appSize(), sizes);
    EXPECT_EQ(office->appVersion(), QStringLiteral("16.10"));
    EXPECT_EQ(office->appDomain(), QStringLiteral("com.microsoft"));
    EXPECT_TRUE(office->appPath().isEmpty());

    const auto adobe = l.records.value(QStringLiteral("Adobe"));
    ASSERT_TRUE(adobe);
    EXPECT_EQ(binaryPaths(*adobe), QStringList({ v.photo, v.tools }));
    EXPECT_FALSE(adobe->appIconImage().isNull()) << "the vendor folder's icon";
    EXPECT_TRUE(adobe->isDefaultLocation());

    // Newer asks for system 99.0. It is reported like the others and also kept as unsupported,
    // while this kind of listing leaves the list of applications allowed for uninstall empty.
    ASSERT_EQ(op.unsupportedApps().size(), 1);
    EXPECT_EQ(op.unsupportedApps().first()->appPath(), v.newer);
    EXPECT_TRUE(op.allowUninstallApps().isEmpty());
}

TEST(UninstallListing, FolderFilterMatchesWholeFolders)
{
    Vendors v;
    AppFixtures::RegistryOverride registry(&ZDCopyAllApplicationURLs, v.urls);
    AppOperation op;
    Listing l;
    op.queryAllInstalledApps({ v.t.path(QStringLiteral("/Applications")) }, l.callback(), l.completed());
    EXPECT_FALSE(l.reports.contains(QStringLiteral("Bar"))) << "/Applications Extra is another folder";
    EXPECT_EQ(binaryPaths(*l.records.value(QStringLiteral("Adobe"))), QStringList({ v.photo }))
        << "the home's applications are outside the folder";
    EXPECT_EQ(l.completions, 1);
}

TEST(UninstallListing, ChosenPathsAndTheEndsOfAListing)
{
    Vendors v;
    AppOperation op;
    struct Case {
        const char* what;
        QStringList paths;
        QMap<QString, int> reports;
    };
    // Foo given twice is reported once, Inner is not reported apart from it, the path on another
    // volume is dropped, and Word alone still comes under the group's name. Where nothing is
    // reported, the completion still has to run once.
    const Case cases[] = {
        { "empty list", {}, {} },
        { "duplicates, nested and foreign-volume paths",
            { v.foo, v.foo, v.inner, v.t.path(QStringLiteral("/Volumes/Disk/X.app")), v.word },
            { { QStringLiteral("Foo"), 1 }, { QStringLiteral("Microsoft Office"), 1 } } },
        { "a system application", { v.safari }, {} },
    };
    for (const Case& c : cases) {
        Listing l;
        op.parseAppWithPaths(c.paths, l.callback(), l.completed());
        EXPECT_EQ(l.reports, c.reports) << c.what;
        EXPECT_EQ(l.completions, 1) << c.what;
    }

    // A stop from the receiver ends the listing; the completion still runs once.
    Listing l;
    op.parseAppWithPaths(
        { v.foo, v.code, v.newer },
        [&](const std::shared_ptr<AppUninstallEntity>& r) {
            // Foo is counted before the stop is asked for, so its count is 1 and not 0. Code and
            // Newer come later in the list and are no longer reported.
            l.callback()(r);
            op.stop();
        },
        l.completed());
    EXPECT_EQ(l.reports, (QMap<QString, int> { { QStringLiteral("Foo"), 1 } }));
    EXPECT_EQ(l.completions, 1);
}
