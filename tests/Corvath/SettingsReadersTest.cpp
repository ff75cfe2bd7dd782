/*
 * Plants each kind of hostile file that hostileFiles() offers in the place of a file that a reader
 * opens, and checks that the reader returns, leaves pipes unread and yields nothing. A table pairs
 * every reader with its path, and a nested loop makes the file, runs the reader under watchRead
 * and checks the three outcomes. The tree and the scanner home have to exist before the table,
 * since its paths are taken from the tree.
 */
#include "Corvath/category/NSDictionaryExtendTool.h"
#include "Corvath/mac_file/find_user_cache/find_user_cache.h"
#include "Corvath/util/GeneralUtility.h"

#include "support/HostileFiles.h"
#include "support/MacTree.h"
#include "support/ScannerHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The utility readers of files named by the disk, with a hostile thing in
// the file's place: each finds nothing at once and never blocks on a pipe.
TEST(SettingsReaders, HostileFilesReadAsNothingAtOnce)
{
    MacTree t;
    ScannerHome home(t.home());
    MacTree::App firefox;
    firefox.name = QStringLiteral("Firefox");
    firefox.bundleId = QStringLiteral("org.mozilla.firefox");
    t.app(firefox);
    const QString ini = t.path(QStringLiteral("~/Library/Application Support/Firefox/profiles.ini"));
    const struct {
        const char* reader;
        QString path;
        bool streams; // reads a file of any size piece by piece
        std::function<bool()> reads; // true when it got something
    } readers[] = {
        { "property list", t.path(QStringLiteral("~/Library/Preferences/com.evil.plist")), false,
            [&] {
                return ExtendTool::mutableDictionaryWithContentsOfFile(
                    t.path(QStringLiteral("~/Library/Preferences/com.evil.plist")))
                    .isValid();
            } },
        { "profiles.ini", ini, false, [] { return !GeneralUtility::firefoxDefaultPath().isNull(); } },
        { "profiles.ini of the scanners", ini, false,
            [] {
                char* found = fd_firefox_def_fl();
                // free accepts null, so the result is released whether or not a path was found.
                free(found);
                return found != nullptr;
            } },
        { "digest", t.path(QStringLiteral("/d/file")), true,
            [&] { return !GeneralUtility::generateHashOfFile(t.path(QStringLiteral("/d/file"))).isNull(); } },
    };
    for (const auto& r : readers) {
        for (const HostileFile& h : hostileFiles()) {
            // A reader that streams has no size cap, so a file past the cap is valid input for it
            // and would give a digest.
            if (r.streams && QLatin1String(h.kind) == QLatin1String("past the cap"))
                continue;
            ASSERT_TRUE(h.make(r.path)) << r.reader << ", " << h.kind;
            // Starts as true so that a reader that never finishes fails the last check instead of
            // passing it by default.
            bool got = true;
            const ReadOutcome out = watchRead(pipesOf(r.path), [&] { got = r.reads(); });
            EXPECT_TRUE(out.returned) << r.reader << ", " << h.kind;
            EXPECT_FALSE(out.pipeRead) << r.reader << ", " << h.kind;
            EXPECT_FALSE(got) << r.reader << ", " << h.kind;
        }
    }
}
