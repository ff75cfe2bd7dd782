#include "Platform/KeyedArchive.h"
#include "Platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Platform;

TEST(KeyedArchive, NestedObjectsRoundTripAndNilIsAbsent)
{
    QVariantMap inner = KeyedArchive::object(QStringLiteral("Advert"));
    KeyedArchive::encode(inner, QStringLiteral("url"), QStringLiteral("https://x.example"));
    KeyedArchive::encode(inner, QStringLiteral("adImagePath"), QString()); // nil: no key
    KeyedArchive::encode(inner, QStringLiteral("countDown"), 5);
    QVariantMap root = KeyedArchive::object(QStringLiteral("AdvertModel"));
    KeyedArchive::encode(root, QStringLiteral("initAd"), inner);
    KeyedArchive::encode(root, QStringLiteral("timelimitAds"), QVariantList { inner, inner });

    const auto back = KeyedArchive::unarchive(KeyedArchive::archivedData(root));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(KeyedArchive::className(*back), QStringLiteral("AdvertModel"));
    const QVariantMap ad = back->value(QStringLiteral("initAd")).toMap();
    EXPECT_EQ(KeyedArchive::className(ad), QStringLiteral("Advert"));
    EXPECT_EQ(ad.value(QStringLiteral("url")).toString(), QStringLiteral("https://x.example"));
    EXPECT_FALSE(ad.contains(QStringLiteral("adImagePath")));
    EXPECT_EQ(ad.value(QStringLiteral("countDown")).toInt(), 5);
    EXPECT_EQ(back->value(QStringLiteral("timelimitAds")).toList().size(), 2);
}

TEST(KeyedArchive, DecodeFallsBackToTheUnderscoredKey)
{
    const QVariantMap obj { { QStringLiteral("$class"), QStringLiteral("X") }, { QStringLiteral("_planCount"), 7 },
        { QStringLiteral("name"), QStringLiteral("a") }, { QStringLiteral("_name"), QStringLiteral("b") } };
    EXPECT_EQ(KeyedArchive::decode(obj, QStringLiteral("planCount")).toInt(), 7);
    EXPECT_EQ(KeyedArchive::decode(obj, QStringLiteral("name")).toString(), QStringLiteral("a"));
    EXPECT_FALSE(KeyedArchive::decode(obj, QStringLiteral("missing")).isValid());
}

TEST(KeyedArchive, ForeignOrBrokenBytesAreNoArchive)
{
    const QList<QByteArray> bad { QByteArray(), QByteArrayLiteral("not a plist"),
        KeyedArchive::archivedData(QVariantMap()).left(20),
        // a property list, but no archive
        QByteArrayLiteral(
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><string>b</string></dict></plist>") };
    for (const QByteArray& b : bad)
        EXPECT_FALSE(KeyedArchive::unarchive(b).has_value()) << b.left(30).toStdString();
}

TEST(KeyedArchive, FileWriteReplacesWholeAndMissingFileIsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("software.dat"));
    EXPECT_FALSE(KeyedArchive::unarchiveResource(path).has_value());
    QVariantMap root = KeyedArchive::object(QStringLiteral("SoftwareConfig"));
    KeyedArchive::encode(root, QStringLiteral("version"), QStringLiteral("2.0"));
    ASSERT_TRUE(KeyedArchive::archiveResource(root, path));
    KeyedArchive::encode(root, QStringLiteral("version"), QStringLiteral("3.0"));
    ASSERT_TRUE(KeyedArchive::archiveResource(root, path));
    EXPECT_EQ(
        KeyedArchive::unarchiveResource(path)->value(QStringLiteral("version")).toString(), QStringLiteral("3.0"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("software.dat") });
    // A folder that cannot take the file: false, nothing written.
    EXPECT_FALSE(KeyedArchive::archiveResource(root, dir.filePath(QStringLiteral("no/such/dir/x.dat"))));
}

TEST(KeyedArchive, ObjectsSitInOneTableEachOnce)
{
    // An object held by two others is one entry both refer to.
    KeyedArchive::ObjectTable table;
    QVariantMap shared = KeyedArchive::object(QStringLiteral("Advert"));
    KeyedArchive::encode(shared, QStringLiteral("url"), QStringLiteral("https://x.example"));
    QVariantMap root = KeyedArchive::object(QStringLiteral("AdvertModel"));
    root.insert(QStringLiteral("initAd"), KeyedArchive::reference(2));
    root.insert(
        QStringLiteral("timelimitAds"), QVariantList { KeyedArchive::reference(2), KeyedArchive::reference(2) });
    table.objects.append(root);
    table.objects.append(shared);
    table.root = 1;
    const QByteArray data = KeyedArchive::archivedObjects(table);

    const auto back = KeyedArchive::unarchiveObjects(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->objects.size(), 3);
    EXPECT_EQ(KeyedArchive::objectAt(*back, KeyedArchive::reference(back->root)), root);
    EXPECT_EQ(KeyedArchive::objectAt(*back, KeyedArchive::reference(2)), shared);
    EXPECT_FALSE(KeyedArchive::objectAt(*back, KeyedArchive::reference(0))) << "nil";
    EXPECT_FALSE(KeyedArchive::objectAt(*back, KeyedArchive::reference(3)));

    // In place, each holder has the object.
    const auto inPlace = KeyedArchive::unarchive(data);
    ASSERT_TRUE(inPlace);
    EXPECT_EQ(inPlace->value(QStringLiteral("initAd")).toMap(), shared);
    EXPECT_EQ(inPlace->value(QStringLiteral("timelimitAds")).toList(), (QVariantList { shared, shared }));
}

// Archives written with every object in place inside its holder (settings,
// saved state) read as they did, both ways.
TEST(KeyedArchive, ArchivesWithObjectsInPlaceStillRead)
{
    QVariantMap detail = KeyedArchive::object(QStringLiteral("SavedDetail"));
    detail.insert(QStringLiteral("path"), QStringLiteral("/Library/Caches"));
    QVariantMap saved = KeyedArchive::object(QStringLiteral("ScanCleanSaved"));
    saved.insert(QStringLiteral("savedDetails"), QVariantList { detail, detail });
    const QByteArray old = PropertyList::toData(
        QVariantMap { { QStringLiteral("$archiver"), QStringLiteral("RovoRodozozKeyedArchiver") },
            { QStringLiteral("$version"), 100000 },
            { QStringLiteral("$top"), QVariantMap { { QStringLiteral("root"), saved } } } },
        PropertyList::Format::Binary);
    EXPECT_EQ(KeyedArchive::unarchive(old), saved);
    const auto table = KeyedArchive::unarchiveObjects(old);
    ASSERT_TRUE(table);
    const auto root = KeyedArchive::objectAt(*table, KeyedArchive::reference(table->root));
    ASSERT_TRUE(root);
    const QVariantList details = root->value(QStringLiteral("savedDetails")).toList();
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(KeyedArchive::objectAt(*table, details.at(1)), detail);
}

// Tables made to hurt a reader that puts objects back in place. A loop and a
// reference past the table make no archive; a chain deeper than a property list
// nests, and levels that refer to the next four times (4^40 values once expanded)
// or twice (2^16 objects: thousands of times more than a few hundred bytes of
// archive justify) are archives declined for their cost. The structure is judged
// whole: a loop below the depth bound still makes no archive.
TEST(KeyedArchive, CraftedTablesAreRefusedInPlace)
{
    const auto tableOf = [](const QList<QVariantList>& refsOf) {
        KeyedArchive::ObjectTable table;
        table.root = 1;
        for (const QVariantList& refs : refsOf) {
            QVariantMap o = KeyedArchive::object(QStringLiteral("Node"));
            o.insert(QStringLiteral("next"), refs);
            table.objects.append(o);
        }
        return KeyedArchive::archivedObjects(table);
    };
    const auto ref = [](quint64 i) { return KeyedArchive::reference(i); };
    // Each level refers to the next `times` times.
    const auto levels = [&ref](quint64 count, int times) {
        QList<QVariantList> out;
        for (quint64 i = 1; i <= count; ++i) {
            QVariantList refs;
            for (int k = 0; i < count && k < times; ++k)
                refs.append(ref(i + 1));
            out.append(refs);
        }
        return out;
    };
    QList<QVariantList> deepLoop = levels(1000, 1);
    deepLoop.last() = { ref(1) };
    using O = PropertyList::Outcome;
    const struct {
        const char* what;
        QByteArray data;
        O outcome;
    } cases[] = {
        { "loop", tableOf({ { ref(2) }, { ref(1) } }), O::NotAList },
        { "past the table", tableOf({ { ref(9) } }), O::NotAList },
        { "loop closing below the depth", tableOf(deepLoop), O::NotAList },
        { "deep chain", tableOf(levels(1000, 1)), O::Declined },
        { "fan-out", tableOf(levels(40, 4)), O::Declined },
        { "doubling", tableOf(levels(16, 2)), O::Declined },
    };
    for (const auto& c : cases) {
        O outcome = O::Read;
        EXPECT_FALSE(KeyedArchive::unarchive(c.data, &outcome)) << c.what;
        EXPECT_EQ(outcome, c.outcome) << c.what;
        EXPECT_TRUE(KeyedArchive::unarchiveObjects(c.data, &outcome)) << c.what << ": the table itself is whole";
        EXPECT_EQ(outcome, O::Read) << c.what;
    }
    // A modest fan-out still reads.
    O outcome = O::NotAList;
    const auto fine = KeyedArchive::unarchive(tableOf(levels(5, 4)), &outcome);
    ASSERT_TRUE(fine);
    EXPECT_EQ(outcome, O::Read);
    EXPECT_EQ(fine->value(QStringLiteral("next")).toList().size(), 4);

    // Bytes that are no property list are no archive; a list past what it may stand
    // for is declined before any archive is looked for.
    EXPECT_FALSE(KeyedArchive::unarchive(QByteArrayLiteral("not a plist"), &outcome));
    EXPECT_EQ(outcome, O::NotAList);
    QByteArray deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    deep += QByteArray("<array>").repeated(600) + QByteArray("</array>").repeated(600) + "</plist>";
    EXPECT_FALSE(KeyedArchive::unarchive(deep, &outcome));
    EXPECT_EQ(outcome, O::Declined);
}
