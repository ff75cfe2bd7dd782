/*
 * Turns a result row into a category header by hiding the inherited check box, restyling the title
 * and adding a thin line as a further subview. Layout runs the base class's placement first and
 * then sets the line. Entering the row posts HoverItemChanged with this row as sender, before the
 * base class handles the event.
 */
#include "RovoRodozoz/Cells/CategoryGroupCellView.h"

#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/NotificationCenter.h"
#include "RovoRodozoz/Cells/CellStyle.h"
#include "RovoRodozoz/Lists/HoverNotice.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

CategoryGroupCellView::CategoryGroupCellView(const QRectF& frame, QWidget* parent)
    : ResultCellView(frame, parent)
{
    setMouseTracking(true);
    m_checkboxBtn->setHidden(true);
    const CommonColors& p = CommonColors::shared();
    styleTextCell(textField(), p.categoryGroupTextColor(), QColor(), 16, Qt::AlignLeft);
    m_splitLine = new BackgroundView();
    m_splitLine->setRadius(0);
    m_splitLine->setHasArcOptions(0);
    m_splitLine->setHasBorderOptions(0);
    m_splitLine->setBackgroundColor(p.dividerLineColor());
    addSubview(m_splitLine);
    setDisclosureIcons(Qt::white);
    performLayout();
}

void CategoryGroupCellView::performLayout()
{
    ResultCellView::performLayout();
    // In a row of 400 by 36 the line is 384 wide and starts at y 35. A row narrower than 16 gets a
    // width of 0, not a negative one.
    if (m_splitLine)
        m_splitLine->setFrame(QRectF(8, frame().height() - 1, std::max(0.0, frame().width() - 16), 1));
}

void CategoryGroupCellView::mouseEntered(QEvent* event)
{
    Platform::NotificationCenter::defaultCenter().postNotificationName(HoverItemChanged, this);
    ResultCellView::mouseEntered(event);
}

} // namespace RovoRodozoz
