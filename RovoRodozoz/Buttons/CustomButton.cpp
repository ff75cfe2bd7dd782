/*
 * Takes its faces from applyStandardFaces, which runs once the ImageButton base is built.
 */
#include "RovoRodozoz/Buttons/CustomButton.h"

#include "RovoRodozoz/Buttons/ImageButtonFaces.h"

namespace RovoRodozoz {

CustomButton::CustomButton(const QRectF& frame, QWidget* parent)
    : ImageButton(frame, parent)
{
    applyStandardFaces(*this);
}

} // namespace RovoRodozoz
