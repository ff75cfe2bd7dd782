#include "RovoRodozoz/Buttons/SortImageView.h"

#include "RovoRodozoz/Buttons/ClickImageView.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"

#include <QMouseEvent>
#include <QPainter>

namespace RovoRodozoz {

SortImageView::SortImageView(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
    setMouseTracking(true);
    m_keepState = false;
    setEnable(true);
    setAscending(true);
}

void SortImageView::show(const QImage& image)
{
    m_image = image;
    update();
}

void SortImageView::setImages(const ImageSet& ascending, const ImageSet& descending)
{
    m_asc = ascending;
    m_desc = descending;
    show(m_selected ? current().pressed : current().normal);
}

void SortImageView::setAscending(bool ascending)
{
    if (ascending == m_ascending)
        return;
    m_ascending = ascending;
    show(current().pressed);
    sendAction();
}

void SortImageView::setMouseStatus(qint32 status)
{
    if (!m_enable || status == m_mouseStatus)
        return;
    m_mouseStatus = status;
    const bool keep = m_keepState && m_selected;
    if (status == MouseStatus::Down)
        m_image = current().pressed;
    else if (status == MouseStatus::Entered || status == MouseStatus::Up) {
        if (!keep)
            m_image = current().hovered;
    } else if (!keep) {
        m_image = current().normal;
    }
    update();
}

void SortImageView::setIsSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    show(selected ? current().pressed : current().normal);
}

void SortImageView::changeSelected(const QVariant& selected)
{
    if (!selected.isValid() || selected.isNull())
        return;
    const bool on = selected.toBool();
    setIsSelected(on);
    if (on)
        sendAction();
}

void SortImageView::setEnable(bool enable)
{
    if (enable == m_enable)
        return;
    m_enable = enable;
    if (!enable)
        m_image = current().disable;
    update();
}

void SortImageView::drawRect(QPainter& painter, const QRectF&) { drawImageProportionally(painter, m_image, bounds()); }

void SortImageView::mouseDown(QMouseEvent*) { setMouseStatus(MouseStatus::Down); }

void SortImageView::mouseEntered(QEvent*)
{
    setMouseStatus(MouseStatus::Entered);
    setCursor(Qt::PointingHandCursor);
}

void SortImageView::mouseExited(QEvent*)
{
    setMouseStatus(MouseStatus::Out);
    setCursor(Qt::ArrowCursor);
}

void SortImageView::mouseUp(QMouseEvent* event)
{
    if (!m_enable)
        return;
    if (!bounds().contains(event->position()) || !isEnabled()) {
        setMouseStatus(MouseStatus::Out);
        return;
    }
    setMouseStatus(MouseStatus::Entered);
    if (!m_selected) {
        changeSelected(true);
        deselectSiblings(this, identifier());
    } else {
        setAscending(!m_ascending);
    }
}

} // namespace RovoRodozoz
