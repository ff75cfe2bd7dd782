/*
 * Restyles the title inherited from ResultCellView as 16 point text, near black at rest, and then
 * sets the disclosure icons with the base class's default argument.
 */
#include "RovoRodozoz/Cells/AppGroupCellView.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "RovoRodozoz/Cells/CellStyle.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

AppGroupCellView::AppGroupCellView(const QRectF& frame, QWidget* parent)
    : ResultCellView(frame, parent)
{
    styleTextCell(textField(), ExtendTool::colorWithRGBA(QStringLiteral("#262626FF")),
        ExtendTool::colorWithRGBA(QStringLiteral("#FFFFFFFF")), 16, Qt::AlignLeft);
    setDisclosureIcons();
}

} // namespace RovoRodozoz
