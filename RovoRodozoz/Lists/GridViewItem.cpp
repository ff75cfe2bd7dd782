#include "RovoRodozoz/Lists/GridViewItem.h"

namespace RovoRodozoz {

GridViewItem::GridViewItem(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void GridViewItem::setItemImage(const QImage& image)
{
    m_itemImage = image;
    update();
}

void GridViewItem::setItemTitle(const QString& title)
{
    m_itemTitle = title;
    update();
}

void GridViewItem::setHovered(bool hovered)
{
    m_hovered = hovered;
    update();
}

void GridViewItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void GridViewItem::setDefaultLayout(const GridViewItemLayoutPtr& layout)
{
    m_defaultLayout = layout;
    update();
}

void GridViewItem::setCurrentLayout(const GridViewItemLayoutPtr& layout)
{
    m_currentLayout = layout;
    update();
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
