#include "Corvath/category/NSFontExtendTool.h"

namespace ExtendTool {

QFont h(bool bold, double size)
{
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size > 0 ? size : 12.0);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

} // namespace ExtendTool
