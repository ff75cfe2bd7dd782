/*
 * Builds the tile's views once in the constructor and refills them whenever a represented object
 * is set, so one item can show different applications in turn.
 */
#include "RovoRodozoz/PageHost/QuickUninstallItem.h"

#include "RovoRodozoz/Lists/CustomCornerView.h"

#include "Dunmere/model/app/AppEntity.h"
#include "Platform/AppKit/ImageView.h"

namespace RovoRodozoz {

QuickUninstallItem::QuickUninstallItem(QObject* parent)
    : CollectionViewItem(parent)
{
    auto* view = new Platform::AppKit::CollectionItemView(QRectF(0, 0, kTile, kTile));
    // With kTile 54 this is a 48-point square inset by 3 on each side.
    m_corner = new CustomCornerView(QRectF(3, 3, kTile - 6, kTile - 6), view);
    m_corner->setObjectName(QStringLiteral("stripItem"));
    auto* icon = new Platform::AppKit::ImageView(QRectF(5, 5, kTile - 16, kTile - 16), m_corner);
    icon->setTag(101);
    icon->setImageScaling(Platform::AppKit::ImageView::ImageScaling::ProportionallyUpOrDown);
    setImageView(icon);
    setView(view);
}

void QuickUninstallItem::setRepresentedObject(const std::shared_ptr<QObject>& object)
{
    CollectionViewItem::setRepresentedObject(object);
    // Null or another type gives null here, leaving an empty image and no tip.
    auto* app = dynamic_cast<AppEntity*>(object.get());
    if (imageView())
        imageView()->setImage(app ? app->appIconImage() : QImage());
    m_corner->setToolTip(app && !app->appPath().isEmpty() ? app->appDisplayName() : QString());
}

} // namespace RovoRodozoz
