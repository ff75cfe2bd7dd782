/*
 * Loads the search icons of the hover button at the size it has at the time of the call, so
 * loadImages belongs after layout.
 */
#include "RovoRodozoz/Buttons/FindHoverButton.h"

#include "Corvath/category/NSStringExtendToolResources.h"

namespace RovoRodozoz {

FindHoverButton::FindHoverButton(const QRectF& frame, QWidget* parent)
    : HoverButton(frame, parent)
{
}

void FindHoverButton::loadImages()
{
    const QSizeF size = bounds().size();
    const QImage up = ExtendTool::getSVGImage(QStringLiteral("search_up"), size);
    setNormalImage(up, up, ExtendTool::getSVGImage(QStringLiteral("search_down"), size), up);
}

} // namespace RovoRodozoz
