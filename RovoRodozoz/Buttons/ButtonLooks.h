#pragma once
#include "Corvath/util/TextAttributes.h"

#include <QColor>
#include <QFont>
#include <QList>

namespace RovoRodozoz {

// The four title looks of a text style: clear background, one font and paragraph,
// a colour per look (normal, hovered, pressed, disabled).
QList<OptionalTextAttributes> textLooks(
    const QFont& font, const QList<QColor>& colors, const ParagraphStyle& paragraph);

} // namespace RovoRodozoz
