/*
 * Holds the drawing that drop-down rows have in common and keeps no state of its own. The colours
 * are fetched from CommonColors at each call, apart from the fixed shadow colour.
 */
#include "RovoRodozoz/Lists/DropdownRowLook.h"

#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/category/NSImageExtendTool.h"
#include "Platform/AppKit/Layer.h"

namespace RovoRodozoz::DropdownRowLook {

void dressSplitLine(BackgroundView* splitLine)
{
    splitLine->setRadius(0);
    splitLine->setBackgroundColor(CommonColors::shared().dividerLineColor());
    splitLine->setWantsLayer(true);
    // Asked for after setWantsLayer, which gives the view the layer that carries the shadow.
    Platform::AppKit::Layer* layer = splitLine->layer();
    layer->setShadowColor(QColor::fromRgbF(40 / 255.0f, 40 / 255.0f, 40 / 255.0f, 0.7f));
    layer->setShadowOpacity(1);
    layer->setShadowRadius(5);
    layer->setShadowOffset(QSizeF(1.1, -1.1));
}

void drawSelectionBar(QPainter& painter, double height)
{
    painter.fillRect(QRectF(0, 0, 4, height), CommonColors::shared().popoverItemBackgroundColor());
}

QImage tintedIcon(const QImage& icon, bool selected)
{
    // An entry without an icon passes through, so nothing tries to tint an empty image.
    if (icon.isNull())
        return icon;
    const CommonColors& colors = CommonColors::shared();
    return ExtendTool::createTintedImageWithColor(
        icon, selected ? colors.popoverItemBackgroundColor() : colors.popoverItemTextColor());
}

} // namespace RovoRodozoz::DropdownRowLook
