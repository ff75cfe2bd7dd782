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

// A date in XML as plistlib writes a datetime: its whole seconds (cut toward the past),
// four digits of year.
QByteArray xmlDate(const Date& d)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(floorDiv(d.micros, 1000000) + kMacEpochOffset, QTimeZone::utc());
    const QDate day = t.date();
    const QTime time = t.time();
    return QByteArray("<date>")
        + QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(), day.day(), time.hour(),
            time.minute(), time.second())
              .toLatin1()
        + "</date>";
}

// `xmlDates` for XML: each date's text, its node a stand-in whose seconds from 2001 are
// its index there (libplist's XML writer gives a date's seconds cut toward zero and its
// year unpadded, so the texts are put in after).
plist_t fromVariant(const QVariant& v, std::vector<QByteArray>* xmlDates)
{
    if (v.metaType() == QMetaType::fromType<Uid>())
        return plist_new_uid(v.value<Uid>().value);
    if (isDate(v)) {
        const Date d = v.metaType() == QMetaType::fromType<Date>() ? v.value<Date>() : Date::of(v.toDateTime());
        if (!xmlDates)
            return exactDate(d.seconds);
        if (xmlDates->size() >= size_t(INT32_MAX))
            return nullptr;
        xmlDates->push_back(xmlDate(d));
        return plist_new_date(int32_t(xmlDates->size() - 1), 0);
    }
    switch (v.typeId()) {
    case QMetaType::QVariantMap: {
        plist_t d = plist_new_dict();
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            plist_t child = fromVariant(it.value(), xmlDates);
            if (child)
                plist_dict_set_item(d, it.key().toUtf8().constData(), child);
        }
        return d;
    }
    case QMetaType::QVariantHash: {
        QVariantMap m;
        const QVariantHash h = v.toHash();
        for (auto it = h.cbegin(); it != h.cend(); ++it)
            m.insert(it.key(), it.value());
        return fromVariant(m, xmlDates);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t a = plist_new_array();
        const QVariantList l = v.toList();
        for (const QVariant& e : l) {
            plist_t child = fromVariant(e, xmlDates);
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

// libplist's XML with each stand-in date replaced by its text. Every "<date>" there is a
// date's: text has its "<" escaped.
QByteArray withDates(QByteArrayView xml, const std::vector<QByteArray>& dates)
{
    if (dates.empty())
        return xml.toByteArray();
    QByteArray out;
    out.reserve(xml.size() + qsizetype(dates.size()) * 4);
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = xml.indexOf("<date>", from);
        const qsizetype close = open < 0 ? -1 : xml.indexOf("</date>", open);
        if (close < 0)
            break;
        const QByteArrayView text = xml.sliced(open + 6, close - open - 6);
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
        const qint64 index = t.isValid() ? t.toSecsSinceEpoch() - kMacEpochOffset : -1;
        if (index < 0 || quint64(index) >= dates.size())
            return QByteArray();
        out += xml.sliced(from, open - from);
        out += dates[size_t(index)];
        from = close + 7;
    }
    out += xml.sliced(from);
    return out;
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
    std::vector<QByteArray> xmlDates;
    plist_t root = fromVariant(value, format == Format::Binary ? nullptr : &xmlDates);
    if (!root)
        return QByteArray();
    char* out = nullptr;
    uint32_t len = 0;
    QByteArray result;
    if (format == Format::Binary) {
        plist_to_bin(root, &out, &len);
        result = QByteArray(out, len);
        plist_to_bin_free(out);
    } else {
        plist_to_xml(root, &out, &len);
        result = withDates(QByteArrayView(out, len), xmlDates);
        plist_to_xml_free(out);
    }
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
