/*
 * Passes a mouse press on to its window when that is a NoTitleBarWindow.
 */
#include "RovoRodozoz/Window/DragWindowView.h"
#include "RovoRodozoz/Window/NoTitleBarWindow.h"

namespace RovoRodozoz {

void DragWindowView::mouseDown(QMouseEvent* event)
{
    if (auto* w = qobject_cast<NoTitleBarWindow*>(window()))
        w->beginMoveByBackground(event);
}

} // namespace RovoRodozoz
