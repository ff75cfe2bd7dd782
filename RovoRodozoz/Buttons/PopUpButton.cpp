/*
 * Draws a title with an arrow image and opens the attached menu under itself on a press. mouseDown
 * records no choice itself; selectItemAtIndex takes it and copies the entry's title into the
 * button. The isPopupButton flag chooses between one fixed arrow and a pair that follows the
 * press.
 */
#include "RovoRodozoz/Buttons/PopUpButton.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Corvath/category/NSStringExtendToolResources.h"
#include "Corvath/util/TextAttributes.h"
#include "Platform/AppKit/Drawing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace RovoRodozoz {

PopUpButton::PopUpButton(const QRectF& frame, QWidget* parent)
    : Button(frame, parent)
{
    setFocusRingType(FocusRingType::None);
    m_normalImage = ExtendTool::getSVGImage(QStringLiteral("sortfilled_normal"), QSizeF(10, 6));
    m_mouseDownImage = ExtendTool::getSVGImage(QStringLiteral("sortfilled_down"), QSizeF(10, 6));
    m_image = m_normalImage;
}

void PopUpButton::selectItemAtIndex(int index)
{
    m_selected = index;
    // Without a menu, or with an index outside it, the index is still stored and the title stays
    // as it was.
    if (m_menu && index >= 0 && index < m_menu->items().size())
        setTitle(m_menu->items().at(index)->title);
    update();
}

QImage PopUpButton::currentArrow() const
{
    if (m_isPopupButton)
        return m_image;
    return m_isMouseDown ? m_mouseDownImage : m_normalImage;
}

QRectF PopUpButton::arrowRect(const QSizeF& size) const
{
    // A null arrow counts as 10 by 6. In a 100 by 24 button that size lands at x 88, y 11.
    const QSizeF arrow = currentArrow().isNull() ? QSizeF(10, 6) : currentArrow().deviceIndependentSize();
    return QRectF(size.width() - arrow.width() - 2, std::ceil((size.height() - arrow.height()) * 0.5) + 2,
        arrow.width(), arrow.height());
}

void PopUpButton::drawRect(QPainter& painter, const QRectF&)
{
    const QRectF R = bounds();
    // Without a background of its own the button only clips to its rectangle: a clear
    // fill laid over what is behind changes nothing.
    if (!m_drawBackground)
        painter.setClipRect(R, Qt::IntersectClip);
    // The chosen entry's title, left aligned and centred vertically.
    TextAttributes a;
    a.font = ExtendTool::fontWithFontName(QString(), 12, false);
    a.foregroundColor = isEnabled() ? QColor(0x33, 0x33, 0x33) : QColor(0xB3, 0xB3, 0xB3);
    const QFontMetricsF m(Platform::AppKit::drawingFont(a.font));
    // Text starts at 4 and stops 14 short of the right edge: the 10-point arrow, its 2-point
    // margin and a 2-point gap.
    a.drawAtBaseline(painter, title(), QPointF(4, (R.height() - m.height()) / 2 + m.ascent()), R.width() - 18);
    const QImage arrow = currentArrow();
    if (!arrow.isNull())
        painter.drawImage(arrowRect(R.size()), arrow);
}

void PopUpButton::mouseDown(QMouseEvent*)
{
    if (!isEnabled() || !m_menu)
        return;
    if (m_isPopupButton) {
        // The view is flipped, so this is its lower left corner.
        m_menu->popUpAtPoint(QPointF(0, frame().height()), this);
        return;
    }
    // The flag lasts as long as the popUpAtPoint call, and update() only schedules a paint.
    m_isMouseDown = true;
    update();
    m_menu->popUpAtPoint(QPointF(0, frame().height()), this);
    m_isMouseDown = false;
    update();
}

} // namespace RovoRodozoz
