/*
 * Sets up the DrawButton base with the palette's fill, border and text colours for its four looks,
 * and draws it inset by the border width. The base constructor has run its own defaults by then,
 * so the values set in commonInit replace them.
 */
#include "RovoRodozoz/Buttons/ContinueButton.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Buttons/ButtonLooks.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

ContinueButton::ContinueButton(const QRectF& frame, QWidget* parent)
    : DrawButton(frame, parent)
{
    commonInit();
}

void ContinueButton::commonInit()
{
    const CommonColors& p = CommonColors::shared();
    setFocusRingType(FocusRingType::None);
    setBorderWidth(1.0);
    setRadius(6.0);
    setNormalBackgroundColor(p.continueNormalBackgroundColor(), p.continueHoverBackgroundColor(),
        p.continuePressBackgroundColor(), p.continueDisableBackgroundColor());
    setNormalBorderColor(p.continueNormalBorderColor(), p.continueHoverBorderColor(), p.continuePressBorderColor(),
        p.continueDisableBorderColor());
    const QList<OptionalTextAttributes> looks
        = textLooks(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, 3, false),
            { p.continueNormalTextColor(), p.continueHoverTextColor(), p.continuePressTextColor(),
                p.continueDisableTextColor() },
            centredTruncating(0));
    // The looks come back in the order of the colours passed in: normal, hover, press, disable.
    // The indexes here depend on that order.
    setNormalTextAttributed(looks[0], looks[1], looks[2], looks[3]);
    setMouseStatus(MouseStatus::Out);
}

void ContinueButton::drawRect(QPainter& painter, const QRectF&)
{
    const double w = borderWidth();
    // With a border width of 1, a button of 100 by 30 is drawn in the 98 by 28 area that starts at
    // (1, 1).
    drawButton(painter, bounds().adjusted(w, w, -w, -w));
}

} // namespace RovoRodozoz
