#pragma once
#include "Platform/AppKit/TableView.h"

#include <QPainterPath>

namespace RovoRodozoz {

// What the application's table and outline share about their inset dividing lines.

// Turns the horizontal grid lines on, or off when they are the whole grid.
void setDividingLineGrid(Platform::AppKit::TableView& table, bool has);
// The vertical lines at the right edge of the columns inside the clip.
QPainterPath columnDividersInRect(const Platform::AppKit::TableView& table, const QRectF& clipRect);

} // namespace RovoRodozoz
