/*
 * Clears an item's hover and selection for reuse, and lends one shared plain layout to an item
 * with no current layout.
 */
#include "RovoRodozoz/Lists/GridViewItem.h"

namespace RovoRodozoz {

GridViewItem::GridViewItem(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void GridViewItem::prepareForReuse()
{
    m_hovered = false;
    m_selected = false;
    update();
}

const GridViewItemLayout& GridViewItem::layoutInUse() const
{
    static const GridViewItemLayout plain;
    return m_currentLayout ? *m_currentLayout : plain;
}

} // namespace RovoRodozoz
