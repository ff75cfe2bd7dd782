#include "Platform/PropertyLists/PlistlibBinary.h"
#include "Platform/PropertyLists/BinaryObjectTable.h"
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/PropertyLists/ReaderVerdict.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Platform::PropertyList {

namespace {

using BinaryObjectTable::readBE;

// plistlib reads an object by recursion: three of Python's frames for each array level
// (the call, the generator that feeds extend(), extend() itself), one for a dictionary
// level. Python 3.11 gives up at 1000: measured, 330 arrays or 999 dictionaries nested
// read, 331 or 1000 do not. Within kSureFrames, whatever calls plistlib, it reads; past
// kRefusedFrames no caller can read; between, we cannot tell.
constexpr quint64 kArrayFrames = 3;
constexpr quint64 kDictionaryFrames = 1;
constexpr quint64 kSureFrames = 900;
constexpr quint64 kRefusedFrames = 1010;

// _BinaryPlistParser as it reads: objects by reference number, each number read once
// and cached (a container before its children, so a reference back to a number being
// read returns it as it stands), a number naming an offset read before under another
// number read again. The recursion is a stack here, its depth counted in Python's
// frames; the work a reference and its object's bytes, given up past the bounds of
// the shape walk (BinaryObjectTable::shape), so it stays linear in the list.
class Model {
public:
    explicit Model(const QByteArray& data)
        : d(data.constData())
        , size(quint64(data.size()))
    {
    }

    Reads verdict()
    {
        // plistlib takes a list as binary by its header, and reads the trailer's five
        // fields whatever they say; the offset table may lie anywhere in the file.
        if (size < 32 || std::memcmp(d, "bplist00", 8) != 0)
            return Reads::No;
        if (stop.worked(1))
            return Reads::Maybe;
        const char* trailer = d + size - 32;
        offsetWidth = quint8(trailer[6]);
        refWidth = quint8(trailer[7]);
        count = readBE(trailer + 8, 8);
        const quint64 top = readBE(trailer + 16, 8);
        tableAt = readBE(trailer + 24, 8);
        if (offsetWidth == 0 || tableAt > size || count > (size - tableAt) / offsetWidth || top >= count)
            return Reads::No;
        mostSteps = maxValuesFor(size);
        mostText = maxTextFor(size);
        cached.assign(count, false);
        Reads v = visit(top, false, 0);
        while (v != Reads::No && !stack.empty()) {
            if (steps > mostSteps || text > mostText || stop.stopped())
                return Reads::Maybe;
            Frame& f = stack.back();
            if (f.next == f.n) {
                stack.pop_back();
                continue;
            }
            // A dictionary's pair is read value first: Python evaluates the right of
            // `result[key] = value` before the key.
            quint64 at = f.at + f.next * refWidth;
            bool key = false;
            if (f.dictionary) {
                if (!f.valueRead) {
                    at += f.n * refWidth;
                } else {
                    key = true;
                }
                f.valueRead = !f.valueRead;
                if (!f.valueRead)
                    ++f.next;
            } else {
                ++f.next;
            }
            quint64 ref = 0;
            if (!intAt(at, refWidth, ref))
                return Reads::No;
            const quint64 frames = f.frames;
            steps += 1;
            stop.worked(1);
            const Reads r = visit(ref, key, frames);
            if (r == Reads::No)
                return Reads::No;
            if (r == Reads::Maybe)
                v = Reads::Maybe;
        }
        return stop.stopped() ? Reads::Maybe : v;
    }

private:
    struct Frame {
        quint64 at;
        quint64 n;
        quint64 next;
        quint64 frames;
        bool dictionary;
        bool valueRead;
    };

    // An integer of `width` bytes at `at` as int.from_bytes reads it; false when it does
    // not fit 64 bits (no index or offset of a list can be that large) or leaves the file.
    bool intAt(quint64 at, quint64 width, quint64& v) const
    {
        if (at > size || width > size - at)
            return false;
        for (quint64 i = 0; i + 8 < width; ++i) {
            if (d[at + i] != 0)
                return false;
        }
        v = readBE(d + at, width);
        return true;
    }

    bool offsetOf(quint64 ref, quint64& at) const
    {
        return intAt(tableAt + ref * offsetWidth, offsetWidth, at) && at < size;
    }

    bool has(quint64 at, quint64 n) const { return at <= size && n <= size - at; }

    // _get_size: the count in the low nibble, or an integer after it whose width is the
    // low two bits of the next byte, that byte's type unchecked.
    bool sizeOf(quint64& at, int low, quint64& n) const
    {
        if (low != 0xF) {
            n = quint64(low);
            return true;
        }
        if (!has(at, 1))
            return false;
        const quint64 w = quint64(1) << (quint8(d[at]) & 3);
        if (!has(at + 1, w))
            return false;
        n = readBE(d + at + 1, w);
        at += 1 + w;
        return true;
    }

    // _read_object(ref) below `frames` of Python's: No where it raises, Maybe where that
    // cannot be told. A key must be hashable: a list or dictionary raises TypeError,
    // cached or not.
    Reads visit(quint64 ref, bool key, quint64 frames)
    {
        if (ref >= count)
            return Reads::No;
        quint64 off = 0;
        if (!offsetOf(ref, off))
            return Reads::No;
        const quint8 marker = quint8(d[off]);
        const int type = marker >> 4;
        if (key && (type == 0xA || type == 0xD))
            return Reads::No;
        // The call itself is one more frame, even for a number already read.
        const quint64 deepest = frames + 1;
        const Reads depth = deepest > kRefusedFrames ? Reads::No : deepest > kSureFrames ? Reads::Maybe : Reads::Yes;
        if (depth == Reads::No)
            return Reads::No;
        if (cached[ref])
            return depth;
        cached[ref] = true;
        const Reads r = object(off, frames);
        return r == Reads::Yes ? depth : r;
    }

    Reads object(quint64 off, quint64 frames)
    {
        const quint8 marker = quint8(d[off]);
        const int low = marker & 0xF;
        quint64 at = off + 1;
        stop.worked(1);
        switch (marker >> 4) {
        case 0x0:
            return marker == 0x00 || marker == 0x08 || marker == 0x09 || marker == 0x0F ? Reads::Yes : Reads::No;
        case 0x1:
            // Any width; a short read is a smaller integer.
            return Reads::Yes;
        case 0x2:
            return (low == 2 || low == 3) && has(at, quint64(1) << low) ? Reads::Yes : Reads::No;
        case 0x3: {
            if (low != 3 || !has(at, 8))
                return Reads::No;
            const quint64 bits = readBE(d + at, 8);
            double t;
            std::memcpy(&t, &bits, 8);
            return plistlibDateMicros(t) ? Reads::Yes : Reads::No;
        }
        case 0x8: {
            // UID: 1 + low bytes, a short read allowed, below 2^64.
            const quint64 n = std::min(quint64(low) + 1, size - at);
            for (quint64 i = 0; i + 8 < n; ++i) {
                if (d[at + i] != 0)
                    return Reads::No;
            }
            return Reads::Yes;
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            quint64 n = 0;
            if (!sizeOf(at, low, n))
                return Reads::No;
            const int type = marker >> 4;
            if (type == 0x6 && n > (size - at) / 2)
                return Reads::No;
            const quint64 bytes = type == 0x6 ? n * 2 : n;
            if (!has(at, bytes))
                return Reads::No;
            text += bytes;
            if (text > mostText)
                return Reads::Maybe;
            if (type == 0x5)
                return ascii(at, bytes);
            if (type == 0x6)
                return utf16(at, n);
            return Reads::Yes;
        }
        case 0xA:
        case 0xD: {
            quint64 n = 0;
            if (!sizeOf(at, low, n) || refWidth == 0)
                return Reads::No;
            const bool dictionary = (marker >> 4) == 0xD;
            const quint64 per = refWidth * (dictionary ? 2 : 1);
            if (n > (size - at) / per)
                return Reads::No;
            stack.push_back({ at, n, 0, frames + (dictionary ? kDictionaryFrames : kArrayFrames), dictionary, false });
            return Reads::Yes;
        }
        default:
            return Reads::No;
        }
    }

    // Looked through with a stop test every 64 KiB: Maybe when stopped.
    Reads ascii(quint64 at, quint64 n)
    {
        for (quint64 i = 0; i < n; ++i) {
            if ((i & 0xFFFF) == 0 && stop.worked(1 << 12))
                return Reads::Maybe;
            if (quint8(d[at + i]) >= 0x80)
                return Reads::No;
        }
        return Reads::Yes;
    }

    // Strict UTF-16: every lead surrogate followed by a trail, no trail alone.
    Reads utf16(quint64 at, quint64 units)
    {
        for (quint64 i = 0; i < units; ++i) {
            if ((i & 0x7FFF) == 0 && stop.worked(1 << 12))
                return Reads::Maybe;
            const quint16 c = quint16(quint8(d[at + 2 * i]) << 8 | quint8(d[at + 2 * i + 1]));
            if (c >= 0xDC00 && c <= 0xDFFF)
                return Reads::No;
            if (c >= 0xD800 && c <= 0xDBFF) {
                if (++i == units)
                    return Reads::No;
                const quint16 t = quint16(quint8(d[at + 2 * i]) << 8 | quint8(d[at + 2 * i + 1]));
                if (t < 0xDC00 || t > 0xDFFF)
                    return Reads::No;
            }
        }
        return Reads::Yes;
    }

    const char* d;
    quint64 size;
    quint64 offsetWidth = 0, refWidth = 0, count = 0, tableAt = 0;
    quint64 mostSteps = 0, mostText = 0, steps = 0, text = 0;
    BinaryObjectTable::StopTest stop;
    // plistlib's _objects: the reference numbers read or being read.
    std::vector<bool> cached;
    std::vector<Frame> stack;
};

} // namespace

std::optional<qint64> plistlibDateMicros(double t)
{
    // Years 1 to 9999 for Python's datetime, in microseconds from 2001.
    constexpr qint64 kEarliest = -63113904000000000;
    constexpr qint64 kLatest = 252423993599999999;
    // Past these no rounding brings a value back in range (and its seconds fit 64 bits).
    if (!(t > -7e10 && t < 3e11))
        return std::nullopt;
    double whole = 0;
    const double fraction = std::modf(t, &whole);
    qint64 us = qint64(whole) * 1000000;
    double micros = 0;
    const double left = std::modf(fraction * 1e6, &micros);
    us += qint64(micros);
    if (left != 0) {
        double add = std::round(left);
        if (std::fabs(add - left) == 0.5) {
            const int odd = int(us & 1);
            add = 2.0 * std::round((left + odd) * 0.5) - odd;
        }
        us += qint64(add);
    }
    if (us < kEarliest || us > kLatest)
        return std::nullopt;
    return us;
}

Reads plistlibReads(const QByteArray& data) { return Model(data).verdict(); }

} // namespace Platform::PropertyList
