/*
 * Reads the text of property list leaves in two independent ways. The free functions turn it into
 * a value and fall back to a default instead of failing. PyLeafText only judges: its text arrives
 * in pieces through add, which keeps the start of it, notes non-ASCII bytes and steps a small
 * base64 state machine, and the question methods then answer from that state. The state grows with
 * each add, so clear must run before the next leaf.
 */
#include "Platform/XmlLeafValues.h"

#include <QTimeZone>

#include <clocale>
#include <cstdlib>
#include <limits>

namespace Platform::PropertyList {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

QByteArrayView trimmed(QByteArrayView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

bool hexDigit(char c) { return digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// Python's str.strip() over ASCII.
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
            // "1_000" passes; "_1", "1_" and "1__0" do not.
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

} // namespace

// ---- as libplist reads them --------------------------------------------------

// Leading digits only; what follows them is ignored and no digits read 0. A magnitude
// past 64 bits stops at its most.
qlonglong integerOf(QByteArrayView s)
{
    // " -0x1F " loses its blanks, then its sign, then its prefix, and reads -31; "12abc" stops at
    // the a and reads 12.
    s = trimmed(s);
    bool negative = false;
    if (!s.isEmpty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s = s.sliced(1);
    }
    int base = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s = s.sliced(2);
    }
    quint64 v = 0;
    bool over = false;
    for (char c : s) {
        int d = -1;
        if (digit(c))
            d = c - '0';
        else if (base == 16 && hexDigit(c))
            d = (c | 0x20) - 'a' + 10;
        if (d < 0)
            break;
        // Asks before multiplying whether v * base + d would pass the quint64 maximum, since
        // unsigned arithmetic wraps silently. Once set, over stays set.
        if (v > (std::numeric_limits<quint64>::max() - quint64(d)) / quint64(base))
            over = true;
        else
            v = v * quint64(base) + quint64(d);
    }
    if (over)
        v = std::numeric_limits<quint64>::max();
    if (!negative)
        return qlonglong(v);
    if (v > quint64(1) << 63)
        return std::numeric_limits<qlonglong>::max();
    // Negating as unsigned lets a magnitude of 2^63 become the lowest qlonglong without signed
    // overflow.
    return qlonglong(0 - v);
}

// The leading number in the C locale (whatever the program's); 0 when there is none.
double realOf(QByteArrayView s)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // strtod_l needs a terminating null, which a view does not promise. It skips leading blanks
    // itself.
    const QByteArray text = s.toByteArray();
    return strtod_l(text.constData(), nullptr, c);
}

QDateTime dateOf(QByteArrayView s)
{
    // 19 is the length of yyyy-MM-ddTHH:mm:ss, so a closing Z or a fraction is cut before parsing.
    const QDateTime d
        = QDateTime::fromString(QString::fromUtf8(trimmed(s).first(std::min<qsizetype>(trimmed(s).size(), 19))),
            QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!d.isValid())
        return QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
    // The parse yields local time; the same clock reading is taken as UTC, with no shift.
    return QDateTime(d.date(), d.time(), QTimeZone::utc());
}

// Base64 with anything outside its alphabet left out.
QByteArray dataOf(QByteArrayView s)
{
    QByteArray b;
    b.reserve(s.size());
    for (char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || digit(c) || c == '+' || c == '/' || c == '=')
            b.append(c);
    }
    return QByteArray::fromBase64(b);
}

// ---- as plistlib takes them --------------------------------------------------

void PyLeafText::clear()
{
    m_head.clear();
    m_cut = m_wide = m_padded = false;
    m_quad = m_pads = 0;
}

void PyLeafText::base64(uchar c)
{
    if (m_padded)
        return;
    if (c == '=') {
        // Pads count only after two characters of a quad, and end the data once they fill it:
        // "QQ==" goes 2, 3, 4 and "QUI=" goes 3, 4. Text after that is ignored.
        if (m_quad >= 2 && m_quad + ++m_pads >= 4)
            m_padded = true;
        return;
    }
    const bool inAlphabet
        = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!inAlphabet)
        return;
    m_pads = 0;
    m_quad = (m_quad + 1) % 4;
}

void PyLeafText::add(QByteArrayView utf8)
{
    for (char c : utf8) {
        // The base64 state and the non-ASCII mark must see every byte, even those past what m_head
        // keeps, so asData can judge long text too.
        base64(uchar(c));
        if (uchar(c) >= 0x80)
            m_wide = true;
    }
    if (m_head.size() < kKept)
        m_head.append(utf8.data(), size_t(std::min<qsizetype>(utf8.size(), qsizetype(kKept - m_head.size()))));
    // A text of exactly kKept bytes counts as cut though nothing is lost; the integer and real
    // answers then become Maybe.
    if (m_head.size() >= kKept)
        m_cut = true;
}

// Encodes one code point as UTF-8 and passes it on as bytes: U+20AC becomes E2 82 AC.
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

// int(text), or int(text, 16) when it starts "0x": past ASCII (Unicode digits and
// blanks) or past what is kept, undecided.
Reads PyLeafText::asInteger() const
{
    if (m_wide || m_cut)
        return Reads::Maybe;
    std::string_view s = m_head;
    // The prefix is looked for before blanks are stripped, so " 0x10" and "-0x10" take the decimal
    // way and are refused at the x.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s = pyStripped(s).substr(2);
        // One underscore may follow the prefix.
        if (!s.empty() && s[0] == '_')
            s.remove_prefix(1);
        return groupedDigits(s, hexDigit) ? Reads::Yes : Reads::No;
    }
    s = pyStripped(s);
    if (!s.empty() && (s[0] == '+' || s[0] == '-'))
        s.remove_prefix(1);
    if (!groupedDigits(s, digit))
        return Reads::No;
    // Python refuses more than 4,300 decimal digits.
    return s.size() > 4300 ? Reads::Maybe : Reads::Yes;
}

Reads PyLeafText::asReal() const
{
    if (m_wide || m_cut)
        return Reads::Maybe;
    const std::string_view t = pyStripped(m_head);
    std::string s;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '_') {
            s += t[i];
            continue;
        }
        // An underscore needs a digit on both sides: "1_0.5" passes, "1_.5" does not.
        if (i == 0 || i + 1 >= t.size() || !digit(t[i - 1]) || !digit(t[i + 1]))
            return Reads::No;
    }
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::string rest = s.substr(i);
    for (char& c : rest)
        c = char(std::tolower(uchar(c)));
    if (rest == "inf" || rest == "infinity" || rest == "nan")
        return Reads::Yes;
    // digits counts both sides of the point, so "5." and ".5" pass and "." fails.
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
        // An exponent needs a digit of its own: "1e" and "1e+" are refused.
        const size_t from = k;
        while (k < rest.size() && digit(rest[k]))
            ++k;
        if (k == from)
            return Reads::No;
    }
    return k == rest.size() ? Reads::Yes : Reads::No;
}

// plistlib matches YYYY[-MM[-DD[THH[:MM[:SS]]]]]Z at the start and makes a datetime of
// what it found, which needs a day at least.
Reads PyLeafText::asDate() const
{
    // Needs no test of m_wide or m_cut: at most the first 20 bytes are looked at, and m_head keeps
    // far more.
    const std::string_view s = m_head;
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
    // level counts the parts after the year, each three bytes long. "2024-02-29T10Z" moves p
    // through 4, 7, 10 and 13, ends at level 3 on the Z, and passes, as 2024 is a leap year.
    int level = 0;
    size_t p = 4;
    while (level < 5 && p < s.size() && s[p] == lead[level] && twoDigits(p + 1)) {
        ++level;
        p += 3;
    }
    if (p >= s.size() || s[p] != 'Z' || level < 2)
        return Reads::No;
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (year < 1 || month < 1 || month > 12)
        return Reads::No;
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int most = days[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > most)
        return Reads::No;
    // Each part is read only when level says it was matched; otherwise its offsets could lie
    // outside the text.
    if ((level >= 3 && number(11, 2) > 23) || (level >= 4 && number(14, 2) > 59) || (level >= 5 && number(17, 2) > 59))
        return Reads::No;
    return Reads::Yes;
}

// Empty data is at place 0 and passes; "QQ" stops at 2 without pads and does not.
Reads PyLeafText::asData() const { return m_padded || m_quad == 0 ? Reads::Yes : Reads::No; }

} // namespace Platform::PropertyList
