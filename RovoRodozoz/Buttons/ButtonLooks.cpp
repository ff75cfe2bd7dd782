/*
 * Pairs the one font and paragraph with each colour, keeping the colours' order; an empty colour
 * list gives no looks.
 */
#include "RovoRodozoz/Buttons/ButtonLooks.h"

namespace RovoRodozoz {

QList<OptionalTextAttributes> textLooks(const QFont& font, const QList<QColor>& colors, const ParagraphStyle& paragraph)
{
    QList<OptionalTextAttributes> looks;
    for (const QColor& color : colors)
        looks.append(TextAttributes { font, color, QColor(Qt::transparent), paragraph });
    return looks;
}

} // namespace RovoRodozoz
