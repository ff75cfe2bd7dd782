#include "Platform/XmlPropertyList.h"
#include "Platform/PropertyListShape.h"
#include "Platform/WalkContext.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace Platform::PropertyList {

namespace {

// Tokens read between two tests of the stop flag: each token costs at most its own
// text, so a read ends within a few thousand tokens of Stop.
constexpr quint64 kTokensPerStopTest = 4096;

enum class Family { Utf8, Utf16LE, Utf16BE };

// The encoding family as XML 1.0 finds it from the first bytes: a byte-order mark, else
// UTF-16 without one when the first character ('<' or a blank) has a zero byte beside it.
struct Start {
    Family family = Family::Utf8;
    qsizetype mark = 0;
};

Start startOf(const QByteArray& d)
{
    if (d.startsWith("\xEF\xBB\xBF"))
        return { Family::Utf8, 3 };
    if (d.startsWith("\xFF\xFE"))
        return { Family::Utf16LE, 2 };
    if (d.startsWith("\xFE\xFF"))
        return { Family::Utf16BE, 2 };
    auto opening = [](char c) { return c == '<' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (d.size() >= 2 && opening(d[0]) && d[1] == 0)
        return { Family::Utf16LE, 0 };
    if (d.size() >= 2 && d[0] == 0 && opening(d[1]))
        return { Family::Utf16BE, 0 };
    return {};
}

// Text in either width, read one unit at a time as ASCII.
template <class View> char32_t unit(View v, qsizetype i)
{
    if constexpr (std::is_same_v<View, QStringView>)
        return v[i].unicode();
    else
        return quint8(v[i]);
}

template <class View> bool startsAt(View v, qsizetype i, const char* s)
{
    for (; *s; ++s, ++i) {
        if (i >= v.size() || unit(v, i) != char32_t(quint8(*s)))
            return false;
    }
    return true;
}

template <class View> qsizetype find(View v, qsizetype from, const char* s)
{
    for (qsizetype i = from; i < v.size(); ++i) {
        if (unit(v, i) == char32_t(quint8(*s)) && startsAt(v, i, s))
            return i;
    }
    return -1;
}

bool blank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The prolog up to the first construct past blanks and comments: whether it is XML, and
// where an XML declaration stands (begin -1 when there is none).
struct Prolog {
    bool xml = false;
    qsizetype declBegin = -1;
    qsizetype declEnd = -1;
    bool declClosed = false;
};

template <class View> Prolog prologOf(View v)
{
    Prolog p;
    qsizetype i = 0;
    for (;;) {
        while (i < v.size() && blank(unit(v, i)))
            ++i;
        if (!startsAt(v, i, "<!--"))
            break;
        const qsizetype end = find(v, i + 4, "-->");
        if (end < 0)
            return p;
        i = end + 3;
    }
    p.xml = startsAt(v, i, "<?xml") || startsAt(v, i, "<!DOCTYPE") || startsAt(v, i, "<plist");
    if (startsAt(v, i, "<?xml") && i + 5 < v.size() && (blank(unit(v, i + 5)) || unit(v, i + 5) == '?')) {
        p.declBegin = i;
        const qsizetype end = find(v, i + 5, "?>");
        p.declClosed = end >= 0;
        p.declEnd = end < 0 ? v.size() : end + 2;
    }
    return p;
}

// The declaration between "<?xml" and "?>" as XML 1.0 writes it: a version, then an
// optional encoding and standalone, in that order and nothing else. The encoding's name
// in `encoding`; false when malformed.
template <class View> bool declarationOf(View v, QString& encoding)
{
    qsizetype i = 0;
    const qsizetype n = v.size();
    auto spaces = [&] {
        const qsizetype from = i;
        while (i < n && blank(unit(v, i)))
            ++i;
        return i > from;
    };
    auto nameChar = [](char32_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
            || c == '-' || c == ':';
    };
    // name = 'value' or "value", the value of name characters only.
    auto pair = [&](const char* name, QString& value) {
        if (!startsAt(v, i, name))
            return false;
        i += qsizetype(std::strlen(name));
        spaces();
        if (i >= n || unit(v, i) != '=')
            return false;
        ++i;
        spaces();
        if (i >= n || (unit(v, i) != '"' && unit(v, i) != '\''))
            return false;
        const char32_t quote = unit(v, i++);
        const qsizetype from = i;
        while (i < n && nameChar(unit(v, i)))
            ++i;
        if (i == from || i >= n || unit(v, i) != quote)
            return false;
        value.clear();
        for (qsizetype k = from; k < i; ++k)
            value += QChar(char16_t(unit(v, k)));
        ++i;
        return true;
    };
    QString version, standalone;
    if (!spaces() || !pair("version", version))
        return false;
    bool spaced = spaces();
    if (spaced && startsAt(v, i, "encoding")) {
        if (!pair("encoding", encoding))
            return false;
        spaced = spaces();
    }
    if (spaced && startsAt(v, i, "standalone")) {
        if (!pair("standalone", standalone) || (standalone != u"yes" && standalone != u"no"))
            return false;
        spaces();
    }
    return i == n;
}

bool named(const QString& encoding, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes) {
        if (encoding.startsWith(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The text as UTF-8 without mark or declaration (blanked, so Qt's reader finds no
// encoding to switch to and positions stay), or nothing when it is no list: a
// declaration that is malformed or names an encoding of the other width, UTF-16 of odd
// length.
// Outside XML's characters, yet read by libplist: a raw control character (NUL among
// them) or a reference to one other than NUL. A list that holds one is refused by Qt's
// reader but may be sound to another, so it is declined, never called broken.
bool holdsControlCharacters(QByteArrayView t)
{
    for (qsizetype i = 0; i < t.size(); ++i) {
        const uchar c = uchar(t[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return true;
        if (c != '&' || i + 2 >= t.size() || t[i + 1] != '#')
            continue;
        const bool hex = t[i + 2] == 'x';
        quint32 v = 0;
        qsizetype j = i + (hex ? 3 : 2);
        const qsizetype digitsFrom = j;
        for (; j < t.size() && j - digitsFrom < 8; ++j) {
            const int d = QChar::fromLatin1(t[j]).digitValue();
            const char ch = char(t[j] | 0x20);
            if (d >= 0 && d <= 9)
                v = v * (hex ? 16 : 10) + quint32(d);
            else if (hex && ch >= 'a' && ch <= 'f')
                v = v * 16 + quint32(ch - 'a' + 10);
            else
                break;
        }
        if (j > digitsFrom && j < t.size() && t[j] == ';' && v > 0 && v < 0x20 && v != '\t' && v != '\n' && v != '\r')
            return true;
    }
    return false;
}

// The text as UTF-8, or none when it is no list; `declined` is set where libplist would
// still read it (8-bit text whose declaration names a 16-bit encoding).
std::optional<QByteArray> utf8Text(const QByteArray& data, const Start& start, bool* declined)
{
    const QByteArrayView body = QByteArrayView(data).sliced(start.mark);
    if (start.family == Family::Utf8) {
        const Prolog p = prologOf(body);
        QString encoding;
        if (p.declBegin >= 0) {
            if (!p.declClosed
                || !declarationOf(body.sliced(p.declBegin + 5, p.declEnd - 2 - p.declBegin - 5), encoding))
                return std::nullopt;
        }
        if (named(encoding, { "UTF-16", "UTF-32", "UCS-2", "UCS-4", "ISO-10646" })) {
            *declined = true;
            return std::nullopt;
        }
        QByteArray text = body.toByteArray();
        if (p.declBegin >= 0)
            std::fill(text.begin() + p.declBegin, text.begin() + p.declEnd, ' ');
        // Another 8-bit encoding it names (Latin-1 and the like) is read as it says; a name
        // no decoder knows is read as UTF-8, as libplist reads every list.
        if (!encoding.isEmpty() && !named(encoding, { "UTF-8", "UTF8", "US-ASCII", "ASCII" })) {
            QStringDecoder other(encoding.toLatin1().constData());
            if (other.isValid())
                return QString(other(text)).toUtf8();
        }
        // Bytes that are no UTF-8 read as libplist reads them, as characters of their own.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString decoded = utf8(text);
        if (utf8.hasError())
            return decoded.toUtf8();
        return text;
    }
    if (body.size() % 2)
        return std::nullopt;
    QStringDecoder dec(start.family == Family::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
        QStringConverter::Flag::Stateless);
    QString text = dec(body);
    const Prolog p = prologOf(QStringView(text));
    if (p.declBegin >= 0) {
        QString encoding;
        if (!p.declClosed
            || !declarationOf(QStringView(text).sliced(p.declBegin + 5, p.declEnd - 2 - p.declBegin - 5), encoding))
            return std::nullopt;
        if (!encoding.isEmpty() && !named(encoding, { "UTF-16", "UCS-2", "ISO-10646-UCS-2" }))
            return std::nullopt;
        std::fill(text.begin() + p.declBegin, text.begin() + p.declEnd, QLatin1Char(' '));
    }
    return text.toUtf8();
}

// Qt's reader compares each attribute of a tag with every other, and each default an
// ATTLIST declares with every tag it reads: many of either make its time grow with the
// square of the text. No property list has more than one or two attributes to a tag and
// a document type of a line or two, so text past these is declined before Qt reads it.
constexpr int kMostAttributes = 64;
constexpr qsizetype kMostAttlistSubset = 1024;

// One pass over the tags, comments, instructions and document type (stepping over quoted
// text where the reader does): false when a tag holds more than kMostAttributes or an
// internal subset declaring attributes is longer than kMostAttlistSubset.
bool withinLinearReach(QByteArrayView t)
{
    const qsizetype n = t.size();
    // Index just past the quote opening at i; -1 when it never closes.
    auto pastQuote = [&](qsizetype i) {
        const qsizetype end = t.indexOf(t[i], i + 1);
        return end < 0 ? -1 : end + 1;
    };
    auto skipTo = [&](qsizetype from, QByteArrayView end) {
        const qsizetype at = t.indexOf(end, from);
        return at < 0 ? -1 : at + end.size();
    };
    qsizetype i = 0;
    while (i >= 0 && (i = t.indexOf('<', i)) >= 0) {
        const QByteArrayView at = t.sliced(i);
        if (at.startsWith("<!--")) {
            i = skipTo(i + 4, "-->");
        } else if (at.startsWith("<![CDATA[")) {
            i = skipTo(i + 9, "]]>");
        } else if (at.startsWith("<?")) {
            i = skipTo(i + 2, "?>");
        } else if (at.startsWith("<!")) {
            qsizetype j = i + 2;
            while (j >= 0 && j < n && t[j] != '>' && t[j] != '[')
                j = t[j] == '"' || t[j] == '\'' ? pastQuote(j) : j + 1;
            if (j < 0 || j >= n)
                return true;
            if (t[j] == '>') {
                i = j + 1;
                continue;
            }
            const qsizetype subset = j + 1;
            bool attlist = false;
            j = subset;
            while (j >= 0 && j < n && t[j] != ']') {
                const QByteArrayView here = t.sliced(j);
                if (here.startsWith("<!--"))
                    j = skipTo(j + 4, "-->");
                else if (here.startsWith("<?"))
                    j = skipTo(j + 2, "?>");
                else if (t[j] == '"' || t[j] == '\'')
                    j = pastQuote(j);
                else {
                    attlist = attlist || here.startsWith("<!ATTLIST");
                    ++j;
                }
            }
            if (attlist && (j < 0 ? n : j) - subset > kMostAttlistSubset)
                return false;
            i = j;
        } else {
            int attributes = 0;
            qsizetype j = i + 1;
            while (j >= 0 && j < n && t[j] != '>' && t[j] != '<') {
                if (t[j] == '=')
                    ++attributes;
                j = t[j] == '"' || t[j] == '\'' ? pastQuote(j) : j + 1;
            }
            if (attributes > kMostAttributes)
                return false;
            i = j;
        }
    }
    return true;
}

// ---- leaf values, read as libplist reads them ------------------------------

QStringView trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && blank(s[b].unicode()))
        ++b;
    while (e > b && blank(s[e - 1].unicode()))
        --e;
    return s.sliced(b, e - b);
}

// Leading digits only; what follows them is ignored and no digits read 0. A magnitude
// past 64 bits stops at its most.
qlonglong integerOf(QStringView s)
{
    s = trimmed(s);
    bool negative = false;
    if (!s.isEmpty() && (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+'))) {
        negative = s[0] == QLatin1Char('-');
        s = s.sliced(1);
    }
    int base = 10;
    if (s.size() >= 2 && s[0] == QLatin1Char('0') && (s[1] == QLatin1Char('x') || s[1] == QLatin1Char('X'))) {
        base = 16;
        s = s.sliced(2);
    }
    quint64 v = 0;
    bool over = false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        if (digit < 0)
            break;
        if (v > (std::numeric_limits<quint64>::max() - quint64(digit)) / quint64(base))
            over = true;
        else
            v = v * quint64(base) + quint64(digit);
    }
    if (over)
        v = std::numeric_limits<quint64>::max();
    if (!negative)
        return qlonglong(v);
    if (v > quint64(1) << 63)
        return std::numeric_limits<qlonglong>::max();
    return qlonglong(0 - v);
}

// The leading number in the C locale (whatever the program's); 0 when there is none.
double realOf(QStringView s)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const QByteArray text = s.toLatin1();
    return strtod_l(text.constData(), nullptr, c);
}

QDateTime dateOf(QStringView s)
{
    const QDateTime d = QDateTime::fromString(trimmed(s).left(19).toString(), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!d.isValid())
        return QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
    return QDateTime(d.date(), d.time(), QTimeZone::utc());
}

// Base64 with anything outside its alphabet left out.
QByteArray dataOf(QStringView s)
{
    QByteArray b;
    b.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
            || u == '=')
            b.append(char(u));
    }
    return QByteArray::fromBase64(b);
}

// ---- structure ------------------------------------------------------------

enum class Kind { Plist, Dict, Array, Key, String, Integer, Real, Date, Data, True, False };

std::optional<Kind> kindOf(QStringView name)
{
    static const struct {
        const char16_t* name;
        Kind kind;
    } kinds[] = { { u"dict", Kind::Dict }, { u"array", Kind::Array }, { u"key", Kind::Key },
        { u"string", Kind::String }, { u"integer", Kind::Integer }, { u"real", Kind::Real }, { u"date", Kind::Date },
        { u"data", Kind::Data }, { u"true", Kind::True }, { u"false", Kind::False }, { u"plist", Kind::Plist } };
    for (const auto& k : kinds) {
        if (name == QStringView(k.name))
            return k.kind;
    }
    return std::nullopt;
}

struct Frame {
    Kind kind;
    QString text;
    QVariantMap map;
    QVariantList list;
    QString key;
    bool keyed = false;
    QVariant value;
    bool valued = false;
};

class Reader {
public:
    Reader(quint64 size, bool build)
        : m_build(build)
        , m_maxValues(maxValuesFor(size))
        , m_maxText(maxTextFor(size))
    {
    }

    Outcome read(const QByteArray& utf8, QVariant* value)
    {
        QXmlStreamReader xml(utf8);
        xml.setNamespaceProcessing(false);
        quint64 tokens = 0;
        while (!m_done) {
            if (++tokens % kTokensPerStopTest == 0 && WalkContext::stopRequested())
                return Outcome::Declined;
            switch (xml.readNext()) {
            case QXmlStreamReader::Invalid:
                return holdsControlCharacters(utf8) ? Outcome::Declined : Outcome::NotAList;
            case QXmlStreamReader::EndDocument:
                // Qt's reader ends a document only past its root, which ends the list.
                return Outcome::NotAList;
            case QXmlStreamReader::DTD:
                // Entities beyond the standard ones are no property list's (and could
                // stand for far more text than the file holds).
                if (xml.text().contains(QLatin1String("<!ENTITY")) || !xml.entityDeclarations().isEmpty())
                    return Outcome::NotAList;
                break;
            case QXmlStreamReader::EntityReference:
                return Outcome::NotAList;
            case QXmlStreamReader::StartElement:
                if (const std::optional<Outcome> o = open(xml.name()))
                    return *o;
                break;
            case QXmlStreamReader::EndElement:
                if (const std::optional<Outcome> o = close())
                    return *o;
                break;
            case QXmlStreamReader::Characters:
                if (!m_stack.empty() && m_stack.back().kind >= Kind::Key) {
                    m_text += quint64(xml.text().size());
                    if (m_text > m_maxText)
                        return Outcome::Declined;
                    if (m_build)
                        m_stack.back().text += xml.text();
                }
                break;
            default:
                break;
            }
        }
        if (value)
            *value = std::move(m_root);
        return Outcome::Read;
    }

private:
    bool m_build;
    quint64 m_maxValues;
    quint64 m_maxText;
    quint64 m_values = 0;
    quint64 m_text = 0;
    int m_depth = 0;
    bool m_done = false;
    QVariant m_root;
    std::vector<Frame> m_stack;

    std::optional<Outcome> open(QStringView name)
    {
        const std::optional<Kind> kind = kindOf(name);
        if (!kind)
            return Outcome::NotAList;
        if (!m_stack.empty()) {
            Frame& top = m_stack.back();
            // Leaves hold text only, a dictionary a key before each value, an array and
            // the plist element values only.
            if (top.kind >= Kind::Key || *kind == Kind::Plist)
                return Outcome::NotAList;
            if (top.kind == Kind::Dict && (*kind == Kind::Key) == top.keyed)
                return Outcome::NotAList;
            if (top.kind != Kind::Dict && *kind == Kind::Key)
                return Outcome::NotAList;
        } else if (*kind == Kind::Key) {
            return Outcome::NotAList;
        }
        if (++m_values > m_maxValues)
            return Outcome::Declined;
        if ((*kind == Kind::Dict || *kind == Kind::Array) && ++m_depth > kMaxDepth)
            return Outcome::Declined;
        m_stack.push_back(Frame { *kind, {}, {}, {}, {}, false, {}, false });
        return std::nullopt;
    }

    std::optional<Outcome> close()
    {
        Frame f = std::move(m_stack.back());
        m_stack.pop_back();
        QVariant v;
        switch (f.kind) {
        case Kind::Plist:
            if (!f.valued)
                return Outcome::NotAList;
            m_root = std::move(f.value);
            m_done = true;
            return std::nullopt;
        case Kind::Key:
            m_stack.back().keyed = true;
            if (m_build)
                m_stack.back().key = std::move(f.text);
            return std::nullopt;
        case Kind::Dict:
            // A key left without its value is dropped, as libplist drops it.
            --m_depth;
            if (m_build)
                v = std::move(f.map);
            break;
        case Kind::Array:
            --m_depth;
            if (m_build)
                v = std::move(f.list);
            break;
        case Kind::String:
            if (m_build)
                v = std::move(f.text);
            break;
        case Kind::Integer:
            if (m_build)
                v = integerOf(f.text);
            break;
        case Kind::Real:
            if (m_build)
                v = realOf(f.text);
            break;
        case Kind::Date:
            if (m_build)
                v = dateOf(f.text);
            break;
        case Kind::Data:
            if (m_build)
                v = dataOf(f.text);
            break;
        case Kind::True:
        case Kind::False:
            if (m_build)
                v = f.kind == Kind::True;
            break;
        }
        deliver(std::move(v));
        return std::nullopt;
    }

    void deliver(QVariant&& v)
    {
        if (m_stack.empty()) {
            m_root = std::move(v);
            m_done = true;
            return;
        }
        Frame& top = m_stack.back();
        switch (top.kind) {
        case Kind::Plist:
            // Only the first value is the list, as libplist reads it.
            if (!top.valued)
                top.value = std::move(v);
            top.valued = true;
            break;
        case Kind::Dict:
            if (m_build)
                top.map.insert(top.key, std::move(v));
            top.keyed = false;
            break;
        default:
            if (m_build)
                top.list.append(std::move(v));
            break;
        }
    }
};

} // namespace

bool looksLikeXml(const QByteArray& data)
{
    const Start start = startOf(data);
    const QByteArrayView body = QByteArrayView(data).sliced(start.mark);
    if (start.family == Family::Utf8)
        return prologOf(body).xml;
    // Enough of the start to see past a few blanks and comments; a longer prolog is
    // decoded whole.
    QStringDecoder dec(start.family == Family::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
        QStringConverter::Flag::Stateless);
    const QString head = dec(body.first(std::min<qsizetype>(body.size() & ~qsizetype(1), 4096)));
    const Prolog p = prologOf(QStringView(head));
    if (p.xml || body.size() <= 4096)
        return p.xml;
    const QString whole = dec(body.first(body.size() & ~qsizetype(1)));
    return prologOf(QStringView(whole)).xml;
}

Outcome readXml(const QByteArray& data, QVariant* value)
{
    bool declined = false;
    const std::optional<QByteArray> text = utf8Text(data, startOf(data), &declined);
    if (!text)
        return declined ? Outcome::Declined : Outcome::NotAList;
    if (!withinLinearReach(*text))
        return Outcome::Declined;
    Reader reader(quint64(data.size()), value != nullptr);
    return reader.read(*text, value);
}

} // namespace Platform::PropertyList
