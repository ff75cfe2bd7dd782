#pragma once
#include <QMap>
#include <QString>

#include <cstdint>

// Names for the mobile devices a computer may be connected to: a model
// number's region letters, a product type's family code, and the family's
// display name and category.
namespace ExtendTool {

// Region letters to ISO 3166 country code; a new map on each call.
QMap<QString, QString> regionCodeMaps();
// The ISO code for self, null when the map has no such key.
QString regionCodeToISOCode(const QString& self);
// The family code of the product type self ("iPhone12,1"); 0 when unknown.
int64_t toFamily(const QString& self);
// The family's name, "Unknown Device" for a code without one.
QString deviceTypeFromFamily(int64_t family);
// "iPod", "iPhone", "iPad"... or, with details, the finer kind; "" when none.
QString deviceCategoryFromFamily(int64_t family, bool ofDetails);

} // namespace ExtendTool
