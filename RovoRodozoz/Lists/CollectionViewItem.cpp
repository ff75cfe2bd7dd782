/*
 * Forwards a change of an item's selection, once the base class has taken it, to the object its
 * view represents.
 */
#include "RovoRodozoz/Lists/CollectionViewItem.h"

#include "RovoRodozoz/Lists/DraggableCollectionView.h"

#include "Marrowfield/BaseEntity.h"

namespace RovoRodozoz {

CollectionViewItem::CollectionViewItem(QObject* parent)
    : Platform::AppKit::CollectionViewItem(parent)
{
}

void CollectionViewItem::setSelected(bool selected)
{
    Platform::AppKit::CollectionViewItem::setSelected(selected);
    mirrorSelection(*this, selected);
}

void CollectionViewItem::mirrorSelection(const Platform::AppKit::CollectionViewItem& item, bool selected)
{
    const std::shared_ptr<QObject> object = DraggableCollectionView::representedObjectOf(item.view());
    // A null object fails both casts and nothing happens. The casts are separate, so a Base that
    // is no BaseEntity still gets its check state.
    if (auto* record = dynamic_cast<Base*>(object.get()))
        record->setCheckState(selected ? CheckState::On : CheckState::Off);
    if (auto* entity = dynamic_cast<BaseEntity*>(object.get()))
        entity->setIsHiddenSelectImage(!selected);
}

} // namespace RovoRodozoz
