/*
 * Creates buttons with a fixed look, or strips the look from an existing one, by setting
 * properties one after another. The two creators return a new button without a parent, so the
 * caller has to give it one or delete it; clearButtonDefaultStyle changes the button it is given
 * and does nothing for null.
 */
#include "Corvath/category/NSButtonExtendTool.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/Layer.h"

namespace ExtendTool {

Platform::AppKit::Button* initCheckbox(const QString& title)
{
    auto* button = new Platform::AppKit::Button();
    button->setButtonType(Platform::AppKit::Button::ButtonType::Switch);
    button->setFocusRingType(Platform::AppKit::Button::FocusRingType::None);
    // A null or empty title leaves the new button's own default in place.
    if (!title.isEmpty())
        button->setTitle(title);
    return button;
}

Platform::AppKit::Button* initImageButton(const QString& imageName)
{
    using B = Platform::AppKit::Button;
    auto* button = new B();
    button->setBordered(false);
    button->setTransparent(false);
    button->setBezelStyle(B::BezelStyle::RegularSquare);
    button->setButtonType(B::ButtonType::MomentaryPushIn);
    button->setFocusRingType(B::FocusRingType::None);
    button->setImageScaling(B::ImageScaling::ProportionallyDown);
    button->setImagePosition(B::ImagePosition::ImageOnly);
    button->setFont(systemFont(12, false));
    button->setImage(getImage(imageName));
    return button;
}

void clearButtonDefaultStyle(Platform::AppKit::Button* self)
{
    using B = Platform::AppKit::Button;
    if (!self)
        return;
    self->setBordered(false);
    // Has to come before the next line, which works on the layer.
    self->setWantsLayer(true);
    self->layer()->setBackgroundColor(Qt::transparent);
    self->setBezelStyle(B::BezelStyle::Circular);
    self->setFocusRingType(B::FocusRingType::None);
    self->setImageScaling(B::ImageScaling::None);
    self->setCellType(B::CellType::Null);
    self->setHighlightsBy(0);
}

} // namespace ExtendTool
