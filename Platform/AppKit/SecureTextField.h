#pragma once
#include "Platform/AppKit/SecureTextFieldCell.h"
#include "Platform/AppKit/TextField.h"

namespace Platform::AppKit {

// A password field: editable, its cell shows bullets and its editor hides what is typed.
// Its string value is the text itself.
class SecureTextField : public TextField {
    Q_OBJECT
public:
    explicit SecureTextField(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

protected:
    void editorDidOpen(QLineEdit* editor) override;
};

} // namespace Platform::AppKit
