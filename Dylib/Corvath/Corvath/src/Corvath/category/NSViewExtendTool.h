#pragma once
#include <QColor>
#include <QList>
#include <QString>

class QWidget;

// View helpers of the ExtendTool category.
namespace ExtendTool {

// Every view below self, at any depth, whose identifier is the text, breadth first.
QList<QWidget*> subViewsWithIdentifier(const QWidget* self, const QString& identifier);
// Puts a direct subview above its siblings; anything else is left alone.
void bringSubViewToFront(QWidget* self, QWidget* view);
// Makes the view layer-backed and gives its layer the colour; an invalid colour
// leaves the layer's colour as it was.
void setBgColor(QWidget* self, const QColor& color);

} // namespace ExtendTool
