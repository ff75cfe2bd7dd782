/*
 * Gives an image button its standard faces after the base constructor has set defaults.
 */
#include "RovoRodozoz/Buttons/GuideButton.h"

#include "RovoRodozoz/Buttons/ImageButtonFaces.h"

namespace RovoRodozoz {

GuideButton::GuideButton(const QRectF& frame, QWidget* parent)
    : ImageButton(frame, parent)
{
    applyStandardFaces(*this);
}

} // namespace RovoRodozoz
