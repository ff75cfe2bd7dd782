#pragma once
#include "RovoRodozoz/Buttons/DrawButton.h"

#include <optional>

namespace RovoRodozoz {

// A green capsule with a title in the font table's 16-point font.
class DeepGreenButton : public DrawButton {
    Q_OBJECT
public:
    explicit DeepGreenButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    // Every look's title in the font (none: the table's 16-point font) and the title colour.
    void setTitleFont(const std::optional<QFont>& font);

protected:
    void commonInit();
};

} // namespace RovoRodozoz
