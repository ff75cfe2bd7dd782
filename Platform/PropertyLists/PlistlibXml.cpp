/*
 * Tells whether Python would accept the text of an integer, real, date or base64 leaf, and can
 * give the value. The number and date functions check the grammar by hand, and the number ones
 * answer Maybe where the text alone does not settle it. A leaf may also arrive in pieces: after a
 * clear() that says whether it is data, the pieces are added, data going to the base64 decoder's
 * running state and other text being kept up to a bound and judged at the end.
 */
#include "Platform/PropertyLists/PlistlibXml.h"

#include <QTimeZone>

#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Platform::PropertyList::XmlRead {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

bool hexDigit(char c) { return digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

int digitValue(char c) { return digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

bool ascii(std::string_view s)
{
    for (char c : s) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

locale_t cLocale()
{
    // Made once on first use and kept, so that pyReal() reads "." as the decimal point whatever
    // locale the program has set.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

std::string_view pyStripped(std::string_view s)
{
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r') || (c >= 0x1C && c <= 0x1F); };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// Digits of `accepts`, single underscores between them; at least one digit.
template <class Accepts> bool groupedDigits(std::string_view s, Accepts accepts)
{
    if (s.empty())
        return false;
    bool afterDigit = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '_') {
            // An underscore needs a digit on both sides: 1_000 passes, while _1, 1_ and 1__0 fail.
            if (!afterDigit || i + 1 >= s.size() || !accepts(s[i + 1]))
                return false;
            afterDigit = false;
        } else if (accepts(s[i])) {
            afterDigit = true;
        } else {
            return false;
        }
    }
    return afterDigit;
}

// The alphabet's bytes as the decoding table has them.
static_assert([] {
    // feed() without output compares characters instead of using the table, so its two paths agree
    // only while this holds.
    for (int c = 0; c < 256; ++c) {
        const bool in
            = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (in != (kBase64[size_t(c)] >= 0))
            return false;
    }
    return true;
}());

} // namespace

Reads pyInteger(std::string_view raw, QVariant* value, bool* fits)
{
    if (!ascii(raw))
        return Reads::Maybe; // Unicode digits and blanks
    std::string_view s = raw;
    bool negative = false;
    int base = 10;
    // Tested before blanks are stripped and with no sign allowed, so " 0x1F" and "-0x1F" go the
    // decimal way and are refused at the "x".
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s = pyStripped(s).substr(2);
        // One underscore may follow the prefix.
        if (!s.empty() && s[0] == '_')
            s.remove_prefix(1);
        if (!groupedDigits(s, hexDigit))
            return Reads::No;
    } else {
        s = pyStripped(s);
        if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
            negative = s[0] == '-';
            s.remove_prefix(1);
        }
        if (!groupedDigits(s, digit))
            return Reads::No;
        // Python refuses more than 4,300 decimal digits.
        if (s.size() > 4300)
            return Reads::Maybe;
    }
    quint64 v = 0;
    bool over = false;
    for (char c : s) {
        if (c == '_')
            continue;
        const quint64 d = quint64(digitValue(c));
        // Compares v * base + d with 2^64 - 1 without overflowing. With v = 1844674407370955161 in
        // base 10, a 5 still fits and a 6 does not.
        if (v > (std::numeric_limits<quint64>::max() - d) / quint64(base))
            over = true;
        else
            v = v * quint64(base) + d;
    }
    // Too large is still Yes, as Python's integers have no such bound, so a caller that uses
    // `value` must look at `fits`. A negative number may have the magnitude 2^63; the unsigned 0 -
    // v then gives the lowest qint64 without signed overflow.
    if (fits)
        *fits = !over && !(negative && v > quint64(1) << 63);
    // Past 2^63 an unsigned value.
    if (value)
        *value = !negative && v >> 63 ? QVariant(qulonglong(v)) : QVariant(qlonglong(negative ? 0 - v : v));
    return Reads::Yes;
}

Reads pyReal(std::string_view raw, double* value)
{
    if (!ascii(raw))
        return Reads::Maybe;
    const std::string_view t = pyStripped(raw);
    std::string s;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '_') {
            s += t[i];
            continue;
        }
        if (i == 0 || i + 1 >= t.size() || !digit(t[i - 1]) || !digit(t[i + 1]))
            return Reads::No;
    }
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::string rest = s.substr(i);
    for (char& c : rest)
        c = char(std::tolower(uchar(c)));
    bool number = rest == "inf" || rest == "infinity" || rest == "nan";
    if (!number) {
        size_t k = 0, digits = 0;
        while (k < rest.size() && digit(rest[k]))
            ++k, ++digits;
        if (k < rest.size() && rest[k] == '.') {
            ++k;
            while (k < rest.size() && digit(rest[k]))
                ++k, ++digits;
        }
        if (digits == 0)
            return Reads::No;
        if (k < rest.size() && rest[k] == 'e') {
            ++k;
            if (k < rest.size() && (rest[k] == '+' || rest[k] == '-'))
                ++k;
            const size_t from = k;
            while (k < rest.size() && digit(rest[k]))
                ++k;
            if (k == from)
                return Reads::No;
        }
        // The grammar is checked in full before strtod_l() sees the text, for that call would also
        // accept a valid start or a hexadecimal form.
        if (k != rest.size())
            return Reads::No;
    }
    // Python rounds as strtod does.
    if (value)
        *value = strtod_l(s.c_str(), nullptr, cLocale());
    return Reads::Yes;
}

Reads pyDate(std::string_view s, Date* value)
{
    auto twoDigits = [&](size_t at) { return at + 1 < s.size() && digit(s[at]) && digit(s[at + 1]); };
    auto number = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t k = 0; k < n; ++k)
            v = v * 10 + (s[at + k] - '0');
        return v;
    };
    if (!(twoDigits(0) && twoDigits(2)))
        return Reads::No;
    static const char lead[] = { '-', '-', 'T', ':', ':' };
    int level = 0;
    size_t p = 4;
    // A turn takes a separator and two digits, so the month is at 5, the day at 8 and the second
    // at 17. 2024-05-06Z ends at level 2 and means midnight, while 2024-05Z ends at level 1 and is
    // refused.
    while (level < 5 && p < s.size() && s[p] == lead[level] && twoDigits(p + 1)) {
        ++level;
        p += 3;
    }
    if (p >= s.size() || s[p] != 'Z' || level < 2)
        return Reads::No;
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = level >= 3 ? number(11, 2) : 0, minute = level >= 4 ? number(14, 2) : 0,
              second = level >= 5 ? number(17, 2) : 0;
    if (year < 1 || month < 1 || month > 12)
        return Reads::No;
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int most = days[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > most || hour > 23 || minute > 59 || second > 59)
        return Reads::No;
    if (value) {
        // Days are counted by Julian day number: 2001-01-02T00:00:01Z gives 86,401 seconds, and
        // dates before 2001 are negative.
        const qint64 secs = (QDate(year, month, day).toJulianDay() - QDate(2001, 1, 1).toJulianDay()) * 86400
            + hour * 3600 + minute * 60 + second;
        *value = Date { double(secs), secs * 1000000 };
    }
    return Reads::Yes;
}

void PyBase64::clear() { *this = PyBase64(); }

void PyBase64::pad()
{
    // A quad with two digits needs two pads and one with three needs one: QQ== ends at 2 + 2, QUI=
    // at 3 + 1. Pads after fewer than two digits are ignored. Once m_padded is set, feed() takes
    // nothing more.
    if (m_quad >= 2 && m_quad + ++m_pads >= 4)
        m_padded = true;
}

void PyBase64::feed(QByteArrayView s, QByteArray* out)
{
    const uchar* p = reinterpret_cast<const uchar*>(s.data());
    const uchar* const end = p + s.size();
    if (!out) {
        // Only the place in the quad counts: runs up to each pad are counted.
        while (p < end && !m_padded) {
            const uchar* eq = static_cast<const uchar*>(std::memchr(p, '=', size_t(end - p)));
            const uchar* const stop = eq ? eq : end;
            // Compared, not looked up, so that the compiler takes many bytes
            // at a time; only the count modulo four and whether there was one count.
            uchar n = 0;
            // n may wrap at 256, a multiple of four, and still be right modulo four. As 256 digits
            // bring it back to 0, `any` records that there were some.
            uchar any = 0;
            for (; p < stop; ++p) {
                const uchar c = *p;
                const uchar in = uchar(uchar(c - 'A') < 26) | uchar(uchar(c - 'a') < 26) | uchar(uchar(c - '0') < 10)
                    | uchar(c == '+') | uchar(c == '/');
                n = uchar(n + in);
                any |= in;
            }
            if (any) {
                m_quad = int((uint(m_quad) + n) & 3);
                m_pads = 0;
            }
            if (eq) {
                p = eq + 1;
                pad();
            }
        }
        return;
    }
    const qsizetype at = out->size();
    // Four digits make three bytes; the spare three cover a quad begun in an earlier piece, and
    // the last resize() trims what was not used.
    out->resize(at + s.size() * 3 / 4 + 3);
    char* o = out->data() + at;
    for (; p < end && !m_padded; ++p) {
        const int v = kBase64[*p];
        if (v < 0) {
            if (v == -2)
                pad();
            continue;
        }
        m_pads = 0;
        switch (m_quad) {
        case 0:
            // Bits not yet written wait in m_bits. For QUI= the values are 16, 20 and 8: 16<<2 |
            // 20>>4 is 65, then 4<<4 | 8>>2 is 66, so "AB" comes out.
            m_bits = uint(v);
            break;
        case 1:
            *o++ = char((m_bits << 2) | (uint(v) >> 4));
            m_bits = uint(v) & 0xF;
            break;
        case 2:
            *o++ = char((m_bits << 4) | (uint(v) >> 2));
            m_bits = uint(v) & 0x3;
            break;
        default:
            *o++ = char((m_bits << 6) | uint(v));
            break;
        }
        m_quad = (m_quad + 1) & 3;
    }
    out->resize(o - out->data());
}

void PyLeafText::clear(bool data)
{
    m_data = data;
    m_head.clear();
    m_cut = false;
    m_base64.clear();
}

void PyLeafText::add(QByteArrayView utf8)
{
    if (m_data) {
        m_base64.feed(utf8);
        return;
    }
    if (m_head.size() < kKept)
        m_head.append(utf8.data(), size_t(std::min<qsizetype>(utf8.size(), qsizetype(kKept - m_head.size()))));
    // Set as soon as the head is full, even if the text ends exactly there.
    if (m_head.size() >= kKept)
        m_cut = true;
}

void PyLeafText::add(char32_t c)
{
    char b[4];
    int n = 0;
    if (c < 0x80) {
        b[n++] = char(c);
    } else if (c < 0x800) {
        b[n++] = char(0xC0 | (c >> 6));
        b[n++] = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        b[n++] = char(0xE0 | (c >> 12));
        b[n++] = char(0x80 | ((c >> 6) & 0x3F));
        b[n++] = char(0x80 | (c & 0x3F));
    } else {
        b[n++] = char(0xF0 | (c >> 18));
        b[n++] = char(0x80 | ((c >> 12) & 0x3F));
        b[n++] = char(0x80 | ((c >> 6) & 0x3F));
        b[n++] = char(0x80 | (c & 0x3F));
    }
    add(QByteArrayView(b, n));
}

// Past what is kept, undecided (but a date is matched at the start).
Reads PyLeafText::asInteger(bool* fits) const { return m_cut ? Reads::Maybe : pyInteger(m_head, nullptr, fits); }

Reads PyLeafText::asReal() const { return m_cut ? Reads::Maybe : pyReal(m_head); }

// m_cut does not matter here: the longest date has its Z at index 19, so kKept must stay at 20 or
// more.
Reads PyLeafText::asDate() const { return pyDate(m_head); }

} // namespace Platform::PropertyList::XmlRead
