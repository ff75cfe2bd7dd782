#pragma once
#include "Platform/PropertyListShape.h"

#include <QByteArray>
#include <QtGlobal>

#include <bit>
#include <cstring>
#include <optional>
#include <vector>

// A binary property list's trailer, offset table and objects as their bytes say, for the
// shape check and the reader. Internal to the property-list readers.
namespace Platform::PropertyList::BinaryObjectTable {

// Big-endian; a width past 8 bytes gives its last 8, as libplist reads it.
inline quint64 readBE(const char* p, quint64 width)
{
    if (width > 8) {
        p += width - 8;
        width = 8;
    }
    quint64 v = 0;
    for (quint64 i = 0; i < width; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

// One object as its bytes say: where its payload starts (text, data, or references: none
// for a leaf; keys and values for a dictionary), how many references there are, and the
// bytes of its text or data.
struct Object {
    quint8 marker = 0;
    quint64 at = 0;
    quint64 refs = 0;
    quint64 text = 0;
    bool nul = false;
    bool dictionary = false;
    bool container = false;
    // A kind libplist reads whatever its value, with its bytes inside its area.
    bool plain = true;
};

// The kinds of leaf libplist reads for any value, and how many bytes follow the marker;
// -1 for a kind it may refuse (null, fill, 16-byte integers, unknown markers).
inline int plainLeafBytes(quint8 marker)
{
    const int low = marker & 0xF;
    switch (marker >> 4) {
    case 0x0:
        return marker == 0x08 || marker == 0x09 ? 0 : -1;
    case 0x1:
        return low <= 3 ? 1 << low : -1;
    case 0x2:
        return low == 2 || low == 3 ? 1 << low : -1;
    case 0x3:
        return low == 3 ? 8 : -1;
    case 0x8:
        return low == 0 || low == 1 || low == 3 || low == 7 ? low + 1 : -1;
    default:
        return -1;
    }
}

// A binary list whose trailer has been checked: the offset table lies inside the data.
// Objects may start anywhere before the table, the header included, as libplist 2.2 reads
// them (a writer puts the first at 8).
struct Objects {
    const char* d = nullptr;
    quint64 tableAt = 0;
    quint64 count = 0;
    quint64 offsetWidth = 0;
    quint64 refWidth = 0;
    quint64 top = 0;
    quint64 size = 0;

    // Nothing when the trailer or the offset table leave the data.
    static std::optional<Objects> of(const QByteArray& data)
    {
        const quint64 size = quint64(data.size());
        if (size < 8 + 32)
            return std::nullopt;
        const char* d = data.constData();
        const char* trailer = d + size - 32;
        Objects o { d, readBE(trailer + 24, 8), readBE(trailer + 8, 8), quint8(trailer[6]), quint8(trailer[7]),
            readBE(trailer + 16, 8), size };
        // Each term bounded on its own, so no sum or product can wrap.
        const quint64 tableEnd = size - 32;
        if (o.offsetWidth == 0 || o.refWidth == 0 || o.count == 0 || o.count > size || o.top >= o.count || o.tableAt < 8
            || o.tableAt > tableEnd || o.count > (tableEnd - o.tableAt) / o.offsetWidth)
            return std::nullopt;
        return o;
    }

    quint64 offset(quint64 i) const { return readBE(d + tableAt + i * offsetWidth, offsetWidth); }

    // False when the object starts outside its area (before the offset table) or its
    // length or references leave it. Leaves other than strings and data take at most 17
    // bytes, which the reader checks itself.
    bool object(quint64 i, Object& o) const
    {
        const quint64 off = offset(i);
        if (off >= tableAt)
            return false;
        const quint8 marker = quint8(d[off]);
        const int type = marker >> 4;
        o = Object();
        o.marker = marker;
        o.at = off + 1;
        const bool sized = (type >= 0x4 && type <= 0x6) || type == 0xA || type == 0xC || type == 0xD;
        if (!sized) {
            const int bytes = plainLeafBytes(marker);
            o.plain = bytes >= 0 && quint64(bytes) < tableAt - off;
            // libplist refuses a UID past 32 bits.
            if (o.plain && type == 0x8 && bytes == 8)
                o.plain = readBE(d + off + 1, 4) == 0;
            return true;
        }
        o.plain = type != 0xC;
        o.dictionary = type == 0xD;
        o.container = type >= 0xA;
        quint64 at = off + 1;
        quint64 n = marker & 0xF;
        if (n == 0xF) {
            if (at >= tableAt || (quint8(d[at]) >> 4) != 0x1)
                return false;
            const quint64 w = quint64(1) << (quint8(d[at]) & 0xF);
            if (w >= tableAt - at)
                return false;
            n = readBE(d + at + 1, w);
            at += 1 + w;
        }
        o.at = at;
        // No object has more items than the list has bytes; this also keeps the
        // products below from wrapping.
        if (n > tableAt)
            return false;
        if (type <= 0x6) {
            // libplist refuses an empty UTF-16 string.
            o.plain = type != 0x6 || n > 0;
            o.text = type == 0x6 ? n * 2 : n;
            if (o.text > tableAt - at)
                return false;
            const char* s = d + at;
            if (type == 0x5) {
                o.nul = std::memchr(s, 0, o.text) != nullptr;
            } else if (type == 0x6) {
                for (quint64 k = 0; k < o.text && !o.nul; k += 2)
                    o.nul = s[k] == 0 && s[k + 1] == 0;
            }
            return true;
        }
        o.refs = type == 0xD ? n * 2 : n;
        return o.refs * refWidth <= tableAt - at;
    }
};

// Bits by position with their rank: which of n positions are set, and how many set ones
// come before a given one. About 1.5 bits a position.
class RankedBits {
public:
    explicit RankedBits(quint64 n = 0)
        : m_bits(n / 64 + 1, 0)
        , m_before(m_bits.size(), 0)
    {
    }
    void set(quint64 i) { m_bits[i / 64] |= quint64(1) << (i % 64); }
    bool test(quint64 i) const { return m_bits[i / 64] >> (i % 64) & 1; }
    // Counts the set bits once all are set; rank() needs it.
    void freeze()
    {
        quint32 n = 0;
        for (size_t w = 0; w < m_bits.size(); ++w) {
            m_before[w] = n;
            n += quint32(std::popcount(m_bits[w]));
        }
        m_count = n;
    }
    quint32 rank(quint64 i) const
    {
        const quint64 below = m_bits[i / 64] & ((quint64(1) << (i % 64)) - 1);
        return m_before[i / 64] + quint32(std::popcount(below));
    }
    quint32 count() const { return m_count; }

private:
    std::vector<quint64> m_bits;
    std::vector<quint32> m_before;
    quint32 m_count = 0;
};

// The offsets the table names inside the objects' area, each once: an object is what its
// offset says, so entries naming one offset share one slot (its rank among them), and a
// table of a million entries aliasing one array walks that array once.
class Slots {
public:
    explicit Slots(const Objects& objs)
        : m_objs(objs)
        , m_offsets(objs.tableAt)
    {
        for (quint64 i = 0; i < objs.count; ++i) {
            const quint64 off = objs.offset(i);
            if (off < objs.tableAt)
                m_offsets.set(off);
        }
        m_offsets.freeze();
    }

    // The slot of object i; count() when its offset lies outside the objects' area.
    quint32 slot(quint64 i) const
    {
        const quint64 off = m_objs.offset(i);
        return off < m_objs.tableAt ? m_offsets.rank(off) : count();
    }
    quint32 count() const { return m_offsets.count(); }

private:
    const Objects& m_objs;
    RankedBits m_offsets;
};

// binaryShape's check of a list whose trailer has been read; `shared`, when given, gets
// the slots that more than one reference reaches.
Shape shape(const Objects& objs, const Slots& table, bool* plain, RankedBits* shared);

} // namespace Platform::PropertyList::BinaryObjectTable
