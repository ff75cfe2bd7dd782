#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/PropertyLists/BinaryObjectTable.h"

#include "Platform/WalkContext.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Platform::PropertyList {

namespace {

using namespace BinaryObjectTable;

constexpr quint64 kAll = ~quint64(0);

quint64 plus(quint64 a, quint64 b) { return a > kAll - b ? kAll : a + b; }

// What a container stands for once every reference below it is copied out: values, text,
// the sum of their depths below it (a walk of the values, recursive in most callers,
// does work for each value that grows with its depth) and the nesting of containers that
// hold something. Kept once the container is closed, so a later reference adds it without
// a second walk; 24 bytes a container. A leaf needs none: its bytes say what it stands for.
struct Expanded {
    static constexpr quint64 kMostValues = (quint64(1) << 48) - 1;
    static constexpr quint64 kMostHeight = (quint64(1) << 14) - 1;
    quint64 values : 48;
    quint64 height : 14;
    quint64 closed : 1;
    quint64 text;
    quint64 depths;
};

// What each slot is so far: not reached, a leaf read, or the container at a record.
constexpr quint32 kUnseen = 0;
constexpr quint32 kLeaf = ~quint32(0);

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

Reads BinaryObjectTable::shape(const Objects& objs, const Slots& table, StopTest& stop, bool* plain, RankedBits* shared)
{
    bool plainSeen = true;
    if (plain)
        *plain = false;
    const char* d = objs.d;
    const quint64 mostValues = maxValuesFor(objs.size), mostText = maxTextFor(objs.size),
                  mostDepths = mostValues * kDepthPerValue;
    // A depth-first walk without recursion over the objects reached from the top, each
    // opened once: the structure is checked whole (a cycle or a bad reference anywhere
    // makes the bytes no list), and what each container stands for is summed as it
    // closes. Every reference walked (`steps`) and every byte of text looked at is at
    // least once in the expanded tree, so the walk gives up as soon as its own work passes
    // the bounds: it ends in time linear in the list whatever its objects share or
    // overlap. The slotCount' states start zero from the allocator (pages untouched until a
    // slot is reached); records are kept for containers only.
    const quint32 slotCount = table.count();
    std::unique_ptr<quint32[], decltype(&std::free)> state(
        static_cast<quint32*>(std::calloc(size_t(slotCount) + 1, sizeof(quint32))), &std::free);
    if (!state)
        return Reads::Maybe;
    std::vector<Expanded> records;
    records.reserve(std::min<size_t>(slotCount, 1024));
    struct Frame {
        quint32 record;
        quint32 at;
        quint32 end;
        quint32 keysEnd;
    };
    std::vector<Frame> stack;
    stack.reserve(32);
    bool nul = false;
    quint64 steps = 0, textSeen = 0;
    // Sums that stop at their most, far past any bound.
    auto add = [](Expanded& to, quint64 values, quint64 text, quint64 depths, quint64 height) {
        to.depths = plus(to.depths, plus(depths, values));
        to.values = std::min(plus(to.values, values), Expanded::kMostValues);
        to.text = plus(to.text, text);
        to.height = std::max(quint64(to.height), std::min(height + 1, Expanded::kMostHeight));
    };
    Expanded leafTop {};
    // Opens the object at `off` in `slot`: a leaf is read and added to the container
    // open above it; a container is pushed.
    auto open = [&](quint64 off, quint32 slot) {
        Object o;
        if (slot >= slotCount || !objs.objectAt(off, o))
            return false;
        bool high = false;
        nul = nul || objs.holdsNul(o, stop, &high);
        plainSeen = plainSeen && o.plain && !high;
        textSeen += o.text;
        stop.worked(1);
        if (!o.container) {
            state[slot] = kLeaf;
            if (stack.empty()) {
                leafTop.values = 1;
                leafTop.text = o.text;
            } else {
                add(records[stack.back().record], 1, o.text, 0, 0);
            }
            return true;
        }
        records.push_back({ 1, 0, 0, 0, 0 });
        state[slot] = quint32(records.size());
        const quint32 at = quint32(o.at), end = quint32(o.at + o.refs * objs.refWidth);
        stack.push_back(
            { quint32(records.size() - 1), at, end, o.dictionary ? quint32(o.at + o.refs / 2 * objs.refWidth) : at });
        return true;
    };
    const quint64 topOff = objs.offset(objs.top);
    if (!open(topOff, table.slot(objs.top, topOff)))
        return Reads::No;
    const quint64 refWidth = objs.refWidth;
    while (!stack.empty()) {
        if (steps > mostValues || textSeen > mostText || stop.stopped())
            return Reads::Maybe;
        Frame& cur = stack.back();
        if (cur.at == cur.end) {
            Expanded& done = records[cur.record];
            done.closed = 1;
            stack.pop_back();
            if (!stack.empty())
                add(records[stack.back().record], done.values, done.text, done.depths, done.height);
            continue;
        }
        const quint64 child = readBE(d + cur.at, refWidth);
        const bool key = cur.at < cur.keysEnd;
        cur.at += quint32(refWidth);
        ++steps;
        stop.worked(1);
        if (child >= objs.count)
            return Reads::No;
        const quint64 off = objs.offset(child);
        const quint32 slot = table.slot(child, off);
        if (slot >= slotCount)
            return Reads::No;
        if (key && plainSeen) {
            // A key that is no string makes the reader (as libplist) refuse the dictionary.
            const int type = quint8(d[off]) >> 4;
            plainSeen = type == 0x5 || type == 0x6;
        }
        const quint32 st = state[slot];
        if (st == kUnseen) {
            if (!open(off, slot))
                return Reads::No;
            continue;
        }
        if (st == kLeaf) {
            // A leaf read before: its bytes were checked then.
            Object o;
            objs.objectAt(off, o);
            add(records[stack.back().record], 1, o.text, 0, 0);
        } else {
            const Expanded& e = records[st - 1];
            if (!e.closed)
                return Reads::No;
            add(records[stack.back().record], e.values, e.text, e.depths, e.height);
        }
        if (shared)
            shared->set(slot);
    }
    if (stop.stopped())
        return Reads::Maybe;
    const Expanded& whole = records.empty() ? leafTop : records.front();
    const bool costly = nul || whole.height > quint64(kMaxDepth) || whole.values > mostValues || whole.text > mostText
        || whole.depths > mostDepths;
    if (plain)
        *plain = !costly && plainSeen;
    return costly ? Reads::Maybe : Reads::Yes;
}

} // namespace Platform::PropertyList
