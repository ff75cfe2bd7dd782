/*
 * Draws the pop-up selector and turns a release inside it into opening or closing its list. Both
 * constructors lay down the same defaults through commonInit, and the one with looks then replaces
 * part of them. When an entry is picked, showPick updates the title, the icon or both according to
 * m_showContent, asking the delegate before it touches the title.
 */
#include "RovoRodozoz/Lists/PopupView.h"

#include "RovoRodozoz/Buttons/MouseStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Marrowfield/BaseInfoEntity.h"
#include "Platform/AppKit/Popover.h"

#include <QMouseEvent>

namespace RovoRodozoz {

PopupView::PopupView(const QRectF& frame, QWidget* parent)
    : DropSelectorView(frame, parent)
{
    commonInit();
}

PopupView::PopupView(const Looks& looks, const QRectF& frame, QWidget* parent)
    : DropSelectorView(frame, parent)
{
    // The defaults have to come first: commonInit fills the same backgrounds, borders and texts
    // that looks describe, so running it afterwards would wipe them out.
    commonInit();
    setLooks(looks);
    m_margin = 20;
    m_borderOptions = 15;
}

void PopupView::commonInit()
{
    startLayout(0, true);
    for (QColor& fill : m_backgrounds)
        fill = Qt::transparent;
    for (QColor& border : m_borders)
        border = Qt::transparent;
    m_radius = 4;
    m_hasCircleMask = false;
    const TextAttributes text = selectorTextAttributes(20, CommonColors::shared().textNormalColor(), 0);
    for (OptionalTextAttributes& look : m_texts)
        look = text;
    makePopover();
    m_originalWidth = bounds().width();
    m_autoFitWidth = false;
    m_maxWidth = 160;
    m_defaultHeiht = 30;
}

OptionalTextAttributes PopupView::currentTextAttributes() const { return DropSelectorView::currentTextAttributes(); }

double PopupView::lineHeightOf(const QString& text, const TextAttributes& attributes) const
{
    // The sort button's "..." sits as a 12-point line, lower than the font's own height.
    if (m_showContent == 2 && text == QStringLiteral("..."))
        return 12;
    return DropSelectorView::lineHeightOf(text, attributes);
}

// True only when a delegate exists, answers this operation and returns false. With no delegate, or
// one that doesn't answer, the title follows the pick.
bool PopupView::keepsTitle(const std::shared_ptr<BaseInfoEntity>& entry)
{
    return m_delegate && m_delegate->answers(PopupDelegate::Operation::AllowChangeShowContent)
        && !m_delegate->droplistAllowChangeShowContent(this, entry);
}

void PopupView::showPick(const std::shared_ptr<BaseInfoEntity>& entry)
{
    // Mode 2 shows the title alone, mode 1 the icon alone, and other values show both. An entry
    // without an icon leaves the icon already shown in place, and the delegate has no say over
    // icons.
    if (m_showContent == 2) {
        if (!keepsTitle(entry))
            setTitle(entry->name());
    } else if (m_showContent == 1) {
        if (!entry->icon().isNull())
            setIcon(entry->icon());
    } else {
        if (!keepsTitle(entry))
            setTitle(entry->name());
        if (!entry->icon().isNull())
            setIcon(entry->icon());
    }
}

void PopupView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    Q_UNUSED(dirtyRect)
    const QRectF R = bounds();
    const qint32 state = m_mouseStatus;
    // A press shows the hovered fill: the pressed colour is never drawn.
    const QColor fill = state == MouseStatus::Out ? m_backgrounds[0] : m_backgrounds[1];
    fillBackground(painter, R, fill);
    strokeBorders(painter, R);
    drawContent(painter, R);
}

void PopupView::mouseUp(QMouseEvent* event)
{
    // A disabled selector leaves before its mouse status changes, so it neither repaints nor
    // opens.
    if (!m_isEnabled)
        return;
    setMouseStatus(MouseStatus::Up);
    if (bounds().contains(event->position())) {
        update();
        // A release while the list is open closes it, so repeated clicks toggle the list. A
        // release outside the bounds only updates the status and the drawing.
        if (m_popover && m_popover->isShown())
            closePopover();
        else
            dropdownList();
    }
    update();
}

} // namespace RovoRodozoz
