#pragma once
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/Popover.h"

#include <QColor>
#include <QFont>

// Popover helpers of the ExtendTool category: a text shown next to a rectangle of a view
// in a transient popover of bounded width, on a rounded background of a colour.
namespace ExtendTool {

// On the control background, through the member below (the width in single precision).
Platform::AppKit::Popover* showRelativeToRect(
    const QRectF& rect, QWidget* view, Platform::AppKit::Popover::RectEdge edge, const QString& text, double maxWidth);
// On the background colour, in the control text colour and the system font.
Platform::AppKit::Popover* showRelativeToRect(const QRectF& rect, QWidget* view,
    Platform::AppKit::Popover::RectEdge edge, const QString& text, const QColor& background, float maxWidth);
// The text in the font and colour with a line spacing of 4.
Platform::AppKit::Popover* showRelativeToRect(const QRectF& rect, QWidget* view,
    Platform::AppKit::Popover::RectEdge edge, const QString& text, const QColor& background, const QColor& foreground,
    const QFont& font, double maxWidth);
// Sizes the popover to the text (widened a little, 14 points of margin) and shows it;
// the popover closes itself when the user works elsewhere and then goes away.
Platform::AppKit::Popover* showRelativeToRect(const QRectF& rect, QWidget* view,
    Platform::AppKit::Popover::RectEdge edge, const Platform::AppKit::AttributedString& text, const QColor& background,
    double maxWidth);

// The popover's background view: a plain view made at the first call and kept
// with the popover; each time the popover shows, a background view not yet
// placed goes into the frame view, inset by 10 points, below the content.
Platform::AppKit::View* backgroundView(Platform::AppKit::Popover* self);
// The background view takes the colour on a layer with corner radius 6.
void setBackgroundColor(Platform::AppKit::Popover* self, const QColor& color);
// The background view's layer colour; invalid when none was set.
QColor backgroundColor(Platform::AppKit::Popover* self);

} // namespace ExtendTool
