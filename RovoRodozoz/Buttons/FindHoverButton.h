#pragma once
#include "RovoRodozoz/Buttons/HoverButton.h"

namespace RovoRodozoz {

// The hover button with the search images.
class FindHoverButton : public HoverButton {
    Q_OBJECT
public:
    explicit FindHoverButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    // The search images at the button's size, as a button placed by a layout gets them.
    void loadImages();
};

} // namespace RovoRodozoz
