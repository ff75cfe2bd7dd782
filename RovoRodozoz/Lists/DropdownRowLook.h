#pragma once
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QVariant>

namespace RovoRodozoz {

class BackgroundView;

// The look the rows of the drop-down list share: the divider, the bar of the chosen row,
// the tinted icon and what accessibility reads of a row (a button titled by its text).
namespace DropdownRowLook {
void dressSplitLine(BackgroundView* splitLine);
void drawSelectionBar(QPainter& painter, double height);
QImage tintedIcon(const QImage& icon, bool selected);
QStringList accessibilityNames();
// Null for an attribute a row does not answer itself.
QVariant accessibilityValue(const QString& attribute, const QString& text);
} // namespace DropdownRowLook

} // namespace RovoRodozoz
