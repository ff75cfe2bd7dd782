/*
 * Lets the base cell prepare the editor first, then replaces its insertion-point colour if a valid
 * one is set.
 */
#include "RovoRodozoz/Fields/CustomTextFieldCell.h"

#include "Platform/AppKit/FieldEditor.h"

namespace RovoRodozoz {

void CustomTextFieldCell::setUpFieldEditorAttributes(Platform::AppKit::FieldEditor* editor)
{
    TextFieldCell::setUpFieldEditorAttributes(editor);
    if (m_cursorColor.isValid())
        editor->setInsertionPointColor(m_cursorColor);
}

} // namespace RovoRodozoz
