#include "RovoRodozoz/Uninstall/AppListCells.h"

#include "Platform/AppKit/TextField.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "RovoRodozoz/Uninstall/PageText.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;

AppGroupCellViewCell::AppGroupCellViewCell(QWidget* parent)
    : TableCellView(QRectF(0, 0, 300, 42), parent)
{
    auto* title = new TextField(QRectF(), this);
    title->setFont(PageText::pageFont(16));
    title->setTextColor(CommonColors::shared().stepTitleTextColor());
    setTextField(title);
    performLayout();
}

void AppGroupCellViewCell::performLayout() { textField()->setFrame(QRectF(16, (height() - 22) / 2, 120, 22)); }

} // namespace RovoRodozoz
