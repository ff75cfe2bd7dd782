#pragma once
#include "Pellion/button/checkbox/CheckBoxButton.h"

namespace RovoRodozoz {

// The check box drawn with round images at its own size; mixed looks checked.
class CicleCheckBoxButton : public CheckBoxButton {
    Q_OBJECT
public:
    explicit CicleCheckBoxButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
};

} // namespace RovoRodozoz
