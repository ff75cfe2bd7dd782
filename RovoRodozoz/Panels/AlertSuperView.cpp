/*
 * Finds a place for a dialog by looking at direct children only; a hidden child widget still makes
 * a host occupied, while children that are not widgets do not count.
 */
#include "RovoRodozoz/Panels/AlertSuperView.h"

namespace RovoRodozoz {

bool AlertSuperView::isFree() const
{
    for (QObject* child : children())
        if (child->isWidgetType())
            return false;
    return true;
}

AlertSuperView* AlertSuperView::freeIn(QWidget* view)
{
    if (!view)
        return nullptr;
    for (QObject* child : view->children())
        if (auto* alert = qobject_cast<AlertSuperView*>(child); alert && alert->isFree())
            return alert;
    return nullptr;
}

} // namespace RovoRodozoz
