#pragma once
#include "Platform/KeyedArchive.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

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
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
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

// Writes the record as the root of a keyed archive, atomically.
template <class R> bool synchronize(const R& record, const QString& path)
{
    return Platform::KeyedArchive::archiveRootObject(record.encodeWithCoder(), path);
}

} // namespace RovoRodozoz::RecordCoder
