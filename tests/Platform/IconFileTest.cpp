/*
 * Checks which picture readIconFile hands back from a container of several. Four plain PNGs, each
 * with its own size and colour, go into an .icns out of size order, and each result is matched by
 * width and colour. A plain PNG, a missing file and a set of hostile containers cover the other
 * inputs.
 */
#include "Platform/IconFile.h"

#include "support/IcnsFile.h"
#include "support/MacTree.h"
#include "support/QtPrinters.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QByteArray png(int side, QColor color)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return data;
}

} // namespace

// An .icns file lists its smallest picture first: the reader must look past it.
TEST(IconFile, PicksThePictureForTheSide)
{
    MacTree t;
    const QString icns = t.file(QStringLiteral("/i.icns"),
        IcnsFile::container({ { "icp4", png(16, Qt::red) }, { "ic08", png(256, Qt::blue) },
            { "icp5", png(32, Qt::green) }, { "ic07", png(128, Qt::yellow) } }));
    // The smallest picture at least as large as the side wins: 20 passes over 16 and takes 32. If
    // none is large enough, as for 512, the largest serves; side 0 gives the largest too.
    const struct {
        int side;
        int expected;
        QColor color;
    } cases[] = { { 0, 256, Qt::blue }, { 16, 16, Qt::red }, { 20, 32, Qt::green }, { 64, 128, Qt::yellow },
        { 128, 128, Qt::yellow }, { 512, 256, Qt::blue } };
    for (const auto& c : cases) {
        const QImage img = Platform::readIconFile(icns, c.side);
        EXPECT_EQ(img.width(), c.expected) << c.side;
        EXPECT_EQ(img.pixelColor(0, 0), c.color) << c.side;
    }
    const QString plain = t.file(QStringLiteral("/p.png"), png(48, Qt::cyan));
    EXPECT_EQ(Platform::readIconFile(plain, 16).width(), 48) << "a file of one picture gives it";
    EXPECT_TRUE(Platform::readIconFile(t.path(QStringLiteral("/missing.icns"))).isNull());
    for (const IcnsFile::Hostile& h : IcnsFile::hostile())
        EXPECT_TRUE(Platform::readIconFile(t.file(QStringLiteral("/h.icns"), h.data), 64).isNull()) << h.name;
}
