#pragma once
#include "Platform/AppKit/TextFieldCell.h"

namespace Platform::AppKit {

// The cell of a password field: it draws one bullet for each character, never the text.
class SecureTextFieldCell : public TextFieldCell {
public:
    SecureTextFieldCell();

    // The text as the cell shows it.
    static QString echoed(const QString& text);

    void drawInteriorWithFrame(QPainter& painter, const QRectF& frame, QWidget* view) override;
};

} // namespace Platform::AppKit
