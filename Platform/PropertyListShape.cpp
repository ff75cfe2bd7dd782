#include "Platform/PropertyListShape.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Platform::PropertyList {

namespace {

quint64 readBE(const char* p, int width)
{
    quint64 v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

// A binary list whose trailer has been checked: every offset-table entry lies inside the
// data and every object before the table.
struct BinaryObjects {
    const char* d;
    quint64 tableAt;
    quint64 count;
    int offsetWidth;
    int refWidth;

    // Where object i's references start and how many there are (none for a leaf), and
    // the bytes of its text or data; false when the object leaves its area or is a
    // string holding NUL.
    bool object(quint64 i, quint64& refsAt, quint64& n, quint64& text) const
    {
        const quint64 off = readBE(d + tableAt + i * quint64(offsetWidth), offsetWidth);
        if (off < 8 || off >= tableAt)
            return false;
        const quint8 marker = quint8(d[off]);
        const int type = marker >> 4;
        const bool sized = (type >= 0x4 && type <= 0x6) || (type >= 0xA && type <= 0xD);
        n = 0;
        text = 0;
        if (!sized)
            return true;
        quint64 at = off + 1;
        n = marker & 0xF;
        if (n == 0xF) {
            if (at >= tableAt || (quint8(d[at]) >> 4) != 0x1)
                return false;
            const int w = 1 << (quint8(d[at]) & 0xF);
            if (w > 8 || quint64(w) >= tableAt - at)
                return false;
            n = readBE(d + at + 1, w);
            at += 1 + quint64(w);
        }
        // No object has more items than the list has bytes; this also keeps the
        // products below from wrapping.
        if (n > tableAt)
            return false;
        if (type <= 0x6) {
            text = type == 0x6 ? n * 2 : n;
            n = 0;
            if (text > tableAt - at)
                return false;
            const char* s = d + at;
            if (type == 0x4)
                return true;
            if (type == 0x5)
                return !std::memchr(s, 0, text);
            for (quint64 k = 0; k < text; k += 2)
                if (s[k] == 0 && s[k + 1] == 0)
                    return false;
            return true;
        }
        if (type == 0xD)
            n *= 2;
        if (n * quint64(refWidth) > tableAt - at)
            return false;
        refsAt = at;
        return true;
    }
};

// What an object stands for once every reference below it is copied out.
struct Expanded {
    quint64 values = 0;
    quint64 text = 0;
};

} // namespace

quint64 maxValuesFor(quint64 size)
{
    const quint64 proportional = size > kMaxValues / kValuesPerByte ? kMaxValues : size * kValuesPerByte;
    return std::min(kMaxValues, std::max(kLeastValues, proportional));
}

quint64 maxTextFor(quint64 size)
{
    const quint64 proportional = size > ~quint64(0) / kTextPerByte ? ~quint64(0) : size * kTextPerByte;
    return std::max(kLeastText, proportional);
}

bool binaryShapeIsSafe(const QByteArray& data)
{
    const quint64 size = quint64(data.size());
    if (size < 8 + 32)
        return false;
    const char* d = data.constData();
    const char* trailer = d + size - 32;
    BinaryObjects objs { d, readBE(trailer + 24, 8), readBE(trailer + 8, 8), quint8(trailer[6]), quint8(trailer[7]) };
    const quint64 top = readBE(trailer + 16, 8);
    // Each term bounded on its own, so no sum or product can wrap.
    const quint64 tableEnd = size - 32;
    if (objs.offsetWidth < 1 || objs.offsetWidth > 8 || objs.refWidth < 1 || objs.refWidth > 8 || objs.count == 0
        || objs.count > size || top >= objs.count || objs.tableAt < 8 || objs.tableAt > tableEnd
        || objs.count > (tableEnd - objs.tableAt) / quint64(objs.offsetWidth))
        return false;

    // libplist copies an object once per reference, so what each object stands for is
    // summed as a depth-first walk (without recursion) closes it, and kept: a later
    // reference adds it without a second walk. Both sums stay within their bounds, which
    // are far below the point where they could wrap.
    const quint64 maxValues = maxValuesFor(size);
    const quint64 maxText = maxTextFor(size);
    auto add = [&](Expanded& to, const Expanded& e) {
        to.values += e.values;
        to.text += e.text;
        return to.values <= maxValues && to.text <= maxText;
    };
    // No values yet: not reached; kOpen: on the current path, so reaching it again is a cycle.
    constexpr quint64 kOpen = ~quint64(0);
    std::vector<Expanded> expanded(objs.count);
    struct Frame {
        quint64 obj;
        quint64 refsAt;
        quint64 n;
        quint64 next;
        Expanded sum;
    };
    std::vector<Frame> stack;
    auto open = [&](quint64 obj) {
        Frame f { obj, 0, 0, 0, { 1, 0 } };
        if (!objs.object(obj, f.refsAt, f.n, f.sum.text))
            return false;
        if (f.n > 0 && stack.size() >= size_t(kMaxDepth))
            return false;
        expanded[obj].values = kOpen;
        stack.push_back(f);
        return true;
    };
    if (!open(top))
        return false;
    while (!stack.empty()) {
        Frame& cur = stack.back();
        if (cur.next == cur.n) {
            const Expanded done = cur.sum;
            expanded[cur.obj] = done;
            stack.pop_back();
            if (!stack.empty() && !add(stack.back().sum, done))
                return false;
            continue;
        }
        const quint64 child = readBE(d + cur.refsAt + cur.next * quint64(objs.refWidth), objs.refWidth);
        ++cur.next;
        if (child >= objs.count || expanded[child].values == kOpen)
            return false;
        if (expanded[child].values > 0) {
            if (!add(cur.sum, expanded[child]))
                return false;
            continue;
        }
        if (!open(child))
            return false;
    }
    return true;
}

bool xmlShapeIsSafe(const QByteArray& data)
{
    if (data.contains('\0'))
        return false;
    const qsizetype n = data.size();
    const QByteArrayView all(data);
    // Index just past the first `end` at or after `from`, stepping over double-quoted
    // text when `quotes` (as libplist does in declarations and tags); -1 when missing.
    auto past = [&](qsizetype from, QByteArrayView end, bool quotes) -> qsizetype {
        for (qsizetype i = from; i < n; ++i) {
            if (all.sliced(i).startsWith(end))
                return i + end.size();
            if (quotes && data[i] == '"' && (i = data.indexOf('"', i + 1)) < 0)
                return -1;
        }
        return -1;
    };
    auto endsName = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '<' || c == '>'; };

    // Text between tags holds no tags; libplist reads or refuses it.
    int depth = 0;
    qsizetype i = 0;
    while ((i = data.indexOf('<', i)) >= 0) {
        const QByteArrayView at = all.sliced(i);
        if (at.startsWith("<?")) {
            i = past(i + 1, "?>", true);
        } else if (at.startsWith("<!--")) {
            i = past(i + 4, "-->", false);
        } else if (at.startsWith("<![CDATA[")) {
            i = past(i + 9, "]]>", false);
        } else if (at.startsWith("<!")) {
            // A document type, ending at '>' or, with an internal subset, at "]>".
            qsizetype j = i + 2;
            for (; j < n && data[j] != '>' && data[j] != '['; ++j)
                if (data[j] == '"' && (j = data.indexOf('"', j + 1)) < 0)
                    return false;
            if (j >= n)
                return false;
            i = data[j] == '>' ? j + 1 : past(j + 1, "]>", true);
        } else {
            qsizetype gt = i + 1;
            while (gt < n && !endsName(data[gt]))
                ++gt;
            QByteArrayView name = all.sliced(i + 1, gt - i - 1);
            for (; gt < n && data[gt] != '>' && data[gt] != '<'; ++gt)
                if (data[gt] == '"' && (gt = data.indexOf('"', gt + 1)) < 0)
                    return false;
            if (gt >= n || data[gt] != '>')
                return false;
            const bool empty = data[gt - 1] == '/';
            if (name.endsWith('/'))
                name.chop(1);
            if (name == "array" || name == "dict") {
                if (!empty && ++depth > kMaxDepth)
                    return false;
            } else if (name == "/array" || name == "/dict") {
                // A close without its open: never let the count fall below zero.
                if (depth == 0)
                    return false;
                --depth;
            }
            i = gt + 1;
        }
        if (i < 0)
            return false;
    }
    return true;
}

} // namespace Platform::PropertyList
