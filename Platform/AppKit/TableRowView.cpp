#include "Platform/AppKit/TableRowView.h"

#include <QMouseEvent>

namespace Platform::AppKit {

TableRowView::TableRowView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void TableRowView::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void TableRowView::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void TableRowView::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }

} // namespace Platform::AppKit
