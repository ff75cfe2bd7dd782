/*
 * Restyles the inherited title as 14 point text in the category colour; the invalid QColor leaves
 * the text cell's own highlighted colour in place.
 */
#include "RovoRodozoz/Cells/AppGroupNodeCellView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "RovoRodozoz/Cells/CellStyle.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

AppGroupNodeCellView::AppGroupNodeCellView(const QRectF& frame, QWidget* parent)
    : ResultCellView(frame, parent)
{
    styleTextCell(textField(), CommonColors::shared().categoryGroupTextColor(), QColor(), 14, Qt::AlignLeft);
    setDisclosureIcons();
}

} // namespace RovoRodozoz
