/*
 * Builds .icns containers in memory, well-formed ones as well as deliberately broken ones.
 * container() lays out the headers with matching lengths, withPicture() wraps an image as PNG
 * through it, and appPicture() draws such an image from nothing but a name. hostile() starts from
 * a good file and bends its bytes, or writes headers by hand where container() would make the
 * lengths agree. Nothing is kept between calls, so they can come in any order.
 */
#include "support/IcnsFile.h"

#include <QBuffer>
#include <QPainter>
#include <QtEndian>

namespace IcnsFile {

namespace {

QByteArray bigEndian(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// Capital letters as 5x7 bitmaps, one row a byte: the sample builder runs
// without a GUI application, so no font can draw the initial.
const quint8 kGlyphs[26][7] = {
    { 0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 },
    { 0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E },
    { 0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E },
    { 0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E },
    { 0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F },
    { 0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10 },
    { 0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F },
    { 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11 },
    { 0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E },
    { 0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C },
    { 0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11 },
    { 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F },
    { 0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11 },
    { 0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11 },
    { 0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E },
    { 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10 },
    { 0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D },
    { 0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11 },
    { 0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E },
    { 0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04 },
    { 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E },
    { 0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04 },
    { 0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A },
    { 0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11 },
    { 0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04 },
    { 0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F },
};

// A side without a case of its own gets "ic07", the type for 128 pixels.
QByteArray typeForSide(int side)
{
    switch (side) {
    case 16:
        return "icp4";
    case 32:
        return "icp5";
    case 64:
        return "icp6";
    case 256:
        return "ic08";
    case 512:
        return "ic09";
    case 1024:
        return "ic10";
    default:
        return "ic07";
    }
}

} // namespace

QByteArray container(const QList<Entry>& entries)
{
    QByteArray body;
    // The type is cut or padded to exactly four bytes, because the length must follow at a fixed
    // place. An entry of 100 data bytes states 108, and a container holding only that entry states
    // 116.
    for (const Entry& e : entries)
        body += e.type.left(4).leftJustified(4, ' ') + bigEndian(quint32(e.data.size() + 8)) + e.data;
    return QByteArray("icns") + bigEndian(quint32(body.size() + 8)) + body;
}

QByteArray withPicture(const QImage& picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Only the width picks the type, so the picture is expected to be square.
    return container({ { typeForSide(picture.width()), png } });
}

QColor appColor(const QString& name)
{
    // A sum, not qHash: the same name gets the same colour in every run.
    quint32 sum = 0;
    // "Ab" gives 65 * 31 + 98 = 2113, which makes the hue 313. Long names wrap around in the
    // unsigned sum, which is well defined.
    for (const QChar c : name)
        sum = sum * 31 + c.unicode();
    // The way through rgb() leaves a colour in RGB form. QColor's == tells an HSV colour from an
    // RGB one even when both look the same.
    return QColor(QColor::fromHsv(int(sum % 360), 170, 200).rgb());
}

QImage appPicture(const QString& name, int side)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(appColor(name));
    p.drawRoundedRect(QRectF(side * 0.06, side * 0.06, side * 0.88, side * 0.88), side * 0.2, side * 0.2);
    // An empty name gives a null character, which fails the test below, as digits and letters
    // outside A to Z do: the square then stays plain.
    const QChar initial = name.isEmpty() ? QChar() : name.at(0).toUpper();
    if (initial >= QLatin1Char('A') && initial <= QLatin1Char('Z')) {
        // Letter cells sized to fill the middle half of the square.
        const int cell = qMax(1, side / 14);
        // For a side of 128 a cell is 9 pixels and the letter 45 x 63, placed at 41, 32.
        const int left = (side - 5 * cell) / 2, top = (side - 7 * cell) / 2;
        const quint8* rows = kGlyphs[initial.unicode() - 'A'];
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Bit 4 is the leftmost column, so a row of 0x11 lights the first and the last of
                // the five.
                if (rows[y] & (0x10 >> x))
                    p.fillRect(QRect(left + x * cell, top + y * cell, cell, cell), Qt::white);
            }
        }
    }
    return img;
}

QList<Hostile> hostile()
{
    const QByteArray good = withPicture(appPicture(QStringLiteral("Hostile")));
    // Skips the container's header and the entry's, 8 bytes each, to leave the bare PNG.
    const QByteArray png = good.mid(16);
    // A PNG header claiming a picture far too large to allocate.
    QByteArray giant = png.left(33);
    // Width and height sit at 16 and 20, after the signature (8) and the header chunk's length and
    // type (4 each).
    qToBigEndian<quint32>(1u << 30, giant.data() + 16);
    qToBigEndian<quint32>(1u << 30, giant.data() + 20);
    QByteArray tocCount = bigEndian(0x7fffffff);
    // Where only one field is meant to be wrong, the others agree: with a zero entry length, the
    // total of 24 is the true size of the three 8-byte headers. A reader that steps by that entry
    // length would never move on.
    return {
        { "header only", QByteArray("icns") },
        { "total length past the end", QByteArray("icns") + bigEndian(0xffffffff) },
        { "cut inside the PNG", good.left(good.size() / 2) },
        { "entry length past the end",
            QByteArray("icns") + bigEndian(quint32(good.size())) + "ic07" + bigEndian(0x7ffffff0) + png },
        { "entry length zero", QByteArray("icns") + bigEndian(24) + "ic07" + bigEndian(0) + "ic07" + bigEndian(0) },
        { "entry length below its header", container({}) + "ic08" + bigEndian(4) + png },
        { "table of contents with a huge count", container({ { "TOC ", "ic07" + tocCount } }) },
        { "huge picture size", container({ { "ic08", giant } }) },
        { "junk entry", QByteArray("icns\x00\x00\x01\x00", 8) + QByteArray(248, '\x7f') },
    };
}

} // namespace IcnsFile
