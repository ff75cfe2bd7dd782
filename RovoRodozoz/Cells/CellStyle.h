#pragma once
#include <QColor>
#include <QtGlobal>

namespace Platform::AppKit {
class TextField;
}

namespace RovoRodozoz {

// Gives the label the list's text cell with these colours, size, weight and alignment
// (an invalid highlighted colour keeps the cell's own; a weight of 0 keeps its own).
void styleTextCell(Platform::AppKit::TextField* field, const QColor& titleColor, const QColor& highlightedColor,
    double fontSize, Qt::Alignment alignment, double fontWeight = 0);

} // namespace RovoRodozoz
