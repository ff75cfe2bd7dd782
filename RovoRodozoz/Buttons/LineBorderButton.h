#pragma once
#include "RovoRodozoz/Buttons/DrawButton.h"

namespace RovoRodozoz {

// An outlined text button on a clear fill.
class LineBorderButton : public DrawButton {
    Q_OBJECT
public:
    explicit LineBorderButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

protected:
    void commonInit();
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
};

} // namespace RovoRodozoz
