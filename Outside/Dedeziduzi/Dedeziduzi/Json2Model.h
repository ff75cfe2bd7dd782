#pragma once
#include "Dedeziduzi/AppFile.h"
#include "Dedeziduzi/Message.h"

#include <QByteArray>

#include <optional>

// Messages to and from their JSON text: {"name": text, "parms": {text: text}},
// "parms" left out when empty.
namespace Json2Model {

QByteArray getJSONByObject(const Message& message);
// Nothing unless the text is a JSON object whose "name" is a text and whose
// "parms", when present and not null, is an object of texts only.
std::optional<Message> getObjectByJSON(const QByteArray& json);

// Application records, every field under its own name. Null unless the text
// is a JSON object whose present fields all have their own type.
std::shared_ptr<const AppFile> getAppFileByJSON(const QByteArray& json);
QByteArray getJSONByObject(const AppFile& file);

} // namespace Json2Model
