#pragma once
#include "Platform/AppKit/TextFieldCell.h"

namespace RovoRodozoz {

// A text-field cell whose editor draws its insertion point in a colour of the owner's.
class CustomTextFieldCell : public Platform::AppKit::TextFieldCell {
public:
    // Invalid (the default): the editor's own insertion point.
    QColor cursorColor() const { return m_cursorColor; }
    void setCursorColor(const QColor& color) { m_cursorColor = color; }

    void setUpFieldEditorAttributes(Platform::AppKit::FieldEditor* editor) override;

private:
    QColor m_cursorColor;
};

} // namespace RovoRodozoz
