#pragma once
#include "Platform/AppKit/TextField.h"

namespace RovoRodozoz {

// A text field with a rounded grey outline on a clear ground.
class ChoosePathTextField : public Platform::AppKit::TextField {
    Q_OBJECT
public:
    explicit ChoosePathTextField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
};

} // namespace RovoRodozoz
