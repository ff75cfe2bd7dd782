/*
 * Sets up the tag's colours and text looks once from the shared palette, then derives the corner
 * radius from the current height on each paint.
 */
#include "RovoRodozoz/Buttons/TagButton.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Buttons/ButtonLooks.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

TagButton::TagButton(const QRectF& frame, QWidget* parent)
    : DrawButton(frame, parent)
{
    commonInit();
}

void TagButton::commonInit()
{
    const CommonColors& p = CommonColors::shared();
    setFocusRingType(FocusRingType::None);
    setBorderWidth(1.0);
    setNormalBackgroundColor(p.tagNormalBackgroundColor(), p.tagHoverBackgroundColor(), p.tagPressBackgroundColor(),
        p.tagDisableBackgroundColor());
    setNormalBorderColor(
        p.tagNormalBorderColor(), p.tagHoverBorderColor(), p.tagPressBorderColor(), p.tagDisableBorderColor());
    const QList<OptionalTextAttributes> looks
        = textLooks(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, 3, false),
            { p.tagNormalTextColor(), p.tagHoverTextColor(), p.tagPressTextColor(), p.tagDisableTextColor() },
            centredTruncating(0));
    // The indexes follow the order of the colours passed above: normal, hover, press, disable. All
    // four entries must be there.
    setNormalTextAttributed(looks[0], looks[1], looks[2], looks[3]);
    setMouseStatus(MouseStatus::Out);
}

void TagButton::drawRect(QPainter& painter, const QRectF&)
{
    const double w = borderWidth();
    // Insetting by the border width on each side and halving the height gives the round ends: a
    // height of 30 with a border of 1 leaves 28 and a radius of 14.
    const QRectF inset = bounds().adjusted(w, w, -w, -w);
    setRadius(inset.height() / 2);
    drawButton(painter, inset);
}

} // namespace RovoRodozoz
