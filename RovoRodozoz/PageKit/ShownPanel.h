#pragma once
#include <QWidget>

namespace RovoRodozoz {

// One panel of a box shows at a time: panel takes the place of the one shown
// (shown, a raw or guarded pointer). False when panel was shown already.
template <typename Shown> bool showInstead(Shown& shown, QWidget* panel)
{
    if (shown == panel)
        return false;
    if (shown)
        shown->hide();
    shown = panel;
    panel->show();
    return true;
}

} // namespace RovoRodozoz
