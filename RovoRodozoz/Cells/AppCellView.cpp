#include "RovoRodozoz/Cells/AppCellView.h"

#include "RovoRodozoz/Cells/CellStyle.h"
#include "RovoRodozoz/Cells/HoverNotice.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QPainter>

namespace RovoRodozoz {

using Platform::AppKit::TextField;

AppCellView::AppCellView(const QRectF& frame, QWidget* parent)
    : TableCellView(frame, parent)
{
    setMouseTracking(true);
    auto* title = new TextField();
    m_lbDescrible = new TextField();
    addSubview(title);
    addSubview(m_lbDescrible);
    setTextField(title);
    const CommonColors& p = CommonColors::shared();
    styleTextCell(title, p.stepTitleTextColor(), p.backgroundColor(), 14, Qt::AlignLeft);
    styleTextCell(m_lbDescrible, p.stepDescribleTextColor(), p.backgroundColor(), 14, Qt::AlignRight, 3);
    m_hoverToken = Platform::NotificationCenter::defaultCenter().addObserver(
        HoverItemChanged, nullptr, [this](const Platform::Notification& n) { hoverChanged(n); });
    performLayout();
}

AppCellView::~AppCellView() { Platform::NotificationCenter::defaultCenter().removeObserver(m_hoverToken); }

void AppCellView::performLayout()
{
    const double w = frame().width(), h = frame().height();
    if (imageView())
        imageView()->setFrame(QRectF(8, (h - 32) / 2, 32, 32));
    if (textField())
        textField()->setFrame(QRectF(48, (h - 20) / 2, w - 48 - 100, 20));
    if (m_lbDescrible)
        m_lbDescrible->setFrame(QRectF(w - 100, (h - 20) / 2, 92, 20));
}

void AppCellView::setHighlight(bool highlight)
{
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    update();
}

void AppCellView::setIsSelected(bool selected)
{
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    for (TextField* field : { textField(), m_lbDescrible.data() })
        if (field)
            if (auto* cell = dynamic_cast<CenterTextFieldCell*>(field->cell())) {
                cell->setHighlighted(selected);
                field->update();
            }
    update();
}

void AppCellView::selectChanged(const QVariant& selected)
{
    if (!selected.isValid() || selected.isNull())
        return;
    setIsSelected(selected.toBool());
}

void AppCellView::hoverChanged(const Platform::Notification& notification)
{
    if (notification.object != this && m_highlight)
        setHighlight(false);
}

void AppCellView::mouseEntered(QEvent*)
{
    Platform::NotificationCenter::defaultCenter().postNotificationName(HoverItemChanged, this);
    setHighlight(true);
}

void AppCellView::mouseExited(QEvent*) { setHighlight(false); }

void AppCellView::drawRect(QPainter& painter, const QRectF&)
{
    // The band of 2 points at the row's lower edge stays unpainted.
    const QRectF band(0, 0, bounds().width(), bounds().height() - 2);
    const CommonColors& p = CommonColors::shared();
    painter.fillRect(band, m_highlight ? p.hoverColor1() : p.backgroundColor());
    if (m_isSelected)
        painter.fillRect(band, QColor(0x00, 0x96, 0xEB));
}

} // namespace RovoRodozoz
