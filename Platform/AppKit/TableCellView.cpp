#include "Platform/AppKit/TableCellView.h"

#include <QMouseEvent>

namespace Platform::AppKit {

TableCellView::TableCellView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

void TableCellView::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void TableCellView::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }

} // namespace Platform::AppKit
