#include "Corvath/util/GeneralUtilityTextBounds.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/util/TextAttributes.h"

QRectF GeneralUtilityTextBounds::calcuTextBounds(const QString& text, const std::optional<QFont>& font)
{
    TextAttributes attributes;
    attributes.font = font ? *font : ExtendTool::fontWithFontName(QString(), 12, false);
    return QRectF(QPointF(0, 0), attributes.sizeOfText(text.isNull() ? QString() : text));
}
