#include "Platform/KeyedArchive.h"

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
    EXPECT_FALSE(KeyedArchive::unarchiveFile(path).has_value());
    QVariantMap root = KeyedArchive::object(QStringLiteral("SoftwareConfig"));
    KeyedArchive::encode(root, QStringLiteral("version"), QStringLiteral("2.0"));
    ASSERT_TRUE(KeyedArchive::archiveRootObject(root, path));
    KeyedArchive::encode(root, QStringLiteral("version"), QStringLiteral("3.0"));
    ASSERT_TRUE(KeyedArchive::archiveRootObject(root, path));
    EXPECT_EQ(KeyedArchive::unarchiveFile(path)->value(QStringLiteral("version")).toString(), QStringLiteral("3.0"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("software.dat") });
    // A folder that cannot take the file: false, nothing written.
    EXPECT_FALSE(KeyedArchive::archiveRootObject(root, dir.filePath(QStringLiteral("no/such/dir/x.dat"))));
}
