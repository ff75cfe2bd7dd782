#include "Platform/AppKit/SecureTextFieldCell.h"

namespace Platform::AppKit {

SecureTextFieldCell::SecureTextFieldCell()
{
    setEditable(true);
    setUsesSingleLineMode(true);
}

QString SecureTextFieldCell::echoed(const QString& text)
{
    // One bullet per character the user typed, not per UTF-16 unit.
    return QString(text.toUcs4().size(), QChar(0x2022));
}

void SecureTextFieldCell::drawInteriorWithFrame(QPainter& painter, const QRectF& frame, QWidget* view)
{
    TextFieldCell masked(*this);
    masked.setStringValue(echoed(stringValue()));
    masked.drawInteriorWithFrame(painter, frame, view);
}

} // namespace Platform::AppKit
