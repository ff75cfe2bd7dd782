#pragma once
#include "Platform/PropertyList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Keyed archives: a binary property list holding one dictionary per object,
// its class under "$class" and every property under its own name. The objects
// sit in one table ("$objects"); an object refers to another by its place in
// the table (a UID), so an object held in many places is written once.
// Arrays and dictionaries of plain values stay in place.
//
// The callers that build objects by hand hold the objects inside an object in
// place (dictionaries of the same shape); archivedData and unarchive turn them
// into the table and back. Archives written before the table (every object in
// place inside its holder) still read.
namespace Platform::KeyedArchive {

// An empty object of the class, ready for its properties.
QVariantMap object(const QString& className);
QString className(const QVariantMap& object);
bool isObject(const QVariant& value);
// A reference to an object of the table.
bool isReference(const QVariant& value);

// Stores value under key unless it is nil (a null string, an invalid variant).
void encode(QVariantMap& object, const QString& key, const QVariant& value);
// The property by its name, else under a leading underscore; invalid when neither.
QVariant decode(const QVariantMap& object, const QString& key);

// An archive as its table. Entry 0 stands for nil ("$null"), a reference to it
// is nil; the others are objects, each referring to others by reference(index).
struct ObjectTable {
    QVariantList objects { QStringLiteral("$null") };
    quint64 root = 0;
};
QVariant reference(quint64 index);
// The object a reference names, or nothing for nil, a place outside the table
// or an entry that is no object.
std::optional<QVariantMap> objectAt(const ObjectTable& table, const QVariant& reference);
// The table of an object whose objects inside are held in place, one entry each.
ObjectTable tableOf(const QVariantMap& root);

QByteArray archivedObjects(const ObjectTable& table);
// The table, or nothing when the bytes are not an archive of an object. outcome, when
// given, keeps a list declined for its cost (PropertyList::Outcome::Declined) apart from
// bytes that are no archive (NotAList).
std::optional<ObjectTable> unarchiveObjects(const QByteArray& data, PropertyList::Outcome* outcome = nullptr);

QByteArray archivedData(const QVariantMap& root);
// The root object with the objects inside in place, or nothing when the bytes
// are not an archive of an object. An archive whose references form a loop or name
// no object is none; one that nests deeper than a property list may, or expands to
// more values or text than a property list of its size may stand for, is declined.
std::optional<QVariantMap> unarchive(const QByteArray& data, PropertyList::Outcome* outcome = nullptr);

// An archive whose root is an array of texts.
QByteArray archivedStrings(const QStringList& strings);
// The texts, or nothing unless the bytes are such an archive with texts only.
std::optional<QStringList> unarchiveStrings(const QByteArray& data);

// Written atomically: the old file stays whole until the new one is complete.
// A link at path is replaced by the file, never written through. Both go by the
// path's text, so never in the home: an archive of ours there is read through
// OwnFolder (unarchiveObjects / unarchive of its bytes).
bool archiveResource(const QVariantMap& root, const QString& path);
std::optional<QVariantMap> unarchiveResource(const QString& path, PropertyList::Outcome* outcome = nullptr);

} // namespace Platform::KeyedArchive
