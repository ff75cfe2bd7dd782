#include "Marrowfield/RecordArchive.h"

#include "Marrowfield/RecordValues.h"
#include "Platform/KeyedArchive.h"
#include "Platform/PropertyList.h"

#include <QHash>
#include <QMetaProperty>
#include <QSet>

#include <optional>

namespace {

using Platform::KeyedArchive::ObjectTable;

// Deeper than any record holds (an account, its chats, their messages, a
// message's content); a deeper chain of records stops here.
constexpr int kMaxDepth = 16;

// The properties an archive carries: every writable one, inherited ones included.
template <class Fn> void forEachArchivedProperty(const QObject& record, Fn fn)
{
    const QMetaObject* meta = record.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        if (prop.isWritable())
            fn(prop);
    }
}

// Each record becomes one entry of the table, the first time it is met; every
// field that holds it refers to that entry.
class Writer {
public:
    ObjectTable table;

    quint64 add(const QObject& record, int depth)
    {
        if (const auto done = m_written.constFind(&record); done != m_written.cend())
            return *done;
        const quint64 index = quint64(table.objects.size());
        table.objects.append(QVariant());
        m_written.insert(&record, index);
        QVariantMap object = Platform::KeyedArchive::object(QString::fromLatin1(record.metaObject()->className()));
        forEachArchivedProperty(record, [&](const QMetaProperty& prop) {
            Platform::KeyedArchive::encode(object, QString::fromLatin1(prop.name()), value(prop.read(&record), depth));
        });
        table.objects[qsizetype(index)] = object;
        return index;
    }

private:
    QVariant value(const QVariant& v, int depth)
    {
        const QMetaType type = v.metaType();
        if (type == QMetaType::fromType<RecordRef>()) {
            const RecordRef ref = v.value<RecordRef>();
            return ref && depth < kMaxDepth ? Platform::KeyedArchive::reference(add(*ref, depth + 1)) : QVariant();
        }
        if (type == QMetaType::fromType<RecordList>()) {
            QVariantList out;
            for (const RecordRef& ref : v.value<RecordList>()) {
                const QVariant item = value(QVariant::fromValue(ref), depth);
                if (item.isValid())
                    out.append(item);
            }
            return out;
        }
        // A date as an archive gave it (a field of any value holds one): written back as read.
        if (type == QMetaType::fromType<Platform::PropertyList::Date>())
            return v;
        if (type.id() == QMetaType::QVariantList) {
            if (depth >= kMaxDepth)
                return {};
            QVariantList out;
            for (const QVariant& item : v.toList()) {
                const QVariant encoded = value(item, depth + 1);
                if (encoded.isValid())
                    out.append(encoded);
            }
            return out;
        }
        if (type.id() == QMetaType::QVariantMap) {
            if (depth >= kMaxDepth)
                return {};
            QVariantMap out;
            const QVariantMap map = v.toMap();
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                const QVariant encoded = value(it.value(), depth + 1);
                if (encoded.isValid())
                    out.insert(it.key(), encoded);
            }
            return out;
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
            return RecordValues::isNil(v) ? QVariant() : v;
        default:
            // Pictures and the like have no archived form.
            return {};
        }
    }

    QHash<const QObject*, quint64> m_written;
};

// Each entry of the table is made into one record, the first time it is
// referred to; later references share it. Work is bounded by the table's size.
class Reader {
public:
    Reader(const ObjectTable& table, const RecordClasses& classes)
        : m_table(table)
        , m_classes(classes)
    {
    }

    RecordRef make(const QVariant& ref, int depth)
    {
        if (depth >= kMaxDepth || !Platform::KeyedArchive::isReference(ref))
            return nullptr;
        const quint64 index = ref.value<Platform::PropertyList::Uid>().value;
        if (const auto done = m_made.constFind(index); done != m_made.cend())
            return *done;
        const std::optional<QVariantMap> object = Platform::KeyedArchive::objectAt(m_table, ref);
        if (!object || m_open.contains(index))
            return nullptr;
        const QString name = Platform::KeyedArchive::className(*object);
        for (const RecordClass& known : m_classes) {
            if (known.name != name || !known.make)
                continue;
            RecordRef record = known.make();
            if (!record || QString::fromLatin1(record->metaObject()->className()) != name)
                return nullptr;
            m_open.insert(index);
            decode(*record, *object, depth + 1);
            m_open.remove(index);
            m_made.insert(index, record);
            return record;
        }
        return nullptr;
    }

    void decode(QObject& record, const QVariantMap& object, int depth)
    {
        forEachArchivedProperty(record, [&](const QMetaProperty& prop) {
            const QString name = QString::fromLatin1(prop.name());
            if (!object.contains(name) && !object.contains(u'_' + name))
                return;
            const QVariant archived = Platform::KeyedArchive::decode(object, name);
            RecordValues::assign(record, name, value(archived, prop.metaType(), depth).value_or(QVariant()));
        });
    }

private:
    // The archived value made fit for a field of the type: records made from
    // their references, containers only when every record inside is known;
    // other values as they are, for RecordValues to judge.
    std::optional<QVariant> value(const QVariant& v, QMetaType target, int depth)
    {
        if (target == QMetaType::fromType<RecordRef>()) {
            RecordRef ref = make(v, depth);
            return ref ? std::optional(QVariant::fromValue(ref)) : std::nullopt;
        }
        const bool isMap = v.typeId() == QMetaType::QVariantMap && !Platform::KeyedArchive::isObject(v);
        const bool isList = v.typeId() == QMetaType::QVariantList;
        if (target == QMetaType::fromType<RecordList>()) {
            if (!isList)
                return std::nullopt;
            RecordList out;
            for (const QVariant& item : v.toList()) {
                RecordRef ref = make(item, depth);
                if (!ref)
                    return std::nullopt;
                out.append(ref);
            }
            return QVariant::fromValue(out);
        }
        if (!isMap && !isList)
            return v;
        if (depth >= kMaxDepth)
            return std::nullopt;
        // Inside a plain container a reference is a record, anything else stays.
        const auto inner = [this, depth](const QVariant& item) -> std::optional<QVariant> {
            if (Platform::KeyedArchive::isReference(item)) {
                RecordRef ref = make(item, depth + 1);
                return ref ? std::optional(QVariant::fromValue(ref)) : std::nullopt;
            }
            return value(item, QMetaType::fromType<QVariant>(), depth + 1);
        };
        if (isList) {
            QVariantList out;
            for (const QVariant& item : v.toList()) {
                const auto made = inner(item);
                if (!made)
                    return std::nullopt;
                out.append(*made);
            }
            return out;
        }
        QVariantMap out;
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const auto made = inner(it.value());
            if (!made)
                return std::nullopt;
            out.insert(it.key(), *made);
        }
        return out;
    }

    const ObjectTable& m_table;
    const RecordClasses& m_classes;
    QHash<quint64, RecordRef> m_made;
    QSet<quint64> m_open;
};

} // namespace

namespace RecordArchive {

void decode(QObject& record, const QVariantMap& object, const RecordClasses& classes)
{
    // Read as an object of the record's class, whatever class it names.
    QVariantMap own = object;
    own.insert(Platform::KeyedArchive::object(QString::fromLatin1(record.metaObject()->className())));
    const ObjectTable table = Platform::KeyedArchive::tableOf(own);
    if (const auto root = Platform::KeyedArchive::objectAt(table, Platform::KeyedArchive::reference(table.root)))
        Reader(table, classes).decode(record, *root, 0);
}

QByteArray archivedData(const QObject& record)
{
    Writer writer;
    writer.table.root = writer.add(record, 0);
    return Platform::KeyedArchive::archivedObjects(writer.table);
}

RecordRef unarchive(const QByteArray& data, const RecordClasses& classes)
{
    const auto table = Platform::KeyedArchive::unarchiveObjects(data);
    return table ? Reader(*table, classes).make(Platform::KeyedArchive::reference(table->root), 0) : nullptr;
}

} // namespace RecordArchive
