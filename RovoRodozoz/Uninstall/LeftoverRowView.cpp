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
    : TableCellView(QRectF(0, 0, 400, group ? 28 : 34), parent)
    , m_group(group)
{
    auto svg = [](const char* name) { return ExtendTool::getSVGImage(QLatin1String(name), QSizeF(16, 16)); };
    m_checkboxBtn = new CheckBoxButton(
        svg("checked_squre"), svg("unchecked_square"), svg("mixed_squre"), QRectF(0, 0, 16, 16), this);
    m_checkboxBtn->setAction([this](Control*) {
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
    performLayout();
}

void LeftoverRowView::performLayout()
{
    const double h = height(), w = width();
    const double x = m_group ? 8 : 32;
    m_checkboxBtn->setFrame(QRectF(x, (h - 16) / 2, 16, 16));
    imageView()->setFrame(QRectF(x + 24, (h - 20) / 2, m_group ? 0 : 20, 20));
    const double tx = x + (m_group ? 24 : 50);
    textField()->setFrame(QRectF(tx, (h - 18) / 2, std::max(0.0, w - tx - 110), 18));
    m_sizeField->setFrame(QRectF(std::max(0.0, w - 110), (h - 18) / 2, 100, 18));
}

} // namespace RovoRodozoz
