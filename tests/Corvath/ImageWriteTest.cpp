#include "Corvath/category/NSImageExtendTool.h"

#include "support/QtPrinters.h"

#include <QFile>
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
