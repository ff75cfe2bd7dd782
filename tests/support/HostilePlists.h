#pragma once
// Binary property lists shaped to make a reader slow or big: offset tables whose entries
// alias one object, shared containers reached through such entries, overlapping strings,
// deep nesting over many values, and the plain large lists writers make, each grown to
// about a given size. Header only, for the tests and the benchmark alike.
#include <QByteArray>
#include <QList>

namespace HostilePlists {

inline void putBE(QByteArray& b, quint64 v, int width)
{
    for (int i = width - 1; i >= 0; --i)
        b.append(char(i < 8 ? (v >> (8 * i)) & 0xFF : 0));
}

// A marker with its count: in the low nibble, or after it as a 4-byte integer.
inline void putMarker(QByteArray& b, int type, quint64 n)
{
    if (n < 15) {
        b.append(char(type << 4 | int(n)));
        return;
    }
    b.append(char(type << 4 | 0xF));
    b.append('\x12');
    putBE(b, n, 4);
}

// Builds a list object by object; the offset table may name one object many times.
class Builder {
public:
    explicit Builder(int refWidth = 4, int offsetWidth = 4)
        : m_ref(refWidth)
        , m_off(offsetWidth)
    {
        m_bytes = "bplist00";
    }
    // Where the next object starts.
    quint64 here() const { return quint64(m_bytes.size()); }
    QByteArray& bytes() { return m_bytes; }
    void ref(quint64 index) { putBE(m_bytes, index, m_ref); }
    // The next entry of the offset table.
    void entry(quint64 offset) { m_offsets.append(offset); }
    // The whole list, with object `top` on top.
    QByteArray finish(quint64 top = 0)
    {
        const quint64 tableAt = here();
        m_bytes.reserve(m_bytes.size() + m_offsets.size() * m_off + 32);
        for (quint64 o : m_offsets)
            putBE(m_bytes, o, m_off);
        m_bytes.append(QByteArray(6, '\0'));
        m_bytes.append(char(m_off));
        m_bytes.append(char(m_ref));
        putBE(m_bytes, quint64(m_offsets.size()), 8);
        putBE(m_bytes, top, 8);
        putBE(m_bytes, tableAt, 8);
        return m_bytes;
    }

private:
    int m_ref;
    int m_off;
    QByteArray m_bytes;
    QList<quint64> m_offsets;
};

// Entries 1..n of the offset table all name one leaf; the top array refers to each
// entry once. The leaf is the number 7, or a UTF-16 string of `units` letters. Unless
// `aliased`, the top array's references all name entry 1 instead, as a writer shares.
inline QByteArray aliasedLeaf(quint32 n, quint32 units = 0, bool aliased = true)
{
    Builder b;
    b.entry(b.here());
    putMarker(b.bytes(), 0xA, n);
    for (quint32 i = 1; i <= n; ++i)
        b.ref(aliased ? i : 1);
    const quint64 leaf = b.here();
    if (units == 0) {
        b.bytes().append("\x10\x07", 2);
    } else {
        putMarker(b.bytes(), 0x6, units);
        for (quint32 i = 0; i < units; ++i)
            b.bytes().append("\0a", 2);
    }
    for (quint32 i = 1; i <= n; ++i)
        b.entry(leaf);
    return b.finish();
}

// Entries 1..n all name one container holding m references to the number 7 (an array,
// or a dictionary of m pairs whose keys and values all name one key and the number): the
// top array reaches it n times, n x m values.
inline QByteArray aliasedContainer(quint32 n, quint32 m, bool dictionary = false)
{
    Builder b;
    b.entry(b.here());
    putMarker(b.bytes(), 0xA, n);
    for (quint32 i = 1; i <= n; ++i)
        b.ref(i);
    const quint64 shared = b.here();
    putMarker(b.bytes(), dictionary ? 0xD : 0xA, m);
    for (quint32 i = 0; i < m; ++i)
        b.ref(n + 1);
    if (dictionary) {
        for (quint32 i = 0; i < m; ++i)
            b.ref(n + 2);
    }
    for (quint32 i = 1; i <= n; ++i)
        b.entry(shared);
    b.entry(b.here());
    b.bytes().append("\x51k", 2);
    b.entry(b.here());
    b.bytes().append("\x10\x07", 2);
    return b.finish();
}

// k arrays of 0x4141 references laid one inside the next, as overlappingStrings lays
// strings: each array's references run over the headers after it and the run's end, and
// every such reference (2 bytes wide) names one number among 65,536 entries. The top
// array names them all: k times 16,705 references to walk, from a list of about 270 KB.
inline QByteArray overlappingArrays(quint32 k)
{
    constexpr quint32 entries = 0x10000;
    constexpr quint16 length = 0x4141;
    Builder b(2, 4);
    b.entry(b.here());
    putMarker(b.bytes(), 0xA, k);
    for (quint32 i = 1; i <= k; ++i)
        b.ref(i);
    for (quint32 i = 0; i < k; ++i) {
        b.entry(b.here());
        b.bytes().append("\xAF\x11", 2);
        putBE(b.bytes(), length, 2);
    }
    b.bytes().append(QByteArray(2 * length, '\x41'));
    const quint64 number = b.here();
    b.bytes().append("\x10\x07", 2);
    for (quint32 i = k + 1; i < entries; ++i)
        b.entry(number);
    return b.finish();
}

// The top array's n references name entries that all alias the top itself: a cycle.
inline QByteArray aliasedCycle(quint32 n)
{
    Builder b;
    b.entry(b.here());
    putMarker(b.bytes(), 0xA, n);
    for (quint32 i = 1; i <= n; ++i)
        b.ref(i);
    for (quint32 i = 1; i <= n; ++i)
        b.entry(8);
    return b.finish();
}

// Levels of two-element arrays whose two references name two entries aliasing the next
// level: 2^(levels+1) - 1 values from a list of a few bytes a level.
inline QByteArray aliasedLevels(quint32 levels)
{
    Builder b(4, 4);
    // Level i sits at entries 2i-1 and 2i (the top at 0); its items are entries 2i+1, 2i+2.
    QList<quint64> at;
    for (quint32 i = 0; i < levels; ++i) {
        at.append(b.here());
        b.bytes().append('\xA2');
        b.ref(2 * i + 1);
        b.ref(2 * i + 2);
    }
    at.append(b.here());
    b.bytes().append("\x10\x07", 2);
    b.entry(at[0]);
    for (quint32 i = 1; i <= levels; ++i) {
        b.entry(at[i]);
        b.entry(at[i]);
    }
    return b.finish();
}

// k strings of `length` bytes (or UTF-16 units; both bytes of the length non-zero) laid
// one inside the next: their 4-byte headers come one after the other and each string runs
// on over the headers after it and the letters that close the run. The top array names
// them all: k times the run's text from a list of about 12k bytes and the run.
inline QByteArray overlappingStrings(quint32 k, bool utf16 = false, quint16 length = 0x4141)
{
    Builder b;
    b.entry(b.here());
    putMarker(b.bytes(), 0xA, k);
    for (quint32 i = 1; i <= k; ++i)
        b.ref(i);
    for (quint32 i = 0; i < k; ++i) {
        b.entry(b.here());
        b.bytes().append(char((utf16 ? 0x6 : 0x5) << 4 | 0xF));
        b.bytes().append('\x11');
        putBE(b.bytes(), length, 2);
    }
    b.bytes().append(QByteArray(utf16 ? 2 * length : length, 'a'));
    return b.finish();
}

// One-element arrays `depth` deep over an array of n references to the number 7: every
// value read sits at the bottom of the nesting.
inline QByteArray deepOverMany(quint32 depth, quint32 n)
{
    Builder b;
    for (quint32 i = 0; i < depth; ++i) {
        b.entry(b.here());
        b.bytes().append('\xA1');
        b.ref(i + 1);
    }
    b.entry(b.here());
    putMarker(b.bytes(), 0xA, n);
    for (quint32 i = 0; i < n; ++i)
        b.ref(depth + 1);
    b.entry(b.here());
    b.bytes().append("\x10\x07", 2);
    return b.finish();
}

// n references to one number from the top array, one byte each, as a writer shares it;
// with `pad`, the array's last item is data of that many bytes instead, so the list is as
// big as a list of more distinct values would be.
inline QByteArray sharedNumber(quint32 n, quint32 pad = 0)
{
    Builder b(1, 4);
    b.entry(b.here());
    putMarker(b.bytes(), 0xA, n);
    b.bytes().append(QByteArray(qsizetype(n), '\x01'));
    if (pad)
        b.bytes().back() = '\x02';
    b.entry(b.here());
    b.bytes().append("\x10\x07", 2);
    if (pad) {
        b.entry(b.here());
        putMarker(b.bytes(), 0x4, pad);
        b.bytes().append(QByteArray(qsizetype(pad), 'd'));
    }
    return b.finish();
}

// n references to one string of `length` letters (a key, a path), one byte each, and
// data of `pad` bytes as the last item.
inline QByteArray sharedString(quint32 n, quint32 length, quint32 pad)
{
    Builder b(1, 4);
    b.entry(b.here());
    putMarker(b.bytes(), 0xA, n);
    b.bytes().append(QByteArray(qsizetype(n), '\x01'));
    b.bytes().back() = '\x02';
    b.entry(b.here());
    putMarker(b.bytes(), 0x5, length);
    b.bytes().append(QByteArray(qsizetype(length), 's'));
    b.entry(b.here());
    putMarker(b.bytes(), 0x4, pad);
    b.bytes().append(QByteArray(qsizetype(pad), 'd'));
    return b.finish();
}

// n distinct integers in the top array (a dictionary keyed by their decimal text when
// `dictionary`), references and offsets 4 bytes wide.
inline QByteArray distinctNumbers(quint32 n, bool dictionary = false)
{
    Builder b;
    b.entry(b.here());
    putMarker(b.bytes(), dictionary ? 0xD : 0xA, n);
    for (quint32 i = 0; i < n; ++i)
        b.ref(1 + i);
    if (dictionary) {
        for (quint32 i = 0; i < n; ++i)
            b.ref(1 + n + i);
    }
    b.bytes().reserve(qsizetype(n) * (dictionary ? 28 : 13));
    for (quint32 i = 0; dictionary && i < n; ++i) {
        b.entry(b.here());
        const QByteArray key = QByteArray::number(i).rightJustified(7, '0');
        b.bytes().append(char(0x57));
        b.bytes().append(key);
    }
    for (quint32 i = 0; i < n; ++i) {
        b.entry(b.here());
        b.bytes().append(char(0x12));
        putBE(b.bytes(), i, 4);
    }
    return b.finish();
}

// n distinct strings of about `length` bytes in the top array.
inline QByteArray distinctStrings(quint32 n, quint32 length)
{
    Builder b;
    b.entry(b.here());
    putMarker(b.bytes(), 0xA, n);
    for (quint32 i = 0; i < n; ++i)
        b.ref(1 + i);
    for (quint32 i = 0; i < n; ++i) {
        b.entry(b.here());
        QByteArray s = "/Users/someone/Library/Caches/item-" + QByteArray::number(i);
        s = s.leftJustified(length, 'x', true);
        putMarker(b.bytes(), 0x5, quint64(s.size()));
        b.bytes().append(s);
    }
    return b.finish();
}

} // namespace HostilePlists
