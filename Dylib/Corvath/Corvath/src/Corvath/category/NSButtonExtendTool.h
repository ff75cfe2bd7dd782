#pragma once
#include <QString>

namespace Platform::AppKit {
class Button;
}

// Button presets of the ExtendTool category.
namespace ExtendTool {

// A check box without focus ring; the title only when there is one.
Platform::AppKit::Button* initCheckbox(const QString& title);
// A borderless square push-in button that shows only the application's image of that
// name, shrunk to fit, in the system font of 12 points, without focus ring.
Platform::AppKit::Button* initImageButton(const QString& imageName);
// Borderless and clear: a circular bezel, no focus ring, the image at its own size and
// no highlight on a press.
void clearButtonDefaultStyle(Platform::AppKit::Button* self);

} // namespace ExtendTool
