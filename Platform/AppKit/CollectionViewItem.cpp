/*
 * Ties a tile's view to its item's lifetime and lets presses on a plain tile view pass through.
 */
#include "Platform/AppKit/CollectionViewItem.h"

#include "Platform/AppKit/CollectionView.h"

#include <QMouseEvent>

namespace Platform::AppKit {

CollectionViewItem::CollectionViewItem(QObject* parent)
    : QObject(parent)
{
}

// If the view has already been destroyed, the QPointer is null and the delete does nothing.
CollectionViewItem::~CollectionViewItem() { delete m_view.data(); }

void CollectionViewItem::setView(QWidget* view)
{
    if (view == m_view.data())
        return;
    delete m_view.data();
    m_view = view;
}

CollectionView* CollectionViewItem::collectionView() const
{
    return static_cast<CollectionView*>(m_collectionView.data());
}

void CollectionViewItem::setCollectionView(CollectionView* view) { m_collectionView = view; }

CollectionItemView::CollectionItemView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

// An ignored mouse event goes on to the parent widget, which is how the collection view gets it.
void CollectionItemView::mousePressEvent(QMouseEvent* event) { event->ignore(); }

void CollectionItemView::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }

} // namespace Platform::AppKit
