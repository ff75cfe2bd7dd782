/*
 * Toggles its own hidden state as the pointer enters and leaves, and accepts presses and releases,
 * because Qt hands an ignored mouse event to the parent widget.
 */
#include "RovoRodozoz/Window/MouseEventView.h"

#include <QMouseEvent>

namespace RovoRodozoz {

MouseEventView::MouseEventView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    setMouseTracking(true);
}

void MouseEventView::mouseEntered(QEvent*) { setHidden(false); }
void MouseEventView::mouseExited(QEvent*) { setHidden(true); }
void MouseEventView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void MouseEventView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

} // namespace RovoRodozoz
