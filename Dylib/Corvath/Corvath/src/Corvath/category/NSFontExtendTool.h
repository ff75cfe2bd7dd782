#pragma once
#include <QFont>

// Font helpers of the ExtendTool category. Sizes are the system's points (see
// Platform/AppKit/Drawing.h for painting them).
namespace ExtendTool {

// "Helvetica Neue" at that size, bold or regular; the font database stands in a
// similar face where that family is missing.
QFont h(bool bold, double size);

} // namespace ExtendTool
