#pragma once
#include "RovoRodozoz/Buttons/CicleCheckBoxButton.h"

namespace RovoRodozoz {

// The round check box that shows a state the user cannot change: presses do nothing.
class NoClickCicleCheckBoxButton : public CicleCheckBoxButton {
    Q_OBJECT
public:
    using CicleCheckBoxButton::CicleCheckBoxButton;

protected:
    void mouseDown(QMouseEvent*) override { }
};

} // namespace RovoRodozoz
