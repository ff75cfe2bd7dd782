#include "Platform/PropertyLists/XmlWriter.h"
#include "Platform/PropertyLists/ValueKinds.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Platform::PropertyList {

namespace {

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
        switch (valueKind(v)) {
        case ValueKind::Dictionary: {
            qsizetype all = n;
            const QVariantMap m = entriesOf(v);
            for (auto it = m.cbegin(); it != m.cend(); ++it)
                all += depth + 16 + 5 * it.key().size() + bound(it.value(), depth + 1);
            return all;
        }
        case ValueKind::Array: {
            qsizetype all = n;
            const QVariantList l = v.toList();
            for (const QVariant& e : l)
                all += bound(e, depth + 1);
            return all;
        }
        case ValueKind::Text:
            return n + 5 * v.toString().size();
        case ValueKind::Data:
            return n + 3 * v.toByteArray().size();
        case ValueKind::Date:
        case ValueKind::Bool:
        case ValueKind::Integer:
        case ValueKind::Unsigned:
        case ValueKind::Real:
        case ValueKind::Uid:
        case ValueKind::None:
            break;
        }
        return n;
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
        switch (valueKind(v)) {
        case ValueKind::Uid:
            // libplist prints a UID signed.
            m_out += "<dict>\n";
            tabs(depth + 1);
            m_out += "<key>CF$UID</key>\n";
            tabs(depth + 1);
            m_out += "<integer>" + QByteArray::number(qint64(v.value<Uid>().value)) + "</integer>\n";
            tabs(depth);
            m_out += "</dict>";
            return Put::Written;
        case ValueKind::Date:
            return date(dateOf(v)) ? Put::Written : Put::Refused;
        case ValueKind::Dictionary:
            return dictionary(entriesOf(v), depth);
        case ValueKind::Array:
            return array(v.toList(), depth);
        case ValueKind::Bool:
            m_out += v.toBool() ? "<true/>" : "<false/>";
            return Put::Written;
        case ValueKind::Unsigned:
            m_out += "<integer>" + QByteArray::number(v.toULongLong()) + "</integer>";
            return Put::Written;
        case ValueKind::Integer:
            m_out += "<integer>" + QByteArray::number(v.toLongLong()) + "</integer>";
            return Put::Written;
        case ValueKind::Real:
            real(v.toDouble());
            return Put::Written;
        case ValueKind::Data:
            data(v.toByteArray(), depth);
            return Put::Written;
        case ValueKind::Text:
            return text("string", v.toString()) ? Put::Written : Put::Refused;
        case ValueKind::None:
            break;
        }
        return Put::LeftOut;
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

} // namespace

QByteArray writeXml(const QVariant& value) { return XmlWriter().document(value); }

} // namespace Platform::PropertyList
