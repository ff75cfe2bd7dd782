#pragma once
#include "RovoRodozoz/Buttons/GradientButton.h"

namespace RovoRodozoz {

// The gradient button preset for secondary actions: near-white top-to-bottom gradient,
// grey title.
class GrayGradientButton : public GradientButton {
    Q_OBJECT
public:
    explicit GrayGradientButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

protected:
    void commonInit();
};

} // namespace RovoRodozoz
