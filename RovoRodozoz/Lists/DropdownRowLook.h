#pragma once
#include <QImage>
#include <QPainter>

namespace RovoRodozoz {

class BackgroundView;

// The look the rows of the drop-down list share: the divider, the bar of the chosen row,
// the tinted icon.
namespace DropdownRowLook {
void dressSplitLine(BackgroundView* splitLine);
void drawSelectionBar(QPainter& painter, double height);
QImage tintedIcon(const QImage& icon, bool selected);
} // namespace DropdownRowLook

} // namespace RovoRodozoz
