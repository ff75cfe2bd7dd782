#pragma once
#include "RovoRodozoz/Buttons/DrawButton.h"

namespace RovoRodozoz {

// The filled back button of the step pages.
class BackButton : public DrawButton {
    Q_OBJECT
public:
    explicit BackButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

protected:
    void commonInit();
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
};

} // namespace RovoRodozoz
