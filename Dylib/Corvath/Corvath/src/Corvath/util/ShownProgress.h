#pragma once
#include <algorithm>
#include <cmath>

// A progress fraction as a bar or a percentage shows it: within 0 to 1, and 0
// for a value that is no number or infinite (an engine's 0/0 or n/0).
inline double shownProgress(double progress) { return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0; }
