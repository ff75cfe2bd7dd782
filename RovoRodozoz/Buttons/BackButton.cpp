/*
 * Sets up a DrawButton with the shared palette's back-button colours for its four states, then
 * leaves the painting to drawButton() on a slightly smaller rectangle.
 */
#include "RovoRodozoz/Buttons/BackButton.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Buttons/ButtonLooks.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

BackButton::BackButton(const QRectF& frame, QWidget* parent)
    : DrawButton(frame, parent)
{
    commonInit();
}

void BackButton::commonInit()
{
    const CommonColors& p = CommonColors::shared();
    setFocusRingType(FocusRingType::None);
    setBorderWidth(1.0);
    setRadius(6.0);
    setNormalBackgroundColor(p.backNormalBackgroundColor(), p.backHoverBackgroundColor(), p.backPressBackgroundColor(),
        p.backDisableBackgroundColor());
    setNormalBorderColor(
        p.backNormalBorderColor(), p.backHoverBorderColor(), p.backPressBorderColor(), p.backDisableBorderColor());
    // The looks come back in the order of the colours, so the indices below depend on this list
    // staying normal, hover, press, disable.
    const QList<OptionalTextAttributes> looks
        = textLooks(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, 3, false),
            { p.backNormalTextColor(), p.backHoverTextColor(), p.backPressTextColor(), p.backDisableTextColor() },
            centredTruncating(0));
    setNormalTextAttributed(looks[0], looks[1], looks[2], looks[3]);
    setMouseStatus(MouseStatus::Out);
}

void BackButton::drawRect(QPainter& painter, const QRectF&)
{
    // Insetting by the border width leaves room for the border: 100 x 30 with width 1 draws in 98
    // x 28.
    const double w = borderWidth();
    drawButton(painter, bounds().adjusted(w, w, -w, -w));
}

} // namespace RovoRodozoz
