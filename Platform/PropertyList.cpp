#include "Platform/PropertyList.h"
#include "Platform/FileReplace.h"
#include "Platform/PropertyListShape.h"
#include "Platform/RegularFile.h"
#include "Platform/WalkContext.h"
#include "Platform/XmlPropertyList.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QTimeZone>

#include <plist/plist.h>

namespace Platform::PropertyList {

namespace {

// libplist counts dates from 2001-01-01 UTC.
constexpr qint64 kMacEpochOffset = 978307200;

bool negativeDatesLoseSign()
{
    static const bool loses = [] {
        plist_t array = plist_new_array();
        plist_array_append_item(array, plist_new_date(-2, 750000)); // -1.25 s
        char* bin = nullptr;
        uint32_t len = 0;
        plist_to_bin(array, &bin, &len);
        plist_free(array);
        plist_t back = nullptr;
        plist_from_bin(bin, len, &back);
        plist_to_bin_free(bin);
        int32_t sec = 0, usec = 0;
        if (back && plist_array_get_size(back) == 1)
            plist_get_date_val(plist_array_get_item(back, 0), &sec, &usec);
        plist_free(back);
        return sec == -1 && usec == 250000;
    }();
    return loses;
}

// Values converted between two tests of the stop flag.
constexpr int kValuesPerStopTest = 1 << 12;

// The checks before libplist bound the nesting already (an empty container may sit one
// below kMaxDepth); the converter keeps its own limit so it can never recurse past its
// stack. False in `ok` when reached, or when the thread's stop flag is raised (tested
// every kValuesPerStopTest values, counted down in `untilStopTest`).
QVariant toVariant(plist_t node, int depth, bool& ok, int& untilStopTest)
{
    const plist_type type = plist_get_node_type(node);
    if ((type == PLIST_DICT || type == PLIST_ARRAY) && depth > kMaxDepth + 1) {
        ok = false;
        return QVariant();
    }
    if (--untilStopTest <= 0) {
        untilStopTest = kValuesPerStopTest;
        if (WalkContext::stopRequested()) {
            ok = false;
            return QVariant();
        }
    }
    switch (type) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        while (ok) {
            char* key = nullptr;
            plist_t val = nullptr;
            plist_dict_next_item(node, it, &key, &val);
            if (!val) {
                free(key);
                break;
            }
            map.insert(QString::fromUtf8(key), toVariant(val, depth + 1, ok, untilStopTest));
            free(key);
        }
        free(it);
        return map;
    }
    case PLIST_ARRAY: {
        // Item by item along the array: libplist finds an item by its index by
        // walking from the start, which made a long array's read quadratic.
        QVariantList list;
        list.reserve(plist_array_get_size(node));
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        while (ok && it) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (!item)
                break;
            list.append(toVariant(item, depth + 1, ok, untilStopTest));
        }
        free(it);
        return list;
    }
    case PLIST_STRING: {
        // The length-aware read: the copying one asserts on a NUL inside.
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(node, &len);
        return s ? QString::fromUtf8(s, qsizetype(len)) : QString();
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return qlonglong(v);
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return QVariant::fromValue(Uid { v });
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_DATA: {
        char* d = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        QByteArray r(d, qsizetype(len));
        free(d);
        return r;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Some libplist versions split a negative binary date into whole seconds
        // cut toward zero and a positive fraction: -1.25 comes as (-1, 250000).
        if (sec < 0 && usec > 0 && negativeDatesLoseSign())
            usec = -usec;
        // Binary dates arrive as doubles cut to microseconds: round to the millisecond.
        const qint64 us = (qint64(sec) + kMacEpochOffset) * 1000000 + usec;
        const qint64 ms = us >= 0 ? (us + 500) / 1000 : -((-us + 500) / 1000);
        return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    }
    default:
        return QVariant();
    }
}

plist_t fromVariant(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Uid>())
        return plist_new_uid(v.value<Uid>().value);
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
    case QMetaType::QVariantHash: {
        QVariantMap m;
        const QVariantHash h = v.toHash();
        for (auto it = h.cbegin(); it != h.cend(); ++it)
            m.insert(it.key(), it.value());
        return fromVariant(m);
    }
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
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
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
    case QMetaType::QDateTime: {
        const qint64 ms = v.toDateTime().toMSecsSinceEpoch() - kMacEpochOffset * 1000;
        qint64 sec = ms / 1000, rem = ms % 1000;
        if (rem < 0) {
            rem += 1000;
            --sec;
        }
        return plist_new_date(int32_t(sec), int32_t(rem * 1000));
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
    explicit OpenStepReader(const QString& t)
        : s(t)
    {
    }

    // Given up for nesting deeper than kMaxDepth rather than for the text.
    bool tooDeep() const { return nestedTooDeep; }

    QVariant document(bool* ok)
    {
        skip();
        QVariant result;
        if (pos < s.size() && s[pos] != QLatin1Char('{') && s[pos] != QLatin1Char('(') && s[pos] != QLatin1Char('<')) {
            // ".strings" form: key = value; pairs without braces.
            QVariantMap m;
            if (!pairs(m, QChar()))
                return fail(ok);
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
    qsizetype pos = 0;
    int depth = 0;
    bool good = true;
    bool nestedTooDeep = false;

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

    void skip()
    {
        while (pos < s.size()) {
            const QChar c = s[pos];
            if (c.isSpace()) {
                ++pos;
            } else if (c == QLatin1Char('/') && pos + 1 < s.size() && s[pos + 1] == QLatin1Char('/')) {
                while (pos < s.size() && s[pos] != QLatin1Char('\n'))
                    ++pos;
            } else if (c == QLatin1Char('/') && pos + 1 < s.size() && s[pos + 1] == QLatin1Char('*')) {
                const qsizetype end = s.indexOf(QLatin1String("*/"), pos + 2);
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
            while (pos < s.size() && s[pos] != QLatin1Char('>')) {
                if (isHex(s[pos]))
                    hex.append(char(s[pos].unicode()));
                else if (!s[pos].isSpace())
                    break;
                ++pos;
            }
            if (pos >= s.size() || s[pos] != QLatin1Char('>') || hex.size() % 2) {
                good = false;
                return {};
            }
            ++pos;
            return QByteArray::fromHex(hex);
        }
        return string();
    }

    QVariant dictionary()
    {
        QVariantMap m;
        if (!pairs(m, QLatin1Char('}')))
            good = false;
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
            l.append(value());
            if (!good)
                return {};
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
            while (pos < s.size() && s[pos] != q) {
                QChar c = s[pos++];
                if (c == QLatin1Char('\\') && pos < s.size()) {
                    const QChar e = s[pos++];
                    switch (e.unicode()) {
                    case 'n':
                        out += QLatin1Char('\n');
                        break;
                    case 't':
                        out += QLatin1Char('\t');
                        break;
                    case 'r':
                        out += QLatin1Char('\r');
                        break;
                    case 'a':
                        out += QChar(7);
                        break;
                    case 'b':
                        out += QChar(8);
                        break;
                    case 'f':
                        out += QChar(12);
                        break;
                    case 'v':
                        out += QChar(11);
                        break;
                    case 'U':
                    case 'u': {
                        int n = 0, k = 0;
                        while (k < 4 && pos < s.size() && isHex(s[pos])) {
                            n = n * 16 + QString(s[pos]).toInt(nullptr, 16);
                            ++pos;
                            ++k;
                        }
                        out += QChar(char16_t(n));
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
                            out += QChar(char16_t(n));
                        } else {
                            out += e;
                        }
                    }
                } else {
                    out += c;
                }
            }
            if (pos >= s.size()) {
                good = false;
                return {};
            }
            ++pos;
            return out;
        }
        const qsizetype start = pos;
        while (pos < s.size() && bareChar(s[pos]))
            ++pos;
        if (pos == start) {
            good = false;
            return {};
        }
        return s.mid(start, pos - start);
    }
};

QString decodeText(const QByteArray& data)
{
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        auto enc = data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        QStringDecoder dec(enc);
        return dec(data.mid(2));
    }
    QStringDecoder dec(QStringConverter::Utf8);
    QString t = dec(data);
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    return t;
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
    // libplist takes 32-bit lengths.
    if (quint64(data.size()) > UINT32_MAX) {
        out = Outcome::Declined;
        return QVariant();
    }
    if (data.startsWith("bplist00")) {
        bool plain = false;
        const Shape shape = binaryShape(data, &plain);
        if (shape != Shape::Sound) {
            out = shape == Shape::Costly ? Outcome::Declined : Outcome::NotAList;
            return QVariant();
        }
        plist_t root = nullptr;
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
        // Past the checks libplist is the parser: what it refuses does not parse. But a
        // list in a form it always reads can only have failed for want of memory, which
        // says nothing of the bytes.
        if (!root) {
            if (plain)
                out = Outcome::Declined;
            return QVariant();
        }
        bool ok = true;
        int untilStopTest = kValuesPerStopTest;
        QVariant v = toVariant(root, 1, ok, untilStopTest);
        plist_free(root);
        if (!ok) {
            out = Outcome::Declined;
            return QVariant();
        }
        if (format)
            *format = Format::Binary;
        out = Outcome::Read;
        return v;
    }
    if (looksLikeXml(data)) {
        QVariant v;
        out = readXml(data, &v);
        if (out != Outcome::Read)
            return QVariant();
        if (format)
            *format = Format::Xml;
        return v;
    }
    bool ok = false;
    const QString text = decodeText(data);
    OpenStepReader reader(text);
    QVariant v = reader.document(&ok);
    if (!ok) {
        if (reader.tooDeep())
            out = Outcome::Declined;
        return QVariant();
    }
    if (format)
        *format = Format::OpenStep;
    out = Outcome::Read;
    return v;
}

Outcome check(const QByteArray& data)
{
    if (data.isEmpty())
        return Outcome::NotAList;
    if (quint64(data.size()) > UINT32_MAX)
        return Outcome::Declined;
    // Binary lists in the forms writers make are decided from their structure alone, any
    // other through the reader; XML by its reader without building values.
    if (data.startsWith("bplist00")) {
        bool plain = false;
        const Shape shape = binaryShape(data, &plain);
        if (shape != Shape::Sound)
            return shape == Shape::Costly ? Outcome::Declined : Outcome::NotAList;
        if (plain)
            return Outcome::Read;
    } else if (looksLikeXml(data)) {
        return readXml(data, nullptr);
    }
    Outcome out = Outcome::NotAList;
    fromData(data, nullptr, &out);
    return out;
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

QByteArray toData(const QVariant& value, Format format)
{
    plist_t root = fromVariant(value);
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
        result = QByteArray(out, len);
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
