/*
 * Renders the trash images at the size the bounds have when loadImages is called, so call it after
 * layout; only the pressed look gets a different image.
 */
#include "RovoRodozoz/Buttons/DeleteHoverButton.h"

#include "Corvath/category/NSStringExtendToolResources.h"

namespace RovoRodozoz {

DeleteHoverButton::DeleteHoverButton(const QRectF& frame, QWidget* parent)
    : HoverButton(frame, parent)
{
}

void DeleteHoverButton::loadImages()
{
    const QSizeF size = bounds().size();
    const QImage up = ExtendTool::getSVGImage(QStringLiteral("trash_up"), size);
    setNormalImage(up, up, ExtendTool::getSVGImage(QStringLiteral("trash_down"), size), up);
}

} // namespace RovoRodozoz
