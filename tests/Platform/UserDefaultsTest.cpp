/*
 * Checks that preferences are kept as one property list per domain in the user's
 * Library/Preferences, and that reads, writes and removals hold up under odd domain names,
 * parallel writers and planted files. MacTree gives each test its own home, so it has to exist
 * before a UserDefaults is used. TwoUsers adds a second user, bob, for the last test.
 */
#include "Platform/UserDefaults.h"
#include "Platform/Dispatch.h"
#include "Platform/PropertyList.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"
#include "support/TwoUsers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using Platform::UserDefaults;

TEST(UserDefaults, ValuesLiveInTheDomainsPropertyList)
{
    MacTree t;
    UserDefaults d(QStringLiteral("com.brightloom.Notely"));
    EXPECT_EQ(d.path(), t.home() + QStringLiteral("/Library/Preferences/com.brightloom.Notely.plist"));
    EXPECT_FALSE(d.value(QStringLiteral("missing")).isValid());

    const QVariantList langs { QStringLiteral("en"), QStringLiteral("de") };
    ASSERT_TRUE(d.setValue(QStringLiteral("AppleLanguages"), langs));
    ASSERT_TRUE(d.setValue(QStringLiteral("notfirst_launch"), true));
    ASSERT_TRUE(d.setValue(QStringLiteral("skip_version"), QStringLiteral("2.1")));
    EXPECT_EQ(d.value(QStringLiteral("AppleLanguages")), QVariant(langs));
    EXPECT_EQ(d.value(QStringLiteral("notfirst_launch")), QVariant(true));

    // Another reader of the same domain sees the file the system would see.
    Platform::PropertyList::Format f = Platform::PropertyList::Format::Xml;
    // The format starts as Xml, so finding Binary afterwards proves that the reader reported it.
    const QVariantMap onDisk = Platform::PropertyList::readResource(d.path(), &f).toMap();
    EXPECT_EQ(f, Platform::PropertyList::Format::Binary);
    EXPECT_EQ(onDisk.value(QStringLiteral("skip_version")), QVariant(QStringLiteral("2.1")));

    ASSERT_TRUE(d.remove(QStringLiteral("skip_version")));
    // Removing a key that is not there counts as success, since the wanted state already holds.
    EXPECT_TRUE(d.remove(QStringLiteral("never set")));
    EXPECT_EQ(
        d.dictionary().keys(), (QStringList { QStringLiteral("AppleLanguages"), QStringLiteral("notfirst_launch") }));

    // A domain written as XML by someone else is read and kept.
    t.plist(QStringLiteral("~/Library/Preferences/com.apple.dock.plist"),
        QVariantMap { { QStringLiteral("tilesize"), qlonglong(48) } });
    UserDefaults dock(QStringLiteral("com.apple.dock"));
    EXPECT_EQ(dock.value(QStringLiteral("tilesize")), QVariant(qlonglong(48)));
    ASSERT_TRUE(dock.setValue(QStringLiteral("autohide"), true));
    // Writing one key must keep the others: the file is read, changed and written back whole, not
    // started afresh.
    EXPECT_EQ(dock.value(QStringLiteral("tilesize")), QVariant(qlonglong(48)));
}

TEST(UserDefaults, ADomainIsAFileNameNeverAPath)
{
    MacTree t;
    // Joined to the folder unchecked, "../escape" would name a file in Library itself and "a/b"
    // one in a subfolder, hence the two folder checks after the loop.
    for (const QString& domain : { QString(), QStringLiteral("../escape"), QStringLiteral("a/b"),
             QStringLiteral(".hidden"), QStringLiteral("..") }) {
        SCOPED_TRACE(domain.toStdString());
        UserDefaults d(domain);
        // An empty path marks a refused domain; writes and removals then fail and reads give an
        // invalid value.
        EXPECT_TRUE(d.path().isEmpty());
        EXPECT_FALSE(d.setValue(QStringLiteral("k"), 1));
        EXPECT_FALSE(d.remove(QStringLiteral("k")));
        EXPECT_FALSE(d.value(QStringLiteral("k")).isValid());
    }
    EXPECT_TRUE(
        QDir(t.home() + QStringLiteral("/Library")).entryList(QStringList { QStringLiteral("*.plist") }).isEmpty());
    EXPECT_TRUE(QDir(t.home() + QStringLiteral("/Library/Preferences")).isEmpty());
}

TEST(UserDefaults, WritersOnManyThreadsLoseNothing)
{
    MacTree t;
    UserDefaults d(QStringLiteral("com.zidezozi.RovoRodozoz"));
    // Every task works on its own copy of d but on the same file. Two unguarded read-change-write
    // rounds could each start from the same old content, and the later one would drop the other's
    // key.
    for (int i = 0; i < 24; ++i)
        Platform::Dispatch::global([d, i]() mutable { d.setValue(QStringLiteral("k%1").arg(i), i); });
    // All the writes must be finished before the dictionary is read, or keys still on their way
    // would look lost.
    Platform::Dispatch::waitForGlobal();
    const QVariantMap all = d.dictionary();
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(all.value(QStringLiteral("k%1").arg(i)).toInt(), i) << i;
}

// The program's own settings live among the user's preferences: a link, a
// linked folder or bob's file planted there is neither read nor written
// through, as root cleaning for alice and as alice herself.
TEST(UserDefaults, APlantedLinkOrAnotherUsersFileIsNeitherReadNorWritten)
{
    const QString inHome = QStringLiteral("Library/Preferences/com.zidezozi.RovoRodozoz.plist");
    const auto list = [](const char* who) {
        return Platform::PropertyList::toData(
            QVariantMap { { QStringLiteral("who"), QLatin1String(who) } }, Platform::PropertyList::Format::Binary);
    };
    for (const TwoUsers::Planting& p : TwoUsers::plantings()) {
        // These plantings swap something in between a scan and a later step, and this test has no
        // such gap.
        if (p.between)
            continue; // no scan here: planted is planted
        SCOPED_TRACE(p.name);
        MacTree t(QStringLiteral("alice"));
        TwoUsers users(t, p.asAlice);
        users.writeBobs(inHome, list("bob"));
        t.file(QStringLiteral("~/") + inHome, list("alice"));
        // Ownership is settled after alice's list is written and before the planting, so that what
        // is planted keeps the owner it is given.
        users.ownHome();
        users.plant(p.way, inHome, QStringLiteral("Library/Preferences"));
        // Taken after the planting, so that only what the calls below do can show up as a change.
        const auto before = users.snapshot();
        UserDefaults d(QStringLiteral("com.zidezozi.RovoRodozoz"));
        QVariant seen;
        // Both start as true, so the checks for false pass only if the calls really ran and
        // refused.
        bool set = true, removed = true;
        ASSERT_TRUE(TwoUsers::run(p.asAlice, [&] {
            seen = d.value(QStringLiteral("who"));
            set = d.setValue(QStringLiteral("who"), QStringLiteral("written"));
            removed = d.remove(QStringLiteral("who"));
        }));
        // Only bob's value is ruled out here; an invalid value, from a refused read, passes.
        EXPECT_NE(seen, QVariant(QStringLiteral("bob")));
        EXPECT_FALSE(set);
        EXPECT_FALSE(removed);
        // An empty text means that nothing in the tree changed, neither bob's file nor alice's
        // side of it.
        EXPECT_EQ(users.changedSince(before), "");
    }
}
