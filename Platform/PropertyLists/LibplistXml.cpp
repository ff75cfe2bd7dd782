#include "Platform/PropertyLists/LibplistXml.h"
#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/XmlListElement.h"
#include "Platform/PropertyLists/XmlText.h"
#include "Platform/WalkContext.h"

#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace Platform::PropertyList {

namespace {

using XmlRead::kBase64;
using XmlRead::Kind;

// ---- its leaves' values ----------------------------------------------------------
// Its text of a leaf: after leading blanks, references left as written, the pieces
// between comments and CDATA sections joined; `first` is the first piece's length, which
// its dates and data are cut to. A number or date that does not parse is never an
// error: what leads parses, the rest is 0 or a date of zeros.

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// The text as a C string, which ends at a NUL.
std::string cString(QByteArrayView s)
{
    const qsizetype nul = s.indexOf('\0');
    return std::string(s.data(), size_t(nul < 0 ? s.size() : nul));
}

// Days from 1970-01-01 of a day of the proleptic Gregorian calendar; the day of the month
// may be 0 (the day before the first).
qint64 daysFromCivil(qint64 y, int m, int d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Python's str.strip() over ASCII.

struct LibplistInteger {
    QVariant value; // unsigned past 2^63 without a sign, as libplist gives it
    bool fits = true; // false past 64 bits (signed below 0, unsigned above)
};

// One sign, then strtoull in base 0 (so "010" is octal and "0x10" hex, and it takes
// blanks and a sign of its own); a negative magnitude is negated in 64 bits.
LibplistInteger libplistInteger(QByteArrayView text)
{
    const std::string s = cString(text);
    const char* p = s.c_str();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    errno = 0;
    const quint64 v = strtoull_l(p, nullptr, 0, cLocale());
    LibplistInteger r;
    r.fits = errno != ERANGE && !(negative && v > quint64(1) << 63);
    r.value = !negative && v >> 63 ? QVariant(qulonglong(v)) : QVariant(qlonglong(negative ? 0 - v : v));
    return r;
}

// atof: the leading number (hexadecimal, inf and nan too); 0 when there is none.
double libplistReal(QByteArrayView text)
{
    const std::string s = cString(text);
    return strtod_l(s.c_str(), nullptr, cLocale());
}

// strptime's "%Y-%m-%dT%H:%M:%SZ" into a time of zeros, as far as it matches, over text
// of 11 to 31 characters; any other length is the Unix epoch.
Date libplistDate(QByteArrayView text, qsizetype first)
{
    qint64 t = 0;
    if (text.size() >= 11 && text.size() < 32) {
        const std::string s = cString(text.first(first));
        std::tm tm {};
        strptime(s.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
        t = daysFromCivil(qint64(tm.tm_year) + 1900, tm.tm_mon + 1, tm.tm_mday) * 86400 + tm.tm_hour * 3600
            + tm.tm_min * 60 + tm.tm_sec;
    }
    // Seconds from 2001.
    t -= 978307200;
    return Date { double(t), t * 1000000 };
}

// Blanks and bytes outside the alphabet skipped, a NUL ends it; each four values left
// (pads among them) give the bytes whose two values are not pads; a last short quad
// gives nothing.
QByteArray libplistData(QByteArrayView text, qsizetype first)
{
    QByteArray out;
    if (first <= 0)
        return out;
    out.reserve(first / 4 * 3 + 3);
    int w[4];
    int n = 0;
    for (char c : text.first(first)) {
        if (c == '\0')
            break;
        const int v = kBase64[uchar(c)];
        if (v == -1)
            continue;
        w[n++] = v;
        if (n < 4)
            continue;
        n = 0;
        if (w[0] >= 0 && w[1] >= 0)
            out.append(char(((w[0] << 2) + (w[1] >> 4)) & 0xFF));
        if (w[1] >= 0 && w[2] >= 0)
            out.append(char(((w[1] << 4) + (w[2] >> 2)) & 0xFF));
        if (w[2] >= 0 && w[3] >= 0)
            out.append(char(((w[2] << 6) + w[3]) & 0xFF));
    }
    return out;
}

// ---- its markup ---------------------------------------------------------------------

enum class Node : char { Plist, Dict, Array };

class Follower {
public:
    Follower(QByteArrayView d, LibplistLeaves* leaves)
        : m_d(d.data())
        , m_end(d.size())
        , m_leaves(leaves)
    {
    }

    bool stopped() const { return m_stopped; }
    quint64 texts() const { return m_digest.value(); }

    bool reads()
    {
        while (m_pos < m_end && !m_err) {
            skipBlanks();
            if (m_pos >= m_end)
                break;
            if (at(m_pos) != '<')
                return false;
            if (++m_pos >= m_end)
                return false;
            const char c = at(m_pos);
            if (c == '?') {
                findString("?>", true);
                if (m_pos > m_end - 2 || !matches(m_pos, "?>"))
                    return false;
                m_pos += 2;
            } else if (c == '!') {
                if (!special())
                    return false;
            } else {
                switch (tag()) {
                case Step::Fail:
                    return false;
                case Step::Done:
                    return m_read && !m_err;
                case Step::On:
                    break;
                }
            }
        }
        return !m_err && m_path.empty() && m_read;
    }

private:
    enum class Step { On, Done, Fail };

    const char* m_d;
    qsizetype m_end;
    qsizetype m_pos = 0;
    qsizetype m_nextTest = 0;
    // The text unescaped so far, tested on its own count.
    qsizetype m_unescaped = 0;
    qsizetype m_nextUnescapeTest = kBytesPerStopTest;
    bool m_err = false;
    bool m_stopped = false;
    bool m_read = false; // the first node is made
    bool m_keyed = false;
    bool m_content = false;
    std::vector<Node> m_path; // the open tags it matches closing ones against
    std::vector<Node> m_parents; // the structure values go into
    LibplistLeaves* m_leaves;
    bool m_collect = false;
    std::vector<std::pair<qsizetype, qsizetype>> m_parts; // a leaf's text, piece by piece
    // The text of its strings and keys as libplist gives it, for ours to be held against.
    bool m_digesting = false;
    XmlRead::TextDigest m_digest;

    char at(qsizetype i) const { return m_d[i]; }

    // Tested wherever the position moves on: past Stop every scan ends as at the end.
    bool tick(qsizetype i)
    {
        if (i < m_nextTest)
            return true;
        m_nextTest = i + kBytesPerStopTest;
        if (WalkContext::stopRequested()) {
            m_stopped = true;
            m_err = true;
            m_pos = m_end;
            return false;
        }
        return true;
    }

    bool matches(qsizetype i, const char* s) const
    {
        const qsizetype n = qsizetype(std::strlen(s));
        return i >= 0 && i + n <= m_end && std::memcmp(m_d + i, s, size_t(n)) == 0;
    }

    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    void skipBlanks()
    {
        while (m_pos < m_end && blank(at(m_pos)) && tick(m_pos))
            ++m_pos;
    }

    // Looked for up to each stop test at a time.
    void findChar(char c)
    {
        while (m_pos < m_end && at(m_pos) != c && tick(m_pos)) {
            const qsizetype to = std::min(m_end, std::max(m_nextTest, m_pos + 1));
            const void* hit = std::memchr(m_d + m_pos, c, size_t(to - m_pos));
            m_pos = hit ? static_cast<const char*>(hit) - m_d : to;
        }
    }

    // Past a double quote at the position, to its match (or the end).
    void skipQuoted()
    {
        ++m_pos;
        findChar('"');
    }

    void findString(const char* s, bool quotes)
    {
        const qsizetype n = qsizetype(std::strlen(s));
        while (m_pos < m_end - n && tick(m_pos)) {
            if (matches(m_pos, s))
                break;
            if (quotes && at(m_pos) == '"') {
                skipQuoted();
                if (m_pos >= m_end)
                    return;
            }
            ++m_pos;
        }
    }

    // A set of ASCII characters (never NUL) as bits: strchr's test without a call each byte.
    struct Chars {
        quint64 in[2] = {};
        constexpr explicit Chars(const char* chars)
        {
            for (const char* k = chars; *k; ++k)
                in[uchar(*k) >> 6] |= quint64(1) << (uchar(*k) & 63);
        }
        bool has(uchar c) const { return c < 0x80 && (in[c >> 6] >> (c & 63) & 1); }
    };

    void findNext(const Chars& chars, bool quotes)
    {
        while (m_pos < m_end && tick(m_pos)) {
            if (quotes && at(m_pos) == '"') {
                skipQuoted();
                if (m_pos >= m_end)
                    return;
            }
            if (chars.has(uchar(at(m_pos))))
                return;
            ++m_pos;
        }
    }

    // "<!" at the position less one: a comment, a document type, else an error.
    bool special()
    {
        if (m_end - m_pos > 3 && matches(m_pos, "!--")) {
            m_pos += 3;
            findString("-->", false);
            if (m_pos > m_end - 3 || !matches(m_pos, "-->"))
                return false;
            m_pos += 3;
            return true;
        }
        if (!(m_end - m_pos > 8 && matches(m_pos, "!DOCTYPE")))
            return false;
        m_pos += 8;
        bool subset = false;
        static constexpr Chars kPastName(" \t\r\n[>");
        while (m_pos < m_end) {
            findNext(kPastName, true);
            if (m_pos >= m_end)
                return false;
            if (at(m_pos) == '[') {
                subset = true;
                break;
            }
            if (at(m_pos) == '>') {
                ++m_pos;
                break;
            }
            skipBlanks();
        }
        if (subset) {
            findString("]>", true);
            if (m_pos > m_end - 2 || !matches(m_pos, "]>"))
                return false;
            m_pos += 2;
        }
        return !m_err;
    }

    // The text of a leaf up to its closing tag, whose name is `name` cut at a NUL as a C
    // string is but compared over `nameLength` bytes. Each piece of text outside CDATA
    // goes to `piece` (may be null).
    template <class Piece> bool textUpTo(QByteArrayView name, qsizetype nameLength, bool skip, Piece&& piece)
    {
        if (skip)
            skipBlanks();
        for (;;) {
            qsizetype p = m_pos;
            findChar('<');
            if (m_pos >= m_end)
                return false;
            qsizetype q = m_pos;
            if (++m_pos >= m_end)
                return false;
            if (at(m_pos) == '!') {
                ++m_pos;
                if (m_pos >= m_end - 1)
                    return false;
                if (at(m_pos) == '-' && at(m_pos + 1) == '-') {
                    part(p, q);
                    if (!piece(p, q))
                        return false;
                    m_pos += 2;
                    findString("-->", false);
                    if (m_pos > m_end - 3 || !matches(m_pos, "-->"))
                        return false;
                    m_pos += 3;
                } else if (at(m_pos) == '[') {
                    ++m_pos;
                    if (m_pos >= m_end - 8 || !matches(m_pos, "CDATA["))
                        return false;
                    if (q > p) {
                        part(p, q);
                        if (!piece(p, q))
                            return false;
                    }
                    m_pos += 6;
                    const qsizetype from = m_pos;
                    findString("]]>", false);
                    if (m_pos > m_end - 3 || !matches(m_pos, "]]>"))
                        return false;
                    part(from, m_pos);
                    if (m_digesting)
                        m_digest.feed(QByteArrayView(m_d + from, m_pos - from));
                    m_pos += 3;
                } else {
                    return false;
                }
            } else if (at(m_pos) == '/') {
                ++m_pos;
                if (m_pos >= m_end - nameLength)
                    return false;
                // strncmp over nameLength bytes against the name padded with NULs.
                for (qsizetype k = 0; k < nameLength; ++k) {
                    const char want = k < name.size() ? name[k] : 0;
                    if (at(m_pos + k) != want)
                        return false;
                    if (want == 0)
                        break;
                }
                m_pos += nameLength;
                skipBlanks();
                if (m_pos >= m_end || at(m_pos) != '>')
                    return false;
                ++m_pos;
                if (q > p)
                    part(p, q);
                return q <= p || piece(p, q);
            } else {
                return false;
            }
        }
    }

    void shape(char c)
    {
        if (m_leaves && (m_leaves->values || m_leaves->shaped))
            m_leaves->shape.push_back(c);
    }

    // One string's or key's text ends.
    void textEnds()
    {
        if (m_leaves && (m_leaves->values || m_leaves->shaped))
            m_digest.endText();
    }

    void part(qsizetype p, qsizetype q)
    {
        if (m_collect)
            m_parts.emplace_back(p, q - p);
    }

    // A leaf's value as libplist makes it from its pieces (an element with no text is
    // 0, 0.0, the Unix epoch and no bytes; an empty-element tag's date is its epoch).
    void leaf(Kind element, bool empty)
    {
        const bool integer = element == Kind::Integer;
        if (!m_leaves || (!m_leaves->values && !integer))
            return;
        QByteArray text;
        for (const auto& [from, length] : m_parts)
            text.append(m_d + from, length);
        const qsizetype first = m_parts.empty() ? 0 : m_parts.front().second;
        QVariant v;
        if (integer) {
            const LibplistInteger i = libplistInteger(text);
            m_leaves->fit = m_leaves->fit && i.fits;
            v = i.value;
        } else if (element == Kind::Real) {
            v = libplistReal(text);
        } else if (element == Kind::Date) {
            v = QVariant::fromValue(empty ? Date() : libplistDate(text, first));
        } else {
            v = libplistData(text, first);
        }
        if (m_leaves->values)
            m_leaves->leaves.push_back(std::move(v));
    }

    static bool spaceC(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    // A numeric reference's digits as strtoull reads them, ending exactly at its end: its
    // code point, 0 where it is none.
    static char32_t codePoint(QByteArrayView s, int base)
    {
        qsizetype i = 0;
        while (i < s.size() && spaceC(s[i]))
            ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        auto digit = [&](char c) {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (base == 16 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'))
                return (c | 0x20) - 'a' + 10;
            return -1;
        };
        if (base == 16 && i + 2 < s.size() && s[i] == '0' && (s[i + 1] | 0x20) == 'x' && digit(s[i + 2]) >= 0)
            i += 2;
        quint64 v = 0;
        const qsizetype from = i;
        for (; i < s.size() && digit(s[i]) >= 0; ++i)
            v = std::min<quint64>(v * quint64(base) + quint64(digit(s[i])), quint64(1) << 40);
        if (i == from || i != s.size())
            return 0;
        return !negative && v <= 0x10FFFF ? char32_t(v) : 0;
    }

    // A character as libplist writes it unescaped (UTF-8, whatever the code point): its bytes.
    static int utf8(char32_t c, char* b)
    {
        const int n = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        for (int k = n - 1; k > 0; --k, c >>= 6)
            b[k] = char(0x80 | (c & 0x3F));
        b[0] = char(n == 1 ? c : (n == 2 ? 0xC0 : n == 3 ? 0xE0 : 0xF0) | c);
        return n;
    }

    // libplist's unescaping of one piece of a string or key: false where it fails. What
    // it gives goes into the text's digest when one is kept.
    bool unescapes(qsizetype p, qsizetype q)
    {
        const QByteArrayView s(m_d + p, q - p);
        const qsizetype L = s.size();
        const void* nul = L > 0 ? std::memchr(s.data(), 0, size_t(L)) : nullptr;
        const qsizetype m = nul ? static_cast<const char*>(nul) - s.data() : L;
        qsizetype fed = 0;
        const qsizetype seen = m_unescaped;
        m_unescaped += L;
        // Past the NUL it reads no '&', nor one in the last byte.
        const qsizetype last = std::min(m, L - 1);
        for (qsizetype r = 0; r < last;) {
            if (seen + r >= m_nextUnescapeTest) {
                m_nextUnescapeTest = seen + r + kBytesPerStopTest;
                if (WalkContext::stopRequested()) {
                    m_stopped = m_err = true;
                    m_pos = m_end;
                    return false;
                }
            }
            const qsizetype to = std::min(last, std::max(r + 1, m_nextUnescapeTest - seen));
            const void* amp = std::memchr(s.data() + r, '&', size_t(to - r));
            if (!amp) {
                r = to;
                continue;
            }
            r = static_cast<const char*>(amp) - s.data();
            // The ';' before the NUL, or none.
            const void* semi = std::memchr(s.data() + r, ';', size_t(m - r));
            if (!semi)
                return false;
            const qsizetype j = static_cast<const char*>(semi) - s.data();
            const QByteArrayView name = s.sliced(r + 1, j - r - 1);
            if (name.isEmpty())
                return false;
            char32_t c = name.startsWith("amp") ? '&'
                : name.startsWith("apos")       ? '\''
                : name.startsWith("quot")       ? '"'
                : name.startsWith("lt")         ? '<'
                : name.startsWith("gt")         ? '>'
                                                : 0;
            if (c == 0) {
                if (name[0] != '#' || name.size() > 8)
                    return false;
                const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
                const qsizetype digits = hex ? 2 : 1;
                c = name.size() > digits ? codePoint(name.sliced(digits), hex ? 16 : 10) : 0;
                if (c == 0)
                    return false;
            }
            if (m_digesting) {
                m_digest.feed(s.sliced(fed, r - fed));
                char b[4];
                m_digest.feed(QByteArrayView(b, utf8(c, b)));
                fed = j + 1;
            }
            r = j + 1;
        }
        if (m_digesting) {
            m_digest.feed(s.sliced(fed, m - fed));
            // strncpy's NULs in place of what follows a NUL.
            static constexpr char kNuls[64] = {};
            for (qsizetype k = m; k < L; k += 64)
                m_digest.feed(QByteArrayView(kNuls, std::min<qsizetype>(64, L - k)));
        }
        return true;
    }

    // A tag past its '<'.
    Step tag()
    {
        const qsizetype p = m_pos;
        static constexpr Chars kNameEnd(" \r\n\t<>");
        findNext(kNameEnd, false);
        if (m_pos >= m_end)
            return Step::Fail;
        const qsizetype length = m_pos - p;
        QByteArrayView name(m_d + p, length);
        if (const qsizetype nul = name.indexOf('\0'); nul >= 0)
            name = name.first(nul);
        static constexpr Chars kTagEnd("<>");
        if (at(m_pos) != '>')
            findNext(kTagEnd, true);
        if (m_pos >= m_end || at(m_pos) != '>')
            return Step::Fail;
        bool empty = false;
        if (at(m_pos - 1) == '/') {
            const qsizetype idx = m_pos - p - 1;
            if (idx < length && idx < name.size())
                name = name.first(idx);
            empty = true;
        }
        ++m_pos;
        // Told apart once, by length first: a tag is compared here more than anything.
        const Kind element = XmlRead::kindOf(name);
        if (element == Kind::Plist) {
            m_content = false;
            if (m_path.empty() && m_read)
                return Step::Done;
            if (empty)
                return Step::Fail;
            m_path.push_back(Node::Plist);
            return Step::On;
        }
        if (name == "/plist") {
            if (!m_content || m_path.empty() || m_path.back() != Node::Plist)
                return Step::Fail;
            m_path.pop_back();
            return Step::On;
        }
        m_content = true;
        Node kind = Node::Plist; // a leaf
        const bool closing = !name.isEmpty() && name[0] == '/';
        auto none = [](qsizetype, qsizetype) { return true; };
        switch (element) {
        case Kind::Dict:
            kind = Node::Dict;
            break;
        case Kind::Array:
            kind = Node::Array;
            break;
        case Kind::Integer:
        case Kind::Real:
        case Kind::Data:
        case Kind::Date: {
            m_parts.clear();
            m_collect = m_leaves != nullptr;
            const bool ok = empty || textUpTo(name, length, true, none);
            m_collect = false;
            if (!ok)
                return Step::Fail;
            leaf(element, empty);
            break;
        }
        case Kind::True:
        case Kind::False:
            if (!empty && !textUpTo(name, length, true, none))
                return Step::Fail;
            break;
        case Kind::String:
        case Kind::Key: {
            m_digesting = m_leaves && (m_leaves->values || m_leaves->shaped);
            const bool ok
                = empty || textUpTo(name, length, false, [this](qsizetype a, qsizetype b) { return unescapes(a, b); });
            m_digesting = false;
            if (!ok)
                return Step::Fail;
            // An empty-element key is a string to it, so no dictionary's key.
            if (element == Kind::Key && !empty && !m_keyed && !m_parents.empty() && m_parents.back() == Node::Dict) {
                m_keyed = true;
                shape('k');
                textEnds();
                return Step::On;
            }
            break;
        }
        case Kind::Plist:
        case Kind::Other:
            if (!closing)
                return Step::Fail;
            break;
        }
        if (m_err)
            return Step::Fail;
        if (!closing) {
            // The first value is the list: a leaf ends it, a structure takes what follows.
            const bool root = !m_read;
            if (!root && !m_parents.empty() && m_parents.back() == Node::Dict && !m_keyed)
                return Step::Fail;
            const bool text = element == Kind::String || element == Kind::Key;
            shape(kind == Node::Dict           ? 'd'
                    : kind == Node::Array      ? 'a'
                    : text                     ? 's'
                    : element == Kind::True    ? 'T'
                    : element == Kind::False   ? 'F'
                    : element == Kind::Integer ? 'i'
                    : element == Kind::Real    ? 'r'
                    : element == Kind::Date    ? 't'
                                               : 'x');
            if (text)
                textEnds();
            if (kind != Node::Plist && empty)
                shape(')');
            if (root) {
                m_read = true;
                if (kind == Node::Plist)
                    return Step::Done;
                m_parents.push_back(kind);
            }
            if (!empty && kind != Node::Plist) {
                m_path.push_back(kind);
                if (!root)
                    m_parents.push_back(kind);
            }
        } else {
            const QByteArrayView closed = name.sliced(1);
            if (m_path.empty())
                return Step::Fail;
            const Node top = m_path.back();
            if (closed != (top == Node::Plist ? "plist" : top == Node::Dict ? "dict" : "array"))
                return Step::Fail;
            m_path.pop_back();
            m_parents.pop_back();
            shape(')');
            if (m_parents.empty())
                return Step::Done;
        }
        m_keyed = false;
        return Step::On;
    }
};

} // namespace

bool libplistReadsXml(QByteArrayView data, bool& stopped, LibplistLeaves* leaves)
{
    Follower f(data, leaves);
    const bool reads = f.reads();
    stopped = f.stopped();
    if (leaves && (leaves->values || leaves->shaped))
        leaves->texts = f.texts();
    return reads && !stopped;
}

} // namespace Platform::PropertyList
