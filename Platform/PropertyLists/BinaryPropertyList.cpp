#include "Platform/PropertyLists/BinaryPropertyList.h"
#include "Platform/PropertyLists/BinaryObjectTable.h"
#include "Platform/PropertyLists/PlistlibBinary.h"
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/PropertyLists/ReaderVerdict.h"

#include <QStringDecoder>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace Platform::PropertyList {

namespace {

using namespace BinaryObjectTable;

// A double cut to an integer as libplist's x86 build cuts it: toward zero, and the least
// value for what does not fit, NaN included.
qint32 cut32(double x) { return x > -2147483649.0 && x < 2147483648.0 ? qint32(x) : INT32_MIN; }
qint64 cut64(double x) { return x >= -9223372036854775808.0 && x < 9223372036854775808.0 ? qint64(x) : INT64_MIN; }

double realAt(const char* p, int width)
{
    const quint64 bits = readBE(p, quint64(width));
    if (width == 4) {
        float f;
        const quint32 b = quint32(bits);
        std::memcpy(&f, &b, 4);
        return f;
    }
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// libplist 2.2 hands a date out as 32-bit seconds cut toward zero and the fraction's
// microseconds without their sign (the sign goes back on when the seconds are negative):
// its value in microseconds from 2001, nothing where its seconds do not fit (the getter
// then gives the least value, NaN and the infinities too).
std::optional<qint64> libplistDateMicros(double t)
{
    if (!(t > -2147483649.0 && t < 2147483648.0))
        return std::nullopt;
    const qint32 sec = cut32(t);
    qint32 usec = cut32(std::fabs((t - double(cut64(t))) * 1000000.0));
    if (sec < 0 && usec > 0)
        usec = -usec;
    return qint64(sec) * 1000000 + usec;
}

// The list's double with a reader's value of it; nothing where that reader gives none.
QVariant dateOf(double t, std::optional<qint64> us) { return us ? QVariant::fromValue(Date { t, *us }) : QVariant(); }

// UTF-8 as libplist gives an ASCII string's bytes (it takes any), U+FEFF kept; nothing
// where the bytes are no UTF-8, for no QString holds them.
std::optional<QString> utf8Text(const char* p, quint64 n)
{
    QStringDecoder decode(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString s = decode(QByteArrayView(p, qsizetype(n)));
    if (decode.hasError())
        return std::nullopt;
    return s;
}

// Big-endian UTF-16 as libplist 2.2 turns it into text: a lead surrogate waits for its
// trail, a second lead drops both, a trail alone is dropped, and a lead still waiting is
// paired with the next trail even past other characters.
QString utf16Text(const char* p, quint64 units)
{
    QString s(qsizetype(units), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    qsizetype n = 0;
    bool lead = false;
    char32_t w = 0;
    for (quint64 i = 0; i < units; ++i) {
        const char16_t c = char16_t(quint8(p[2 * i]) << 8 | quint8(p[2 * i + 1]));
        if (c >= 0xD800 && c <= 0xDBFF) {
            lead = !lead;
            if (lead)
                w = 0x10000 + (char32_t(c & 0x3FF) << 10);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            if (lead) {
                lead = false;
                w |= c & 0x3FF;
                out[n++] = QChar::highSurrogate(w);
                out[n++] = QChar::lowSurrogate(w);
            }
        } else {
            out[n++] = c;
        }
    }
    // A U+FEFF first stays, as both readers keep it.
    s.truncate(n);
    return s;
}

} // namespace

bool BinaryObjectTable::plainDate(const char* p)
{
    const double t = realAt(p, 8);
    const std::optional<qint64> lib = libplistDateMicros(t);
    return lib && plistlibDateMicros(t) == lib;
}

namespace {

// The walk that builds the values: depth-first without recursion, in libplist's order
// (a dictionary's key, then its value, pair by pair). A slot that more than one reference
// reaches is built once and kept; every later reference shares it.
class Reader {
public:
    Reader(const QByteArray& data, const Objects& objs, const Slots& table, const RankedBits& shared, StopTest& stop,
        std::optional<Reads> plistlib = std::nullopt)
        : m_data(data)
        , m_plistlib(plistlib)
        , m_objs(objs)
        , m_slots(table)
        , m_shared(shared)
        , m_stop(stop)
        , m_kept(shared.count())
    {
    }

    Outcome read(QVariant& out)
    {
        QVariant v;
        const Step first = enter(m_objs.top, v);
        if (m_stopped)
            return Outcome::Declined;
        switch (first) {
        case Step::Refused:
            return Outcome::NotAList;
        case Step::Built:
            out = v;
            return m_stopped || m_declined ? Outcome::Declined : Outcome::Read;
        case Step::Opened:
            break;
        }
        const quint64 w = m_objs.refWidth;
        while (!m_stack.empty()) {
            if (m_stopped)
                return Outcome::Declined;
            Frame& f = m_stack.back();
            if (f.j == f.n) {
                const QVariant done = f.dictionary ? QVariant(f.map) : QVariant(f.list);
                const quint32 slot = f.slot;
                m_stack.pop_back();
                keep(slot, done);
                if (!deliver(done, out))
                    return Outcome::NotAList;
                continue;
            }
            const quint64 at = f.at + ((f.dictionary && f.value ? f.n : 0) + f.j) * w;
            v = QVariant();
            const Step step = enter(readBE(m_objs.d + at, w), v);
            if (m_stopped)
                return Outcome::Declined;
            if (step == Step::Refused || (step == Step::Built && !deliver(v, out)))
                return Outcome::NotAList;
        }
        return m_stopped || m_declined ? Outcome::Declined : Outcome::Read;
    }

    // Whether an object read has a count the two readers read at different widths.
    bool wideCount() const { return m_wideCount; }

private:
    struct Frame {
        quint32 slot = 0;
        quint64 at = 0;
        quint64 n = 0;
        bool dictionary = false;
        quint64 j = 0;
        // The key of pair j is read; its value comes next.
        bool value = false;
        QString key;
        QVariantList list;
        QVariantMap map;
    };
    enum class Step { Built, Opened, Refused };

    // A unit for each object and reference, one for 16 bytes of text.
    void worked(quint64 units) { m_stopped = m_stop.worked(units); }

    void keep(quint32 slot, const QVariant& v)
    {
        if (m_shared.test(slot))
            m_kept[m_shared.rank(slot)] = v;
    }

    Step enter(quint64 index, QVariant& v)
    {
        worked(1);
        const quint64 off = m_objs.offset(index);
        const quint32 slot = m_slots.slot(index, off);
        if (m_shared.test(slot)) {
            const QVariant& kept = m_kept[m_shared.rank(slot)];
            if (kept.isValid()) {
                v = kept;
                return Step::Built;
            }
        }
        Object o;
        if (!m_objs.objectAt(off, o))
            return Step::Refused;
        m_wideCount = m_wideCount || o.wideCount;
        if (o.container) {
            const quint64 n = o.dictionary ? o.refs / 2 : o.refs;
            Frame& f = m_stack.emplace_back();
            f.slot = slot;
            f.at = o.at;
            f.n = n;
            f.dictionary = o.dictionary;
            if (!o.dictionary)
                f.list.reserve(qsizetype(n));
            return Step::Opened;
        }
        worked(o.text / 16);
        // Stopped: nothing more is built, and the read is declined.
        if (m_stopped)
            return Step::Built;
        if (!leaf(o, v))
            return Step::Refused;
        keep(slot, v);
        return Step::Built;
    }

    bool deliver(const QVariant& v, QVariant& out)
    {
        if (m_stack.empty()) {
            out = v;
            return true;
        }
        Frame& f = m_stack.back();
        if (!f.dictionary) {
            f.list.append(v);
            ++f.j;
        } else if (!f.value) {
            // libplist takes only a string for a key.
            if (v.typeId() != QMetaType::QString)
                return false;
            f.key = v.toString();
            f.value = true;
        } else {
            f.map.insert(f.key, v);
            f.value = false;
            ++f.j;
        }
        return true;
    }

    // Whether plistlib reads the list, asked once and only where its value and
    // libplist's differ.
    Reads plistlib()
    {
        if (!m_plistlib)
            m_plistlib = plistlibReads(m_data);
        return *m_plistlib;
    }

    // The value of the reader whose values the list has: plistlib's where it reads the
    // list, else libplist's; declined where that is none we can give or not known.
    // Where there is none, a value of the leaf's type stands in for it (the list may yet
    // be refused, as for a key that is no string) and the read is declined at its end.
    void chosen(const QVariant& py, const QVariant& lib, QVariant& v, QMetaType type)
    {
        // Type for type: a QVariant takes -2^63 and 2^63 for one number.
        if (py.isValid() && py.metaType() == lib.metaType() && py == lib)
            v = py;
        else if (const Reads r = py.isValid() || lib.isValid() ? plistlib() : Reads::Maybe; r != Reads::Maybe)
            v = r == Reads::Yes ? py : lib;
        if (!v.isValid()) {
            m_declined = true;
            v = QVariant(type);
        }
    }

    // A leaf as libplist reads it; false for a kind or length it refuses.
    bool leaf(const Object& o, QVariant& v)
    {
        const char* p = m_objs.d + o.at;
        const quint64 room = m_objs.tableAt - o.at;
        const int low = o.marker & 0xF;
        switch (o.marker >> 4) {
        case 0x0:
            if (o.marker != 0x08 && o.marker != 0x09)
                return false;
            v = o.marker == 0x09;
            return true;
        case 0x1:
            if (low > 4 || (quint64(1) << low) > room)
                return false;
            if (low < 4) {
                v = qlonglong(readBE(p, quint64(1) << low));
                return true;
            }
            integer16(p, v);
            return true;
        case 0x2:
            if ((low != 2 && low != 3) || (quint64(1) << low) > room)
                return false;
            v = realAt(p, 1 << low);
            return true;
        case 0x3:
            if (low != 3 || room < 8)
                return false;
            date(realAt(p, 8), v);
            return true;
        case 0x4:
            v = QByteArray(p, qsizetype(o.text));
            return true;
        case 0x5:
            // plistlib reads ASCII only, which both give alike.
            if (const std::optional<QString> s = utf8Text(p, o.text)) {
                v = *s;
            } else {
                m_declined = true;
                v = QString();
            }
            return true;
        case 0x6:
            if (o.text == 0)
                return false;
            v = utf16Text(p, o.text / 2);
            return true;
        case 0x8: {
            if (quint64(low) + 1 > room)
                return false;
            const quint64 uid = readBE(p, quint64(low) + 1);
            if (uid > UINT32_MAX)
                return false;
            v = QVariant::fromValue(Uid { uid });
            return true;
        }
        default:
            return false;
        }
    }

    // 16 bytes: plistlib's is all of them, signed; libplist's the last 8, unsigned.
    // Past 2^63 an integer is a qulonglong, as both readers give it unsigned.
    void integer16(const char* p, QVariant& v)
    {
        const quint64 high = readBE(p, 8), low = readBE(p + 8, 8);
        const QVariant lib = low >> 63 ? QVariant(qulonglong(low)) : QVariant(qlonglong(low));
        QVariant py;
        if (high == 0)
            py = lib;
        else if (high == UINT64_MAX && low >> 63)
            py = qlonglong(low);
        chosen(py, lib, v, QMetaType::fromType<qlonglong>());
    }

    void date(double t, QVariant& v)
    {
        chosen(dateOf(t, plistlibDateMicros(t)), dateOf(t, libplistDateMicros(t)), v, QMetaType::fromType<Date>());
    }

    const QByteArray& m_data;
    std::optional<Reads> m_plistlib;
    bool m_declined = false;
    bool m_wideCount = false;
    const Objects& m_objs;
    const Slots& m_slots;
    const RankedBits& m_shared;
    StopTest& m_stop;
    std::vector<QVariant> m_kept;
    std::vector<Frame> m_stack;
    bool m_stopped = false;
};

} // namespace

Outcome readBinary(const QByteArray& data, QVariant* value)
{
    // Ours reads what libplist reads, so its verdict stands for both; plistlib is asked
    // only about what ours refuses.
    const auto declined = [](bool stopped) { return verdict(Reads::Maybe, Reads::Maybe, Reads::Maybe, stopped); };
    const auto refused = [&] { return verdict(Reads::No, Reads::No, plistlibReads(data), false); };
    if (quint64(data.size()) > UINT32_MAX)
        return declined(false);
    const std::optional<Objects> objs = Objects::of(data);
    if (!objs)
        return refused();
    StopTest stop;
    const Slots table(*objs, stop);
    if (table.stopped())
        return declined(true);
    // A check needs no values where every leaf is of a kind the reader takes whatever it
    // holds: the structure alone decides, without the shared objects the reader needs
    // (walked again for them in the rare list of other leaves).
    RankedBits shared(value ? table.count() : 0);
    bool plain = false;
    Reads structure = BinaryObjectTable::shape(*objs, table, stop, &plain, value ? &shared : nullptr);
    if (!value && structure == Reads::Yes) {
        if (plain)
            return verdict(Reads::Yes, Reads::Yes, Reads::Maybe, false);
        shared = RankedBits(table.count());
        structure = BinaryObjectTable::shape(*objs, table, stop, nullptr, &shared);
    }
    if (structure == Reads::No)
        return refused();
    if (structure == Reads::Maybe)
        return declined(stop.stopped());
    shared.freeze();
    QVariant v;
    Reader reader(data, *objs, table, shared, stop);
    const Outcome out = reader.read(v);
    if (out == Outcome::NotAList)
        return refused();
    if (out != Outcome::Read)
        return declined(stop.stopped());
    if (reader.wideCount()) {
        // Where plistlib reads the list too, its value is the one: read again with its
        // counts, and declined where ours cannot give it so (or cannot tell).
        const Reads py = plistlibReads(data);
        if (py == Reads::Maybe)
            return declined(stop.stopped());
        if (py == Reads::Yes) {
            Objects asPlistlib = *objs;
            asPlistlib.plistlibCounts = true;
            RankedBits sharedThere(table.count());
            if (BinaryObjectTable::shape(asPlistlib, table, stop, nullptr, &sharedThere) != Reads::Yes)
                return declined(stop.stopped());
            sharedThere.freeze();
            if (Reader(data, asPlistlib, table, sharedThere, stop, Reads::Yes).read(v) != Outcome::Read)
                return declined(stop.stopped());
        }
    }
    if (value)
        *value = v;
    return verdict(Reads::Yes, Reads::Yes, Reads::Maybe, false);
}

} // namespace Platform::PropertyList
