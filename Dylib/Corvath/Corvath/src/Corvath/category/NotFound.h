#pragma once
#include <QtGlobal>

#include <limits>

namespace ExtendTool {

// "No such index or range", the platform's largest signed integer; one value
// for every extension set, so headers can be included together.
constexpr qint64 NotFound = std::numeric_limits<qint64>::max();

} // namespace ExtendTool
