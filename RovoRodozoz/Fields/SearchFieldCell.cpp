/*
 * Draws the collapsing search field's pill-shaped ground and supplies the button that toggles it.
 * The field's current width is turned into a fraction from 0 to 1 that scales the opacity of fill,
 * outline and inner shadow, so the ground fades as the width is animated. Clicking the search
 * button goes back to the field, whose state and widths are read afresh at each paint.
 */
#include "RovoRodozoz/Fields/SearchFieldCell.h"

#include "Corvath/category/NSBezierPathExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/Button.h"
#include "RovoRodozoz/Fields/SearchField.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace AK = Platform::AppKit;

namespace RovoRodozoz {

SearchField* SearchFieldCell::collapsingField() const { return qobject_cast<SearchField*>(controlView()); }

void SearchFieldCell::awakeFromNib()
{
    resetCancelButtonCell();
    resetSearchButtonCell();
    setShowsFocusRing(false);
}

void SearchFieldCell::resetSearchButtonCell()
{
    // The button is made only for a cell already installed in a control.
    if (!controlView())
        return;
    auto* button = new AK::Button;
    button->setButtonType(AK::Button::ButtonType::MomentaryChange);
    button->setBezelStyle(AK::Button::BezelStyle::RegularSquare);
    button->setBordered(false);
    button->setImagePosition(AK::Button::ImagePosition::ImageOnly);
    button->setImage(ExtendTool::getImage(QStringLiteral("search_icon")));
    // The button lives in the field, which owns the cell: the cell outlives every click.
    button->setAction([this](AK::Control*) { search(); });
    setSearchButtonCell(button);
}

void SearchFieldCell::search()
{
    // The cancel button is clicked before the width changes, on collapsing and expanding alike.
    if (AK::Button* cancel = cancelButtonCell())
        cancel->performClick();
    if (SearchField* field = collapsingField())
        field->toggleWidth();
}

bool SearchFieldCell::isCollapsed() const
{
    const SearchField* field = collapsingField();
    // Outside a SearchField the cell counts as expanded.
    return field && field->isCollapsed();
}

float SearchFieldCell::widenedFraction() const
{
    const SearchField* field = collapsingField();
    if (!field)
        return 1.0f;
    const double span = field->expandedWidth() - field->collapsedWidth();
    // Without a span to widen over the field is as wide as it gets, or a stub.
    if (!(span > 0))
        return field->isCollapsed() ? 0.0f : 1.0f;
    // Between 20 and 200, a width of 110 gives 90 / 180 = 0.5; the clamp holds widths outside that
    // range to 0 or 1.
    const float f = float((field->width() - field->collapsedWidth()) / span);
    return std::clamp(f, 0.0f, 1.0f);
}

void SearchFieldCell::drawWithFrame(QPainter& painter, const QRectF& frame, QWidget* view)
{
    // The ground comes first, so the interior is drawn over it.
    drawBackgroundInRect(painter, frame);
    drawInteriorWithFrame(painter, frame, view);
}

void SearchFieldCell::drawBackgroundInRect(QPainter& painter, const QRectF&)
{
    const SearchField* field = collapsingField();
    if (!field)
        return;
    const float f = widenedFraction();
    // The collapsed state changes only when the animation ends, so the outline stays clear
    // throughout an expansion but fades with the width during a collapse.
    const QColor outline = isCollapsed() ? QColor(Qt::transparent) : QColor::fromRgbF(0.59f, 0.59f, 0.59f, f);

    // The outline reaches half a point beyond its path, so the inset keeps it within the bounds.
    // Bounds 24 high give a shape 23 high with a radius of 11.5, which makes the ends half
    // circles.
    const QRectF shapeRect = field->bounds().adjusted(1, 0.5, -1, -0.5);
    const double radius = shapeRect.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(shapeRect, radius, radius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, f));
    if (f > 0) {
        // The shadow falls inside the ground only, from a ring around it; its offset
        // ends 0.1 further from zero on each axis.
        AK::Shadow inner;
        // The shadow fades with the ground: at half width its opacity is 0.11.
        inner.shadowColor = QColor::fromRgbF(0, 0, 0, 0.22f * f);
        inner.shadowOffset = QSizeF(0.2, -1.2);
        inner.shadowBlurRadius = 2;
        ExtendTool::fillWithInnerShadow(shape, painter, inner, true);
    }
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

} // namespace RovoRodozoz
