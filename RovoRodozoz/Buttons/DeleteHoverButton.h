#pragma once
#include "RovoRodozoz/Buttons/HoverButton.h"

namespace RovoRodozoz {

// The hover button with the trash images.
class DeleteHoverButton : public HoverButton {
    Q_OBJECT
public:
    explicit DeleteHoverButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    // The trash images at the button's size, as a button placed by a layout gets them.
    void loadImages();
};

} // namespace RovoRodozoz
