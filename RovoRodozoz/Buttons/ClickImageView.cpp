/*
 * Keeps one displayed image in step with the mouse and the selection, and paints it centred. The
 * mouse handlers feed setMouseStatus, which picks the image; a release inside the bounds then goes
 * through changeSelected, which selects the view and sends the action, and deselectSiblings sends
 * false to the rest of the group. What gets painted is m_image alone, so each path that alters the
 * look writes it and asks for a repaint.
 */
#include "RovoRodozoz/Buttons/ClickImageView.h"

#include "Corvath/category/NSViewExtendTool.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace RovoRodozoz {

ClickImageView::ClickImageView(const QRectF& frame, QWidget* parent)
    : Control(frame, parent)
{
    setMouseTracking(true);
    m_keepState = false;
    // The flag starts false, so this call passes the equality test; until then setMouseStatus
    // ignores every status.
    setEnable(true);
}

void ClickImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ClickImageView::setNormalImage(
    const QImage& normal, const QImage& enter, const QImage& down, const QImage& disable)
{
    m_normal = normal;
    m_hovered = enter;
    m_pressed = down;
    m_disable = disable;
    setImage(m_normal);
}

void ClickImageView::setMouseStatus(qint32 status)
{
    if (!m_enable || status == m_mouseStatus)
        return;
    m_mouseStatus = status;
    // A kept selection holds its image through hover and exit. Without keepState, leaving a
    // selected view shows the normal image although m_selected stays true.
    const bool keep = m_keepState && m_selected;
    if (status == MouseStatus::Down)
        m_image = m_pressed;
    else if (status == MouseStatus::Entered || status == MouseStatus::Up) {
        if (!keep)
            m_image = m_hovered;
    } else if (!keep) {
        m_image = m_normal;
    }
    update();
}

void ClickImageView::setIsSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setImage(selected ? m_pressed : m_normal);
}

void ClickImageView::changeSelected(const QVariant& selected)
{
    if (!selected.isValid() || selected.isNull())
        return;
    const bool on = selected.toBool();
    setIsSelected(on);
    // Sent after the selection is stored, so a receiver that asks isSelected gets true.
    if (on)
        sendAction();
}

void ClickImageView::setEnable(bool enable)
{
    if (enable == m_enable)
        return;
    m_enable = enable;
    if (!enable)
        m_image = m_disable;
    update();
}

void ClickImageView::drawRect(QPainter& painter, const QRectF&) { drawImageProportionally(painter, m_image, bounds()); }

void ClickImageView::mouseDown(QMouseEvent*) { setMouseStatus(MouseStatus::Down); }

void ClickImageView::mouseEntered(QEvent*)
{
    setMouseStatus(MouseStatus::Entered);
    setCursor(Qt::PointingHandCursor);
}

void ClickImageView::mouseExited(QEvent*)
{
    setMouseStatus(MouseStatus::Out);
    setCursor(Qt::ArrowCursor);
}

void ClickImageView::mouseUp(QMouseEvent* event)
{
    if (!m_enable)
        return;
    if (!bounds().contains(event->position()) || !isEnabled()) {
        setMouseStatus(MouseStatus::Out);
        return;
    }
    // The hover status comes first, so that a new selection then puts the pressed image over the
    // hover image. A view already selected stays on the hover image, or on the pressed one with
    // keepState.
    setMouseStatus(MouseStatus::Entered);
    QMetaObject::invokeMethod(this, "changeSelected", Qt::DirectConnection, Q_ARG(QVariant, QVariant(true)));
    deselectSiblings(this, identifier());
}

void deselectSiblings(QWidget* sender, const QString& identifier)
{
    // An empty identifier forms no group, so such views do not deselect each other.
    if (identifier.isEmpty() || !sender->parentWidget())
        return;
    for (QWidget* view : ExtendTool::subViewsWithIdentifier(sender->parentWidget(), identifier)) {
        if (view == sender || view->metaObject()->indexOfMethod("changeSelected(QVariant)") < 0)
            continue;
        QMetaObject::invokeMethod(view, "changeSelected", Qt::DirectConnection, Q_ARG(QVariant, QVariant(false)));
    }
}

void drawImageProportionally(QPainter& painter, const QImage& image, const QRectF& bounds)
{
    if (image.isNull())
        return;
    // Only shrinks: in bounds of 20 by 20, a 40 by 20 image becomes 20 by 10 at y 5, while a 10 by
    // 10 image keeps its size.
    QSizeF size = image.deviceIndependentSize();
    if (size.width() > bounds.width() || size.height() > bounds.height())
        size.scale(bounds.size(), Qt::KeepAspectRatio);
    const QRectF target(
        bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2, size.width(), size.height());
    painter.drawImage(target, image);
}

} // namespace RovoRodozoz
