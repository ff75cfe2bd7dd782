/*
 * Renders both images from SVGs at the size the bounds have during construction, then reapplies
 * the current state so that it is shown with the new images.
 */
#include "RovoRodozoz/Buttons/CicleCheckBoxButton.h"

#include "Corvath/category/NSStringExtendToolResources.h"

namespace RovoRodozoz {

CicleCheckBoxButton::CicleCheckBoxButton(const QRectF& frame, QWidget* parent)
    : CheckBoxButton(frame, parent)
{
    const QSizeF size = bounds().size();
    setCheckImg(ExtendTool::getSVGImage(QStringLiteral("checked_circle"), size));
    setUncheckImg(ExtendTool::getSVGImage(QStringLiteral("unchecked_circle"), size));
    setMixImg(checkImg());
    setState(state());
}

} // namespace RovoRodozoz
