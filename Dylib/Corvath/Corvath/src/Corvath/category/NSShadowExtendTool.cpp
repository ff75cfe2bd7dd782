/*
 * Builds a shadow value from its colour, offset and blur radius, leaving other fields at their
 * defaults.
 */
#include "Corvath/category/NSShadowExtendTool.h"

namespace ExtendTool {

Platform::AppKit::Shadow initWithColor(const QColor& color, const QSizeF& offset, double blurRadius)
{
    Platform::AppKit::Shadow shadow;
    shadow.shadowColor = color;
    shadow.shadowOffset = offset;
    shadow.shadowBlurRadius = blurRadius;
    return shadow;
}

} // namespace ExtendTool
