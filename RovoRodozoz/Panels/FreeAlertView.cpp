/*
 * Finds an alert view with room for a dialog by looking at direct children only.
 */
#include "RovoRodozoz/Panels/FreeAlertView.h"

#include "RovoRodozoz/Palette/AlertSuperView.h"

namespace RovoRodozoz {

bool alertSuperViewIsFree(const AlertSuperView* alert)
{
    // A hidden widget still counts as occupying the view; children that are not widgets, such as
    // layouts, do not.
    for (QObject* child : alert->children())
        if (child->isWidgetType())
            return false;
    return true;
}

AlertSuperView* freeAlertSuperView(QWidget* view)
{
    if (!view)
        return nullptr;
    for (QObject* child : view->children())
        if (auto* alert = qobject_cast<AlertSuperView*>(child); alert && alertSuperViewIsFree(alert))
            return alert;
    return nullptr;
}

} // namespace RovoRodozoz
