#pragma once
#include <QString>

namespace RovoRodozoz {

// Posted by a row when the mouse enters it, with the row as object; the other rows that
// observe it drop their highlight, so one row of a window is highlighted at a time.
inline const QString HoverItemChanged = QStringLiteral("HoverItemChanged");

} // namespace RovoRodozoz
