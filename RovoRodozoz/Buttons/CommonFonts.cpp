/*
 * Builds the font table on the first call of shared() and looks sizes up by index.
 */
#include "RovoRodozoz/Buttons/CommonFonts.h"

#include "Corvath/category/NSFontExtendTool.h"

#include <algorithm>

namespace RovoRodozoz {

static const QString family = QStringLiteral("Myriad Pro");

CommonFonts& CommonFonts::shared()
{
    static CommonFonts fonts;
    return fonts;
}

CommonFonts::CommonFonts() { initFonts(); }

void CommonFonts::initFonts()
{
    setFileExistTextFont(ExtendTool::fontWithFontName(family, 12, 3, false));
    setFileNonExistTextFont(ExtendTool::fontWithFontName(family, 12, 3, true));
    for (int i = 0; i < Count; ++i)
        m_sized[i] = ExtendTool::fontWithFontName(family, 8 + 2 * i, 3, false);
}

// Integer division takes an odd size down: 13 gives index 2, which is 12 points. Size 60 gives 26,
// clamped to 24, which is 56 points.
QFont CommonFonts::font(int size) const { return m_sized[std::clamp((size - 8) / 2, 0, Count - 1)]; }

} // namespace RovoRodozoz
