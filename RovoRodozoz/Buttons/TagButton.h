#pragma once
#include "RovoRodozoz/Buttons/DrawButton.h"

namespace RovoRodozoz {

// An outlined tag whose ends are fully rounded; the cursor stays as it is.
class TagButton : public DrawButton {
    Q_OBJECT
public:
    explicit TagButton(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

protected:
    void commonInit();
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    bool changesCursor() const override { return false; }
};

} // namespace RovoRodozoz
