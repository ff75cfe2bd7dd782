#include "Platform/PropertyListShape.h"
#include "Platform/BinaryObjectTable.h"
#include "Platform/PlistlibBinary.h"

#include "Platform/WalkContext.h"

#include <algorithm>
#include <vector>

namespace Platform::PropertyList {

namespace {

using namespace BinaryObjectTable;

constexpr quint64 kAll = ~quint64(0);

quint64 plus(quint64 a, quint64 b) { return a > kAll - b ? kAll : a + b; }

// What an object stands for once every reference below it is copied out: values, text,
// the sum of their depths below it (a walk of the values, recursive in most callers,
// does work for each value that grows with its depth) and the nesting of containers that
// hold something. Kept once the object is closed, so a later reference adds it without a
// second walk; 24 bytes an object.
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
    if (plain)
        *plain = false;
    // Slots and positions are counted in 32 bits; libplist takes no more either.
    if (quint64(data.size()) > UINT32_MAX)
        return Shape::Costly;
    const std::optional<Objects> objs = Objects::of(data);
    const Shape shape = objs ? BinaryObjectTable::shape(*objs, Slots(*objs), plain, nullptr) : Shape::Malformed;
    // Bytes we cannot read are no list only when plistlib cannot read them either.
    return shape == Shape::Malformed && plistlibMayRead(data) ? Shape::Costly : shape;
}

Shape BinaryObjectTable::shape(const Objects& objs, const Slots& table, bool* plain, RankedBits* shared)
{
    bool plainSeen = true;
    if (plain)
        *plain = false;
    const char* d = objs.d;
    const quint64 mostValues = maxValuesFor(objs.size), mostText = maxTextFor(objs.size),
                  mostDepths = mostValues * kDepthPerValue;
    auto tooMuch
        = [&](const Expanded& e) { return e.values > mostValues || e.text > mostText || e.depths > mostDepths; };
    // A depth-first walk without recursion over the objects reached from the top, each
    // opened once: the structure is checked whole (a cycle or a bad reference anywhere
    // makes the bytes no list), and what each object stands for is summed as it closes.
    // Every reference walked (`steps`) and every byte of text looked at is at least once
    // in the expanded tree, so the walk gives up as soon as its own work passes the
    // bounds: it ends in time linear in the list whatever its objects share or overlap.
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
        const quint32 at = quint32(o.at), end = quint32(o.at + o.refs * objs.refWidth);
        stack.push_back({ slot, at, end, o.dictionary ? quint32(o.at + o.refs / 2 * objs.refWidth) : at });
        return true;
    };
    // Sums that stop at their most, far past any bound.
    auto add = [](Expanded& to, const Expanded& from) {
        to.depths = plus(to.depths, plus(from.depths, from.values));
        to.values = std::min(plus(to.values, from.values), Expanded::kMostValues);
        to.text = plus(to.text, from.text);
        to.height = std::max(quint64(to.height), std::min(quint64(from.height) + 1, Expanded::kMostHeight));
    };
    if (!open(objs.top, table.slot(objs.top)))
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
            // A key that is no string makes the reader (as libplist) refuse the dictionary.
            const quint64 off = objs.offset(child);
            const int type = off < objs.tableAt ? quint8(d[off]) >> 4 : 0;
            plainSeen = type == 0x5 || type == 0x6;
        }
        if (slot < table.count() && expanded[slot].state == Expanded::Closed) {
            add(expanded[cur.slot], expanded[slot]);
            if (shared)
                shared->set(slot);
        } else if (!open(child, slot)) {
            return Shape::Malformed;
        }
    }
    const Expanded& whole = expanded[topSlot];
    const bool costly = nul || whole.height > quint64(kMaxDepth) || tooMuch(whole);
    if (plain)
        *plain = !costly && plainSeen;
    return costly ? Shape::Costly : Shape::Sound;
}

} // namespace Platform::PropertyList
