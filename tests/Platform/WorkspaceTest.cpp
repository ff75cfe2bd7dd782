/*
 * Checks application lookup, quitting and icon drawing against real files and a live process
 * instead of mocks. Each test builds its own bundles in a MacTree, then passes their paths to the
 * workspace functions. The process test starts a bundle's executable, takes the record that lookup
 * returns and hands that record to terminate. The icon tests write picture files into bundles and
 * compare sizes, single pixels or whole images from iconForFile.
 */
#include "Platform/Workspace.h"

#include "support/IcnsFile.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Platform::Workspace;

namespace {

// A bundle whose executable is a copy of the system's sleep.
QString sleeperBundle(MacTree& t)
{
    MacTree::App a;
    a.name = QStringLiteral("Sleeper");
    a.bundleId = QStringLiteral("com.test.sleeper");
    const QString bundle = t.app(a);
    const QString exe = bundle + QStringLiteral("/Contents/MacOS/Sleeper");
    // QFile::copy refuses to overwrite, so a file already at this path has to go first or it would
    // stay the bundle's executable.
    QFile::remove(exe);
    QFile::copy(QStringLiteral("/bin/sleep"), exe);
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return bundle;
}

} // namespace

TEST(Workspace, FindsARunningApplicationAndAsksItToQuit)
{
    MacTree t;
    const QString bundle = sleeperBundle(t);
    const QString exe = bundle + QStringLiteral("/Contents/MacOS/Sleeper");
    QProcess p;
    p.start(exe, { QStringLiteral("600") });
    ASSERT_TRUE(p.waitForStarted());

    std::optional<RunningApplication> app;
    // The process may not be visible to the lookup as soon as it has started, so this polls up to
    // 200 times, 5 ms apart, about one second in all.
    for (int i = 0; i < 200 && !app; ++i) {
        app = runningApplicationAtPath(exe);
        if (!app)
            QThread::msleep(5);
    }
    ASSERT_TRUE(app);
    EXPECT_EQ(app->processIdentifier, p.processId());
    EXPECT_EQ(app->bundlePath, bundle);
    EXPECT_EQ(app->bundleIdentifier, QStringLiteral("com.test.sleeper"));
    EXPECT_EQ(app->localizedName, QStringLiteral("Sleeper"));
    EXPECT_TRUE(runningApplicationAtPath(QStringLiteral("/elsewhere/Sleeper"))) << "found by its name";

    // The copy keeps the live process identifier and changes only the path, so a refusal has to
    // come from comparing that path with what the process runs.
    RunningApplication other = *app;
    other.executablePath = QStringLiteral("/not/what/it/runs");
    EXPECT_FALSE(terminate(other)) << "a process running something else is never signalled";

    EXPECT_TRUE(terminate(*app));
    // The sleep lasts 600 seconds, so an end within these 10 comes from the signal, which QProcess
    // reports as CrashExit.
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(runningApplicationAtPath(exe));
    EXPECT_FALSE(terminate(*app)) << "gone";
}

TEST(Workspace, Icons)
{
    MacTree t;
    MacTree::App a;
    a.name = QStringLiteral("Painted");
    a.bundleId = QStringLiteral("com.test.painted");
    a.extraInfo.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("icon.png"));
    const QString bundle = t.app(a);
    QImage png(256, 256, QImage::Format_ARGB32);
    png.fill(Qt::red);
    png.save(bundle + QStringLiteral("/Contents/Resources/icon.png"));

    const QImage icon = iconForFile(bundle, 64);
    EXPECT_EQ(icon.size(), QSize(64, 64));
    // A single flat colour survives scaling from 256 to 64 unchanged, so the pixel can be compared
    // exactly.
    EXPECT_EQ(icon.pixelColor(32, 32), QColor(Qt::red));
    EXPECT_FALSE(iconForFile(t.path(QStringLiteral("/Library"))).isNull());
    EXPECT_TRUE(iconForFile(t.path(QStringLiteral("/missing"))).isNull());
}

// Bundles keep their pictures in ".icns" files of PNG entries; a file no
// reader can trust gives the plain picture, never a crash.
TEST(Workspace, IconsFromIcnsFiles)
{
    MacTree t;
    const auto bundle = [&](const QString& name, const QByteArray& icns, const QString& folder) {
        MacTree::App a;
        a.name = name;
        a.bundleId = QStringLiteral("com.test.") + name.toLower();
        a.folder = folder;
        // Tests for null, not empty: a default-constructed array leaves out both key and file,
        // while a non-null array of length zero still gets an empty Icon.icns.
        if (!icns.isNull()) {
            a.extraInfo.insert(QStringLiteral("CFBundleIconFile"), QStringLiteral("Icon"));
            t.file(folder + QLatin1Char('/') + name + QStringLiteral(".app/Contents/Resources/Icon.icns"), icns);
        }
        return t.app(a);
    };
    const QImage plain = iconForFile(bundle(QStringLiteral("Bare"), QByteArray(), QStringLiteral("/Applications")), 64);
    ASSERT_FALSE(plain.isNull());

    const QString drawn = bundle(QStringLiteral("Drawn"),
        IcnsFile::withPicture(IcnsFile::appPicture(QStringLiteral("Drawn"), 256)), QStringLiteral("/Applications"));
    const QImage icon = iconForFile(drawn, 64);
    EXPECT_EQ(icon.size(), QSize(64, 64));
    // Column 10 of 64 corresponds to about column 40 of the 256-pixel source, and column 23 to
    // about 92.
    EXPECT_EQ(icon.pixelColor(10, 32), IcnsFile::appColor(QStringLiteral("Drawn")));
    EXPECT_EQ(icon.pixelColor(23, 32), QColor(Qt::white)) << "the initial's stem";
    EXPECT_NE(icon, plain);

    // A plug-in bundle shows its own picture the same way.
    t.file(QStringLiteral("/Library/Internet Plug-ins/View.plugin/Contents/Resources/Icon.icns"),
        IcnsFile::withPicture(IcnsFile::appPicture(QStringLiteral("View"))));
    t.plist(QStringLiteral("/Library/Internet Plug-ins/View.plugin/Contents/Info.plist"),
        QVariantMap { { QStringLiteral("CFBundleIconFile"), QStringLiteral("Icon") } });
    // Pixel (5, 16) at size 32 is the same relative spot as (10, 32) at 64.
    EXPECT_EQ(iconForFile(t.path(QStringLiteral("/Library/Internet Plug-ins/View.plugin")), 32).pixelColor(5, 16),
        IcnsFile::appColor(QStringLiteral("View")));

    int n = 0;
    for (const IcnsFile::Hostile& h : IcnsFile::hostile()) {
        // The counter gives each case its own bundle, Hostile1, Hostile2 and so on, so none finds
        // files left by an earlier one.
        const QString app = bundle(QStringLiteral("Hostile%1").arg(++n), h.data, QStringLiteral("/Applications"));
        EXPECT_EQ(iconForFile(app, 64), plain) << h.name;
    }
}
