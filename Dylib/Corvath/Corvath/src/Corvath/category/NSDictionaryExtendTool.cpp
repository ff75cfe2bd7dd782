/*
 * Converts dictionaries to and from property lists and JSON, and offers a few map helpers. Failure
 * shows in the result: an invalid QVariant on reading, a null QByteArray on writing. The three
 * plist writers share one path through xmlPlist, so a change there reaches them all.
 */
#include "Corvath/category/NSDictionaryExtendTool.h"

#include "Corvath/category/NSObjectExtendTool.h"
#include "Platform/PropertyList.h"
#include "Platform/RegularFile.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace ExtendTool {

QVariant dictionaryFromData(const QByteArray& data)
{
    if (data.isEmpty())
        return QVariant();
    return Platform::PropertyList::fromData(data);
}

bool containsKey(const QVariantMap& self, const QString& key) { return !key.isNull() && self.contains(key); }

namespace {

QVariant deepCopy(const QVariant& value)
{
    // Only maps and lists are rebuilt, by mutual recursion with mutableDeepCopy; other values are
    // returned as they are.
    if (value.typeId() == QMetaType::QVariantMap)
        return mutableDeepCopy(value.toMap());
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& v : value.toList())
            out.append(deepCopy(v));
        return out;
    }
    return value;
}

QByteArray xmlPlist(const QVariantMap& self)
{
    const QByteArray data = Platform::PropertyList::toData(self, Platform::PropertyList::Format::Xml);
    // An empty result becomes a null array, so callers can test isNull for failure.
    return data.isEmpty() ? QByteArray() : data;
}

} // namespace

QVariantMap mutableDeepCopy(const QVariantMap& self)
{
    QVariantMap out;
    for (auto it = self.constBegin(); it != self.constEnd(); ++it)
        out.insert(it.key(), deepCopy(it.value()));
    return out;
}

QByteArray toData(const QVariantMap& self) { return xmlPlist(self); }
QByteArray dictionaryToData(const QVariantMap& self) { return xmlPlist(self); }
QByteArray mutableDictionaryToData(const QVariantMap& self) { return xmlPlist(self); }

QByteArray toJson(const QVariantMap& self)
{
    if (!isValidJsonObject(self))
        return QByteArray();
    QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(self)).toJson(QJsonDocument::Indented);
    // A line break within a string survives as the escape the JSON writer gives it, but a space
    // does not: {"a b": 1} ends as {"ab":1}.
    json.replace('\n', QByteArray()).replace(' ', QByteArray());
    return json;
}

QVariant mutableDictionaryWithContentsOfFile(const QString& path)
{
    const std::optional<QByteArray> data = Platform::readResource(path);
    // An unreadable file gives an invalid value without a log line here; only a parse failure is
    // logged.
    if (!data)
        return QVariant();
    const QVariant value = Platform::PropertyList::fromData(*data);
    if (!value.isValid())
        qWarning().noquote() << QStringLiteral("[NSDictionary mutableDictionaryWithContentsOfFile:] : %1")
                                    .arg(QStringLiteral(
                                        "The data couldn't be read because it isn't in the correct format."));
    return value;
}

void addObject(QVariantMap& self, const QVariant& value, const QString& key)
{
    if (!self.contains(key))
        self.insert(key, value);
}

} // namespace ExtendTool
