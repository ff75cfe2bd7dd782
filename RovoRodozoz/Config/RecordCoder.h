#pragma once
#include "Platform/Doors/OwnFolder.h"
#include "Platform/KeyedArchive.h"
#include "Platform/PropertyList.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <tuple>

// Reading properties of an archived record: a missing key or a value of the
// wrong type leaves the property at its zero value.
namespace RovoRodozoz::RecordCoder {

inline QVariant value(const QVariantMap& o, const char* key)
{
    return Platform::KeyedArchive::decode(o, QLatin1String(key));
}

inline QString string(const QVariantMap& o, const char* key)
{
    const QVariant v = value(o, key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

inline qint64 int64(const QVariantMap& o, const char* key) { return value(o, key).toLongLong(); }
inline quint64 uint64(const QVariantMap& o, const char* key) { return value(o, key).toULongLong(); }
inline bool boolean(const QVariantMap& o, const char* key) { return value(o, key).toBool(); }

inline QDateTime date(const QVariantMap& o, const char* key)
{
    const QVariant v = value(o, key);
    return Platform::PropertyList::dateTime(v);
}

// The archived objects of class R in an array; an absent array is empty.
template <class R> QList<R> objects(const QVariantMap& o, const char* key)
{
    QList<R> out;
    for (const QVariant& item : value(o, key).toList())
        if (Platform::KeyedArchive::isObject(item)
            && Platform::KeyedArchive::className(item.toMap()) == QLatin1String(R::className))
            out.append(R::initWithCoder(item.toMap()));
    return out;
}

template <class R> QVariantList encodeObjects(const QList<R>& items)
{
    QVariantList out;
    for (const R& item : items)
        out.append(item.encodeWithCoder());
    return out;
}

inline QStringList strings(const QVariantMap& o, const char* key)
{
    QStringList out;
    for (const QVariant& item : value(o, key).toList())
        if (item.typeId() == QMetaType::QString)
            out.append(item.toString());
    return out;
}

inline void put(QVariantMap& o, const char* key, const QVariant& v)
{
    Platform::KeyedArchive::encode(o, QLatin1String(key), v);
}

// A record's properties are a table: a tuple of fields, each an archive key and the member
// it fills, read and written in the table's order. The member's type chooses its archived
// form: integers as 64-bit numbers, string lists as arrays, record lists as archived objects.
template <class R, class T> struct Field {
    const char* key;
    T R::*member;
};

template <class R, class T> constexpr Field<R, T> field(const char* key, T R::*member) { return { key, member }; }

inline QVariant encoded(qint64 v) { return qlonglong(v); }
inline QVariant encoded(int32_t v) { return qlonglong(v); }
inline QVariant encoded(quint64 v) { return qulonglong(v); }
inline QVariant encoded(bool v) { return v; }
inline QVariant encoded(const QString& v) { return v; }
inline QVariant encoded(const QDateTime& v) { return v; }
inline QVariant encoded(const QStringList& v) { return QVariant(v).toList(); }
template <class R> QVariant encoded(const QList<R>& v) { return encodeObjects(v); }

inline void decode(const QVariantMap& o, const char* key, qint64& v) { v = int64(o, key); }
inline void decode(const QVariantMap& o, const char* key, int32_t& v) { v = int32_t(int64(o, key)); }
inline void decode(const QVariantMap& o, const char* key, quint64& v) { v = uint64(o, key); }
inline void decode(const QVariantMap& o, const char* key, bool& v) { v = boolean(o, key); }
inline void decode(const QVariantMap& o, const char* key, QString& v) { v = string(o, key); }
inline void decode(const QVariantMap& o, const char* key, QDateTime& v) { v = date(o, key); }
inline void decode(const QVariantMap& o, const char* key, QStringList& v) { v = strings(o, key); }
template <class R> void decode(const QVariantMap& o, const char* key, QList<R>& v) { v = objects<R>(o, key); }

// The archived object of a record with these fields.
template <class R, class... F> QVariantMap encodeRecord(const R& record, const std::tuple<F...>& fields)
{
    QVariantMap o = Platform::KeyedArchive::object(QLatin1String(R::className));
    std::apply([&](const auto&... f) { (put(o, f.key, encoded(record.*f.member)), ...); }, fields);
    return o;
}

// A record read from its archived object; what is missing keeps its zero value.
template <class R, class... F> R decodeRecord(const QVariantMap& coder, const std::tuple<F...>& fields)
{
    R r;
    std::apply([&](const auto&... f) { (decode(coder, f.key, r.*f.member), ...); }, fields);
    return r;
}

// Writes the record as the root of a keyed archive, atomically, into our own
// folder reached from the home through real folders: false when one is a link.
template <class R> bool synchronize(const R& record, const QString& path)
{
    const QByteArray data = Platform::KeyedArchive::archivedData(record.encodeWithCoder());
    return !data.isEmpty() && Platform::OwnFolder::replaceFile(path, data);
}

} // namespace RovoRodozoz::RecordCoder
