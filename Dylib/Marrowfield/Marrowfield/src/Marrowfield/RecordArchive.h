#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <type_traits>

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

// A record read from an archive starts as its base class's plain initialiser
// leaves it: a class with creation defaults of its own has a constructor
// taking this tag that skips them.
struct ArchiveStart { };

template <class T> RecordClass recordClass()
{
    return { QString::fromLatin1(T::staticMetaObject.className()), []() -> RecordRef {
                if constexpr (std::is_constructible_v<T, ArchiveStart>)
                    return std::make_shared<T>(ArchiveStart {});
                else
                    return std::make_shared<T>();
            } };
}

// Plain records as keyed archives (Platform::KeyedArchive): every writable Qt
// property of the record, inherited ones included, under its own name, nil
// values left out. A record inside (a field holding one, a list or dictionary
// of them) is an object of its own, written once however many fields hold
// it, and read back as one record shared by all of them. Reading makes only
// the listed classes and gives a field its default when its value does not
// fit: another type, an object of a class not listed, a reference back to a
// record still being read (a loop), or nesting past a fixed depth.
namespace RecordArchive {

// Sets every property found under its name; the others keep what they hold.
// The records inside are held in place in the object (Platform::KeyedArchive).
void decode(QObject& record, const QVariantMap& object, const RecordClasses& classes);

QByteArray archivedData(const QObject& record);
// The record archived in data, when its class is listed; null otherwise.
RecordRef unarchive(const QByteArray& data, const RecordClasses& classes);
template <class T> std::shared_ptr<T> unarchive(const QByteArray& data, const RecordClasses& classes)
{
    return std::dynamic_pointer_cast<T>(unarchive(data, classes));
}

} // namespace RecordArchive
