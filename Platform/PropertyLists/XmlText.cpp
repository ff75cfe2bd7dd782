#include "Platform/PropertyLists/XmlText.h"
#include "Platform/PropertyLists/PythonCodecs.h"
#include "Platform/WalkContext.h"

#include <array>
#include <cstring>
#include <optional>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Platform::PropertyList {

namespace {

enum class Family { Utf8, Utf16LE, Utf16BE };

struct Start {
    Family family = Family::Utf8;
    qsizetype mark = 0;
};

// As expat finds it: a mark, else UTF-16 when the first byte (big-endian) or the second
// (little-endian) is zero, else 8-bit.
Start startOf(QByteArrayView d)
{
    if (d.startsWith("\xEF\xBB\xBF"))
        return { Family::Utf8, 3 };
    if (d.startsWith("\xFF\xFE"))
        return { Family::Utf16LE, 2 };
    if (d.startsWith("\xFE\xFF"))
        return { Family::Utf16BE, 2 };
    if (d.size() >= 2 && d[0] == 0)
        return { Family::Utf16BE, 0 };
    if (d.size() >= 2 && d[1] == 0)
        return { Family::Utf16LE, 0 };
    return {};
}

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool sameName(QByteArrayView a, const char* b) { return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0; }

// Tests the stop flag each time a loop passes another kBytesPerStopTest bytes from where
// it began (not at the start: short texts take no test here).
class Pulse {
public:
    explicit Pulse(bool& stopped, qsizetype from = 0)
        : m_stopped(stopped)
        , m_next(from + kBytesPerStopTest)
    {
    }
    // False once the flag is raised.
    bool at(qsizetype i)
    {
        if (i < m_next)
            return !m_stopped;
        m_next = i + kBytesPerStopTest;
        if (WalkContext::stopRequested())
            m_stopped = true;
        return !m_stopped;
    }

private:
    bool& m_stopped;
    qsizetype m_next;
};

// Past the blanks of `t` from i (i where the stop flag ended it).
qsizetype pastBlanks(QByteArrayView t, qsizetype i, bool& stopped)
{
    Pulse pulse(stopped, i);
    while (i < t.size() && space(t[i]) && pulse.at(i))
        ++i;
    return i;
}

// Where `needle` (two or three bytes) first stands in `t` at or past `from`: -1 when
// nowhere or on a stop. Looked for a piece at a time, the stop flag tested before each
// piece but the first unless `testFirst`.
qsizetype findIn(QByteArrayView t, QByteArrayView needle, qsizetype from, bool& stopped, bool testFirst)
{
    for (bool first = true; from < t.size(); from += kBytesPerStopTest, first = false) {
        if ((testFirst || !first) && WalkContext::stopRequested()) {
            stopped = true;
            return -1;
        }
        const qsizetype to = std::min(t.size(), from + kBytesPerStopTest + needle.size() - 1);
        const qsizetype at = t.sliced(0, to).indexOf(needle, from);
        if (at >= 0)
            return at;
    }
    return -1;
}

// The XML declaration at the start of `t`, read as expat reads it: "version" first, then
// an optional "encoding" (its value opening with a letter) and "standalone" (yes or
// no), each value quoted and of letters, digits, '.', '_' and '-' only.
struct Declaration {
    bool present = false;
    bool ok = false;
    QByteArrayView encoding;
    bool standalone = false;
    qsizetype end = 0;
};

Declaration declarationOf(QByteArrayView t, bool& stopped)
{
    Declaration d;
    if (!t.startsWith("<?xml") || t.size() < 6 || !(space(t[5]) || t[5] == '?'))
        return d;
    d.present = true;
    const qsizetype close = findIn(t, "?>", 5, stopped, false);
    if (close < 0)
        return d;
    d.end = close + 2;
    const QByteArrayView body = t.sliced(5, close - 5);
    qsizetype i = 0;
    const qsizetype n = body.size();
    Pulse pulse(stopped);
    // One name="value"; false when malformed or on a stop, `name` empty at the end.
    auto pair = [&](QByteArrayView& name, QByteArrayView& value) {
        name = {};
        if (i == n)
            return true;
        if (!space(body[i]))
            return false;
        while (i < n && space(body[i]) && pulse.at(i))
            ++i;
        if (i == n)
            return true;
        const qsizetype from = i;
        while (i < n && body[i] != '=' && !space(body[i]) && pulse.at(i)) {
            if (uchar(body[i]) >= 0x80)
                return false;
            ++i;
        }
        if (i == from || i == n || stopped)
            return false;
        name = body.sliced(from, i - from);
        while (i < n && space(body[i]) && pulse.at(i))
            ++i;
        if (i == n || body[i] != '=')
            return false;
        ++i;
        while (i < n && space(body[i]) && pulse.at(i))
            ++i;
        if (i == n || (body[i] != '"' && body[i] != '\''))
            return false;
        const char quote = body[i++];
        const qsizetype valueFrom = i;
        for (; i < n && body[i] != quote && pulse.at(i); ++i) {
            const char c = body[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
                    || c == '_'))
                return false;
        }
        if (i == n || stopped)
            return false;
        value = body.sliced(valueFrom, i - valueFrom);
        ++i;
        return true;
    };
    QByteArrayView name, value;
    if (!pair(name, value) || name != "version")
        return d;
    if (!pair(name, value))
        return d;
    if (name == "encoding") {
        const char c = value.isEmpty() ? 0 : value[0];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return d;
        d.encoding = value;
        if (!pair(name, value))
            return d;
    }
    if (name == "standalone") {
        if (value != "yes" && value != "no")
            return d;
        d.standalone = value == "yes";
        if (!pair(name, value))
            return d;
    }
    d.ok = name.isEmpty();
    return d;
}

// What stands before the text's first markup: blanks, then comments and blanks, then at
// `declaration` a declaration as lists written by hand have it past them (expat refuses
// it there; our reader takes it as the old one did), -1 when none does.
struct Lead {
    qsizetype blanks = 0; // past the leading blanks
    qsizetype declaration = -1;
};

Lead leadOf(QByteArrayView t, bool& stopped)
{
    Lead lead;
    qsizetype i = lead.blanks = pastBlanks(t, 0, stopped);
    while (!stopped && t.sliced(i).startsWith("<!--")) {
        const qsizetype end = findIn(t, "-->", i + 4, stopped, true);
        if (end < 0)
            return lead;
        i = pastBlanks(t, end + 3, stopped);
    }
    if (!stopped && i > 0 && declarationOf(t.sliced(i), stopped).present)
        lead.declaration = i;
    return lead;
}

// UTF-8 of one character, at most three bytes (an 8-bit encoding's table entry), and
// whether expat refuses the byte wherever it stands (the codec has no character for it, or
// its character is none of XML's): the text then carries U+FFFD in its place.
struct Utf8Char {
    uchar size = 0;
    bool refused = false;
    char bytes[3] = {};
};
using Table = std::array<Utf8Char, 256>;

Utf8Char utf8Char(char16_t c)
{
    Utf8Char u;
    if (c < 0x80) {
        u.size = 1;
        u.bytes[0] = char(c);
    } else if (c < 0x800) {
        u.size = 2;
        u.bytes[0] = char(0xC0 | (c >> 6));
        u.bytes[1] = char(0x80 | (c & 0x3F));
    } else {
        u.size = 3;
        u.bytes[0] = char(0xE0 | (c >> 12));
        u.bytes[1] = char(0x80 | ((c >> 6) & 0x3F));
        u.bytes[2] = char(0x80 | (c & 0x3F));
    }
    return u;
}

constexpr quint64 kHighBits = 0x8080808080808080ull;

// UTF-16 as UTF-8, as expat decodes it: a high surrogate takes the unit after it,
// whatever that unit is, for its low ten bits (D800 then "a" is U+10061); a low
// surrogate of its own, or a high one at the end, is refused. False then, or on a stop
// (`stopped`).
bool fromUtf16(QByteArrayView b, bool little, QByteArray& out, bool& stopped)
{
    const qsizetype n = b.size() / 2;
    // A stop raised before the call ends it before the whole output is allocated.
    if (WalkContext::stopRequested()) {
        stopped = true;
        return false;
    }
    // A unit takes at most three bytes, a pair of units four.
    out.resize(n * 3);
    char* o = out.data();
    const uchar* p = reinterpret_cast<const uchar*>(b.data());
    const int low = little ? 0 : 1, high = 1 - low;
    auto unitAt = [&](qsizetype k) { return char32_t(p[2 * k + low] | (p[2 * k + high] << 8)); };
    for (qsizetype k = 0; k < n;) {
        if (WalkContext::stopRequested()) {
            stopped = true;
            return false;
        }
        const qsizetype to = std::min(n, k + kBytesPerStopTest / 2);
        while (k < to) {
            // Four units of ASCII at a time.
            if (to - k >= 4) {
                quint64 w;
                std::memcpy(&w, p + 2 * k, 8);
                if (!(w & (little ? 0xFF80FF80FF80FF80ull : 0x80FF80FF80FF80FFull))) {
                    for (int u = 0; u < 4; ++u)
                        *o++ = char(p[2 * (k + u) + low]);
                    k += 4;
                    continue;
                }
            }
            char32_t c = unitAt(k++);
            if (c < 0x80) {
                *o++ = char(c);
            } else if (c < 0x800) {
                *o++ = char(0xC0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3F));
            } else if (c < 0xD800 || c > 0xDFFF) {
                *o++ = char(0xE0 | (c >> 12));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            } else {
                if (c >= 0xDC00 || k >= n)
                    return false;
                c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(k++) & 0x3FF);
                *o++ = char(0xF0 | (c >> 18));
                *o++ = char(0x80 | ((c >> 12) & 0x3F));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            }
        }
    }
    out.resize(o - out.constData());
    return true;
}

// `n` bytes held by `owner`. A big text's own mapping, aligned and marked for huge pages:
// a fresh copy's first writes fault once each page, and a fault each 4 KiB costs more
// than the narrowing itself.
char* textBuffer(qsizetype n, std::shared_ptr<const char>& owner)
{
    constexpr size_t kHuge = size_t(2) << 20;
    if (size_t(n) >= kHuge) {
        // Whole huge pages, the last one's tail too, and room to align them.
        const size_t pages = (size_t(n) + kHuge - 1) / kHuge * kHuge, span = pages + kHuge;
        void* const mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped != MAP_FAILED) {
            char* const aligned
                = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mapped) + kHuge - 1) & ~(kHuge - 1));
            madvise(aligned, pages, MADV_HUGEPAGE);
            owner = std::shared_ptr<const char>(aligned, [mapped, span](const char*) { munmap(mapped, span); });
            return aligned;
        }
    }
    char* const p = new char[size_t(std::max<qsizetype>(n, 1))];
    owner = std::shared_ptr<const char>(p, std::default_delete<const char[]>());
    return p;
}

// UTF-16 narrowed for a verdict (XmlText::narrowed): refused where fromUtf16 refuses it,
// and each character it would write one byte. Sixteen units at a time where none is a
// surrogate. False when refused or on a stop (`stopped`).
bool narrowUtf16(QByteArrayView b, bool little, XmlText& x)
{
    const qsizetype n = b.size() / 2;
    if (WalkContext::stopRequested()) {
        x.stopped = true;
        return false;
    }
    char* const start = textBuffer(n, x.narrowedText);
    char* o = start;
    const uchar* p = reinterpret_cast<const uchar*>(b.data());
    const int low = little ? 0 : 1, high = 1 - low;
    auto unitAt = [&](qsizetype k) { return char32_t(p[2 * k + low] | (p[2 * k + high] << 8)); };
#if defined(__SSE2__)
    const __m128i surrogateBits = _mm_set1_epi16(short(0xF800)), surrogate = _mm_set1_epi16(short(0xD800));
    const __m128i pastAscii = _mm_set1_epi16(short(0xFF80)), one = _mm_set1_epi16(1),
                  nonCharacter = _mm_set1_epi16(short(0xFFFF)), other = _mm_set1_epi16(0x80),
                  marked = _mm_set1_epi16(short(kNarrowedNonCharacter ^ 0x80));
    auto load = [&](qsizetype k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * k));
        return little ? v : _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    };
    auto isSurrogate = [&](__m128i v) { return _mm_cmpeq_epi16(_mm_and_si128(v, surrogateBits), surrogate); };
    auto narrow = [&](__m128i v) {
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, pastAscii), _mm_setzero_si128());
        const __m128i non = _mm_cmpeq_epi16(_mm_or_si128(v, one), nonCharacter);
        return _mm_or_si128(
            _mm_and_si128(ascii, v), _mm_andnot_si128(ascii, _mm_or_si128(other, _mm_and_si128(non, marked))));
    };
#endif
    for (qsizetype k = 0; k < n;) {
        if (WalkContext::stopRequested()) {
            x.stopped = true;
            return false;
        }
        const qsizetype to = std::min(n, k + kBytesPerStopTest / 2);
        while (k < to) {
#if defined(__SSE2__)
            if (to - k >= 16) {
                const __m128i a = load(k), c = load(k + 8);
                if (!_mm_movemask_epi8(_mm_or_si128(isSurrogate(a), isSurrogate(c)))) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(narrow(a), narrow(c)));
                    o += 16;
                    k += 16;
                    continue;
                }
            }
#endif
            const char32_t c = unitAt(k++);
            if (c >= 0xD800 && c <= 0xDFFF) {
                // A high surrogate takes the next unit, whatever it is.
                if (c >= 0xDC00 || k >= n)
                    return false;
                ++k;
                *o++ = char(0x80);
            } else {
                *o++ = char(c < 0x80 ? c : (c | 1) == 0xFFFF ? kNarrowedNonCharacter : 0x80);
            }
        }
    }
    x.text = QByteArrayView(start, o - start);
    return true;
}

// 8-bit text as UTF-8 through a table of its 256 characters, runs of ASCII eight bytes
// at a time when the table keeps ASCII as it is, added to `out`; `refused` set when a byte
// expat refuses stands in it. False on a stop.
bool fromTable(QByteArrayView b, const Table& table, bool asciiKept, QByteArray& out, bool& refused)
{
    uchar most = 1;
    for (const Utf8Char& u : table)
        most = std::max(most, u.size);
    if (WalkContext::stopRequested())
        return false;
    // Each byte's entry is copied whole: two bytes to spare past the last.
    const qsizetype had = out.size();
    out.resize(had + b.size() * most + 2);
    char* o = out.data() + had;
    const char* p = b.data();
    const char* const end = p + b.size();
    bool any = false;
    while (p < end) {
        if (WalkContext::stopRequested())
            return false;
        const char* const to = p + std::min<qsizetype>(end - p, kBytesPerStopTest);
        while (p < to) {
            if (asciiKept && to - p >= 8) {
                quint64 w;
                std::memcpy(&w, p, 8);
                if (!(w & kHighBits)) {
                    std::memcpy(o, p, 8);
                    o += 8;
                    p += 8;
                    continue;
                }
            }
            const Utf8Char& u = table[uchar(*p++)];
            std::memcpy(o, u.bytes, 3);
            o += u.size;
            any |= u.refused;
        }
    }
    out.resize(o - out.constData());
    refused = refused || any;
    return true;
}

const Table& latin1Table()
{
    static const Table latin1 = [] {
        Table t;
        for (int c = 0; c < 256; ++c)
            t[size_t(c)] = utf8Char(char16_t(c));
        return t;
    }();
    return latin1;
}

// The table expat builds from the 256 characters pyexpat hands it for a name it does not
// know itself (XmlInitUnknownEncoding), none where expat refuses them: an ASCII character
// of markup, names or blanks stands only for its own byte, and no character is past the
// first plane. U+FFFD is a byte of no character, as is one of none of XML's.
std::optional<Table> expatTableOf(const char16_t* chars)
{
    // What expat's own tables call other characters, or none of XML's.
    auto inert = [](char16_t c) {
        if (c < 0x20)
            return c != '\t' && c != '\n' && c != '\r';
        return c == '$' || c == '@' || c == '\\' || c == '^' || c == '`' || c == '{' || c == '}' || c == '~'
            || c == 0x7F;
    };
    Table t;
    for (int i = 0; i < 256; ++i) {
        const char16_t c = chars[i];
        if (i < 0x80 && !inert(char16_t(i)) && c != i)
            return std::nullopt;
        if (c < 0x80 && !inert(c) && c != i)
            return std::nullopt;
        const bool refused = c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE;
        t[size_t(i)] = utf8Char(refused ? char16_t(0xFFFD) : c);
        t[size_t(i)].refused = refused;
    }
    return t;
}

bool keepsAscii(const Table& table)
{
    for (int c = 0; c < 0x80; ++c) {
        if (table[size_t(c)].size != 1 || table[size_t(c)].bytes[0] != char(c))
            return false;
    }
    return true;
}

// Whether each byte past ASCII stands for a character past ASCII or none: then the text
// read byte by byte tells what its conversion would.
bool pastAsciiOnly(const Table& table)
{
    for (int c = 0x80; c < 0x100; ++c) {
        if (table[size_t(c)].size == 1 && !table[size_t(c)].refused)
            return false;
    }
    return true;
}

// Whether a byte expat refuses stands in `b` (`refused`), runs of ASCII passed eight bytes
// at a time; false on a stop.
bool findRefused(QByteArrayView b, const Table& table, bool& refused)
{
    std::array<uchar, 256> no {};
    bool any = false;
    for (int c = 0x80; c < 0x100; ++c) {
        no[size_t(c)] = table[size_t(c)].refused;
        any = any || no[size_t(c)];
    }
    if (!any)
        return true;
    const uchar* p = reinterpret_cast<const uchar*>(b.data());
    const uchar* const end = p + b.size();
    uchar found = 0;
    while (p < end && !found) {
        if (WalkContext::stopRequested())
            return false;
        const uchar* const to = p + std::min<qsizetype>(end - p, kBytesPerStopTest);
        for (; to - p >= 8 && !found; p += 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (w & kHighBits)
                found = no[p[0]] | no[p[1]] | no[p[2]] | no[p[3]] | no[p[4]] | no[p[5]] | no[p[6]] | no[p[7]];
        }
        for (; p < to && !found; ++p)
            found = no[*p];
    }
    refused = refused || found;
    return true;
}

// The text from `lead`'s blanks on, its declaration past comments marked for our reader
// to step over (expat refuses it there); false when it is malformed or on a stop.
bool pastLate(QByteArrayView t, const Lead& lead, Declaration& d, XmlText& x)
{
    d = declarationOf(t.sliced(lead.declaration), x.stopped);
    x.expat = Reads::No;
    if (x.stopped)
        return false;
    if (!d.ok) {
        x.ours = false;
        return false;
    }
    x.text = t.sliced(lead.blanks);
    x.lateDeclaration = lead.declaration - lead.blanks;
    x.lateDeclarationEnd = x.lateDeclaration + d.end;
    return true;
}

// The text of `t` past its declaration, or past its leading blanks (outside the root
// they are nothing) when it opens with none; false on a stop or a malformed declaration.
bool textOf(QByteArrayView t, Declaration& d, XmlText& x)
{
    d = declarationOf(t, x.stopped);
    if (x.stopped)
        return false;
    if (d.present) {
        x.text = t.sliced(d.end);
        return true;
    }
    const Lead lead = leadOf(t, x.stopped);
    if (x.stopped)
        return false;
    if (lead.declaration >= 0)
        return pastLate(t, lead, d, x);
    x.text = t.sliced(lead.blanks);
    return true;
}

// The text converted into x.owned by `convert`, a late declaration's place moved with it;
// false on a stop.
template <typename Convert> bool converted(XmlText& x, Convert convert)
{
    const QByteArrayView rest = x.text;
    qsizetype from = 0;
    for (qsizetype* cut : { &x.lateDeclaration, &x.lateDeclarationEnd }) {
        if (*cut < 0)
            continue;
        if (!convert(rest.sliced(from, *cut - from), x.owned))
            return false;
        from = *cut;
        *cut = x.owned.size();
    }
    if (!convert(rest.sliced(from), x.owned))
        return false;
    x.text = x.owned;
    return true;
}

} // namespace

XmlText prepareXmlText(const QByteArray& data, TextFor use)
{
    XmlText x;
    const Start start = startOf(data);
    const QByteArrayView body = QByteArrayView(data).sliced(start.mark);
    Declaration d;
    if (start.family != Family::Utf8) {
        x.utf16 = true;
        const bool little = start.family == Family::Utf16LE;
        // A verdict reads the text narrowed: half the bytes of the UTF-16, none of UTF-8's
        // to decode again.
        x.narrowed = use == TextFor::Verdict;
        // Expat takes no UTF-16 of odd length, nor one it cannot decode.
        if (body.size() % 2
            || !(x.narrowed ? narrowUtf16(body, little, x) : fromUtf16(body, little, x.owned, x.stopped))) {
            x.ours = false;
            x.expat = Reads::No;
            return x;
        }
        if (!textOf(x.narrowed ? x.text : QByteArrayView(x.owned), d, x))
            return x;
        if (d.present
            && (!d.ok
                || !(d.encoding.isEmpty() || sameName(d.encoding, "UTF-16")
                    || sameName(d.encoding, little ? "UTF-16LE" : "UTF-16BE")))) {
            x.ours = false;
            x.expat = Reads::No;
            return x;
        }
        x.standalone = d.standalone;
        return x;
    }
    if (!textOf(body, d, x))
        return x;
    if (d.present && !d.ok) {
        x.ours = false;
        x.expat = Reads::No;
        return x;
    }
    x.standalone = d.standalone;
    const QByteArrayView e = d.encoding;
    if (e.isEmpty() || sameName(e, "UTF-8"))
        return x;
    // A mark says UTF-8 whatever the declaration names; what expat then does hangs on it.
    if (start.mark)
        x.expat = Reads::Maybe;
    if (e.size() >= 6 && sameName(e.first(6), "UTF-16")) {
        x.ours = false;
        x.expat = Reads::No;
        return x;
    }
    if (sameName(e, "US-ASCII")) {
        x.asciiOnly = !start.mark;
        return x;
    }
    if (use == TextFor::Libplist)
        return x;
    if (sameName(e, "ISO-8859-1")) {
        x.converted = true;
        if (use == TextFor::Verdict) {
            x.eightBit = true;
            return x;
        }
        bool refused = false;
        x.stopped = !converted(
            x, [&](QByteArrayView b, QByteArray& out) { return fromTable(b, latin1Table(), true, out, refused); });
        return x;
    }
    // A name expat does not know goes to Python's codecs through pyexpat, which hands expat
    // the bytes 0..255 decoded at once: the text is that table's, and a byte expat refuses
    // in it refuses the list. Where plistlib refuses the name, ours reads the bytes as
    // UTF-8, as libplist reads every list.
    const char16_t* chars = PythonCodecs::tableOf(e);
    const std::optional<Table> table = chars ? expatTableOf(chars) : std::nullopt;
    if (!table) {
        if (!start.mark)
            x.expat = Reads::No;
        return x;
    }
    const bool ascii = keepsAscii(*table);
    x.converted = true;
    bool refused = false;
    if (use == TextFor::Verdict && ascii && pastAsciiOnly(*table)) {
        // Only which bytes expat refuses counts: looked for, the text left as it lies.
        x.eightBit = true;
        x.stopped = !findRefused(x.text, *table, refused);
        if (refused && !start.mark)
            x.expat = Reads::No;
        return x;
    }
    x.stopped
        = !converted(x, [&](QByteArrayView b, QByteArray& out) { return fromTable(b, *table, ascii, out, refused); });
    if (refused && !start.mark)
        x.expat = Reads::No;
    return x;
}

bool opensXmlMarkup(const QByteArray& data, bool* stopped)
{
    const Start start = startOf(data);
    const QByteArrayView body = QByteArrayView(data).sliced(start.mark);
    const qsizetype width = start.family == Family::Utf8 ? 1 : 2;
    const qsizetype n = body.size() / width;
    auto at = [&](qsizetype k) -> char32_t {
        if (width == 1)
            return uchar(body[k]);
        const uchar a = uchar(body[2 * k]), b = uchar(body[2 * k + 1]);
        return start.family == Family::Utf16LE ? char32_t(a | (b << 8)) : char32_t(b | (a << 8));
    };
    bool stop = false;
    Pulse pulse(stop);
    // On a stop the bytes are XML for all this knows: the reader then declines them.
    auto stoppedHere = [&] {
        if (stopped)
            *stopped = true;
        return true;
    };
    qsizetype k = 0;
    while (k < n && (at(k) == ' ' || at(k) == '\t' || at(k) == '\r' || at(k) == '\n')) {
        if (!pulse.at(k * width))
            return stoppedHere();
        ++k;
    }
    if (k + 1 >= n || at(k) != '<')
        return false;
    // OpenStep data is '<', hex digits and blanks, '>'.
    for (++k; k < n; ++k) {
        if (!pulse.at(k * width))
            return stoppedHere();
        const char32_t c = at(k);
        if (c == '>')
            return false;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return true;
    }
    return false;
}

} // namespace Platform::PropertyList
