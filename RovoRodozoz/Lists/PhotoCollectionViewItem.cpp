/*
 * Joins a photo tile to a grid item, passing the grid's selection and represented object on to
 * what the tile shows. The constructor builds the tile and its picture, and the two setters call
 * the base class first and then update them.
 */
#include "RovoRodozoz/Lists/PhotoCollectionViewItem.h"

#include "RovoRodozoz/Lists/CollectionItemView.h"
#include "RovoRodozoz/Lists/CollectionViewItem.h"
#include "RovoRodozoz/Lists/PhotoImageView.h"
#include "RovoRodozoz/Lists/RecordImage.h"

#include "Marrowfield/PhotoEntity.h"

namespace RovoRodozoz {

PhotoCollectionViewItem::PhotoCollectionViewItem(QObject* parent)
    : Platform::AppKit::CollectionViewItem(parent)
{
    auto* view = new CollectionItemView(QRectF(0, 0, 120, 120));
    m_photoView = new CollectionImageView(QRectF(10, 10, 100, 100), view);
    m_photoView->setTag(101);
    // The photo view was added later and would cover this one, so it is raised above it.
    view->bgImageView()->raise();
    setView(view);
    setImageView(m_photoView);
}

CollectionItemView* PhotoCollectionViewItem::tile() const { return qobject_cast<CollectionItemView*>(view()); }

void PhotoCollectionViewItem::setSelected(bool selected)
{
    Platform::AppKit::CollectionViewItem::setSelected(selected);
    RovoRodozoz::CollectionViewItem::mirrorSelection(*this, selected);
    // The mark follows the photo's select-image flag.
    if (CollectionItemView* view = tile())
        view->bgImageView()->setHidden(!selected);
}

void PhotoCollectionViewItem::setRepresentedObject(const std::shared_ptr<QObject>& object)
{
    Platform::AppKit::CollectionViewItem::setRepresentedObject(object);
    auto* photo = dynamic_cast<PhotoEntity*>(object.get());
    // Clearing the picture keeps an item without a photo from showing the previous one.
    if (!photo) {
        m_photoView->setImage(QImage());
        return;
    }
    // A picture already in memory is used first; otherwise the thumbnail path is read, or the
    // photo's own path when that is empty.
    const QImage held = photo->photoImage();
    if (!held.isNull())
        m_photoView->setImage(held);
    else
        m_photoView->showRecordPicture(photo->thumbPath().isEmpty() ? photo->photoPath() : photo->thumbPath());
}

} // namespace RovoRodozoz
