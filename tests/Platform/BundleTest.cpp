/*
 * Checks how Bundle turns a folder on disk into a path, an Info.plist dictionary, an executable
 * and resources. The first three tests build their bundles in a MacTree, whose file helpers return
 * real paths that are handed to Bundle, while the last one asks for the main bundle and uses the
 * resources copied into the build. Several tests rewrite Info.plist and make a fresh Bundle to see
 * the change, which works while no ReadOnce is alive. The ReadOnce test covers the opposite case,
 * where a rewrite must stay unseen until the scope ends.
 */
#include "Platform/Bundle.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

using Platform::Bundle;

TEST(Bundle, ReadsAnApplicationBundle)
{
    MacTree t;
    for (bool binary : { false, true }) {
        SCOPED_TRACE(binary ? "binary Info.plist" : "XML Info.plist");
        MacTree::App a;
        a.name = binary ? QStringLiteral("Pixelmint") : QStringLiteral("Notely");
        a.bundleId = QStringLiteral("com.brightloom.") + a.name;
        a.version = QStringLiteral("3.2");
        a.binaryInfo = binary;
        const QString path = t.app(a);
        t.file(
            QStringLiteral("/Applications/") + a.name + QStringLiteral(".app/Contents/Resources/AppIcon.icns"), "icns");

        // The trailing slash is deliberate: bundlePath() must come back without it, and the paths
        // built from it must hold no double slash.
        const Bundle b(path + QLatin1Char('/'));
        ASSERT_TRUE(b.isValid());
        EXPECT_EQ(b.bundlePath(), path);
        EXPECT_EQ(b.bundleIdentifier(), a.bundleId);
        EXPECT_EQ(b.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")), QVariant(a.version));
        EXPECT_EQ(b.executablePath(), path + QStringLiteral("/Contents/MacOS/") + a.name);
        EXPECT_EQ(b.resourcePath(), path + QStringLiteral("/Contents/Resources"));
        EXPECT_EQ(b.pathForResource(QStringLiteral("AppIcon"), QStringLiteral("icns")),
            path + QStringLiteral("/Contents/Resources/AppIcon.icns"));
        // AppIcon.icns exists, so the empty result shows that a missing extension is not filled in
        // by guessing.
        EXPECT_TRUE(b.pathForResource(QStringLiteral("AppIcon")).isEmpty());
        EXPECT_TRUE(b.pathForResource(QStringLiteral("Missing"), QStringLiteral("png")).isEmpty());
        // This would resolve to Contents/Info.plist, which does exist, so the result is empty
        // because the name leaves Resources and not because a file is absent.
        EXPECT_TRUE(b.pathForResource(QStringLiteral("../Info"), QStringLiteral("plist")).isEmpty());
    }
}

TEST(Bundle, OddBundles)
{
    MacTree t;
    // The executable named in Info.plist must stay inside Contents/MacOS.
    for (const QString& exe : { QStringLiteral("../../../../bin/sh"), QStringLiteral("/bin/sh"), QStringLiteral(".."),
             QStringLiteral("."), QString() }) {
        MacTree::App a;
        a.name = QStringLiteral("Odd");
        a.bundleId = QStringLiteral("com.brightloom.Odd");
        const QString path = t.app(a);
        // app() names the executable after the application; put the odd name in.
        QVariantMap info = Bundle(path).infoDictionary();
        info.insert(QStringLiteral("CFBundleExecutable"), exe);
        // Four steps up from Contents/MacOS reach the root of the tree, while ".." and "." name
        // folders that exist; a check for mere existence would let those two through.
        t.plist(QStringLiteral("/Applications/Odd.app/Contents/Info.plist"), info);
        EXPECT_TRUE(Bundle(path).executablePath().isEmpty()) << exe.toStdString();
    }

    // Named but missing on disk.
    QFile::remove(t.path(QStringLiteral("/Applications/Odd.app/Contents/MacOS/Odd")));
    // The loop left an empty executable name behind. Writing a proper one makes the missing file
    // the sole reason for the empty path below.
    t.plist(QStringLiteral("/Applications/Odd.app/Contents/Info.plist"),
        QVariantMap { { QStringLiteral("CFBundleExecutable"), QStringLiteral("Odd") } });
    EXPECT_TRUE(Bundle(t.path(QStringLiteral("/Applications/Odd.app"))).executablePath().isEmpty());

    // A shallow bundle keeps Info.plist at its top.
    t.plist(QStringLiteral("/Library/Shallow.bundle/Info.plist"),
        QVariantMap { { QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.brightloom.shallow") } });
    const Bundle shallow(t.path(QStringLiteral("/Library/Shallow.bundle")));
    EXPECT_EQ(shallow.bundleIdentifier(), QStringLiteral("com.brightloom.shallow"));
    EXPECT_EQ(shallow.resourcePath(), t.path(QStringLiteral("/Library/Shallow.bundle/Resources")));

    // A folder without Info.plist is a bundle with an empty dictionary; no folder is no bundle.
    const Bundle bare(t.folder(QStringLiteral("/Applications/Bare.app/Contents")).section(QLatin1Char('/'), 0, -2));
    EXPECT_TRUE(bare.isValid());
    EXPECT_TRUE(bare.infoDictionary().isEmpty());
    EXPECT_TRUE(bare.bundleIdentifier().isEmpty());
    for (const QString& p : { QString(), t.path(QStringLiteral("/Applications/Gone.app")),
             t.file(QStringLiteral("/Applications/File.app"), "not a folder") })
        EXPECT_FALSE(Bundle(p).isValid()) << p.toStdString();
}

// Within a ReadOnce each Info.plist is read once, also by the work its thread
// hands on; once it ends, the next bundle reads the file as it is now.
TEST(Bundle, ReadOnceServesOneReadingOnlyWhileItLives)
{
    MacTree t;
    MacTree::App a;
    a.name = QStringLiteral("Notely");
    a.bundleId = QStringLiteral("com.brightloom.first");
    const QString path = t.app(a);
    const QString info = QStringLiteral("/Applications/Notely.app/Contents/Info.plist");
    // Reads through Bundle, so inside a ReadOnce it starts from the held dictionary; the write
    // still goes to disk.
    const auto renamed = [&](const char* identifier) {
        QVariantMap m = Bundle(path).infoDictionary();
        m.insert(QStringLiteral("CFBundleIdentifier"), QLatin1String(identifier));
        t.plist(info, m);
    };
    // The thread is joined before id is returned, so the reference captures stay valid and id is
    // not read while being written. The Joined object must exist before the Bundle is made.
    const auto onThread = [&](Bundle::ReadOnce* joined) {
        QString id;
        std::thread([&] {
            const Bundle::ReadOnce::Joined join(joined);
            id = Bundle(path).bundleIdentifier();
        }).join();
        return id;
    };
    {
        const Bundle::ReadOnce once;
        EXPECT_EQ(Bundle(path).bundleIdentifier(), a.bundleId);
        // One made inside does nothing, and its end ends nothing.
        {
            const Bundle::ReadOnce inner;
        }
        // Rewritten after the inner scope has closed: had that ended the outer reading, the next
        // line would see "second".
        renamed("com.brightloom.second");
        EXPECT_EQ(Bundle(path).bundleIdentifier(), a.bundleId);
        // Both spellings of the path must share one reading.
        EXPECT_EQ(Bundle(path + QLatin1Char('/')).bundleIdentifier(), a.bundleId);
        EXPECT_EQ(onThread(Bundle::ReadOnce::current()), a.bundleId);
        // A thread that joins nothing reads the disk, which also proves that the rewrite took
        // place.
        EXPECT_EQ(onThread(nullptr), QStringLiteral("com.brightloom.second"));
    }
    EXPECT_EQ(Bundle::ReadOnce::current(), nullptr);
    EXPECT_EQ(Bundle(path).bundleIdentifier(), QStringLiteral("com.brightloom.second"));
    renamed("com.brightloom.third");
    // A later scope starts afresh, with neither "first" nor "second" carried over.
    const Bundle::ReadOnce next;
    EXPECT_EQ(Bundle(path).bundleIdentifier(), QStringLiteral("com.brightloom.third"));
}

TEST(Bundle, MainFindsResourcesBesideTheExecutable)
{
    // cleanPath() normalises the build folder's spelling, since the paths are compared as plain
    // strings.
    const QString resources = QDir::cleanPath(QStringLiteral(RRZ_BIN_DIR "/Resources"));
    if (!QFileInfo(resources + QStringLiteral("/Info.plist")).isFile())
        GTEST_SKIP() << "resources not copied into this build";
    const Bundle& main = Bundle::main();
    EXPECT_EQ(main.resourcePath(), resources);
    EXPECT_EQ(main.bundleIdentifier(), QStringLiteral("com.zidezozi.RovoRodozoz"));
    // A subfolder within the name is accepted, unlike the "../" name in the first test.
    EXPECT_EQ(main.pathForResource(QStringLiteral("en.lproj/Localizable"), QStringLiteral("strings")),
        resources + QStringLiteral("/en.lproj/Localizable.strings"));
}
