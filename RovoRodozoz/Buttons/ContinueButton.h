#pragma once
#include "RovoRodozoz/Buttons/DrawButton.h"

namespace RovoRodozoz {

// The filled continue button of the step pages.
class ContinueButton : public DrawButton {
    Q_OBJECT
public:
    explicit ContinueButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

protected:
    void commonInit();
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
};

} // namespace RovoRodozoz
