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

} // namespace ExtendTool
