#pragma once
#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

// A share as a page shows it: within 0 to 1; a value that is not a number (a
// share of an empty total) shows as 0.
inline double shownProgress(double progress) { return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0; }

} // namespace RovoRodozoz
