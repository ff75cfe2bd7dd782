/*
 * Builds binary property lists as bytes: header, objects one after another, a table of their
 * offsets, and a trailer with the widths, the object count, the top object and the table's place.
 * be and marker make the parts, and binaryOf joins them for sharedText, keysSharingOneValue and
 * sharedRows; nestedBinary writes its whole list itself.
 */
#include "support/BinaryPlist.h"

#include <QtEndian>

namespace BinaryPlist {

QByteArray be(quint64 v, int width)
{
    QByteArray b;
    // Shifting a 64-bit value by 64 or more is undefined, so places beyond the eighth byte are
    // written as 0.
    for (int i = width - 1; i >= 0; --i)
        b.append(char(i < 8 ? (v >> (8 * i)) & 0xFF : 0));
    return b;
}

QByteArray binaryOf(const QList<QByteArray>& objects, int refWidth, int offsetWidth)
{
    QByteArray b("bplist00");
    QByteArray table;
    for (const QByteArray& o : objects) {
        table.append(be(quint64(b.size()), offsetWidth));
        b.append(o);
    }
    const quint64 tableAt = quint64(b.size());
    b.append(table);
    b.append(QByteArray(6, '\0'));
    b.append(char(offsetWidth));
    b.append(char(refWidth));
    for (quint64 v : { quint64(objects.size()), quint64(0), tableAt })
        b.append(be(v, 8));
    return b;
}

QByteArray marker(int type, quint64 n)
{
    if (n < 15)
        return QByteArray(1, char(type << 4 | int(n)));
    // A low nibble of 15 says that the count follows, so 14 is the largest count held in the
    // marker and 15 itself is already written long.
    return QByteArray(1, char(type << 4 | 0xF)) + "\x13" + be(n, 8);
}

QByteArray nestedBinary(quint32 depth, bool cycle)
{
    QByteArray b("bplist00");
    QList<quint32> offsets;
    char buf[8];
    for (quint32 i = 0; i < depth; ++i) {
        offsets.append(quint32(b.size()));
        b.append(char(0xA1));
        // Object i refers to i + 1, or to object 0 with cycle, where no level ever ends the
        // nesting.
        qToBigEndian(cycle ? 0u : i + 1, buf);
        b.append(buf, 4);
    }
    if (!cycle) {
        offsets.append(quint32(b.size()));
        b.append(char(0xA0));
    }
    const quint64 tableAt = quint64(b.size());
    for (quint32 o : offsets) {
        qToBigEndian(o, buf);
        b.append(buf, 4);
    }
    b.append(QByteArray(6, '\0'));
    b.append(char(4));
    b.append(char(4));
    for (quint64 v : { quint64(offsets.size()), quint64(0), tableAt }) {
        qToBigEndian(v, buf);
        b.append(buf, 8);
    }
    return b;
}

QByteArray sharedText(char type, quint32 bytes, quint32 refs)
{
    const QByteArray top = "\xAF\x12" + be(refs, 4) + QByteArray(qsizetype(refs), '\x01');
    const QByteArray text
        = char(type << 4 | 0xF) + QByteArray("\x12") + be(bytes, 4) + QByteArray(qsizetype(bytes), 'a');
    return binaryOf({ top, text }, 1, 4);
}

QByteArray keysSharingOneValue(quint32 keys, quint32 bytes)
{
    // There are keys + 2 objects, counting the dictionary and the shared value: 65533 keys still
    // take 2 bytes, 65534 take 4.
    const int width = keys + 2 > 0xFFFF ? 4 : 2;
    QList<QByteArray> objects;
    QByteArray top = marker(0xD, keys);
    for (quint32 i = 1; i <= keys; ++i)
        top += be(i, width);
    for (quint32 i = 1; i <= keys; ++i)
        top += be(keys + 1, width);
    objects.append(top);
    for (quint32 i = 1; i <= keys; ++i) {
        const QByteArray key = "k" + QByteArray::number(i);
        objects.append(marker(0x5, quint64(key.size())) + key);
    }
    objects.append(marker(0x5, bytes) + QByteArray(qsizetype(bytes), 'x'));
    return binaryOf(objects, width, width);
}

QByteArray sharedRows(quint32 rows, quint32 columns)
{
    QByteArray top = marker(0xA, rows);
    for (quint32 i = 0; i < rows; ++i)
        top += be(1, 2);
    QByteArray row = marker(0xA, columns);
    // Objects 0 and 1 are the two arrays, so column i is object 2 + i.
    for (quint32 i = 0; i < columns; ++i)
        row += be(2 + i, 2);
    QList<QByteArray> objects { top, row };
    for (quint32 i = 0; i < columns; ++i)
        objects.append("\x11" + be(i, 2));
    return binaryOf(objects, 2, 2);
}

} // namespace BinaryPlist
