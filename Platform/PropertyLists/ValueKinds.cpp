/*
 * Sorts a Qt value into the kind a list writes it as, and brings dictionaries and dates, which
 * come in two Qt forms each, to one.
 */
#include "Platform/PropertyLists/ValueKinds.h"

namespace Platform::PropertyList {

ValueKind valueKind(const QVariant& v)
{
    // Compared as a meta type: the id of a type that is not Qt's own is no constant a case label
    // could name.
    if (v.metaType() == QMetaType::fromType<Uid>())
        return ValueKind::Uid;
    if (isDate(v))
        return ValueKind::Date;
    switch (v.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return ValueKind::Dictionary;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return ValueKind::Array;
    case QMetaType::Bool:
        return ValueKind::Bool;
    // Apart from the signed kinds, as a value of 2^63 or more would turn negative there; a UInt
    // always fits.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return ValueKind::Unsigned;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Real;
    case QMetaType::QByteArray:
        return ValueKind::Data;
    case QMetaType::QString:
        return ValueKind::Text;
    default:
        // canConvert goes by the type, not the content, so a QUrl is Text.
        return v.isValid() && v.canConvert<QString>() ? ValueKind::Text : ValueKind::None;
    }
}

QVariantMap entriesOf(const QVariant& v)
{
    if (v.typeId() != QMetaType::QVariantHash)
        return v.toMap();
    // A hash iterates in no set order; the map sorts by key.
    QVariantMap m;
    const QVariantHash h = v.toHash();
    for (auto it = h.cbegin(); it != h.cend(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

Date dateOf(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Date>() ? v.value<Date>() : Date::of(v.toDateTime());
}

} // namespace Platform::PropertyList
