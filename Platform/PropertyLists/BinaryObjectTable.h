#pragma once
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/PropertyLists/ReaderVerdict.h"
#include "Platform/WalkContext.h"

#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

// A binary property list's trailer, offset table and objects as their bytes say, for the
// shape check and the reader. Internal to the property-list readers.
namespace Platform::PropertyList::BinaryObjectTable {

// Big-endian; a width past 8 bytes gives its last 8, as libplist reads it. The widths
// writers use are single loads: the walk reads one for every reference.
inline quint64 readBE(const char* p, quint64 width)
{
    switch (width) {
    case 1:
        return quint8(*p);
    case 2:
        return qFromBigEndian<quint16>(p);
    case 4:
        return qFromBigEndian<quint32>(p);
    case 8:
        return qFromBigEndian<quint64>(p);
    default:
        break;
    }
    if (width > 8) {
        p += width - 8;
        width = 8;
    }
    quint64 v = 0;
    for (quint64 i = 0; i < width; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

// Work counted in units (an entry of the offset table, an object, a reference, 16 bytes
// of text), the thread's stop flag tested at the first unit and then after every
// kWorkPerStopTest: a stop raised before a read ends it before any pass over the list.
class StopTest {
public:
    // True once the flag was found raised.
    bool worked(quint64 units)
    {
        if (units < m_due) {
            m_due -= units;
            return m_stopped;
        }
        m_due = kWorkPerStopTest;
        m_stopped = m_stopped || WalkContext::stopRequested();
        return m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    quint64 m_due = 0;
    bool m_stopped = false;
};

// One object as its bytes say: where its payload starts (text, data, or references: none
// for a leaf; keys and values for a dictionary), how many references there are, and the
// bytes of its text or data.
struct Object {
    quint8 marker = 0;
    quint64 at = 0;
    quint64 refs = 0;
    quint64 text = 0;
    bool dictionary = false;
    bool container = false;
    // A kind libplist reads whatever its value, with its bytes inside its area (a date
    // too where plainDate holds).
    bool plain = true;
    // Its count follows an integer marker of more than 8 bytes, whose width plistlib takes
    // from the marker's low two bits alone: the two readers read other objects there.
    bool wideCount = false;
};

// Whether the 8-byte date at p is one both readers give alike (to the microsecond, within
// libplist's 32-bit seconds): the reader then takes it whatever the list, as any plain
// leaf, so a check of a list of such dates needs no values.
bool plainDate(const char* p);

// The kinds of leaf libplist reads for any value, and how many bytes follow the marker;
// -1 for a kind it may refuse or whose value ours may not give (null, fill, 16-byte
// integers, dates but those plainDate takes, unknown markers).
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
    // Counts read as plistlib reads them (the width from the low two bits of the byte
    // after the marker, whatever that byte is) rather than as libplist does.
    bool plistlibCounts = false;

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

    // False when the object at `off` starts outside its area (before the offset table) or
    // its length or references leave it. Leaves other than strings and data take at most
    // 17 bytes, which the reader checks itself.
    bool objectAt(quint64 off, Object& o) const
    {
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
            if (marker == 0x33 && 8 < tableAt - off)
                o.plain = plainDate(d + off + 1);
            return true;
        }
        o.plain = type != 0xC;
        o.dictionary = type == 0xD;
        o.container = type >= 0xA;
        quint64 at = off + 1;
        quint64 n = marker & 0xF;
        if (n == 0xF) {
            if (at >= tableAt || (!plistlibCounts && (quint8(d[at]) >> 4) != 0x1))
                return false;
            const quint64 w = quint64(1) << (quint8(d[at]) & (plistlibCounts ? 0x3 : 0xF));
            if (w >= tableAt - at)
                return false;
            o.wideCount = w > 8;
            o.plain = o.plain && !o.wideCount;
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
            o.plain = o.plain && (type != 0x6 || n > 0);
            o.text = type == 0x6 ? n * 2 : n;
            return o.text <= tableAt - at;
        }
        o.refs = type == 0xD ? n * 2 : n;
        return o.refs * refWidth <= tableAt - at;
    }
    bool object(quint64 i, Object& o) const { return objectAt(offset(i), o); }

    // Whether a string holds a NUL, looked through in pieces of 64 KiB with a stop test
    // between them; `high` set when an ASCII string holds a byte past ASCII (its value
    // may be none ours gives).
    bool holdsNul(const Object& o, StopTest& stop, bool* high = nullptr) const
    {
        const int type = o.marker >> 4;
        if (type != 0x5 && type != 0x6)
            return false;
        constexpr quint64 kPiece = quint64(1) << 16;
        for (quint64 from = 0; from < o.text; from += kPiece) {
            const char* s = d + o.at + from;
            const quint64 n = std::min(kPiece, o.text - from);
            if (stop.worked(n / 16))
                return false;
            if (type == 0x5) {
                if (std::memchr(s, 0, n))
                    return true;
                if (high && !*high)
                    *high = std::any_of(s, s + n, [](char c) { return c & 0x80; });
                continue;
            }
            for (quint64 k = 0; k + 1 < n; k += 2) {
                if (s[k] == 0 && s[k + 1] == 0)
                    return true;
            }
        }
        return false;
    }
};

// The set bits of a word, without the processor's instruction (the build targets no
// processor that has it, and the library call costs more than this).
inline quint32 bitCount(quint64 x)
{
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return quint32((x * 0x0101010101010101ULL) >> 56);
}

// Bits by position with their rank: which of n positions are set, and how many set ones
// come before a given one. About 1.5 bits a position.
class RankedBits {
public:
    explicit RankedBits(quint64 n = 0)
        : m_bits(n ? n / 64 + 1 : 0, 0)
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
            n += bitCount(m_bits[w]);
        }
        m_count = n;
    }
    quint32 rank(quint64 i) const
    {
        const quint64 below = m_bits[i / 64] & ((quint64(1) << (i % 64)) - 1);
        return m_before[i / 64] + bitCount(below);
    }
    quint32 count() const { return m_count; }

private:
    std::vector<quint64> m_bits;
    std::vector<quint32> m_before;
    quint32 m_count = 0;
};

// The offsets the table names inside the objects' area, each once: an object is what its
// offset says, so entries naming one offset share one slot (its rank among them), and a
// table of a million entries aliasing one array walks that array once. The pass over the
// table counts a unit an entry; stopped() when the flag ended it.
class Slots {
public:
    Slots(const Objects& objs, StopTest& stop)
        : m_objs(objs)
    {
        // A writer lays the objects out in the table's order: then entry i is slot i,
        // and no bits or ranks are needed.
        quint64 inside = 0, previous = 0;
        for (quint64 i = 0; i < objs.count; ++i) {
            if (stop.worked(1)) {
                m_stopped = true;
                return;
            }
            const quint64 off = objs.offset(i);
            m_ordered = m_ordered && (i == 0 || off > previous);
            previous = off;
            inside += off < objs.tableAt;
        }
        if (m_ordered) {
            m_count = quint32(inside);
            return;
        }
        m_offsets = RankedBits(objs.tableAt);
        for (quint64 i = 0; i < objs.count; ++i) {
            if (stop.worked(1)) {
                m_stopped = true;
                return;
            }
            const quint64 off = objs.offset(i);
            if (off < objs.tableAt)
                m_offsets.set(off);
        }
        m_offsets.freeze();
        m_count = m_offsets.count();
    }

    bool stopped() const { return m_stopped; }
    // The slot of entry i, whose offset is `off`; count() when that lies outside the
    // objects' area.
    quint32 slot(quint64 i, quint64 off) const
    {
        if (off >= m_objs.tableAt)
            return m_count;
        return m_ordered ? quint32(i) : m_offsets.rank(off);
    }
    quint32 slot(quint64 i) const { return slot(i, m_objs.offset(i)); }
    quint32 count() const { return m_count; }

private:
    const Objects& m_objs;
    RankedBits m_offsets;
    quint32 m_count = 0;
    bool m_ordered = true;
    bool m_stopped = false;
};

// Whether our reader (and so libplist) reads the structure of a list whose trailer has
// been read, its stop tests counted on `stop`. No: its offset table, an object's length or
// a reference leaves the data, or a reference closes a cycle. Maybe: it nests deeper than
// kMaxDepth, expands past maxValuesFor or maxTextFor its size (or its values' depths past
// kDepthPerValue each), a string holds NUL, or the stop flag was raised. Yes: the reader
// builds its values; `plain` then tells a list whose every object is of a kind the reader
// reads whatever its value (so it surely reads) from one whose leaves it may still refuse.
// Expands nothing: one pass over the distinct objects (entries of the offset table naming
// one offset are one object) and their references, given up as soon as that work passes
// the bounds, so time and memory stay linear in the list; a list found Maybe may still
// hold a fault further on. `shared`, when given, gets the slots more than one reference
// reaches.
Reads shape(const Objects& objs, const Slots& table, StopTest& stop, bool* plain, RankedBits* shared);

} // namespace Platform::PropertyList::BinaryObjectTable
