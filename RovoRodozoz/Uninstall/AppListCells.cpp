/*
 * Builds a group's title row and places its two parts, the title at a fixed left inset and the
 * expand button near the right end.
 */
#include "RovoRodozoz/Uninstall/AppListCells.h"

#include "Pellion/button/ExpandButton.h"
#include "Platform/AppKit/TextField.h"
#include "RovoRodozoz/PageKit/PageText.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

using namespace Platform::AppKit;

AppGroupCellViewCell::AppGroupCellViewCell(QWidget* parent)
    : TableCellView(QRectF(0, 0, 300, 42), parent)
{
    auto* title = new TextField(QRectF(), this);
    title->setFont(PageText::pageFont(16));
    title->setTextColor(CommonColors::shared().stepTitleTextColor());
    setTextField(title);
    const RuntimeStatus& status = RuntimeStatus::shared();
    m_expandBtn
        = new ExpandButton(status.looks().expandingImage, status.looks().collapsingImage, QRectF(0, 0, 20, 20), this);
    // Comes last because the layout uses both the text field and the button.
    performLayout();
}

void AppGroupCellViewCell::performLayout()
{
    textField()->setFrame(QRectF(16, (height() - 22) / 2, 120, 22));
    // 36 is the button's 20 points plus a margin of 16: in a 300-point row it starts at 264.
    m_expandBtn->setFrame(QRectF(std::max(0.0, frame().width() - 36), (frame().height() - 20) / 2, 20, 20));
}

} // namespace RovoRodozoz
