#include "Corvath/category/NSImageExtendTool.h"

#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ImageWrite, EncodesFirstAndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    const QString png = dir.filePath(QStringLiteral("a.png"));
    QFile old(png);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    EXPECT_FALSE(ExtendTool::writeToFile(QImage(), png)); // nothing to encode
    QFile kept(png);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    kept.close();

    EXPECT_TRUE(ExtendTool::writeToFile(image, png));
    const QImage back(png);
    EXPECT_EQ(back.size(), QSize(4, 3));
    EXPECT_EQ(back.pixelColor(2, 1), QColor(10, 200, 30));
    EXPECT_TRUE(ExtendTool::writeToFile(image, dir.filePath(QStringLiteral("b.jpg"))));
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("b.jpg"))).size(), QSize(4, 3));

    for (const char* name : { "c.PNG", "d.jpeg", "e.gif", "" })
        EXPECT_FALSE(ExtendTool::writeToFile(image, name[0] ? dir.filePath(QString::fromLatin1(name)) : QString()))
            << name;
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("c.PNG"))));
}

// In the home, a link at the name or a linked folder on the way is refused,
// and nothing is written where it leads.
TEST(ImageWrite, NeverThroughALinkAtTheNameOrOnTheWay)
{
    MacTree tree;
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::green);
    const QString elsewhere = tree.folder(QStringLiteral("/Users/Shared/elsewhere"));
    tree.file(QStringLiteral("/Users/Shared/elsewhere/victim.png"), "victim");
    tree.folder(QStringLiteral("~/Pictures"));
    tree.symlink(QStringLiteral("~/Pictures/a.png"), elsewhere + QStringLiteral("/victim.png"));
    tree.symlink(QStringLiteral("~/Pictures/linked"), elsewhere);
    tree.symlink(QStringLiteral("~/Linked"), tree.path(QStringLiteral("/Users/Shared")));
    const struct {
        const char* path;
        bool written;
    } cases[] = {
        { "~/Pictures/a.png", false },
        { "~/Pictures/linked/victim.png", false },
        { "~/Pictures/linked/new.png", false },
        { "~/Linked/elsewhere/new.png", false },
        { "~/Pictures/plain.png", true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtendTool::writeToFile(image, tree.path(QString::fromLatin1(c.path))), c.written) << c.path;
    }
    EXPECT_TRUE(QFileInfo(tree.path(QStringLiteral("~/Pictures/a.png"))).isSymLink());
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("victim.png") });
    QFile victim(elsewhere + QStringLiteral("/victim.png"));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("victim"));
    EXPECT_EQ(QImage(tree.path(QStringLiteral("~/Pictures/plain.png"))).size(), QSize(4, 3));
}
