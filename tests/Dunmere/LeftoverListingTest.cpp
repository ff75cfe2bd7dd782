#include "UninstallEntityTestSupport.h"

#include "Dunmere/model/app/AppUninstallEntityMatch.h"
#include "Dunmere/model/app/ItemType.h"
#include "Dunmere/model/app/leftover/LeftoverListing.h"

#include "Platform/FolderNames.h"
#include "Platform/PropertyList.h"

#include "support/AppFixtures.h"

#include "support/HostileNames.h"
#include "support/MacTree.h"
#include "support/UninstallFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

using namespace UninstallTest;
using namespace UninstallMatch;

// Scanned one after another under one listing, as the driver scans a list,
// every application still gets exactly its own leftovers: the installed
// applications read once are each record's others, and no guard is lost.
// The second round finds every folder indexed from the first.
TEST(LeftoverListing, ApplicationsScannedInARowGetExactlyTheirOwnLeftovers)
{
    UninstallFixture f;
    Catalogue c;
    const LeftoverListing::Scope listing;
    ASSERT_NE(LeftoverListing::current(), nullptr);
    for (int round = 0; round < 2; ++round) {
        for (const UninstallFixture::App& app : f.apps()) {
            const auto r = c.scanned(app.name);
            ASSERT_TRUE(r) << qPrintable(app.name);
            const QMap<qint64, QStringList> expected = f.leftovers(app.name);
            for (qint64 type = 0; type <= 10; ++type) {
                EXPECT_EQ(paths(r->itemsOfType(type)), expected.value(type))
                    << qPrintable(app.name) << ", item type " << type << ", round " << round;
            }
        }
    }
}

// The listing lasts one scan: the next scan reads the disk again, and a
// scan on another thread never sees this thread's listing.
TEST(LeftoverListing, LastsOneScanOnItsOwnThread)
{
    UninstallFixture f;
    Catalogue c;
    const QString foo = QStringLiteral("Foo");
    const QString bundleId = [&] {
        for (const auto& a : f.apps()) {
            if (a.name == foo)
                return a.bundleId;
        }
        return QString();
    }();
    ASSERT_FALSE(bundleId.isEmpty());
    const QString added = f.tree().home() + QStringLiteral("/Library/Caches/") + bundleId + QStringLiteral(".added");
    const qint64 caches = typeNumber(ItemType::Caches);

    EXPECT_FALSE(paths(c.scanned(foo)->itemsOfType(caches)).contains(added));
    EXPECT_EQ(LeftoverListing::current(), nullptr);
    QFile file(added);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(paths(c.scanned(foo)->itemsOfType(caches)).contains(added));

    // So is the Dock: a tile put there after a scan is found by the next one.
    const qint64 dock = typeNumber(ItemType::DockInfo);
    EXPECT_TRUE(c.scanned(foo)->itemsOfType(dock).isEmpty());
    QVariantMap tiles = Platform::PropertyList::readResourceDictionary(f.dockPlist());
    QVariantList apps = tiles.value(QStringLiteral("persistent-apps")).toList();
    apps.append(AppFixtures::dockTile(QStringLiteral("900"), f.appPath(foo), bundleId));
    tiles.insert(QStringLiteral("persistent-apps"), apps);
    ASSERT_TRUE(Platform::PropertyList::writeResource(f.dockPlist(), tiles, Platform::PropertyList::Format::Binary));
    EXPECT_EQ(paths(c.scanned(foo)->itemsOfType(dock)), QStringList { f.appPath(foo) });

    const LeftoverListing::Scope listing;
    LeftoverListing* seen = LeftoverListing::current();
    std::thread([&] { seen = LeftoverListing::current(); }).join();
    EXPECT_EQ(seen, nullptr);
}

// Names come from the directory read exactly as a folder listing gives them:
// hidden ones, marks, case twins, links that lead nowhere, in the same order,
// and a name that cannot be read back as it is left out.
TEST(LeftoverListing, NamesAreThoseOfAFolderListing)
{
    HostileNames hostile;
    const QStringList made = hostile.files();
    ASSERT_FALSE(made.isEmpty());
    const QString folder = hostile.folder();
    // U+FF21 sorts after a character above U+FFFF by code point (and UTF-8 bytes) but before it by UTF-16 unit.
    for (const char* extra : { ".hidden", "Zeta", "alpha", "Alpha", "\xc3\xa9t\xc3\xa9", "~tmp", "\xef\xbc\xa1",
             "\xf0\x9f\x98\x80x", "\xee\x80\x80" }) {
        QFile x(folder + QLatin1Char('/') + QString::fromUtf8(extra));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/nowhere"), folder + QStringLiteral("/dangling")));
    const QByteArray bad = QFile::encodeName(folder) + '/' + HostileNames::invalidUtf8Name();
    const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    const QStringList listed
        = Platform::folderNames(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_TRUE(std::is_sorted(listed.cbegin(), listed.cend()));
    EXPECT_EQ(readEntries(folder), listed);
    {
        const LeftoverListing::Scope listing;
        EXPECT_EQ(entriesOf(folder), listed);
    }
    EXPECT_EQ(readEntries(folder + QStringLiteral("/missing")), QStringList());
    EXPECT_EQ(readEntries(QString()), QStringList());
}

// The Containers looked up by identifier give the container the whole
// listing gives: the one named so first, else the first holding it as a
// whole word that no longer installed identifier owns.
TEST(LeftoverListing, ContainerByIdentifierAsTheWholeListingFindsIt)
{
    MacTree tree;
    const QString containers = tree.home() + QStringLiteral("/Library/Containers");
    for (const char* name :
        { "com.acme.foo", "group.com.acme.foo", "com.acme.foobar", "com.acme.bar.beta", "x.com.acme.bar",
            "com.acme.bar.beta.helper", "odd-.tail", "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.lone", "com.acme.quux" })
        ASSERT_TRUE(QDir().mkpath(containers + QLatin1Char('/') + QLatin1String(name)));
    // A file is no container.
    QFile file(containers + QStringLiteral("/com.acme.quux.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir(containers + QStringLiteral("/com.acme.quux")).removeRecursively());
    ASSERT_TRUE(file.rename(containers + QStringLiteral("/com.acme.quux")));

    InstalledApp beta;
    beta.identifier = QStringLiteral("com.acme.bar.beta");
    const QList<InstalledApp> others { beta };
    const struct {
        const char* identifier;
        const char* container;
    } cases[] = {
        { "com.acme.foo", "com.acme.foo" },
        { "com.acme.bar", "x.com.acme.bar" }, // the beta's own are the beta's
        { "acme.foo", "com.acme.foo" },
        { "com.acme.fo", "" },
        { "odd-", "odd-.tail" },
        { "lone", "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.lone" },
        { "com.acme.quux", "" },
        { "", "" },
    };
    for (const auto& k : cases) {
        const QString identifier = QLatin1String(k.identifier);
        const QString expected = *k.container ? containers + QLatin1Char('/') + QLatin1String(k.container) : QString();
        EXPECT_EQ(containerOf(identifier, others), expected) << k.identifier;
        const LeftoverListing::Scope listing;
        EXPECT_EQ(containerOf(identifier, others), expected) << k.identifier << " (within a scan)";
    }
}

// The names a folder's index picks for a test hold every name that passes
// it, for every name and key form: case twins, marks at either end, names of
// many parts, letters outside ASCII that fold to ASCII ones (the Kelvin sign,
// the long s), keys made of every part of every name in any case.
TEST(LeftoverListing, PicksHoldEveryNameThatPassesTheirTest)
{
    HostileNames hostile;
    ASSERT_FALSE(hostile.files().isEmpty());
    const QString folder = hostile.folder();
    for (const QString& name : { QStringLiteral("com.acme.foo.plist"), QStringLiteral("COM.ACME.FOO.PLIST"),
             QStringLiteral("group.com.acme.foo"), QStringLiteral("com.acme.foobar.plist"),
             QStringLiteral("com.acme.foo.helper.savedState"), QStringLiteral("Foo_2023-01-02-103000_host.crash"),
             QStringLiteral("Foo Helper.log"), QStringLiteral("Foo"), QStringLiteral("FOO"),
             QStringLiteral("x-foo.log"), QStringLiteral("-foo-"), QStringLiteral("foo..bar"),
             QStringLiteral("a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r"), QStringLiteral("a.b.c.d.e.f.g.h"),
             QStringLiteral("a.b.c.d.e.f.g.h.i"), QString(QChar(0x212A)).append(QStringLiteral("elvin.log")),
             QStringLiteral("kelvin.log"), QString(QChar(0x17F)).append(QStringLiteral("tate")),
             QStringLiteral("caf\u00e9.plist"), QStringLiteral("\u0130stanbul"), QStringLiteral("Vendor12"),
             QStringLiteral("vendor1"), QStringLiteral("9") }) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(name);
    }
    const QStringList names = readEntries(folder);

    QStringList keys = { QString(), QStringLiteral("com.acme.foo"), QStringLiteral("-foo"), QStringLiteral("foo-"),
        QStringLiteral(".plist"), QStringLiteral("kelvin"), QStringLiteral("Kelvin"), QStringLiteral("state"),
        QStringLiteral("STATE"), QStringLiteral("istanbul"), QStringLiteral("caf\u00e9"), QStringLiteral("CAF\u00c9"),
        QString(QChar(0x212A)).append(QStringLiteral("elvin")), QStringLiteral("o.p"), QStringLiteral("q.r"),
        QStringLiteral("nothing") };
    for (const QString& n : names) {
        QStringList parts { n };
        qsizetype start = 0;
        for (qsizetype c = 0; c <= n.size(); ++c) {
            if (c == n.size() || !n.at(c).isLetterOrNumber()) {
                parts.append(n.mid(start, c - start));
                parts.append(n.left(c));
                parts.append(n.left(c + 1)); // ending in its mark
                start = c + 1;
            }
        }
        for (const QString& p : parts)
            keys << p << p.toUpper() << p.toLower();
    }
    keys.removeDuplicates();

    using Kind = LeftoverListing::NameTest;
    const struct {
        Kind test;
        const char* what;
        std::function<bool(const QString&, const QString&)> passes;
    } tests[] = {
        { Kind::Word, "containsWord", [](const QString& n, const QString& k) { return containsWord(n, k); } },
        { Kind::Word, "containsWord in any case",
            [](const QString& n, const QString& k) { return containsWord(n, k, Qt::CaseInsensitive); } },
        { Kind::WordStart, "beginsWithWord", [](const QString& n, const QString& k) { return beginsWithWord(n, k); } },
        { Kind::Whole, "equalsLowered", [](const QString& n, const QString& k) { return equalsLowered(n, k); } },
        { Kind::Whole, "lowered equal", [](const QString& n, const QString& k) { return n.toLower() == k; } },
    };

    LeftoverListing listing;
    ASSERT_EQ(listing.names(folder), names);
    // Asked often enough, the folder is indexed: a plain key no longer picks every name.
    while (listing.picks(folder, QStringLiteral("com.acme.foo"), Kind::Word).all()) { }
    const auto plain = listing.picks(folder, QStringLiteral("com.acme.foo"), Kind::Word);
    EXPECT_FALSE(plain.has(names.indexOf(QStringLiteral("com.acme.foobar.plist"))));

    for (const auto& t : tests) {
        for (const QString& key : std::as_const(keys)) {
            const auto picks = listing.picks(folder, key, t.test);
            QList<qsizetype> walked, held;
            for (qsizetype i = picks.next(0, names.size()); i < names.size(); i = picks.next(i + 1, names.size()))
                walked.append(i);
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (picks.has(i))
                    held.append(i);
            }
            EXPECT_EQ(walked, held) << t.what << ", \"" << qPrintable(key) << "\": the walk passes over a pick";
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (t.passes(names.at(i), key)) {
                    EXPECT_TRUE(picks.has(i)) << t.what << "(\"" << qPrintable(names.at(i)) << "\", \""
                                              << qPrintable(key) << "\") passes but is not picked";
                }
            }
        }
    }
}

// A rule walks only the picked places: every one of them in order, across
// the words of the set, and every place when all are picked.
TEST(LeftoverListing, PicksAreWalkedPlaceByPlace)
{
    using Picks = LeftoverListing::Picks;
    const qsizetype size = 200;
    const QList<QList<qsizetype>> cases = { {}, { 0 }, { 199 }, { 63, 64 }, { 0, 1, 62, 63, 64, 127, 128, 130, 199 } };
    for (const QList<qsizetype>& picked : cases) {
        Picks picks = Picks::noName(size);
        for (const qsizetype i : picked)
            picks.pick(i);
        QList<qsizetype> walked;
        for (qsizetype i = picks.next(0, size); i < size; i = picks.next(i + 1, size))
            walked.append(i);
        EXPECT_EQ(walked, picked);
        // From a place past the last pick, or past the end, the walk is over.
        EXPECT_EQ(picks.next(size, size), size);
        EXPECT_EQ(picks.next(size + 5, size), size);
    }
    const Picks every = Picks::everyName();
    QList<qsizetype> walked;
    for (qsizetype i = every.next(0, 5); i < 5; i = every.next(i + 1, 5))
        walked.append(i);
    EXPECT_EQ(walked, (QList<qsizetype> { 0, 1, 2, 3, 4 }));
}

// A record's others are the scan's shared list less its own places, wherever
// they stand; a plain list is every one of it.
TEST(LeftoverListing, OthersAreTheSharedListLessTheRecordsOwn)
{
    auto all = std::make_shared<QList<InstalledApp>>();
    for (const char* id : { "a", "b", "c", "d" }) {
        InstalledApp app;
        app.identifier = QLatin1String(id);
        all->append(app);
    }
    const auto identifiers = [](const InstalledOthers& others) {
        QStringList out;
        for (const InstalledApp& o : others)
            out.append(o.identifier);
        EXPECT_EQ(others.isEmpty(), out.isEmpty());
        EXPECT_EQ(others.toList().size(), out.size());
        return out.join(QLatin1Char(' '));
    };
    const struct {
        std::vector<qsizetype> own;
        const char* others;
    } cases[] = {
        { {}, "a b c d" },
        { { 0 }, "b c d" },
        { { 3 }, "a b c" },
        { { 1, 2 }, "a d" },
        { { 2, 0 }, "b d" },
        { { 0, 1, 2, 3 }, "" },
    };
    for (const auto& k : cases)
        EXPECT_EQ(identifiers(InstalledOthers(all, k.own)), QLatin1String(k.others)) << k.others;
    EXPECT_EQ(identifiers(*all), QStringLiteral("a b c d"));
    EXPECT_EQ(identifiers(InstalledOthers()), QString());
}
