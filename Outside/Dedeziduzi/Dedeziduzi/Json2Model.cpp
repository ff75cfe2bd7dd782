/*
 * Converts a Message to compact JSON and back, with both directions sharing the same two key
 * constants. The reader fills a local message and returns it only after the last entry has passed,
 * so the caller never gets a partly filled one.
 */
#include "Dedeziduzi/Json2Model.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Json2Model {

namespace {
const QString kName = QStringLiteral("name");
const QString kParms = QStringLiteral("parms");
}

QByteArray getJSONByObject(const Message& message)
{
    QJsonObject object;
    object.insert(kName, message.name);
    if (!message.parms.isEmpty()) {
        QJsonObject parms;
        for (auto it = message.parms.cbegin(); it != message.parms.cend(); ++it)
            parms.insert(it.key(), it.value());
        object.insert(kParms, parms);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Message> getObjectByJSON(const QByteArray& json)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue name = object.value(kName);
    if (!name.isString())
        return std::nullopt;
    Message message { name.toString(), {} };
    const QJsonValue parms = object.value(kParms);
    // Absent and null both count as empty, which matches the writer: a message without parms
    // survives the round trip.
    if (parms.isUndefined() || parms.isNull())
        return message;
    if (!parms.isObject())
        return std::nullopt;
    const QJsonObject map = parms.toObject();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // One wrong entry refuses the whole message: {"a": "1", "b": 2} inside "parms" gives
        // nothing, not a message with only "a".
        if (!it.value().isString())
            return std::nullopt;
        message.parms.insert(it.key(), it.value().toString());
    }
    return message;
}

} // namespace Json2Model
