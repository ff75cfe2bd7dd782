#pragma once
#include "Platform/AppKit/Shadow.h"

// Shadow helpers of the ExtendTool category.
namespace ExtendTool {

// A shadow of the colour, offset and blur radius.
Platform::AppKit::Shadow initWithColor(const QColor& color, const QSizeF& offset, double blurRadius);

} // namespace ExtendTool
