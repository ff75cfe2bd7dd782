/*
 * Turns a DrawButton into outlined text: construction fixes the border, fill and text for four
 * looks, and drawing passes DrawButton a rectangle set in from the edges.
 */
#include "RovoRodozoz/Buttons/LineBorderButton.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Buttons/ButtonLooks.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

LineBorderButton::LineBorderButton(const QRectF& frame, QWidget* parent)
    : DrawButton(frame, parent)
{
    // Runs after DrawButton's own constructor, so these settings replace whatever the base set.
    commonInit();
}

void LineBorderButton::commonInit()
{
    const CommonColors& p = CommonColors::shared();
    setFocusRingType(FocusRingType::None);
    setImagePosition(NoImage);
    setBorderWidth(1.0);
    setRadius(4.0);
    const QColor clear(Qt::transparent);
    setNormalBackgroundColor(clear, clear, clear, clear);
    const QColor line = p.describeTextColor();
    setNormalBorderColor(line, line, line, line);
    const QList<OptionalTextAttributes> looks
        = textLooks(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false),
            { p.titleTextColor(), p.titleHoverTextColor(), p.titlePressTextColor(), p.titleDisableTextColor() },
            centredTruncating(0));
    setNormalTextAttributed(looks[0], looks[1], looks[2], looks[3]);
    setMouseStatus(MouseStatus::Out);
}

void LineBorderButton::drawRect(QPainter& painter, const QRectF&)
{
    // The inset leaves room for the outline: at width 1 a 100 by 30 button is drawn as 98 by 28
    // from (1, 1).
    const double w = borderWidth();
    drawButton(painter, bounds().adjusted(w, w, -w, -w));
}

} // namespace RovoRodozoz
