#include "Platform/PropertyListShape.h"

#include "Platform/WalkContext.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace Platform::PropertyList {

namespace {

// Big-endian; a width past 8 bytes gives its last 8, as libplist reads it.
quint64 readBE(const char* p, quint64 width)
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

constexpr quint64 kAll = ~quint64(0);

quint64 plus(quint64 a, quint64 b) { return a > kAll - b ? kAll : a + b; }

// One object as its bytes say: where its references start and how many there are (none
// for a leaf; keys and values for a dictionary), the bytes of its text or data.
struct Object {
    quint64 refsAt = 0;
    quint64 refs = 0;
    quint64 text = 0;
    bool nul = false;
    bool dictionary = false;
    // A kind libplist reads whatever its value, with its bytes inside its area.
    bool plain = true;
};

// The kinds of leaf libplist reads for any value, and how many bytes follow the marker;
// -1 for a kind it may refuse (null, fill, 16-byte integers, sets, unknown markers).
int plainLeafBytes(quint8 marker)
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
struct BinaryObjects {
    const char* d;
    quint64 tableAt;
    quint64 count;
    quint64 offsetWidth;
    quint64 refWidth;

    // False when the object starts outside its area (after the header, before the offset
    // table) or its length or references leave it. Leaves other than strings and data
    // take at most 16 bytes, which libplist checks itself, within the trailer at worst.
    bool object(quint64 i, Object& o) const
    {
        const quint64 off = readBE(d + tableAt + i * offsetWidth, offsetWidth);
        if (off < 8 || off >= tableAt)
            return false;
        const quint8 marker = quint8(d[off]);
        const int type = marker >> 4;
        o = Object();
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
        if (o.refs * refWidth > tableAt - at)
            return false;
        o.refsAt = at;
        return true;
    }
};

// What an object stands for once every reference below it is copied out: values, text,
// the sum of their depths below it (libplist's work for each value read grows with its
// depth) and the nesting of containers that hold something. Kept once the object is
// closed, so a later reference adds it without a second walk; 24 bytes an object.
struct Expanded {
    static constexpr quint64 kMostValues = (quint64(1) << 48) - 1;
    static constexpr quint64 kMostHeight = (quint64(1) << 14) - 1;
    enum : quint8 { Unseen, Open, Closed };
    quint64 values : 48 = 0;
    quint64 height : 14 = 0;
    quint64 state : 2 = Unseen;
    quint64 text = 0;
    quint64 depths = 0;
};

// The offsets the table names inside the objects' area, each once: an object is what its
// offset says, so entries naming one offset share one slot (its rank among them), and a
// table of a million entries aliasing one array walks that array once. About 1.5 bits
// per byte before the table.
class Slots {
public:
    Slots(const BinaryObjects& objs)
        : m_objs(objs)
        , m_bits(objs.tableAt / 64 + 1, 0)
        , m_before(m_bits.size(), 0)
    {
        for (quint64 i = 0; i < objs.count; ++i) {
            const quint64 off = offset(i);
            if (off >= 8 && off < objs.tableAt)
                m_bits[off / 64] |= quint64(1) << (off % 64);
        }
        quint32 n = 0;
        for (size_t w = 0; w < m_bits.size(); ++w) {
            m_before[w] = n;
            n += quint32(std::popcount(m_bits[w]));
        }
        m_count = n;
    }

    quint64 offset(quint64 i) const
    {
        return readBE(m_objs.d + m_objs.tableAt + i * m_objs.offsetWidth, m_objs.offsetWidth);
    }
    // The slot of object i; count() when its offset lies outside the objects' area.
    quint32 slot(quint64 i) const
    {
        const quint64 off = offset(i);
        if (off < 8 || off >= m_objs.tableAt)
            return m_count;
        const quint64 below = m_bits[off / 64] & ((quint64(1) << (off % 64)) - 1);
        return m_before[off / 64] + quint32(std::popcount(below));
    }
    quint32 count() const { return m_count; }

private:
    const BinaryObjects& m_objs;
    std::vector<quint64> m_bits;
    std::vector<quint32> m_before;
    quint32 m_count = 0;
};

} // namespace

quint64 maxValuesFor(quint64 size)
{
    return std::max(kLeastValues, std::min(size * kValuesPerByte, kFreeValues + size / kBytesPerValue));
}

quint64 maxTextFor(quint64 size)
{
    const quint64 most = size > kAll / kTextPerByte ? kAll : size * kTextPerByte;
    return std::max(kLeastText, std::min(most, kFreeText + size * kTextPerByteBeyond));
}

Shape binaryShape(const QByteArray& data, bool* plain)
{
    bool plainSeen = true;
    if (plain)
        *plain = false;
    const quint64 size = quint64(data.size());
    if (size < 8 + 32)
        return Shape::Malformed;
    // Slots and positions are counted in 32 bits; libplist takes no more either.
    if (size > UINT32_MAX)
        return Shape::Costly;
    const char* d = data.constData();
    const char* trailer = d + size - 32;
    BinaryObjects objs { d, readBE(trailer + 24, 8), readBE(trailer + 8, 8), quint8(trailer[6]), quint8(trailer[7]) };
    const quint64 top = readBE(trailer + 16, 8);
    // Each term bounded on its own, so no sum or product can wrap.
    const quint64 tableEnd = size - 32;
    if (objs.offsetWidth == 0 || objs.refWidth == 0 || objs.count == 0 || objs.count > size || top >= objs.count
        || objs.tableAt < 8 || objs.tableAt > tableEnd || objs.count > (tableEnd - objs.tableAt) / objs.offsetWidth)
        return Shape::Malformed;

    const quint64 mostValues = maxValuesFor(size), mostText = maxTextFor(size),
                  mostDepths = mostValues * kDepthPerValue;
    auto tooMuch
        = [&](const Expanded& e) { return e.values > mostValues || e.text > mostText || e.depths > mostDepths; };
    // A depth-first walk without recursion over the objects reached from the top, each
    // opened once: the structure is checked whole (a cycle or a bad reference anywhere
    // makes the bytes no list), and what each object stands for is summed as it closes.
    // Every reference walked (`steps`) and every byte of text looked at is at least once
    // in the expanded tree, so the walk gives up as soon as its own work passes the
    // bounds: it ends in time linear in the list whatever its objects share or overlap.
    const Slots table(objs);
    std::vector<Expanded> expanded(table.count());
    struct Frame {
        quint32 slot;
        quint32 at;
        quint32 end;
        quint32 keysEnd;
    };
    std::vector<Frame> stack;
    bool nul = false;
    quint64 steps = 0, textSeen = 0, work = 0;
    bool stopped = false;
    auto worked = [&](quint64 units) {
        work += units;
        if (work >= kWorkPerStopTest) {
            work = 0;
            stopped = stopped || WalkContext::stopRequested();
        }
    };
    auto open = [&](quint64 obj, quint32 slot) {
        Object o;
        if (slot >= table.count() || !objs.object(obj, o))
            return false;
        nul = nul || o.nul;
        plainSeen = plainSeen && o.plain;
        textSeen += o.text;
        worked(1 + o.text / 16);
        Expanded& e = expanded[slot];
        e.values = 1;
        e.text = o.text;
        e.state = Expanded::Open;
        const quint32 at = quint32(o.refsAt), end = quint32(o.refsAt + o.refs * objs.refWidth);
        stack.push_back({ slot, at, end, o.dictionary ? quint32(o.refsAt + o.refs / 2 * objs.refWidth) : at });
        return true;
    };
    // Sums that stop at their most, far past any bound.
    auto add = [](Expanded& to, const Expanded& from) {
        to.depths = plus(to.depths, plus(from.depths, from.values));
        to.values = std::min(plus(to.values, from.values), Expanded::kMostValues);
        to.text = plus(to.text, from.text);
        to.height = std::max(quint64(to.height), std::min(quint64(from.height) + 1, Expanded::kMostHeight));
    };
    if (!open(top, table.slot(top)))
        return Shape::Malformed;
    const quint32 topSlot = stack.back().slot;
    while (!stack.empty()) {
        if (steps > mostValues || textSeen > mostText || stopped)
            return Shape::Costly;
        Frame& cur = stack.back();
        if (cur.at == cur.end) {
            Expanded& done = expanded[cur.slot];
            done.state = Expanded::Closed;
            stack.pop_back();
            if (!stack.empty())
                add(expanded[stack.back().slot], done);
            continue;
        }
        const quint64 child = readBE(d + cur.at, objs.refWidth);
        const bool key = cur.at < cur.keysEnd;
        cur.at += quint32(objs.refWidth);
        ++steps;
        worked(1);
        if (child >= objs.count)
            return Shape::Malformed;
        const quint32 slot = table.slot(child);
        if (slot < table.count() && expanded[slot].state == Expanded::Open)
            return Shape::Malformed;
        if (key && plainSeen) {
            // A key that is no string makes libplist refuse the dictionary.
            const quint64 off = table.offset(child);
            const int type = off >= 8 && off < objs.tableAt ? quint8(d[off]) >> 4 : 0;
            plainSeen = type == 0x5 || type == 0x6;
        }
        if (slot < table.count() && expanded[slot].state == Expanded::Closed)
            add(expanded[cur.slot], expanded[slot]);
        else if (!open(child, slot))
            return Shape::Malformed;
    }
    const Expanded& whole = expanded[topSlot];
    const bool costly = nul || whole.height > quint64(kMaxDepth) || tooMuch(whole);
    if (plain)
        *plain = !costly && plainSeen;
    return costly ? Shape::Costly : Shape::Sound;
}

} // namespace Platform::PropertyList
