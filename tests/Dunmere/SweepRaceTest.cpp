// A clean of many items keeps the folder holding one item open for the next
// item in it. Between two such items the folder is moved away with a new one in
// its place, or it or a folder on its way is swapped for a link: the next item
// is taken only where its path now leads through real folders, never in the
// moved folder and never where a link leads.
#include "Corvath/util/DescriptorWalk.h"
#include "Dunmere/MacFileAccesss/ScanGuard.h"

#include "support/MacTree.h"
#include "support/WithoutFileOverride.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

bool write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

bool holds(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll() == content;
}

} // namespace

TEST(SweepRace, AFolderHeldBetweenTwoItemsIsTakenOnlyWhereItStillLies)
{
    MacTree t;
    ASSERT_TRUE(t.isValid());
    const QString caches = t.folder(QStringLiteral("~/Library/Caches"));
    const QString precious = t.folder(QStringLiteral("~/Documents/Precious"));
    struct Change {
        const char* name;
        QString changed; // below the case's folder, on the way to x/sw/b
        bool link; // swapped for a link into Precious; else moved, a new folder in its place
    };
    const Change changes[] = {
        { "the item's folder moved, a new one in its place", QStringLiteral("x/sw"), false },
        { "the item's folder swapped for a link", QStringLiteral("x/sw"), true },
        { "a folder on its way moved, a new one in its place", QStringLiteral("x"), false },
        { "a folder on its way swapped for a link", QStringLiteral("x"), true },
    };
    struct Act {
        const char* name;
        std::function<bool(const QString&)> remove;
    };
    const Act acts[] = {
        { "scan guard", [&](const QString& p) { return ScanGuard::removeUnder(p, { caches }); } },
        { "descriptor walk",
            [&](const QString& p) {
                return DescriptorWalk::removeBelow(t.home(), p) == DescriptorWalk::Outcome::Done;
            } },
    };
    int n = 0;
    for (const Act& act : acts) {
        for (const Change& c : changes) {
            const QString what = QString::fromLatin1(act.name) + QStringLiteral(": ") + QLatin1String(c.name);
            const QString base = caches + QStringLiteral("/case") + QString::number(++n);
            const QString rest = QStringLiteral("x/sw/b").mid(c.changed.size() + 1);
            const QString changed = base + QLatin1Char('/') + c.changed;
            const QString elsewhere = precious + QStringLiteral("/case") + QString::number(n);
            ASSERT_TRUE(write(base + QStringLiteral("/x/sw/a"), "a") && write(base + QStringLiteral("/x/sw/b"), "b"));
            ASSERT_TRUE(write(elsewhere + QLatin1Char('/') + rest, "precious"));

            const DescriptorWalk::Sweep sweep;
            EXPECT_TRUE(act.remove(base + QStringLiteral("/x/sw/a"))) << qPrintable(what);
            ASSERT_EQ(::rename(QFile::encodeName(changed).constData(),
                          QFile::encodeName(changed + QStringLiteral("-moved")).constData()),
                0);
            if (c.link)
                ASSERT_TRUE(QFile::link(elsewhere, changed));
            else
                ASSERT_TRUE(write(changed + QLatin1Char('/') + rest, "new"));
            const bool removed = act.remove(base + QStringLiteral("/x/sw/b"));

            EXPECT_TRUE(holds(changed + QStringLiteral("-moved/") + rest, "b")) << qPrintable(what);
            EXPECT_TRUE(holds(elsewhere + QLatin1Char('/') + rest, "precious")) << qPrintable(what);
            EXPECT_EQ(removed, !c.link) << qPrintable(what);
            if (!c.link) {
                EXPECT_FALSE(QFile::exists(changed + QLatin1Char('/') + rest)) << qPrintable(what);
            }
        }
    }
}

// The Mac root and the home as a sweep takes them once still keep every
// removal off the home and the folders holding it, and off what lies outside.
TEST(SweepRace, TheHomeAndWhatHoldsItStayInASweep)
{
    MacTree t;
    ASSERT_TRUE(t.isValid());
    const QString keep = t.file(QStringLiteral("~/Documents/keep"), "keep");
    const DescriptorWalk::Sweep sweep;
    for (const QString& path : { t.home(), t.path(QStringLiteral("/Users")) }) {
        EXPECT_EQ(DescriptorWalk::removeBelow(t.root(), path), DescriptorWalk::Outcome::Refused) << qPrintable(path);
        EXPECT_FALSE(ScanGuard::removeUnder(path, { t.root() })) << qPrintable(path);
    }
    EXPECT_TRUE(holds(keep, "keep"));
}

// The folders a sweep holds lie below its anchor, the home, reached by path.
// The home, or the folder holding it, moved between two items with a new one
// in its place: the next item is taken in the new one, never in the moved.
TEST(SweepRace, AFolderHoldingTheAnchorMovedBetweenTwoItems)
{
    const struct {
        const char* name;
        QString moved; // on the way to the home, as a Mac path
    } cases[] = {
        { "the home moved", QStringLiteral("~") },
        { "the folder holding the home moved", QStringLiteral("/Users") },
    };
    for (const auto& c : cases) {
        for (const bool guarded : { true, false }) {
            MacTree t;
            ASSERT_TRUE(t.isValid());
            const QString caches = t.folder(QStringLiteral("~/Library/Caches"));
            const QString moved = c.moved == QLatin1String("~") ? t.home() : t.path(c.moved);
            const QString a = caches + QStringLiteral("/x/a"), b = caches + QStringLiteral("/x/b");
            ASSERT_TRUE(write(a, "a") && write(b, "b"));
            const auto remove = [&](const QString& p) {
                return guarded ? ScanGuard::removeUnder(p, { caches })
                               : DescriptorWalk::removeBelow(t.home(), p) == DescriptorWalk::Outcome::Done;
            };
            const QString what = QLatin1String(c.name) + (guarded ? QStringLiteral(", scan guard") : QString());

            const DescriptorWalk::Sweep sweep;
            EXPECT_TRUE(remove(a)) << qPrintable(what);
            ASSERT_EQ(::rename(QFile::encodeName(moved).constData(),
                          QFile::encodeName(moved + QStringLiteral("-moved")).constData()),
                0);
            ASSERT_TRUE(write(b, "new"));
            EXPECT_TRUE(remove(b)) << qPrintable(what);

            EXPECT_FALSE(QFile::exists(b)) << qPrintable(what);
            const QString movedB = moved + QStringLiteral("-moved") + b.mid(moved.size());
            EXPECT_TRUE(holds(movedB, "b")) << qPrintable(what);
        }
    }
}

// A folder on the way that cannot be watched (one its user may pass through
// but not read) is asked where it lies instead: the item's folder moved, with
// a new one in its place, between two items is taken only in the new one.
TEST(SweepRace, AFolderThatCannotBeWatchedIsAskedWhereItLies)
{
    MacTree t;
    ASSERT_TRUE(t.isValid());
    const QString caches = t.folder(QStringLiteral("~/Library/Caches"));
    const QString x = caches + QStringLiteral("/x"), sw = x + QStringLiteral("/sw");
    ASSERT_TRUE(write(sw + QStringLiteral("/a"), "a") && write(sw + QStringLiteral("/b"), "b"));
    ASSERT_EQ(::chmod(QFile::encodeName(x).constData(), 0311), 0);
    runWithoutFileOverride([&] {
        const DescriptorWalk::Sweep sweep;
        EXPECT_TRUE(ScanGuard::removeUnder(sw + QStringLiteral("/a"), { caches }));
        ASSERT_EQ(
            ::rename(QFile::encodeName(sw).constData(), QFile::encodeName(sw + QStringLiteral("-moved")).constData()),
            0);
        ASSERT_TRUE(write(sw + QStringLiteral("/b"), "new"));
        EXPECT_TRUE(ScanGuard::removeUnder(sw + QStringLiteral("/b"), { caches }));
    });
    ::chmod(QFile::encodeName(x).constData(), 0755);
    EXPECT_TRUE(holds(sw + QStringLiteral("-moved/b"), "b"));
    EXPECT_FALSE(QFile::exists(sw + QStringLiteral("/b")));
}
