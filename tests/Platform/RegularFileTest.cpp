/*
 * Holds the file readers to two rules: a regular file, or a link to one, is read whole within the
 * cap or not at all, and a hostile thing in a file's place yields nothing without blocking. The
 * first test works on the bounded reader alone; the second puts each kind of hostile file before
 * readers of several formats. Each test builds its own MacTree, so neither depends on what the
 * other left.
 */
#include "Platform/RegularFile.h"

#include "Platform/Bundle.h"
#include "Platform/ExecutableArchitectures.h"
#include "Platform/IconFile.h"
#include "Platform/ImageSource.h"
#include "Platform/KeyedArchive.h"
#include "Platform/PropertyList.h"

#include "support/HostileFiles.h"
#include "support/MacTree.h"

#include <gtest/gtest.h>

using Platform::readResource;

TEST(RegularFile, ReadsRegularFilesAndLinksToThemUpToTheCap)
{
    MacTree t;
    const QString file = t.file(QStringLiteral("/d/f"), "abc");
    EXPECT_EQ(readResource(file), QByteArray("abc"));
    EXPECT_EQ(readResource(t.symlink(QStringLiteral("/d/link"), file)), QByteArray("abc"));
    // An empty file is a value without bytes, distinct from the nullopt that a missing file or an
    // empty path gives below.
    EXPECT_EQ(readResource(t.file(QStringLiteral("/d/empty"))), QByteArray(""));
    // The cap is inclusive: three bytes pass a cap of 3, while a cap of 2 gives nullopt and not
    // the first two bytes.
    EXPECT_EQ(readResource(file, 3), QByteArray("abc"));
    EXPECT_EQ(readResource(file, 2), std::nullopt);
    EXPECT_EQ(readResource(t.path(QStringLiteral("/d/missing"))), std::nullopt);
    EXPECT_EQ(readResource(QString()), std::nullopt);
    // A file whose status gives no size (as those of /proc) is held to the cap by what is read.
    EXPECT_EQ(readResource(QStringLiteral("/proc/self/status"), 16), std::nullopt);
    EXPECT_TRUE(readResource(QStringLiteral("/proc/self/status")).value_or(QByteArray()).contains("Name:"));
}

// Each reader of a file named by the disk, with a hostile thing in that file's
// place: none may block on a pipe, read a device without end or take a huge
// file whole; each finds nothing at once.
TEST(RegularFile, EveryReaderFindsHostileFilesUnreadableAtOnce)
{
    MacTree t;
    MacTree::App app;
    app.name = QStringLiteral("Foo");
    app.bundleId = QStringLiteral("com.v.foo");
    const QString bundle = t.app(app);
    const struct {
        const char* reader;
        QString path;
        std::function<bool(const QString&)> reads; // true when it got something
    } readers[] = {
        { "bounded reader", t.path(QStringLiteral("/d/any")),
            [](const QString& p) { return readResource(p).has_value(); } },
        { "property list", t.path(QStringLiteral("~/Library/Preferences/com.evil.plist")),
            [](const QString& p) { return Platform::PropertyList::readResource(p).isValid(); } },
        { "strings", t.path(QStringLiteral("/d/en.lproj/Localizable.strings")),
            [](const QString& p) { return Platform::PropertyList::readResource(p).isValid(); } },
        { "keyed archive", t.path(QStringLiteral("/d/software.dat")),
            [](const QString& p) { return Platform::KeyedArchive::unarchiveResource(p).has_value(); } },
        { "image", t.path(QStringLiteral("/d/picture.png")),
            [](const QString& p) { return !Platform::ImageSource::imageWithContentsOfFile(p).isNull(); } },
        { "icon", t.path(QStringLiteral("/d/AppIcon.icns")),
            [](const QString& p) { return !Platform::readIconFile(p).isNull(); } },
        { "Info.plist", bundle + QStringLiteral("/Contents/Info.plist"),
            [bundle](const QString&) { return !Platform::Bundle(bundle).infoDictionary().isEmpty(); } },
        { "executable", bundle + QStringLiteral("/Contents/MacOS/Foo"),
            [](const QString& p) { return !Platform::executableArchitectures(p).isEmpty(); } },
    };
    for (const auto& r : readers) {
        // The kinds take turns at one path, so each make has to replace what the round before left
        // there.
        for (const HostileFile& h : hostileFiles()) {
            ASSERT_TRUE(h.make(r.path)) << r.reader << ", " << h.kind;
            // Starts as true so that a reader which never comes to an answer fails the last
            // expectation too.
            bool got = true;
            // The pipes are looked up only after make has put the hostile thing at the path.
            const ReadOutcome out = watchRead(pipesOf(r.path), [&] { got = r.reads(r.path); });
            EXPECT_TRUE(out.returned) << r.reader << ", " << h.kind;
            EXPECT_FALSE(out.pipeRead) << r.reader << ", " << h.kind;
            EXPECT_FALSE(got) << r.reader << ", " << h.kind;
        }
    }
}
