#include "Corvath/category/NSButtonExtendTool.h"

#include "Platform/AppKit/Button.h"

namespace ExtendTool {

Platform::AppKit::Button* initCheckbox(const QString& title)
{
    auto* button = new Platform::AppKit::Button();
    button->setButtonType(Platform::AppKit::Button::ButtonType::Switch);
    button->setFocusRingType(Platform::AppKit::Button::FocusRingType::None);
    if (!title.isEmpty())
        button->setTitle(title);
    return button;
}

} // namespace ExtendTool
