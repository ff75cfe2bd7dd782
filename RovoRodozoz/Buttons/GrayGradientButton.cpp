/*
 * Presets a gradient button in light greys. The base constructor has already applied its own
 * preset when commonInit runs here, so the values set here replace that one's, and drawing is left
 * to the base classes.
 */
#include "RovoRodozoz/Buttons/GrayGradientButton.h"

#include "Corvath/category/NSColorExtendTool.h"
#include "Corvath/category/NSFontExtendTool.h"
#include "RovoRodozoz/Buttons/ButtonLooks.h"
#include "RovoRodozoz/Palette/CommonColors.h"

namespace RovoRodozoz {

GrayGradientButton::GrayGradientButton(const QRectF& frame, QWidget* parent)
    : GradientButton(frame, parent)
{
    commonInit();
}

void GrayGradientButton::commonInit()
{
    auto c = [](const char* text) { return ExtendTool::colorWithRGBA(QString::fromLatin1(text)); };
    const CommonColors& p = CommonColors::shared();
    setFocusRingType(FocusRingType::None);
    setImagePosition(NoImage);
    setRadius(2.0);
    setNormalBackgroundColor(p.buttonNormalBackgroundColor(), p.buttonEnterBackgroundColor(),
        p.buttonDownBackgroundColor(), p.buttonDisableBackgroundColor());
    // The base preset left the gradient horizontal. Vertical puts the first colour of each list at
    // the top, so a button 30 high has its second colour at y = 15.
    setGradientType(Vertical);
    const QColor outline = c("#E8E8E8FF");
    setNormalBorderColor(outline, outline, outline, outline);
    setNormalGradientColors({ c("#FFFFFFFF"), c("#FDFDFDFF"), c("#FEFEFEFF") },
        { c("#FEFEFEFD"), c("#FDFDFDFD"), c("#FFFFFFFF") }, { c("#FFFFFFFE"), c("#FDFDFDFE"), c("#FFFFFFFF") },
        { c("#F6F6F6FF"), c("#E2E2E2FF"), c("#D4D4D4FF") });
    // The first three title colours differ only in their last two digits.
    const QList<OptionalTextAttributes> looks
        = textLooks(ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 18, false),
            { c("#9D9DA0FF"), c("#9D9DA0DF"), c("#9D9DA0EF"), c("#B3B3B3FF") }, centredTruncating(9.0));
    setNormalTextAttributed(looks[0], looks[1], looks[2], looks[3]);
    setMouseStatus(MouseStatus::Out);
}

} // namespace RovoRodozoz
