#pragma once
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QColor>

namespace RovoRodozoz {

// The colours of a step page's lines, taken from the palette when the page is made:
// the title and its marked part, the description, plain text, warnings, explanations and what stayed.
class StepColors {
protected:
    QColor m_titleColor = CommonColors::shared().stepTitleTextColor();
    QColor m_markColor = CommonColors::shared().stepTitleMarkTextColor();
    QColor m_descColor = CommonColors::shared().stepDescribleTextColor();
    QColor m_textColor = CommonColors::shared().ordinaryTextColor();
    QColor m_priorityTextColor = CommonColors::shared().warningTextColor();
    QColor m_explainTextColor = CommonColors::shared().explainTextColor();
    // What a removal left, and why: the colour of the junk page's rows that kept something.
    QColor m_keptTextColor = QColor(0xD1, 0x77, 0x59);
};

} // namespace RovoRodozoz
