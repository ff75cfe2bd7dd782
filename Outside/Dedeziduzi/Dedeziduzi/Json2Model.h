#pragma once
#include "Dedeziduzi/AppFile.h"

#include <QByteArray>
#include <QVariant>

// Records to and from their JSON form, every field under its own name.
namespace Json2Model {

// An AppFile from a JSON object text, or from a map already parsed; null when
// the value is no object or a field has the wrong type.
std::shared_ptr<const AppFile> getAppFileByJSON(const QVariant& json);
QByteArray getJSONByObject(const AppFile& file);

} // namespace Json2Model
