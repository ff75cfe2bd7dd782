#pragma once
#include "Platform/AppKit/SecureTextField.h"

namespace RovoRodozoz {

// The application's password field: no background of its own, every change announced as
// "repy pass" with the field as object (the text itself never leaves the field), and
// Return told to a target that answers enterKeyPressed(QObject*).
class SecureTextField : public Platform::AppKit::SecureTextField {
    Q_OBJECT
public:
    explicit SecureTextField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    static QString changeNotificationName();

protected:
    void drawRect(QPainter& painter, const QRectF& dirtyRect) override;
    void textDidChange() override;
    bool doCommandBySelector(const QByteArray& command) override;
};

} // namespace RovoRodozoz
