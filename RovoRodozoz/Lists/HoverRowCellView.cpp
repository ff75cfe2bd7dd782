/*
 * Keeps hover and selection state for a row and paints both as one band. A row the mouse enters
 * posts HoverItemChanged and lights up; every other row hears the notice and drops its own
 * highlight. Selection is independent of hover and is also passed to the text cells.
 */
#include "RovoRodozoz/Lists/HoverRowCellView.h"

#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/HoverNotice.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QPainter>

namespace RovoRodozoz {

using Platform::AppKit::TextField;

HoverRowCellView::HoverRowCellView(const QRectF& frame, QWidget* parent)
    : TableCellView(frame, parent)
{
    // Registered for any sender, so it hears all rows. The callback captures this, which is why
    // the destructor must remove the token.
    m_hoverToken = Platform::NotificationCenter::defaultCenter().addObserver(
        HoverItemChanged, nullptr, [this](const Platform::Notification& n) { hoverChanged(n); });
}

HoverRowCellView::~HoverRowCellView() { Platform::NotificationCenter::defaultCenter().removeObserver(m_hoverToken); }

void HoverRowCellView::setHighlight(bool highlight)
{
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    update();
}

void HoverRowCellView::setIsSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    // A field may be absent or use another kind of cell; such fields are skipped.
    for (TextField* field : { textField(), m_lbDescrible.data() })
        if (auto* cell = field ? dynamic_cast<CenterTextFieldCell*>(field->cell()) : nullptr) {
            cell->setHighlighted(selected);
            field->update();
        }
    update();
}

void HoverRowCellView::selectChanged(const QVariant& selected)
{
    // A missing value keeps the present selection, while 0 clears it and 1 sets it.
    if (!selected.isValid() || selected.isNull())
        return;
    setIsSelected(selected.toBool());
}

void HoverRowCellView::hoverChanged(const Platform::Notification& notification)
{
    // The sender hears its own notice too and must not clear itself.
    if (notification.object != this && m_highlight)
        setHighlight(false);
}

void HoverRowCellView::mouseEntered(QEvent*)
{
    Platform::NotificationCenter::defaultCenter().postNotificationName(HoverItemChanged, this);
    setHighlight(true);
}

void HoverRowCellView::mouseExited(QEvent*) { setHighlight(false); }

void HoverRowCellView::fillBand(QPainter& painter, const QRectF& band) const
{
    const CommonColors& p = CommonColors::shared();
    painter.fillRect(band, m_highlight ? p.hoverColor1() : p.backgroundColor());
    // The selection colour is opaque, so it hides the hover fill beneath.
    if (m_isSelected)
        painter.fillRect(band, QColor(0x00, 0x96, 0xEB));
}

} // namespace RovoRodozoz
