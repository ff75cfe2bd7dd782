#include "Marrowfield/RecordArchive.h"

#include "Marrowfield/RecordValues.h"
#include "Platform/KeyedArchive.h"

#include <QMetaProperty>

#include <optional>

namespace {

// Deeper than any record holds (an account, its chats, their messages, a
// message's content); a deeper archive or a record that holds itself stops here.
constexpr int kMaxDepth = 16;

QVariantMap encodeAt(const QObject& record, int depth);

QVariant encodeValue(const QVariant& value, int depth)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<RecordRef>()) {
        const RecordRef ref = value.value<RecordRef>();
        return ref && depth < kMaxDepth ? QVariant(encodeAt(*ref, depth + 1)) : QVariant();
    }
    if (type == QMetaType::fromType<RecordList>()) {
        QVariantList out;
        for (const RecordRef& ref : value.value<RecordList>()) {
            const QVariant item = encodeValue(QVariant::fromValue(ref), depth);
            if (item.isValid())
                out.append(item);
        }
        return out;
    }
    if (type.id() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& v : value.toList()) {
            const QVariant item = encodeValue(v, depth + 1);
            if (item.isValid())
                out.append(item);
        }
        return depth < kMaxDepth ? QVariant(out) : QVariant();
    }
    if (type.id() == QMetaType::QVariantMap) {
        QVariantMap out;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QVariant item = encodeValue(it.value(), depth + 1);
            if (item.isValid())
                out.insert(it.key(), item);
        }
        return depth < kMaxDepth ? QVariant(out) : QVariant();
    }
    switch (type.id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
    case QMetaType::QStringList:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return RecordValues::isNil(value) ? QVariant() : value;
    default:
        // Pictures and the like have no archived form.
        return QVariant();
    }
}

QVariantMap encodeAt(const QObject& record, int depth)
{
    const QMetaObject* meta = record.metaObject();
    QVariantMap object = Platform::KeyedArchive::object(QString::fromLatin1(meta->className()));
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        if (prop.isWritable())
            Platform::KeyedArchive::encode(
                object, QString::fromLatin1(prop.name()), encodeValue(prop.read(&record), depth));
    }
    return object;
}

void decodeAt(QObject& record, const QVariantMap& object, const RecordClasses& classes, int depth);

RecordRef make(const QVariant& value, const RecordClasses& classes, int depth)
{
    if (depth >= kMaxDepth || !Platform::KeyedArchive::isObject(value))
        return nullptr;
    const QVariantMap object = value.toMap();
    const QString name = Platform::KeyedArchive::className(object);
    for (const RecordClass& known : classes) {
        if (known.name != name || !known.make)
            continue;
        RecordRef record = known.make();
        if (!record || QString::fromLatin1(record->metaObject()->className()) != name)
            return nullptr;
        decodeAt(*record, object, classes, depth + 1);
        return record;
    }
    return nullptr;
}

// The archived value made fit for a field of the type: records made from
// their objects, containers only when every record inside is known; other
// values as they are, for RecordValues to judge.
std::optional<QVariant> decodeValue(const QVariant& value, QMetaType target, const RecordClasses& classes, int depth)
{
    if (target == QMetaType::fromType<RecordRef>()) {
        RecordRef ref = make(value, classes, depth);
        return ref ? std::optional(QVariant::fromValue(ref)) : std::nullopt;
    }
    const bool isMap = value.typeId() == QMetaType::QVariantMap && !Platform::KeyedArchive::isObject(value);
    const bool isList = value.typeId() == QMetaType::QVariantList;
    if (target == QMetaType::fromType<RecordList>()) {
        if (!isList)
            return std::nullopt;
        RecordList out;
        for (const QVariant& item : value.toList()) {
            RecordRef ref = make(item, classes, depth);
            if (!ref)
                return std::nullopt;
            out.append(ref);
        }
        return QVariant::fromValue(out);
    }
    if (!isMap && !isList)
        return value;
    if (depth >= kMaxDepth)
        return std::nullopt;
    // Inside a plain container an object is a record, anything else stays.
    const auto inner = [&classes, depth](const QVariant& item) -> std::optional<QVariant> {
        if (Platform::KeyedArchive::isObject(item)) {
            RecordRef ref = make(item, classes, depth + 1);
            return ref ? std::optional(QVariant::fromValue(ref)) : std::nullopt;
        }
        return decodeValue(item, QMetaType::fromType<QVariant>(), classes, depth + 1);
    };
    if (isList) {
        QVariantList out;
        for (const QVariant& item : value.toList()) {
            const auto v = inner(item);
            if (!v)
                return std::nullopt;
            out.append(*v);
        }
        return out;
    }
    QVariantMap out;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const auto v = inner(it.value());
        if (!v)
            return std::nullopt;
        out.insert(it.key(), *v);
    }
    return out;
}

void decodeAt(QObject& record, const QVariantMap& object, const RecordClasses& classes, int depth)
{
    const QMetaObject* meta = record.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        const QString name = QString::fromLatin1(prop.name());
        const bool found = object.contains(name) || object.contains(u'_' + name);
        if (!prop.isWritable() || !found)
            continue;
        const QVariant archived = Platform::KeyedArchive::decode(object, name);
        RecordValues::assign(record, name, decodeValue(archived, prop.metaType(), classes, depth).value_or(QVariant()));
    }
}

} // namespace

namespace RecordArchive {

QVariantMap encode(const QObject& record) { return encodeAt(record, 0); }

void decode(QObject& record, const QVariantMap& object, const RecordClasses& classes)
{
    decodeAt(record, object, classes, 0);
}

QByteArray archivedData(const QObject& record) { return Platform::KeyedArchive::archivedData(encode(record)); }

RecordRef unarchive(const QByteArray& data, const RecordClasses& classes)
{
    const auto root = Platform::KeyedArchive::unarchive(data);
    return root ? make(*root, classes, 0) : nullptr;
}

} // namespace RecordArchive
