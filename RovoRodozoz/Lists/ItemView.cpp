/*
 * Draws a rounded tile and switches its buttons by listening on the default notification center
 * from construction to destruction. A move is tested against the tile's bounds, while an exit
 * hides the buttons without a test. Both end in isShowDeleteButton, whose argument is true to
 * hide.
 */
#include "RovoRodozoz/Lists/ItemView.h"

#include "Platform/AppKit/Button.h"

#include <QPainterPath>
#include <QPalette>

namespace RovoRodozoz {

ItemView::ItemView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
    awakeFromNib();
}

ItemView::~ItemView()
{
    auto& center = Platform::NotificationCenter::defaultCenter();
    center.removeObserver(m_moved);
    center.removeObserver(m_exited);
}

void ItemView::awakeFromNib()
{
    auto& center = Platform::NotificationCenter::defaultCenter();
    // Both are removed first thing in the destructor, so no notice reaches a tile being destroyed.
    m_moved = center.addObserver(
        QStringLiteral("gridMoved"), nullptr, [this](const Platform::Notification& n) { gridMoved(n); });
    m_exited = center.addObserver(
        QStringLiteral("gridExited"), nullptr, [this](const Platform::Notification& n) { gridExited(n); });
}

void ItemView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    View::drawRect(painter, dirtyRect);
    QPainterPath path;
    path.addRoundedRect(dirtyRect.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, QPen(palette().color(QPalette::Inactive, QPalette::Highlight), 1));
    painter.fillPath(path, Qt::white);
}

void ItemView::gridMoved(const Platform::Notification& notification)
{
    const QVariant location = notification.userInfo.value(QStringLiteral("location"));
    // A notice without a location leaves the buttons as they are.
    if (!location.isValid())
        return;
    // The location is in the sender's numbers.
    const QPointF at = location.toPointF();
    const auto* sender = qobject_cast<QWidget*>(notification.object);
    // Goes through global coordinates, since sender and tile have different origins. Without a
    // widget as sender the point is taken as the tile's own.
    const QPointF inTile = sender ? QPointF(mapFromGlobal(sender->mapToGlobal(at))) : at;
    isShowDeleteButton(!bounds().contains(inTile));
}

void ItemView::gridExited(const Platform::Notification&) { isShowDeleteButton(true); }

void ItemView::isShowDeleteButton(bool hidden)
{
    // Buttons nested deeper in the tile are left alone.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* button = qobject_cast<Platform::AppKit::Button*>(child))
            button->setHidden(hidden);
}

} // namespace RovoRodozoz
