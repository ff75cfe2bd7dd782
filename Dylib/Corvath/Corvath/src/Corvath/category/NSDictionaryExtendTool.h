#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Dictionary helpers.
namespace ExtendTool {

// The property list in the data (XML, binary or text), whatever its root is:
// a QVariantMap, a QVariantList or a single value; invalid when it does not parse.
QVariant dictionaryFromData(const QByteArray& data);
// False for a null key; else whether the dictionary holds the key.
bool containsKey(const QVariantMap& self, const QString& key);
// A copy that shares no container with the original.
QVariantMap mutableDeepCopy(const QVariantMap& self);
// XML property list; null when a value cannot be written.
QByteArray toData(const QVariantMap& self);
QByteArray dictionaryToData(const QVariantMap& self);
QByteArray mutableDictionaryToData(const QVariantMap& self);
// Pretty JSON with every line break and space removed (inside strings too);
// null unless every value is a JSON value.
QByteArray toJson(const QVariantMap& self);
// The property list in the file; invalid (and logged when it does not parse)
// on failure.
QVariant mutableDictionaryWithContentsOfFile(const QString& path);
// Stores the value only under a key not present yet.
void addObject(QVariantMap& self, const QVariant& value, const QString& key);

} // namespace ExtendTool
