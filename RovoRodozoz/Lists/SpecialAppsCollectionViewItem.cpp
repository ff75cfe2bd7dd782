/*
 * Fills one row of the special-uninstall list from an AppEntity and moves the hover mark between
 * rows. The constructor makes the view and hands its icon and name label to the base item; later
 * calls find the view again through itemView(), which is null when the view has another type. The
 * hover state lives in the row views, so an item can clear its neighbours' marks through their
 * common parent.
 */
#include "RovoRodozoz/Lists/SpecialAppsCollectionViewItem.h"

#include "RovoRodozoz/Lists/DraggableCollectionView.h"
#include "RovoRodozoz/Lists/SpecialAppItemView.h"

#include "Corvath/util/SizeText.h"
#include "Dunmere/model/app/AppEntity.h"

namespace RovoRodozoz {

SpecialAppsCollectionViewItem::SpecialAppsCollectionViewItem(QObject* parent)
    : CollectionViewItem(parent)
{
    auto* view = new SpecialAppItemView();
    setView(view);
    setImageView(view->ivAppIcon());
    setTextField(view->lbAppName());
}

SpecialAppItemView* SpecialAppsCollectionViewItem::itemView() const
{
    return qobject_cast<SpecialAppItemView*>(view());
}

void SpecialAppsCollectionViewItem::setRepresentedObject(const std::shared_ptr<QObject>& object)
{
    CollectionViewItem::setRepresentedObject(object);
    SpecialAppItemView* row = itemView();
    auto* app = dynamic_cast<AppEntity*>(object.get());
    if (!row)
        return;
    // Without an AppEntity all three fields are blanked, so a reused row keeps nothing of its last
    // application.
    row->ivAppIcon()->setImage(app ? app->appIconImage() : QImage());
    row->lbAppName()->setStringValue(app ? app->appDisplayName() : QString());
    row->lbAppSize()->setStringValue(app ? SizeText::sizeText(app->appSize()) : QString());
}

void SpecialAppsCollectionViewItem::mouseEntered(QEvent*)
{
    SpecialAppItemView* row = itemView();
    // The hover moves only while the row sits directly in the grid; otherwise no row is changed,
    // this one included.
    auto* grid = row ? qobject_cast<DraggableCollectionView*>(row->parentWidget()) : nullptr;
    if (!grid)
        return;
    for (auto* other : grid->findChildren<SpecialAppItemView*>(QString(), Qt::FindDirectChildrenOnly))
        if (other->isHover())
            other->setIsHover(false);
    row->setIsHover(true);
}

void SpecialAppsCollectionViewItem::mouseExited(QEvent*)
{
    if (SpecialAppItemView* row = itemView())
        row->setIsHover(false);
}

void SpecialAppsCollectionViewItem::clearHover()
{
    if (SpecialAppItemView* row = itemView())
        row->setIsHover(false);
}

void SpecialAppsCollectionViewItem::prepareForReuse() { clearHover(); }

} // namespace RovoRodozoz
