#pragma once
#include <QString>

namespace Platform::AppKit {
class Button;
}

// Button presets of the ExtendTool category.
namespace ExtendTool {

// A check box without focus ring; the title only when there is one.
Platform::AppKit::Button* initCheckbox(const QString& title);

} // namespace ExtendTool
