#pragma once
#include "Platform/AppKit/AttributedString.h"
#include "Platform/AppKit/Popover.h"

#include <QColor>
#include <QFont>

// Popover helpers of the ExtendTool category: a text shown next to a rectangle of a view
// in a transient popover of bounded width, on a rounded background of a colour.
namespace ExtendTool {

// The control background, text colour and system font.
Platform::AppKit::Popover* showRelativeToRect(
    const QRectF& rect, QWidget* view, Platform::AppKit::Popover::RectEdge edge, const QString& text, double maxWidth);
// The text in the font and colour with a line spacing of 4.
Platform::AppKit::Popover* showRelativeToRect(const QRectF& rect, QWidget* view,
    Platform::AppKit::Popover::RectEdge edge, const QString& text, const QColor& background, const QColor& foreground,
    const QFont& font, double maxWidth);
// Sizes the popover to the text (widened a little, 14 points of margin) and shows it;
// the popover closes itself when the user works elsewhere and then goes away.
Platform::AppKit::Popover* showRelativeToRect(const QRectF& rect, QWidget* view,
    Platform::AppKit::Popover::RectEdge edge, const Platform::AppKit::AttributedString& text, const QColor& background,
    double maxWidth);

} // namespace ExtendTool
