/*
 * Reads property lists with libplist and turns them into QVariant trees that can be compared with
 * another reader's. read() and readXml() parse a document, convert it through toVariant() and
 * report when a value could not be held faithfully. Where libplist's getters tell too little,
 * helpers have it write the node out again and look at the result. same() compares two trees
 * strictly, and libplistCanTake() walks the raw binary bytes without libplist to tell whether
 * parsing them would stay within given limits, so it is of use only before read().
 */
#include "support/LibplistValues.h"

#include "Platform/PropertyList.h"
#include "Platform/PropertyLists/BinaryObjectTable.h"

#include <QStringDecoder>

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace LibplistValues {

namespace {

namespace PL = Platform::PropertyList;

// Asks the linked libplist itself by sending -1.25 s through its binary form. Getting back -1 and
// +250000 means the fraction lost its sign. The static keeps the answer, so the probe runs once.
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

// A date's seconds from 2001 as libplist holds them: the double its binary writer stores.
double dateSeconds(plist_t node)
{
    plist_t copy = plist_copy(node);
    char* bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(copy, &bin, &len);
    plist_free(copy);
    double d = 0;
    // Written alone, the date is the first object: "bplist00" takes 8 bytes, the marker 0x33 is at
    // 8 and the big-endian double fills 9 to 16. Anything else leaves the result at 0.
    if (bin && len > 17 && quint8(bin[8]) == 0x33) {
        const quint64 bits = Platform::PropertyList::BinaryObjectTable::readBE(bin + 9, 8);
        std::memcpy(&d, &bits, sizeof d);
    }
    plist_to_bin_free(bin);
    return d;
}

// An integer past 2^63 as libplist gives it: signed or not as its own writer prints it.
QVariant wideInteger(plist_t node, uint64_t v)
{
    plist_t array = plist_new_array();
    plist_array_append_item(array, plist_copy(node));
    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(array, &xml, &len);
    plist_free(array);
    // The same 64 bits can mean -1 or 18446744073709551615, and only the printed minus sign tells
    // which.
    const bool negative = xml && QByteArrayView(xml, len).contains("<integer>-");
    free(xml);
    return negative ? QVariant(qlonglong(v)) : QVariant(qulonglong(v));
}

QString utf8Text(const char* s, size_t len, bool& unholdable)
{
    // libplist's bytes: text only where they are UTF-8 (a U+FEFF first kept).
    QStringDecoder decode(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decode(QByteArrayView(s, qsizetype(len)));
    // The flag is only ever set here, never cleared, so one bad string marks the whole tree.
    if (decode.hasError())
        unholdable = true;
    return text;
}

// Recurses once for each level of nesting, so stack use grows with the depth of the input.
QVariant toVariant(plist_t node, bool exactDates, bool& unholdable)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t val = nullptr;
            plist_dict_next_item(node, it, &key, &val);
            if (!val) {
                free(key);
                break;
            }
            // The map sorts by key, so the order in the file is lost, and of two keys with the
            // same text the later value stays.
            map.insert(utf8Text(key, strlen(key), unholdable), toVariant(val, exactDates, unholdable));
            free(key);
        }
        free(it);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        while (it) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (!item)
                break;
            list.append(toVariant(item, exactDates, unholdable));
        }
        free(it);
        return list;
    }
    case PLIST_STRING: {
        uint64_t len = 0;
        const char* s = plist_get_string_ptr(node, &len);
        return s ? utf8Text(s, len, unholdable) : QString();
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // Below 2^63 signed and unsigned readings agree, so only a set top bit needs the slower
        // question.
        return v >> 63 ? wideInteger(node, v) : QVariant(qlonglong(v));
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return QVariant::fromValue(PL::Uid { v });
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
        // The seconds as libplist holds them, with its value of them.
        const double t = dateSeconds(node);
        // Here the microseconds come from the stored double, rounded to a whole second, and not
        // from the 32-bit getter, so dates far from 2001 are not marked as unholdable.
        if (exactDates)
            return QVariant::fromValue(PL::Date { t, qint64(std::llround(t)) * 1000000 });
        // Its getter's seconds are 32 bits: past them it gives no date.
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // For -1.25 s the getter then gives -1 and 250000; turning the fraction negative makes
        // -1250000 microseconds in place of -750000.
        if (sec < 0 && usec > 0 && negativeDatesLoseSign())
            usec = -usec;
        // Written as a negated range so that NaN, which fails both comparisons, counts as
        // unholdable too.
        if (!(t > -2147483649.0 && t < 2147483648.0))
            unholdable = true;
        return QVariant::fromValue(PL::Date { t, qint64(sec) * 1000000 + usec });
    }
    default:
        return QVariant();
    }
}

} // namespace

QVariant read(const QByteArray& data, bool* unholdable)
{
    plist_t root = nullptr;
    plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    // On a failed parse the caller's flag is left as it was; only the invalid QVariant tells of
    // the failure.
    if (!root)
        return QVariant();
    bool lost = false;
    QVariant v = toVariant(root, false, lost);
    if (unholdable)
        *unholdable = lost;
    plist_free(root);
    return v;
}

QVariant readXml(const QByteArray& data, bool* unholdable)
{
    plist_t root = nullptr;
    plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return QVariant();
    bool lost = false;
    // Differs from read() in asking for exact dates.
    QVariant v = toVariant(root, true, lost);
    if (unholdable)
        *unholdable = lost;
    plist_free(root);
    return v;
}

bool same(const QVariant& a, const QVariant& b)
{
    // QVariant's own == can call a signed and an unsigned 1 equal; here the types must match
    // first.
    if (a.metaType() != b.metaType())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        // Items go through same() again, because comparing the lists with == would lose the strict
        // rules for types and doubles.
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!same(x[i], y[i]))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it) {
            if (!same(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // Bit for bit, a NaN equals the same NaN, and 0.0 differs from -0.0.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
        if (a.metaType() == QMetaType::fromType<PL::Date>()) {
            // The seconds bit for bit where both sides know them (plistlib's do not).
            const PL::Date x = a.value<PL::Date>(), y = b.value<PL::Date>();
            return x.micros == y.micros
                && (std::isnan(x.seconds) || std::isnan(y.seconds)
                    || std::memcmp(&x.seconds, &y.seconds, sizeof x.seconds) == 0);
        }
        return a == b;
    }
}

// False means only that the walk went past a limit. Input that libplist would refuse gives true,
// since its parse ends there as well. Nodes count once per reference, not per object: lists that
// each refer twice to the next, 30 levels deep, come to more than 2^30 nodes from a few dozen
// objects.
bool libplistCanTake(const QByteArray& data, quint64 most, quint32 deepest)
{
    // The trailer as plist_from_bin checks it.
    const quint64 size = quint64(data.size());
    // 40 bytes are the 8 of the header and the 32 of the trailer.
    if (size < 40 || !data.startsWith("bplist00"))
        return true;
    const char* d = data.constData();
    const char* trailer = d + size - 32;
    const quint64 offsetWidth = quint8(trailer[6]), refWidth = quint8(trailer[7]);
    const quint64 count = Platform::PropertyList::BinaryObjectTable::readBE(trailer + 8, 8),
                  top = Platform::PropertyList::BinaryObjectTable::readBE(trailer + 16, 8),
                  tableAt = Platform::PropertyList::BinaryObjectTable::readBE(trailer + 24, 8);
    // Dividing the room left avoids the overflow that count * offsetWidth could have. It also
    // keeps count below the file's size before a vector of that length is made.
    if (count == 0 || offsetWidth == 0 || refWidth == 0 || top >= count || tableAt < 8 || tableAt >= size - 32
        || count > (size - 32 - tableAt) / offsetWidth)
        return true;
    // Its walk: each node parsed where it is referenced, a container's items in order (a
    // dictionary's key, then its value), the walk ended where libplist gives up: a
    // reference to an index on its own path, or out of range, or a key that is no string.
    struct Frame {
        quint64 index;
        quint64 at;
        quint64 n;
        bool dictionary;
        bool key;
        // j counts the items done. In a dictionary, value says that the key of pair j has been
        // entered and its value comes next.
        quint64 j = 0;
        bool value = false;
    };
    std::vector<Frame> path;
    // Marks only the objects on the current path, so one shared by two parents is accepted while a
    // cycle is not.
    std::vector<bool> onPath(count, false);
    quint64 nodes = 0, text = 0;
    // False where libplist gives up.
    auto enter = [&](quint64 index, bool key) {
        ++nodes;
        if (onPath[index])
            return false;
        const quint64 off
            = Platform::PropertyList::BinaryObjectTable::readBE(d + tableAt + index * offsetWidth, offsetWidth);
        if (off >= tableAt)
            return false;
        const quint8 marker = quint8(d[off]);
        const int type = marker >> 4;
        const bool container = type == 0xA || type == 0xC || type == 0xD;
        // The remaining types hold no references and no counted text, so they end here, refused
        // only in a key's place.
        if (!container && type != 0x4 && type != 0x5 && type != 0x6)
            return !key;
        quint64 at = off + 1, n = marker & 0xF;
        // A low half of 0xF means that the count follows as an integer object. The bytes 5F 11 01
        // 2C are text with a two-byte count, so n is 300 and the characters begin at off + 4.
        if (n == 0xF) {
            if ((quint8(d[at]) >> 4) != 0x1)
                return false;
            const quint64 w = quint64(1) << (quint8(d[at]) & 0xF);
            if (w > tableAt - at - 1)
                return false;
            n = Platform::PropertyList::BinaryObjectTable::readBE(d + at + 1, w);
            at += 1 + w;
        }
        // With n bounded by the file's size, the reference positions worked out from it below
        // cannot overflow.
        if (n > tableAt - at)
            return false;
        if (!container) {
            // Text and data are copied out at each reference.
            text += type == 0x6 ? 2 * n : n;
            return !key || type != 0x4;
        }
        path.push_back({ index, at, n, type == 0xD, key });
        onPath[index] = true;
        return true;
    };
    if (!enter(top, false))
        return true;
    while (!path.empty()) {
        // Looked at before each step, so the work passes a limit by one object at most. Text gets
        // 64 bytes for each node allowed.
        if (nodes > most || text > most * 64 || path.size() > deepest)
            return false;
        Frame& f = path.back();
        if (f.j == f.n) {
            // A container where a key should be is refused once read.
            if (f.key)
                return true;
            // Off the path again, so a later sibling may refer to the same object.
            onPath[f.index] = false;
            path.pop_back();
            continue;
        }
        const quint64 at = f.at + f.j * refWidth;
        // A dictionary keeps all its key references first, then all its values. With 3 pairs and
        // 2-byte references, pair 1 has its key at 2 and its value at 8.
        const quint64 valueAt = f.at + (f.n + f.j) * refWidth;
        if (at + refWidth > tableAt || (f.dictionary && valueAt + refWidth > tableAt))
            return true;
        quint64 child = Platform::PropertyList::BinaryObjectTable::readBE(d + at, refWidth);
        if (child >= count
            || (f.dictionary && Platform::PropertyList::BinaryObjectTable::readBE(d + valueAt, refWidth) >= count))
            return true;
        // f must be brought up to date before enter() is called: that may push onto path, which
        // can move the frames and leave f dangling.
        bool key = false;
        if (f.dictionary && !f.value) {
            key = true;
            f.value = true;
        } else {
            if (f.dictionary)
                child = Platform::PropertyList::BinaryObjectTable::readBE(d + valueAt, refWidth);
            f.value = false;
            ++f.j;
        }
        if (!enter(child, key))
            return true;
    }
    return true;
}

} // namespace LibplistValues
