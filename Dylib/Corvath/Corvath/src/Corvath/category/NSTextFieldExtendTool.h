#pragma once
#include <QString>

namespace Platform::AppKit {
class TextField;
}

// Text field presets of the ExtendTool category.
namespace ExtendTool {

// A plain label: no border, bezel or background, neither editable nor selectable,
// wrapping by word with its last visible line truncated.
void labelDefaultStyle(Platform::AppKit::TextField* self);
// A new label so styled, without focus ring; the text only when there is one.
Platform::AppKit::TextField* initLabel(const QString& text);

} // namespace ExtendTool
