#include "Platform/PropertyLists/BinaryWriter.h"
#include "Platform/PropertyLists/ValueKinds.h"

#include <QtEndian>

#include <cstring>

#include <plist/plist.h>

namespace Platform::PropertyList {

namespace {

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

// A binary list's node; null for a value no list holds, which is left out.
plist_t fromVariant(const QVariant& v)
{
    switch (valueKind(v)) {
    case ValueKind::Uid:
        return plist_new_uid(v.value<Uid>().value);
    case ValueKind::Date:
        return exactDate(dateOf(v).seconds);
    case ValueKind::Dictionary: {
        plist_t d = plist_new_dict();
        const QVariantMap m = entriesOf(v);
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            plist_t child = fromVariant(it.value());
            if (child)
                plist_dict_set_item(d, it.key().toUtf8().constData(), child);
        }
        return d;
    }
    case ValueKind::Array: {
        plist_t a = plist_new_array();
        const QVariantList l = v.toList();
        for (const QVariant& e : l) {
            plist_t child = fromVariant(e);
            if (child)
                plist_array_append_item(a, child);
        }
        return a;
    }
    case ValueKind::Bool:
        return plist_new_bool(v.toBool());
    case ValueKind::Unsigned:
        if (const quint64 u = v.toULongLong(); u >> 63) {
            // Unsigned past 2^63: libplist makes such a node only from text (its writers
            // then write 16 bytes, or the digits without a sign).
            const QByteArray xml = "<plist><integer>" + QByteArray::number(u) + "</integer></plist>";
            plist_t node = nullptr;
            plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
            return node;
        }
        return plist_new_uint(v.toULongLong());
    case ValueKind::Integer:
        return plist_new_uint(uint64_t(v.toLongLong()));
    case ValueKind::Real:
        return plist_new_real(v.toDouble());
    case ValueKind::Data: {
        const QByteArray b = v.toByteArray();
        return plist_new_data(b.constData(), uint64_t(b.size()));
    }
    case ValueKind::Text:
        return plist_new_string(v.toString().toUtf8().constData());
    case ValueKind::None:
        break;
    }
    return nullptr;
}

} // namespace

QByteArray writeBinary(const QVariant& value)
{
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

} // namespace Platform::PropertyList
