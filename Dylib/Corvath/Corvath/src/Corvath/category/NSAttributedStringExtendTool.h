#pragma once
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/AttributedString.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

// Styled-text helpers of the ExtendTool category.
namespace ExtendTool {

// The size of the styled text laid out in the width, 2 points taller than its lines.
QSizeF calcuTextBounds(const Platform::AppKit::AttributedString& self, double width);
// The same for a plain text drawn with the attributes; without them in
// "Helvetica Neue" 12, black on clear, left aligned, line spacing 5, wrapping by word.
QSizeF calcuTextBounds(const QString& self, double width, const std::optional<TextAttributes>& attributes);
// The head of the text whose lines fit the rectangle's height, laid out in its width;
// the rest goes to `remain` when given.
Platform::AppKit::AttributedString separateByRect(
    const Platform::AppKit::AttributedString& self, const QRectF& rect, Platform::AppKit::AttributedString* remain);
// The text as a link to the address over its whole length: blue and underlined.
Platform::AppKit::AttributedString hyperlinkFromString(const QString& text, const QUrl& url);

} // namespace ExtendTool
