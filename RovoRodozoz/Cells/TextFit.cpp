/*
 * Splits a row's text width between name and description, and sets or clears a label's tooltip.
 */
#include "RovoRodozoz/Cells/TextFit.h"

#include "Platform/AppKit/TextField.h"

#include <algorithm>

namespace RovoRodozoz {

RowWidths shareRowWidth(double room, double nameWidth, double descriptionWidth)
{
    RowWidths w;
    room = std::max(0.0, room);
    w.name = std::min(std::max(0.0, nameWidth), room);
    // With room 100, name 80 and description 50, the name keeps its 80 and the description gets 20
    // and counts as cut.
    w.description = room - w.name;
    w.nameCut = w.name < nameWidth;
    w.descriptionCut = w.description < descriptionWidth;
    return w;
}

void showWholeTextOnHover(Platform::AppKit::TextField* label, bool cut)
{
    if (label)
        label->setToolTip(cut ? label->stringValue() : QString());
}

} // namespace RovoRodozoz
