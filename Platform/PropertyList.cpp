#include "Platform/PropertyList.h"
#include "Platform/Dispatch.h"
#include "Platform/FileReplace.h"
#include "Platform/PropertyLists/BinaryPropertyList.h"
#include "Platform/PropertyLists/PropertyListShape.h"
#include "Platform/PropertyLists/XmlPropertyList.h"
#include "Platform/RegularFile.h"
#include "Platform/WalkContext.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QTimeZone>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <plist/plist.h>

namespace Platform::PropertyList {

namespace {

// Dates count from 2001-01-01 UTC.
constexpr qint64 kMacEpochOffset = 978307200;

qint64 floorDiv(qint64 a, qint64 b) { return a / b - (a % b < 0 ? 1 : 0); }

// A date node holding exactly these seconds: libplist makes one from its 32-bit seconds
// and microseconds only, but keeps a binary list's double as it reads it, and writes that
// back.
plist_t exactDate(double seconds)
{
    quint64 bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    // The date at 8, the offset table at 17, the trailer's widths, count, top and table.
    char list[8 + 9 + 1 + 32] = "bplist00\x33";
    qToBigEndian(bits, list + 9);
    list[17] = 8;
    char* trailer = list + 18;
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = 1;
    trailer[31] = 17;
    plist_t node = nullptr;
    plist_from_bin(list, sizeof list, &node);
    return node;
}

Date dateOf(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Date>() ? v.value<Date>() : Date::of(v.toDateTime());
}

// A hash is written as the dictionary of its entries, its keys in order.
QVariantMap asMap(const QVariantHash& h)
{
    QVariantMap m;
    for (auto it = h.cbegin(); it != h.cend(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

// A binary list's node; null for a value no list holds, which is left out.
plist_t fromVariant(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Uid>())
        return plist_new_uid(v.value<Uid>().value);
    if (isDate(v))
        return exactDate(dateOf(v).seconds);
    switch (v.typeId()) {
    case QMetaType::QVariantMap: {
        plist_t d = plist_new_dict();
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            plist_t child = fromVariant(it.value());
            if (child)
                plist_dict_set_item(d, it.key().toUtf8().constData(), child);
        }
        return d;
    }
    case QMetaType::QVariantHash:
        return fromVariant(asMap(v.toHash()));
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t a = plist_new_array();
        const QVariantList l = v.toList();
        for (const QVariant& e : l) {
            plist_t child = fromVariant(e);
            if (child)
                plist_array_append_item(a, child);
        }
        return a;
    }
    case QMetaType::Bool:
        return plist_new_bool(v.toBool());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        if (const quint64 u = v.toULongLong(); u >> 63) {
            // Unsigned past 2^63: libplist makes such a node only from text (its writers
            // then write 16 bytes, or the digits without a sign).
            const QByteArray xml = "<plist><integer>" + QByteArray::number(u) + "</integer></plist>";
            plist_t node = nullptr;
            plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
            return node;
        }
        return plist_new_uint(v.toULongLong());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return plist_new_uint(uint64_t(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return plist_new_data(b.constData(), uint64_t(b.size()));
    }
    default:
        if (v.canConvert<QString>() && v.isValid())
            return plist_new_string(v.toString().toUtf8().constData());
        return nullptr;
    }
}

// ---- XML -----------------------------------------------------------------
// Laid out as libplist 2.2 writes XML, byte for byte, but where its writer changes a value:
// a CR (which an XML parser reads as LF when raw), -0.0 (which it writes as 0.0) and dates
// (its own from 32-bit seconds), each written here so that plistlib and libplist both read
// back the value held.

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z in seconds from 1970: the years of four
// digits, all that plistlib reads.
constexpr qint64 kFirstXmlSecond = -62135596800;
constexpr qint64 kLastXmlSecond = 253402300799;

class XmlWriter {
public:
    // Empty where the value is none a list holds, or holds what XML cannot hold so that
    // both readers read it back: a date outside years 1 to 9999, a character XML has no
    // form of (a control character but tab, LF and CR; U+FFFE and U+FFFF).
    QByteArray document(const QVariant& v)
    {
        // Laid out in one block: a document grown as it is written is copied, and its fresh
        // pages faulted in, at every step of growth. Pages past its end are never touched.
        m_out.reserve(256 + bound(v, 0));
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                 "<plist version=\"1.0\">\n";
        if (put(v, 0) != Put::Written)
            return QByteArray();
        m_out += "</plist>\n";
        return std::move(m_out);
    }

private:
    // LeftOut: a value no list holds, left out of its container as libplist's writer
    // leaves it (its key too).
    enum class Put { Written, LeftOut, Refused };

    QByteArray m_out;

    // Appended a piece at a time: QByteArray grows by a count of one character only to
    // the size asked, which would copy the whole document at every indent.
    // At least the bytes a value's element and its line's end take: a UTF-16 unit of text
    // is at most 5 bytes (a reference), a byte of data 3 (base64 in lines of 9 bytes or
    // more, each with its indent), any other leaf at most 96 and three indents (a UID's).
    static qsizetype bound(const QVariant& v, int depth)
    {
        const qsizetype n = 3 * qsizetype(depth) + 96;
        switch (v.typeId()) {
        case QMetaType::QVariantMap: {
            qsizetype all = n;
            const QVariantMap m = v.toMap();
            for (auto it = m.cbegin(); it != m.cend(); ++it)
                all += depth + 16 + 5 * it.key().size() + bound(it.value(), depth + 1);
            return all;
        }
        case QMetaType::QVariantHash:
            return bound(asMap(v.toHash()), depth);
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            qsizetype all = n;
            const QVariantList l = v.toList();
            for (const QVariant& e : l)
                all += bound(e, depth + 1);
            return all;
        }
        case QMetaType::QString:
            return n + 5 * v.toString().size();
        case QMetaType::QByteArray:
            return n + 3 * v.toByteArray().size();
        case QMetaType::QDateTime:
        case QMetaType::Bool:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return n;
        default:
            // Another value written as text is measured by that text.
            return isDate(v) || v.metaType() == QMetaType::fromType<Uid>() || !v.canConvert<QString>()
                ? n
                : n + 5 * v.toString().size();
        }
    }

    void tabs(int depth)
    {
        static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        for (int left = depth; left > 0; left -= int(sizeof kTabs - 1))
            m_out.append(kTabs, std::min(left, int(sizeof kTabs - 1)));
    }

    // One element on its own line.
    Put put(const QVariant& v, int depth)
    {
        const qsizetype mark = m_out.size();
        tabs(depth);
        const Put p = element(v, depth);
        if (p == Put::Written)
            m_out += '\n';
        else
            m_out.truncate(mark);
        return p;
    }

    Put element(const QVariant& v, int depth)
    {
        if (v.metaType() == QMetaType::fromType<Uid>()) {
            // libplist prints a UID signed.
            m_out += "<dict>\n";
            tabs(depth + 1);
            m_out += "<key>CF$UID</key>\n";
            tabs(depth + 1);
            m_out += "<integer>" + QByteArray::number(qint64(v.value<Uid>().value)) + "</integer>\n";
            tabs(depth);
            m_out += "</dict>";
            return Put::Written;
        }
        if (isDate(v))
            return date(dateOf(v)) ? Put::Written : Put::Refused;
        switch (v.typeId()) {
        case QMetaType::QVariantMap:
            return dictionary(v.toMap(), depth);
        case QMetaType::QVariantHash:
            return dictionary(asMap(v.toHash()), depth);
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return array(v.toList(), depth);
        case QMetaType::Bool:
            m_out += v.toBool() ? "<true/>" : "<false/>";
            return Put::Written;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            m_out += "<integer>" + QByteArray::number(v.toULongLong()) + "</integer>";
            return Put::Written;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            m_out += "<integer>" + QByteArray::number(v.toLongLong()) + "</integer>";
            return Put::Written;
        case QMetaType::Double:
        case QMetaType::Float:
            real(v.toDouble());
            return Put::Written;
        case QMetaType::QByteArray:
            data(v.toByteArray(), depth);
            return Put::Written;
        default:
            if (v.canConvert<QString>() && v.isValid())
                return text("string", v.toString()) ? Put::Written : Put::Refused;
            return Put::LeftOut;
        }
    }

    Put dictionary(const QVariantMap& m, int depth)
    {
        const qsizetype open = m_out.size();
        m_out += "<dict>\n";
        bool any = false;
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            const qsizetype mark = m_out.size();
            tabs(depth + 1);
            const bool keyHeld = text("key", it.key());
            m_out += '\n';
            const Put p = put(it.value(), depth + 1);
            if (p == Put::LeftOut) {
                m_out.truncate(mark);
                continue;
            }
            if (p == Put::Refused || !keyHeld)
                return Put::Refused;
            any = true;
        }
        return closed(open, "dict", any, depth);
    }

    Put array(const QVariantList& l, int depth)
    {
        const qsizetype open = m_out.size();
        m_out += "<array>\n";
        bool any = false;
        for (const QVariant& e : l) {
            const Put p = put(e, depth + 1);
            if (p == Put::Refused)
                return p;
            any = any || p == Put::Written;
        }
        return closed(open, "array", any, depth);
    }

    // A container's end, or its empty-element tag where nothing went in.
    Put closed(qsizetype open, const char* tag, bool any, int depth)
    {
        if (!any) {
            m_out.truncate(open);
            m_out += '<' + QByteArray(tag) + "/>";
            return Put::Written;
        }
        tabs(depth);
        m_out += "</" + QByteArray(tag) + '>';
        return Put::Written;
    }

    // Escaped as libplist escapes text (<, > and &), and a CR as a reference.
    bool text(const char* tag, const QString& s)
    {
        const QByteArray u = s.toUtf8();
        m_out += '<';
        m_out += tag;
        m_out += '>';
        const char* from = u.constData();
        const char* const end = from + u.size();
        for (const char* p = from; p < end; ++p) {
            const char* reference = nullptr;
            switch (*p) {
            case '<':
                reference = "&lt;";
                break;
            case '>':
                reference = "&gt;";
                break;
            case '&':
                reference = "&amp;";
                break;
            case '\r':
                reference = "&#13;";
                break;
            case '\t':
            case '\n':
                continue;
            default:
                if (uchar(*p) < 0x20)
                    return false;
                // U+FFFE and U+FFFF.
                if (uchar(*p) == 0xEF && end - p >= 3 && uchar(p[1]) == 0xBF && (uchar(p[2]) & 0xFE) == 0xBE)
                    return false;
                continue;
            }
            m_out.append(from, p - from);
            m_out += reference;
            from = p + 1;
        }
        m_out.append(from, end - from);
        m_out += "</";
        m_out += tag;
        m_out += '>';
        return true;
    }

    // libplist's form (17 digits as %g gives them, nan, ±infinity), but -0.0 keeps its sign.
    void real(double d)
    {
        m_out += "<real>";
        if (std::isnan(d)) {
            m_out += "nan";
        } else if (std::isinf(d)) {
            m_out += d > 0 ? "+infinity" : "-infinity";
        } else if (d == 0) {
            m_out += std::signbit(d) ? "-0.0" : "0.0";
        } else {
            char digits[32];
            const auto r = std::to_chars(digits, digits + sizeof digits, d, std::chars_format::general, 17);
            m_out.append(digits, r.ptr - digits);
        }
        m_out += "</real>";
    }

    // Base64 lines of as many bytes as fit 76 columns past the indent, the indent at most 8.
    void data(const QByteArray& b, int depth)
    {
        m_out += "<data>\n";
        const int indent = std::min(depth, 8);
        const qsizetype perLine = (76 - indent * 8) / 4 * 3;
        for (qsizetype at = 0; at < b.size(); at += perLine) {
            tabs(indent);
            m_out += QByteArray::fromRawData(b.constData() + at, std::min(perLine, b.size() - at)).toBase64();
            m_out += '\n';
        }
        tabs(depth);
        m_out += "</data>";
    }

    // plistlib's form of a datetime, from the value's whole seconds (cut toward the past).
    bool date(const Date& d)
    {
        const qint64 s = floorDiv(d.micros, 1000000) + kMacEpochOffset;
        if (s < kFirstXmlSecond || s > kLastXmlSecond)
            return false;
        const qint64 days = floorDiv(s, 86400);
        const int inDay = int(s - days * 86400);
        // The civil date of a day from 1970, by 400-year eras from 0000-03-01.
        const qint64 z = days + 719468;
        const qint64 era = floorDiv(z, 146097);
        const int ofEra = int(z - era * 146097);
        const int yearOfEra = (ofEra - ofEra / 1460 + ofEra / 36524 - ofEra / 146096) / 365;
        const int ofYear = ofEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const int shifted = (5 * ofYear + 2) / 153;
        const int day = ofYear - (153 * shifted + 2) / 5 + 1;
        const int month = shifted < 10 ? shifted + 3 : shifted - 9;
        const int year = int(era * 400) + yearOfEra + (month <= 2 ? 1 : 0);
        char t[] = "<date>0000-00-00T00:00:00Z</date>";
        const auto digits = [&t](int at, int v, int n) {
            for (int k = n - 1; k >= 0; --k, v /= 10)
                t[at + k] = char('0' + v % 10);
        };
        digits(6, year, 4);
        digits(11, month, 2);
        digits(14, day, 2);
        digits(17, inDay / 3600, 2);
        digits(20, inDay / 60 % 60, 2);
        digits(23, inDay % 60, 2);
        m_out.append(t, sizeof t - 1);
        return true;
    }
};

// ---- OpenStep text --------------------------------------------------------

class OpenStepReader {
public:
    // `build` false: the text is only parsed (a check), no value made.
    explicit OpenStepReader(const QString& t, bool building = true)
        : s(t)
        , build(building)
    {
    }

    // Given up for nesting deeper than kMaxDepth, or for the thread's stop flag, rather
    // than for the text.
    bool declined() const { return nestedTooDeep || stopped; }

    QVariant document(bool* ok)
    {
        skip();
        QVariant result;
        if (pos < s.size() && s[pos] != QLatin1Char('{') && s[pos] != QLatin1Char('(') && s[pos] != QLatin1Char('<')) {
            // ".strings" form: key = value; pairs without braces.
            QVariantMap m;
            if (!pairs(m, QChar())) {
                letGo(std::move(m));
                return fail(ok);
            }
            result = m;
        } else if (pos >= s.size()) {
            result = QVariantMap();
        } else {
            result = value();
            if (!good)
                return fail(ok);
        }
        skip();
        if (!good || pos != s.size())
            return fail(ok);
        if (ok)
            *ok = true;
        return result;
    }

private:
    const QString& s;
    const bool build;
    qsizetype pos = 0;
    int depth = 0;
    bool good = true;
    bool nestedTooDeep = false;
    bool stopped = false;
    qsizetype nextStopTest = kCharsPerStopTest;

    // As the XML reader: the stop flag once each kCharsPerStopTest characters, wherever
    // the read is; a stop ends it as a failure the caller declines.
    static constexpr qsizetype kCharsPerStopTest = qsizetype(1) << 16;
    bool going()
    {
        if (pos < nextStopTest)
            return true;
        nextStopTest = pos + kCharsPerStopTest;
        if (WalkContext::stopRequested()) {
            stopped = true;
            good = false;
            pos = s.size();
        }
        return !stopped;
    }

    static bool isHex(QChar c)
    {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    }

    QVariant fail(bool* ok)
    {
        if (ok)
            *ok = false;
        return QVariant();
    }

    // A container given up: freed on a background queue after a stop, for freeing the
    // millions of items a large list may hold by then takes longer than a Stop may wait.
    template <typename Container> void letGo(Container&& c)
    {
        constexpr qsizetype kFreedHere = qsizetype(1) << 12;
        if (stopped && c.size() > kFreedHere)
            Dispatch::global([c = std::move(c)] {}, Dispatch::Priority::Background);
    }

    void skip()
    {
        while (pos < s.size() && going()) {
            const QChar c = s[pos];
            if (c.isSpace()) {
                ++pos;
            } else if (c == QLatin1Char('/') && pos + 1 < s.size() && s[pos + 1] == QLatin1Char('/')) {
                while (pos < s.size() && going() && s[pos] != QLatin1Char('\n'))
                    ++pos;
            } else if (c == QLatin1Char('/') && pos + 1 < s.size() && s[pos + 1] == QLatin1Char('*')) {
                // Looked for a stop test's width at a time; a window holds one more
                // character, so a "*/" across its edge is found.
                pos += 2;
                qsizetype end = -1;
                while (end < 0 && pos < s.size() && going()) {
                    const qsizetype width = std::min(s.size() - pos, kCharsPerStopTest);
                    end = QStringView(s).sliced(pos, std::min(s.size() - pos, width + 1)).indexOf(u"*/");
                    if (end < 0)
                        pos += width;
                    else
                        end += pos;
                }
                if (end < 0) {
                    good = false;
                    pos = s.size();
                    return;
                }
                pos = end + 2;
            } else {
                return;
            }
        }
    }

    static bool bareChar(QChar c)
    {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('.')
            || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('-') || c == QLatin1Char('+');
    }

    bool pairs(QVariantMap& m, QChar close)
    {
        for (;;) {
            skip();
            if (!good)
                return false;
            if (pos >= s.size())
                return close.isNull();
            if (!close.isNull() && s[pos] == close) {
                ++pos;
                return true;
            }
            const QVariant key = string();
            if (!good)
                return false;
            skip();
            if (pos < s.size() && s[pos] == QLatin1Char(';')) {
                // "key;" in .strings means key = key.
                ++pos;
                if (build)
                    m.insert(key.toString(), key);
                continue;
            }
            if (pos >= s.size() || s[pos] != QLatin1Char('='))
                return false;
            ++pos;
            skip();
            const QVariant v = value();
            if (!good)
                return false;
            skip();
            if (pos >= s.size() || s[pos] != QLatin1Char(';'))
                return false;
            ++pos;
            if (build)
                m.insert(key.toString(), v);
        }
    }

    QVariant value()
    {
        skip();
        if (pos >= s.size()) {
            good = false;
            return {};
        }
        const QChar c = s[pos];
        if (c == QLatin1Char('{') || c == QLatin1Char('(')) {
            if (++depth > kMaxDepth) {
                good = false;
                nestedTooDeep = true;
                return {};
            }
            ++pos;
            const QVariant v = c == QLatin1Char('{') ? dictionary() : array();
            --depth;
            return v;
        }
        if (c == QLatin1Char('<')) {
            ++pos;
            QByteArray hex;
            qsizetype digits = 0;
            while (pos < s.size() && going() && s[pos] != QLatin1Char('>')) {
                if (isHex(s[pos])) {
                    ++digits;
                    if (build)
                        hex.append(char(s[pos].unicode()));
                } else if (!s[pos].isSpace()) {
                    break;
                }
                ++pos;
            }
            if (pos >= s.size() || s[pos] != QLatin1Char('>') || digits % 2) {
                good = false;
                return {};
            }
            ++pos;
            return build ? QVariant(QByteArray::fromHex(hex)) : QVariant();
        }
        return string();
    }

    QVariant dictionary()
    {
        QVariantMap m;
        if (!pairs(m, QLatin1Char('}'))) {
            good = false;
            letGo(std::move(m));
            return {};
        }
        return m;
    }

    QVariant array()
    {
        QVariantList l;
        skip();
        if (pos < s.size() && s[pos] == QLatin1Char(')')) {
            ++pos;
            return l;
        }
        for (;;) {
            QVariant v = value();
            if (!good) {
                letGo(std::move(l));
                return {};
            }
            if (build)
                l.append(std::move(v));
            skip();
            const bool comma = pos < s.size() && s[pos] == QLatin1Char(',');
            if (comma) {
                ++pos;
                skip();
            }
            // A trailing comma before ")" is allowed.
            if (pos < s.size() && s[pos] == QLatin1Char(')')) {
                ++pos;
                return l;
            }
            if (!comma) {
                good = false;
                letGo(std::move(l));
                return {};
            }
        }
    }

    QVariant string()
    {
        if (pos >= s.size()) {
            good = false;
            return {};
        }
        const QChar q = s[pos];
        if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
            ++pos;
            QString out;
            auto put = [&](QChar c) {
                if (build)
                    out += c;
            };
            while (pos < s.size() && going() && s[pos] != q) {
                QChar c = s[pos++];
                if (c == QLatin1Char('\\') && pos < s.size()) {
                    const QChar e = s[pos++];
                    switch (e.unicode()) {
                    case 'n':
                        put(QLatin1Char('\n'));
                        break;
                    case 't':
                        put(QLatin1Char('\t'));
                        break;
                    case 'r':
                        put(QLatin1Char('\r'));
                        break;
                    case 'a':
                        put(QChar(7));
                        break;
                    case 'b':
                        put(QChar(8));
                        break;
                    case 'f':
                        put(QChar(12));
                        break;
                    case 'v':
                        put(QChar(11));
                        break;
                    case 'U':
                    case 'u': {
                        int n = 0, k = 0;
                        while (k < 4 && pos < s.size() && isHex(s[pos])) {
                            n = n * 16 + QString(s[pos]).toInt(nullptr, 16);
                            ++pos;
                            ++k;
                        }
                        put(QChar(char16_t(n)));
                        break;
                    }
                    default:
                        if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                            int n = e.unicode() - '0', k = 1;
                            while (
                                k < 3 && pos < s.size() && s[pos] >= QLatin1Char('0') && s[pos] <= QLatin1Char('7')) {
                                n = n * 8 + (s[pos].unicode() - '0');
                                ++pos;
                                ++k;
                            }
                            put(QChar(char16_t(n)));
                        } else {
                            put(e);
                        }
                    }
                } else {
                    put(c);
                }
            }
            if (pos >= s.size()) {
                good = false;
                return {};
            }
            ++pos;
            return build ? QVariant(out) : QVariant();
        }
        const qsizetype start = pos;
        while (pos < s.size() && going() && bareChar(s[pos]))
            ++pos;
        if (pos == start || stopped) {
            good = false;
            return {};
        }
        return build ? QVariant(s.mid(start, pos - start)) : QVariant();
    }
};

// The text of an OpenStep list, decoded a stop test's width at a time (a large text takes
// longer to decode than a Stop may wait), the flag tested before each piece but the first;
// nothing on a stop.
std::optional<QString> decodeText(const QByteArray& data)
{
    constexpr qsizetype kBytesPerStopTest = qsizetype(1) << 16;
    QByteArrayView b = data;
    auto encoding = QStringConverter::Utf8;
    if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")) {
        encoding = b.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        b = b.sliced(2);
    }
    QStringDecoder dec(encoding);
    // Each byte is at most one unit: the text never moves as it grows.
    QString t;
    t.reserve(encoding == QStringConverter::Utf8 ? b.size() : b.size() / 2 + 1);
    for (qsizetype from = 0; from < b.size(); from += kBytesPerStopTest) {
        if (from > 0 && WalkContext::stopRequested())
            return std::nullopt;
        t += dec(b.sliced(from, std::min(kBytesPerStopTest, b.size() - from)));
    }
    if (encoding == QStringConverter::Utf8 && t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    return t;
}

// OpenStep text: Read with the value in `value`, or only parsed when it is null.
Outcome readOpenStep(const QByteArray& data, QVariant* value)
{
    const std::optional<QString> text = decodeText(data);
    if (!text)
        return Outcome::Declined;
    bool ok = false;
    OpenStepReader reader(*text, value != nullptr);
    QVariant v = reader.document(&ok);
    if (!ok)
        return reader.declined() ? Outcome::Declined : Outcome::NotAList;
    if (value)
        *value = std::move(v);
    return Outcome::Read;
}

} // namespace

QVariant parseOpenStep(const QString& text, bool* ok)
{
    OpenStepReader r(text);
    return r.document(ok);
}

QVariant fromData(const QByteArray& data, Format* format, Outcome* outcome)
{
    Outcome ignored;
    Outcome& out = outcome ? *outcome : ignored;
    out = Outcome::NotAList;
    if (data.isEmpty())
        return QVariant();
    // Positions in a list are counted in 32 bits, as libplist counts them.
    if (quint64(data.size()) > UINT32_MAX) {
        out = Outcome::Declined;
        return QVariant();
    }
    if (data.startsWith("bplist00")) {
        QVariant v;
        out = readBinary(data, &v);
        if (out != Outcome::Read)
            return QVariant();
        if (format)
            *format = Format::Binary;
        return v;
    }
    bool stopped = false;
    if (looksLikeXml(data, &stopped)) {
        QVariant v;
        out = stopped ? Outcome::Declined : readXml(data, &v);
        if (out != Outcome::Read)
            return QVariant();
        if (format)
            *format = Format::Xml;
        return v;
    }
    QVariant v;
    out = readOpenStep(data, &v);
    if (out != Outcome::Read)
        return QVariant();
    if (format)
        *format = Format::OpenStep;
    return v;
}

Outcome check(const QByteArray& data)
{
    if (data.isEmpty())
        return Outcome::NotAList;
    if (quint64(data.size()) > UINT32_MAX)
        return Outcome::Declined;
    // Both formats by their readers without the value: binary lists in the forms writers
    // make are decided from their structure alone.
    if (data.startsWith("bplist00"))
        return readBinary(data, nullptr);
    if (bool stopped = false; looksLikeXml(data, &stopped))
        return stopped ? Outcome::Declined : readXml(data, nullptr);
    return readOpenStep(data, nullptr);
}

QVariant read(const QString& path, Format* format, Outcome* outcome)
{
    bool tooLarge = false;
    const std::optional<QByteArray> data = readRegularFile(path, kMaxRegularFileRead, &tooLarge);
    if (!data) {
        if (outcome)
            *outcome = tooLarge ? Outcome::Declined : Outcome::Unreadable;
        return QVariant();
    }
    return fromData(*data, format, outcome);
}

QVariantMap readDictionary(const QString& path)
{
    const QVariant v = read(path);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

Date Date::of(const QDateTime& d)
{
    // Past what microseconds in 64 bits hold, the nearest they hold.
    constexpr qint64 kMostMs = std::numeric_limits<qint64>::max() / 1000;
    const qint64 ms = std::clamp(d.toMSecsSinceEpoch() - kMacEpochOffset * 1000, -kMostMs, kMostMs);
    return Date { double(ms) / 1000.0, ms * 1000 };
}

QDateTime Date::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(floorDiv(micros, 1000) + kMacEpochOffset * 1000, QTimeZone::utc());
}

bool isDate(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Date>() || v.typeId() == QMetaType::QDateTime;
}

QDateTime dateTime(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Date>())
        return v.value<Date>().toDateTime();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

QByteArray toData(const QVariant& value, Format format)
{
    if (format != Format::Binary)
        return XmlWriter().document(value);
    plist_t root = fromVariant(value);
    if (!root)
        return QByteArray();
    char* out = nullptr;
    uint32_t len = 0;
    plist_to_bin(root, &out, &len);
    QByteArray result(out, len);
    plist_to_bin_free(out);
    plist_free(root);
    return result;
}

bool write(const QString& path, const QVariant& value, Format format)
{
    const QByteArray data = toData(value, format);
    if (data.isEmpty())
        return false;
    // Replaced beside, never written through a link standing at the name.
    return FileReplace::replaceFile(path, data);
}

} // namespace Platform::PropertyList
