#include "Platform/PlistlibBinary.h"
#include "Platform/BinaryObjectTable.h"
#include "Platform/PropertyListShape.h"
#include "Platform/WalkContext.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Platform::PropertyList {

namespace {

using BinaryObjectTable::readBE;

// Below this nesting plistlib's recursion (two frames an array level) is far from
// Python's limit of 1000; deeper, we cannot tell.
constexpr quint64 kSureDepth = 300;

// A date as 2001-01-01 plus its seconds must fall in years 1 to 9999 for Python's datetime.
constexpr double kEarliestDate = -63113904000.0;
constexpr double kLatestDate = 252423993600.0;

enum class Verdict { Reads, Refuses, Unsure };

class Model {
public:
    explicit Model(const QByteArray& data)
        : d(data.constData())
        , size(quint64(data.size()))
    {
    }

    Verdict verdict()
    {
        // plistlib takes a list as binary by its header, and reads the trailer's five
        // fields whatever they say; the offset table may lie anywhere in the file.
        if (size < 32 || std::memcmp(d, "bplist00", 8) != 0)
            return Verdict::Refuses;
        const char* trailer = d + size - 32;
        offsetWidth = quint8(trailer[6]);
        refWidth = quint8(trailer[7]);
        count = readBE(trailer + 8, 8);
        const quint64 top = readBE(trailer + 16, 8);
        tableAt = readBE(trailer + 24, 8);
        if (offsetWidth == 0 || tableAt > size || count > (size - tableAt) / offsetWidth || top >= count)
            return Verdict::Refuses;
        mostSteps = maxValuesFor(size);
        mostText = maxTextFor(size);
        seen.assign(size, false);
        // Objects are cached by reference before their children are read, so a cycle
        // reads; each offset is checked once.
        quint64 at = 0;
        if (!offsetOf(top, at))
            return Verdict::Refuses;
        seen[at] = true;
        Verdict v = visit(at);
        while (v == Verdict::Reads && !stack.empty()) {
            if (stack.size() > kSureDepth || steps > mostSteps || text > mostText || stopped)
                return Verdict::Unsure;
            Frame& f = stack.back();
            if (f.left == 0) {
                stack.pop_back();
                continue;
            }
            quint64 ref = 0;
            if (!intAt(f.at, refWidth, ref) || ref >= count)
                return Verdict::Refuses;
            const bool key = f.keys > 0;
            f.at += refWidth;
            --f.left;
            if (key)
                --f.keys;
            worked(1);
            if (!offsetOf(ref, at))
                return Verdict::Refuses;
            // A key must be hashable: an array or dictionary raises TypeError.
            const int type = quint8(d[at]) >> 4;
            if (key && (type == 0xA || type == 0xD))
                return Verdict::Refuses;
            if (seen[at])
                continue;
            seen[at] = true;
            v = visit(at);
        }
        return v;
    }

private:
    struct Frame {
        quint64 at;
        quint64 left;
        quint64 keys;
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

    void worked(quint64 units)
    {
        steps += units;
        work += units;
        if (work >= kWorkPerStopTest) {
            work = 0;
            stopped = stopped || WalkContext::stopRequested();
        }
    }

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

    Verdict visit(quint64 off)
    {
        const quint8 marker = quint8(d[off]);
        const int low = marker & 0xF;
        quint64 at = off + 1;
        worked(1);
        switch (marker >> 4) {
        case 0x0:
            return marker == 0x00 || marker == 0x08 || marker == 0x09 || marker == 0x0F ? Verdict::Reads
                                                                                        : Verdict::Refuses;
        case 0x1:
            // Any width; a short read is a smaller integer.
            return Verdict::Reads;
        case 0x2:
            return (low == 2 || low == 3) && has(at, quint64(1) << low) ? Verdict::Reads : Verdict::Refuses;
        case 0x3: {
            if (low != 3 || !has(at, 8))
                return Verdict::Refuses;
            const quint64 bits = readBE(d + at, 8);
            double t;
            std::memcpy(&t, &bits, 8);
            return t >= kEarliestDate && t < kLatestDate ? Verdict::Reads : Verdict::Refuses;
        }
        case 0x8: {
            // UID: 1 + low bytes, a short read allowed, below 2^64.
            const quint64 n = std::min(quint64(low) + 1, size - at);
            for (quint64 i = 0; i + 8 < n; ++i) {
                if (d[at + i] != 0)
                    return Verdict::Refuses;
            }
            return Verdict::Reads;
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            quint64 n = 0;
            if (!sizeOf(at, low, n))
                return Verdict::Refuses;
            const int type = marker >> 4;
            if (type == 0x6 && n > (size - at) / 2)
                return Verdict::Refuses;
            const quint64 bytes = type == 0x6 ? n * 2 : n;
            if (!has(at, bytes))
                return Verdict::Refuses;
            text += bytes;
            worked(bytes / 16);
            if (type == 0x5)
                return ascii(at, bytes) ? Verdict::Reads : Verdict::Refuses;
            if (type == 0x6)
                return utf16(at, n) ? Verdict::Reads : Verdict::Refuses;
            return Verdict::Reads;
        }
        case 0xA:
        case 0xD: {
            quint64 n = 0;
            if (!sizeOf(at, low, n) || refWidth == 0)
                return Verdict::Refuses;
            const quint64 per = refWidth * ((marker >> 4) == 0xD ? 2 : 1);
            if (n > (size - at) / per)
                return Verdict::Refuses;
            stack.push_back({ at, n * per / refWidth, (marker >> 4) == 0xD ? n : 0 });
            return Verdict::Reads;
        }
        default:
            return Verdict::Refuses;
        }
    }

    bool ascii(quint64 at, quint64 n) const
    {
        for (quint64 i = 0; i < n; ++i) {
            if (quint8(d[at + i]) >= 0x80)
                return false;
        }
        return true;
    }

    // Strict UTF-16: every lead surrogate followed by a trail, no trail alone.
    bool utf16(quint64 at, quint64 units) const
    {
        for (quint64 i = 0; i < units; ++i) {
            const quint16 c = quint16(quint8(d[at + 2 * i]) << 8 | quint8(d[at + 2 * i + 1]));
            if (c >= 0xDC00 && c <= 0xDFFF)
                return false;
            if (c >= 0xD800 && c <= 0xDBFF) {
                if (++i == units)
                    return false;
                const quint16 t = quint16(quint8(d[at + 2 * i]) << 8 | quint8(d[at + 2 * i + 1]));
                if (t < 0xDC00 || t > 0xDFFF)
                    return false;
            }
        }
        return true;
    }

    const char* d;
    quint64 size;
    quint64 offsetWidth = 0, refWidth = 0, count = 0, tableAt = 0;
    quint64 mostSteps = 0, mostText = 0, steps = 0, text = 0, work = 0;
    bool stopped = false;
    std::vector<bool> seen;
    std::vector<Frame> stack;
};

} // namespace

bool plistlibMayRead(const QByteArray& data) { return Model(data).verdict() != Verdict::Refuses; }

} // namespace Platform::PropertyList
