/*
 * Turns loosely typed values into what a record's property can hold, and reads or writes those
 * properties by name through Qt's meta-object. assignAll passes each dictionary entry to assign,
 * which looks up the property and writes what coerce returns for its type. Integers take two
 * steps: wholeOf reduces the value to a sign and a magnitude, then fit checks that pair against
 * the target's range.
 */
#include "Marrowfield/RecordValues.h"

#include "Platform/KeyedArchive.h"

#include <QDateTime>
#include <QImage>
#include <QMetaProperty>
#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace {

bool hasNul(const QString& text) { return text.contains(QChar(0)); }

bool isSignedType(int id)
{
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Short || id == QMetaType::Long
        || id == QMetaType::SChar;
}

bool isUnsignedType(int id)
{
    return id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::UShort || id == QMetaType::ULong
        || id == QMetaType::UChar;
}

bool isFloatType(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

// A whole number held by the value, as a wide signed/unsigned pair, or nothing.
struct Whole {
    bool negative = false;
    quint64 magnitude = 0;
};

std::optional<Whole> wholeOf(const QVariant& value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::Bool)
        return Whole { false, value.toBool() ? 1u : 0u };
    if (isSignedType(id)) {
        const qint64 n = value.toLongLong();
        // The subtraction is done unsigned, so the lowest qint64 works too: -2^63 gives the
        // magnitude 2^63, which qint64 itself cannot hold.
        if (n < 0)
            return Whole { true, quint64(0) - quint64(n) };
        return Whole { false, quint64(n) };
    }
    if (isUnsignedType(id))
        return Whole { false, value.toULongLong() };
    if (isFloatType(id)) {
        const double d = value.toDouble();
        // 2^64 is exact as a double; anything at or past it does not fit.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 18446744073709551616.0)
            return std::nullopt;
        // -0.0 is not below 0, so a negative Whole has a magnitude of at least 1; fit relies on
        // that when it subtracts 1.
        return Whole { d < 0, quint64(std::fabs(d)) };
    }
    return std::nullopt;
}

// Narrows to T, or gives nothing when the number is out of range; it neither wraps nor clips.
template <class T> std::optional<T> fit(const Whole& w)
{
    if (w.negative) {
        if constexpr (std::is_unsigned_v<T>)
            return std::nullopt;
        else {
            // The negative side reaches one further than the positive: for qint32 the limit is
            // 2147483648, while the largest positive value is 2147483647.
            const quint64 limit = quint64(std::numeric_limits<T>::max()) + 1;
            if (w.magnitude > limit)
                return std::nullopt;
            // Taking 1 off before the sign change stays inside qint64: the magnitude 2^63 becomes
            // 2^63-1, then -(2^63-1), then -2^63.
            return T(-qint64(w.magnitude - 1) - 1);
        }
    }
    if (w.magnitude > quint64(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(w.magnitude);
}

// A value that is no whole number and one out of range both end in the caller's default: for
// qint32, 3.0 gives 3, while 3.5 and 2147483648 give none.
template <class T> QVariant number(const QVariant& value, const QVariant& none)
{
    const auto whole = wholeOf(value);
    if (!whole)
        return none;
    const auto fitted = fit<T>(*whole);
    return fitted ? QVariant::fromValue(*fitted) : none;
}

} // namespace

namespace RecordValues {

QVariant coerce(const QVariant& value, QMetaType target)
{
    // Carries the target type with its default value, so writing it resets the field instead of
    // leaving the old content.
    const QVariant none { target, nullptr };
    const int want = target.id();
    const bool archivedObject = Platform::KeyedArchive::isObject(value) || Platform::KeyedArchive::isReference(value);
    // A field of any value takes it as it is; a text still by the rules of texts.
    if (want == QMetaType::QVariant) {
        if (archivedObject || (value.typeId() == QMetaType::QString && hasNul(value.toString())))
            return QVariant();
        return value;
    }
    if (!value.isValid() || archivedObject)
        return none;
    const int have = value.metaType().id();
    switch (want) {
    case QMetaType::QString:
        return have == QMetaType::QString && !hasNul(value.toString()) ? value : none;
    case QMetaType::QByteArray:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QImage:
        return have == want ? value : none;
    case QMetaType::QDateTime: {
        // An archive's dates come back as the list held them.
        const QDateTime d = Platform::PropertyList::dateTime(value);
        return d.isValid() ? QVariant(d) : none;
    }
    // Any whole number except 0 is true; 0.5 is no whole number and so gives the default, false.
    case QMetaType::Bool: {
        const auto whole = wholeOf(value);
        return whole ? QVariant(whole->magnitude != 0) : none;
    }
    case QMetaType::Int:
        return number<qint32>(value, none);
    case QMetaType::UInt:
        return number<quint32>(value, none);
    case QMetaType::LongLong:
        return number<qint64>(value, none);
    case QMetaType::ULongLong:
        return number<quint64>(value, none);
    case QMetaType::Double: {
        // A boolean is refused here, although the integer cases take it as 0 or 1.
        if (have == QMetaType::Bool || !(isSignedType(have) || isUnsignedType(have) || isFloatType(have)))
            return none;
        const double d = value.toDouble();
        return std::isfinite(d) ? QVariant(d) : none;
    }
    case QMetaType::QStringList: {
        QStringList out;
        if (have == QMetaType::QStringList)
            out = value.toStringList();
        else if (have == QMetaType::QVariantList) {
            // One item that is no text, or that holds a NUL, refuses the whole list, so a list is
            // not stored with entries missing.
            for (const QVariant& item : value.toList()) {
                if (item.metaType().id() != QMetaType::QString)
                    return none;
                out.append(item.toString());
            }
        } else
            return none;
        for (const QString& s : out) {
            if (hasNul(s))
                return none;
        }
        return out;
    }
    default:
        return have == want ? value : none;
    }
}

// A refused value still writes the type's default, so a true result does not say that the value
// itself was taken.
bool assign(QObject& record, const QString& property, const QVariant& value)
{
    if (property.isEmpty())
        return false;
    const QMetaObject* meta = record.metaObject();
    const int index = meta->indexOfProperty(property.toUtf8().constData());
    if (index < 0)
        return false;
    const QMetaProperty prop = meta->property(index);
    if (!prop.isWritable())
        return false;
    return prop.write(&record, coerce(value, prop.metaType()));
}

void assignAll(QObject& record, const QVariantMap& dict)
{
    // The map iterates in ascending key order, so setters run in that order; keys that assign
    // turns down are skipped.
    for (auto it = dict.cbegin(); it != dict.cend(); ++it)
        assign(record, it.key(), it.value());
}

QVariant read(const QObject& record, const QString& property)
{
    if (property.isEmpty())
        return {};
    const QMetaObject* meta = record.metaObject();
    const int index = meta->indexOfProperty(property.toUtf8().constData());
    if (index < 0)
        return {};
    // This runs the property's getter, which may fill a cache although the record comes in as
    // const, as SafariHistoryEntity::visitedDate does.
    return meta->property(index).read(&record);
}

bool isNil(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    case QMetaType::QImage:
        return value.value<QImage>().isNull();
    // Numbers, booleans, lists and maps are not nil, whatever they hold.
    default:
        return false;
    }
}

} // namespace RecordValues
