#include "Corvath/util/DescriptorWalk.h"
#include "Corvath/util/GeneralUtilityFileOpsSupport.h"

#include "support/MacTree.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// A path read once for a removal tells what the checks on its text tell, each on its own.
TEST(RemovalText, AnItemPathTellsWhatTheChecksOfItsTextTell)
{
    const QChar nul(0), lone(0xD800);
    const struct {
        QString path;
        bool clean;
        bool otherBytes;
        bool readsBack;
    } cases[] = {
        { QStringLiteral("/"), true, false, true },
        { QStringLiteral("/a/b c"), true, false, true },
        { QStringLiteral("/a/.b/..c/d.."), true, false, true },
        { QString(), false, false, true },
        { QStringLiteral("a/b"), false, false, true },
        { QStringLiteral("//a"), false, false, true },
        { QStringLiteral("/a//b"), false, false, true },
        { QStringLiteral("/a/./b"), false, false, true },
        { QStringLiteral("/a/../b"), false, false, true },
        { QStringLiteral("/a/.."), false, false, true },
        { QStringLiteral("/."), false, false, true },
        { QStringLiteral("/a/b/"), false, false, true },
        { QStringLiteral("/a/b") + nul + QStringLiteral("c"), false, false, true },
        { QStringLiteral("/a/caf\u00e9"), true, false, true },
        { QStringLiteral("/a/\ufffd"), true, true, true },
        { QFile::decodeName("/a/b\xff"), true, true, true },
        { QStringLiteral("/a/") + lone, true, true, false },
        { QStringLiteral("/a/..") + lone, true, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toUtf8().toHex().toStdString());
        const DescriptorWalk::ItemPath item(c.path);
        EXPECT_EQ(item.isCleanAbsolute(), c.clean);
        EXPECT_EQ(DescriptorWalk::isCleanAbsolute(c.path), c.clean);
        EXPECT_EQ(item.mayStandForOtherBytes(), c.otherBytes);
        EXPECT_EQ(DescriptorWalk::mayStandForOtherBytes(c.path), c.otherBytes);
        EXPECT_EQ(item.readsBack(), c.readsBack);
        EXPECT_EQ(item.bytes(), QFile::encodeName(c.path));
    }
}

// A folder that lets any entry go, told once for its entries, lets go only
// what the check of each entry lets go, and never a folder holding the home
// or the Mac root.
TEST(RemovalText, AFolderThatLetsAnyEntryGoLetsGoOnlyWhatEachEntrysCheckDoes)
{
    MacTree t;
    ASSERT_TRUE(t.isValid());
    // As the checks take them: where they really lie.
    const QString root = QFileInfo(t.root()).canonicalFilePath(), home = QFileInfo(t.home()).canonicalFilePath();
    ASSERT_FALSE(root.isEmpty() || home.isEmpty());
    const QString up = home.left(home.lastIndexOf(QLatin1Char('/')));
    const struct {
        QString folder;
        bool any;
    } cases[] = {
        { home, true },
        { home + QStringLiteral("/Library/Caches"), true },
        { root + QStringLiteral("/Library"), true },
        { up, false }, // holds the home
        { root, false }, // holds the home
        { root.left(root.lastIndexOf(QLatin1Char('/'))), false }, // holds the root
        { QStringLiteral("/"), false },
        { root + QStringLiteral("x"), false }, // beside the root, outside the tree
        { QString(), false },
    };
    const QString home1 = home.mid(up.size() + 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(fileops::allowsAnyEntry(c.folder, fileops::Destroy), c.any);
        if (!c.any)
            continue;
        for (const QString& name : { QStringLiteral("a"), QStringLiteral("Library"), home1, QStringLiteral(".x") }) {
            const QString entry = (c.folder == QLatin1String("/") ? QString() : c.folder) + QLatin1Char('/') + name;
            EXPECT_TRUE(fileops::isAllowedLocation(entry, fileops::Destroy)) << qPrintable(entry);
        }
    }
}
