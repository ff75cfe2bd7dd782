/*
 * Builds one row's controls for a given look and places them. The look fixes the starting height,
 * the fonts and the indent; performLayout computes the frames from the current size. A click on
 * the box goes to the handler with the row's current object, so a reused row reports what it shows
 * now.
 */
#include "RovoRodozoz/Uninstall/LeftoverRowView.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/ImageView.h"
#include "Platform/AppKit/TextField.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/PageText.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;

LeftoverRowView::LeftoverRowView(bool group, QWidget* parent)
    : LeftoverRowView(group ? Look::Category : Look::Item, parent)
{
}

LeftoverRowView::LeftoverRowView(Look look, QWidget* parent)
    : TableCellView(QRectF(0, 0, 400,
                        look == Look::Category   ? 28
                            : look == Look::Item ? 34
                                                 : 36),
        parent)
    , m_look(look)
{
    // True for application rows too, which share the larger font with categories.
    const bool group = look != Look::Item;
    auto svg = [](const char* name) { return ExtendTool::getSVGImage(QLatin1String(name), QSizeF(16, 16)); };
    m_checkboxBtn = new CheckBoxButton(
        svg("checked_squre"), svg("unchecked_square"), svg("mixed_squre"), QRectF(0, 0, 16, 16), this);
    m_checkboxBtn->setAction([this](Control*) {
        // The handler is looked up at click time and may be set after construction. Any state
        // other than 0 is reported as 1.
        if (m_handler)
            m_handler(objectValue(), m_checkboxBtn->state() == 0 ? 0 : 1);
    });
    setImageView(new ImageView(QRectF(), this));
    auto* name = new TextField(QRectF(), this);
    name->setFont(PageText::pageFont(group ? 14 : 13));
    name->setTextColor(CommonColors::shared().ordinaryTextColor());
    setTextField(name);
    m_sizeField = new TextField(QRectF(), this);
    m_sizeField->setFont(PageText::pageFont(12));
    m_sizeField->setTextColor(CommonColors::shared().explainTextColor());
    m_sizeField->setAlignment(Qt::AlignRight);
    // Must come last, as it uses every control made above.
    performLayout();
}

void LeftoverRowView::performLayout()
{
    const double h = height(), w = width();
    const double x = m_look == Look::Item ? 32 : 8;
    const double icon = m_look == Look::Category ? 0 : m_look == Look::Application ? 24 : 20;
    m_checkboxBtn->setFrame(QRectF(x, (h - 16) / 2, 16, 16));
    imageView()->setFrame(QRectF(x + 24, (h - icon) / 2, icon, icon));
    // For an item row 400 wide the box is at 32, the icon at 56 and the name at 32 + 30 + 20 = 82,
    // leaving 400 - 82 - 110 = 208 for the name. A category's name starts at 8 + 24 = 32.
    const double tx = x + (icon > 0 ? 30 + icon : 24);
    textField()->setFrame(QRectF(tx, (h - 18) / 2, std::max(0.0, w - tx - 110), 18));
    m_sizeField->setFrame(QRectF(std::max(0.0, w - 110), (h - 18) / 2, 100, 18));
}

} // namespace RovoRodozoz
