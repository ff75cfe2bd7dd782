#pragma once
#include "RovoRodozoz/Buttons/ImageButton.h"

namespace RovoRodozoz {

// The image button with the application's fixed button faces and a white 14-point
// title centred 2 points above the middle.
class GuideButton : public ImageButton {
    Q_OBJECT
public:
    explicit GuideButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

protected:
    double titleLift() const override { return 2; }
};

} // namespace RovoRodozoz
