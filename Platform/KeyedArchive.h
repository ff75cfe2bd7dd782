#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Keyed archives: a binary property list holding one dictionary per object,
// its class under "$class" and every property under its own name. Objects
// inside objects are dictionaries of the same shape; arrays stay arrays.
namespace Platform::KeyedArchive {

// An empty object of the class, ready for its properties.
QVariantMap object(const QString& className);
QString className(const QVariantMap& object);
bool isObject(const QVariant& value);

// Stores value under key unless it is nil (a null string, an invalid variant).
void encode(QVariantMap& object, const QString& key, const QVariant& value);
// The property by its name, else under a leading underscore; invalid when neither.
QVariant decode(const QVariantMap& object, const QString& key);

QByteArray archivedData(const QVariantMap& root);
// The root object, or nothing when the bytes are not an archive of an object.
std::optional<QVariantMap> unarchive(const QByteArray& data);

// An archive whose root is an array of texts.
QByteArray archivedStrings(const QStringList& strings);
// The texts, or nothing unless the bytes are such an archive with texts only.
std::optional<QStringList> unarchiveStrings(const QByteArray& data);

// Written atomically: the old file stays whole until the new one is complete.
// A link at path is replaced by the file, never written through.
bool archiveRootObject(const QVariantMap& root, const QString& path);
std::optional<QVariantMap> unarchiveFile(const QString& path);

} // namespace Platform::KeyedArchive
