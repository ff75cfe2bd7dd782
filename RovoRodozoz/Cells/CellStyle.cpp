/*
 * Puts text styling on a label's cell instead of the label, replacing the cell first if it is of
 * another type. A null label is ignored.
 */
#include "RovoRodozoz/Cells/CellStyle.h"

#include "Platform/AppKit/TextField.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"

namespace RovoRodozoz {

void styleTextCell(Platform::AppKit::TextField* field, const QColor& titleColor, const QColor& highlightedColor,
    double fontSize, Qt::Alignment alignment, double fontWeight)
{
    if (!field)
        return;
    auto* cell = dynamic_cast<CenterTextFieldCell*>(field->cell());
    if (!cell) {
        field->setCell(std::make_unique<CenterTextFieldCell>());
        // The field owns the new cell, so it is fetched back from there; its type is known, as it
        // was set just above.
        cell = static_cast<CenterTextFieldCell*>(field->cell());
    }
    cell->titleColor = titleColor;
    if (highlightedColor.isValid())
        cell->hilightTitleColor = highlightedColor;
    cell->fontSize = fontSize;
    if (fontWeight > 0)
        cell->fontWeight = fontWeight;
    cell->setAlignment(alignment);
    field->update();
}

} // namespace RovoRodozoz
