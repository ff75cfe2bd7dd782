#pragma once
#include <QList>
#include <QString>

#include <optional>

namespace RovoRodozoz {

// Media categories between their numbers, localisation keys and media-type numbers.
namespace CommonEnum {

// "Category_Summary" for a number the table lacks.
QString categoryEnumToString(qint64 category);
// 32 for any key the table lacks, and for the library and photo keys.
qint64 categoryStringToEnum(const QString& key);
// The media-type numbers in table order; none for a category without them.
std::optional<QList<qint64>> categoryNodeToMediaTyps(qint64 category);

} // namespace CommonEnum

} // namespace RovoRodozoz
