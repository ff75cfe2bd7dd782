#pragma once

namespace RovoRodozoz {

class ImageButton;

// The application's fixed button faces ("bnt_normal", "bnt_hover", "bnt_press",
// "bnt_disabled") and a white 14-point centred title in every look.
void applyStandardFaces(ImageButton& button);

} // namespace RovoRodozoz
