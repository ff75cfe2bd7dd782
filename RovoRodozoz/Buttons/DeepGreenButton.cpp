/*
 * Sets up the DrawButton base with a fixed fill for each look and one outline colour, then leaves
 * the title to setTitleFont. That method can be called again later, and it rebuilds the text
 * attributes of all four looks together.
 */
#include "RovoRodozoz/Buttons/DeepGreenButton.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "RovoRodozoz/Buttons/ButtonLooks.h"
#include "RovoRodozoz/Buttons/CommonFonts.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

DeepGreenButton::DeepGreenButton(const QRectF& frame, QWidget* parent)
    : DrawButton(frame, parent)
{
    commonInit();
}

void DeepGreenButton::commonInit()
{
    using ExtendTool::colorWithRGBA;
    setFocusRingType(FocusRingType::None);
    setImagePosition(NoImage);
    setRadius(-1.0);
    setNormalBackgroundColor(colorWithRGBA(QStringLiteral("#01CD98FF")), colorWithRGBA(QStringLiteral("#1ACA9CFF")),
        colorWithRGBA(QStringLiteral("#01B183FF")), colorWithRGBA(QStringLiteral("#B8C8C4FF")));
    const QColor outline = colorWithRGBA(QStringLiteral("#D8F0E0FF"));
    // The outline and the title colour are the same in every look, so the fill alone tells the
    // looks apart.
    setNormalBorderColor(outline, outline, outline, outline);
    setMouseStatus(MouseStatus::Out);
    setTitleFont(CommonFonts::shared().font16());
}

// Replaces the whole text attributes of each look, not just the font: title colours or paragraph
// styles set before this call are lost.
void DeepGreenButton::setTitleFont(const std::optional<QFont>& font)
{
    const QColor color = CommonColors::shared().titleTextColor();
    // The application's shared centred paragraph: line spacing 5, word wrapping.
    ParagraphStyle paragraph;
    paragraph.alignment = Qt::AlignHCenter;
    paragraph.lineSpacing = 5.0;
    const QList<OptionalTextAttributes> looks
        = textLooks(font ? *font : CommonFonts::shared().font16(), { color, color, color, color }, paragraph);
    setNormalTextAttributed(looks[0], looks[1], looks[2], looks[3]);
}

} // namespace RovoRodozoz
