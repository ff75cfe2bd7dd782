#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// A record held by another record's field: a message's content, the
// messages of a chat. Dictionaries of records hold them as QVariant values.
using RecordRef = std::shared_ptr<QObject>;
using RecordList = QList<RecordRef>;

// One class an archive may make: its name as archived and a maker.
struct RecordClass {
    QString name;
    std::function<RecordRef()> make;
};
using RecordClasses = QList<RecordClass>;

template <class T> RecordClass recordClass()
{
    return { QString::fromLatin1(T::staticMetaObject.className()), [] { return std::make_shared<T>(); } };
}

// Plain records as keyed archives (Platform::KeyedArchive): every writable Qt
// property of the record, inherited ones included, under its own name, nil
// values left out; a record inside (a field holding one, a list or dictionary
// of them) is an object of the same shape. Reading makes only the listed
// classes and gives a field its default when its value does not fit: another
// type, an object of a class not listed, or nesting past a fixed depth.
namespace RecordArchive {

QVariantMap encode(const QObject& record);
// Sets every property found under its name; the others keep what they hold.
void decode(QObject& record, const QVariantMap& object, const RecordClasses& classes);

QByteArray archivedData(const QObject& record);
// The record archived in data, when its class is listed; null otherwise.
RecordRef unarchive(const QByteArray& data, const RecordClasses& classes);
template <class T> std::shared_ptr<T> unarchive(const QByteArray& data, const RecordClasses& classes)
{
    return std::dynamic_pointer_cast<T>(unarchive(data, classes));
}

} // namespace RecordArchive
