/*
 * Gives an ImageButton one stock look from four resource images and a single set of text
 * attributes shared by every state.
 */
#include "RovoRodozoz/Buttons/ImageButtonFaces.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "RovoRodozoz/Buttons/ImageButton.h"

namespace RovoRodozoz {

void applyStandardFaces(ImageButton& button)
{
    using ExtendTool::getImage;
    button.setNormalImage(getImage(QStringLiteral("bnt_normal")), getImage(QStringLiteral("bnt_hover")),
        getImage(QStringLiteral("bnt_press")), getImage(QStringLiteral("bnt_disabled")));
    ParagraphStyle paragraph;
    paragraph.alignment = Qt::AlignHCenter;
    const TextAttributes white { ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 14, false),
        QColor(Qt::white), QColor(Qt::transparent), paragraph };
    button.setNormalTextAttributed(white, white, white, white);
    // Done last: setTitle takes the normal attributes, which have only just changed, so the
    // existing text has to go through it again.
    button.setTitle(button.title());
}

} // namespace RovoRodozoz
