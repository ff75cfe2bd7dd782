#include "Platform/AppKit/SecureTextField.h"

namespace Platform::AppKit {

SecureTextField::SecureTextField(const QRectF& frame, QWidget* parent)
    : TextField(frame, parent)
{
    setCell(std::make_unique<SecureTextFieldCell>());
}

void SecureTextField::editorDidOpen(QLineEdit* editor)
{
    editor->setEchoMode(QLineEdit::Password);
    // A password is never offered to other programs.
    editor->setContextMenuPolicy(Qt::NoContextMenu);
}

} // namespace Platform::AppKit
