/*
 * Styles the shared result row as a group heading: a left-aligned title of size 14 in the category
 * group colour, with untinted disclosure icons.
 */
#include "RovoRodozoz/Cells/ItemGroupNodeCellView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "RovoRodozoz/Cells/CellStyle.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

ItemGroupNodeCellView::ItemGroupNodeCellView(const QRectF& frame, QWidget* parent)
    : ResultCellView(frame, parent)
{
    styleTextCell(textField(), CommonColors::shared().categoryGroupTextColor(), QColor(), 14, Qt::AlignLeft);
    setDisclosureIcons();
}

} // namespace RovoRodozoz
