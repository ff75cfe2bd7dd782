/*
 * Gives a text field the look and behaviour of a plain label, either on an existing field or on a
 * new one.
 */
#include "Corvath/category/NSTextFieldExtendTool.h"

#include "Platform/AppKit/TextField.h"

namespace ExtendTool {

void labelDefaultStyle(Platform::AppKit::TextField* self)
{
    if (!self)
        return;
    self->setBordered(false);
    self->setBezeled(false);
    self->setDrawsBackground(false);
    self->setEditable(false);
    self->setSelectable(false);
    self->cell()->setLineBreakMode(Platform::AppKit::LineBreakMode::WordWrapping);
    self->cell()->setTruncatesLastVisibleLine(true);
    self->update();
}

// The field is created without a parent, so the caller must give it one or delete it.
Platform::AppKit::TextField* initLabel(const QString& text)
{
    auto* field = new Platform::AppKit::TextField();
    labelDefaultStyle(field);
    field->setFocusPolicy(Qt::NoFocus);
    if (!text.isEmpty())
        field->setStringValue(text);
    return field;
}

} // namespace ExtendTool
