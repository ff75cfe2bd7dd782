#pragma once
#include "RovoRodozoz/Fields/SecureTextField.h"

namespace RovoRodozoz {

class SecureTextFieldCell;

// The secure login field: a password field whose cell is the login cell, with its
// sign-in button and spinner inside the field.
class SecureLoginTextField : public SecureTextField {
    Q_OBJECT
public:
    explicit SecureLoginTextField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    SecureTextFieldCell* loginCell() const;

protected:
    void performLayout() override;
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
};

} // namespace RovoRodozoz
