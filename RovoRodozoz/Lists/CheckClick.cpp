/*
 * Carries a check box's new state into the tree record behind its row, setting it first and then
 * notifying with the same list of changes.
 */
#include "RovoRodozoz/Lists/CheckClick.h"

#include "Marrowfield/Base.h"
#include "Platform/AppKit/Button.h"

namespace RovoRodozoz {

void applyCheckClick(QObject* sender, const std::shared_ptr<QObject>& objectValue)
{
    auto* button = qobject_cast<Platform::AppKit::Button*>(sender);
    if (!button || !objectValue)
        return;
    // Turned on before the state is read below, so the record is given on and not mixed.
    if (button->state() == Platform::AppKit::Button::MixedState)
        button->setState(Platform::AppKit::Button::OnState);
    auto* record = qobject_cast<Base*>(objectValue.get());
    if (!record)
        return;
    const std::shared_ptr<Base> keep(objectValue, record); // alive through the calls below
    const CheckState state = CheckState(button->state());
    RefreshList changed;
    keep->setCheckState(state, true, &changed);
    keep->notifyCheckStateChanged(state, &changed);
}

} // namespace RovoRodozoz
