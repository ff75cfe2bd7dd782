// The look demo's band of device and media tiles: a scan category tile, a backup tile, a
// scene tile, a photo grid tile with its deleted badge and a white deletable tile.
#include "ControlStates.h"
#include "LookDemoBands.h"

#include "RovoRodozoz/Lists/BackupCollectionItemView.h"
#include "RovoRodozoz/Lists/GridPhotoItem.h"
#include "RovoRodozoz/Lists/GridSceneItem.h"
#include "RovoRodozoz/Lists/ItemView.h"
#include "RovoRodozoz/Lists/ScanCollectionItemView.h"
#include "RovoRodozoz/Palette/BackgroundView.h"

#include "Corvath/category/NSStringExtendToolResources.h"
#include "Platform/AppKit/Button.h"

#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

// A picture of one flat colour lets a check compare a pixel inside it with a known value, whatever
// scaling the tile applies.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// These three colours are shared by the placing function and its check. They are far apart, so one
// tile's colour cannot pass for another's within a small tolerance.
const QColor kIcon(30, 140, 60);
const QColor kPhoto(70, 110, 200);
const QColor kRing(20, 120, 220);

const bool registered = registerLookDemoBand(
    { "Tiles", 200, [](BackgroundView& window, QRectF area) {
         // All the frames and probes below count from this inner corner, 10 points in from the
         // band's own.
         const double x = area.x() + 10, y = area.y() + 10;
         auto* scan = new ScanCollectionItemView(QRectF(x, y, 280, 60));
         scan->setBackgroundColor(Qt::white);
         scan->imgIcon()->setImage(filled(QSize(40, 40), kIcon));
         scan->tfName()->setStringValue(QStringLiteral("System caches"));
         scan->tfCount()->setStringValue(QStringLiteral("12"));
         window.addSubview(scan);
         scan->changeScanStatus(2);

         auto* backup = new BackupCollectionItemView(QRectF(x + 290, y, 260, 90));
         backup->lbBackupName()->setStringValue(QStringLiteral("Orbit phone"));
         backup->lbBackupDate()->setStringValue(QStringLiteral("2026-12-01 10:24"));
         backup->lbBackupSize()->setStringValue(QStringLiteral("12.4 GB"));
         window.addSubview(backup);

         // The scene tile takes this one layout twice, as its normal and as its selection layout,
         // so the ring's colour and width set here hold for the selected tile.
         auto layout = std::make_shared<GridViewItemLayout>();
         layout->contentInset = 4;
         layout->itemBorderRadius = 8;
         layout->backgroundColor = QColor(240, 240, 240);
         layout->selectionRingColor = kRing;
         layout->selectionRingLineWidth = 4;
         auto* scene = new GridSceneItem(layout, QStringLiteral("scene"));
         scene->setSelectionLayout(layout);
         scene->setFrame(QRectF(x, y + 96, 220, 96));
         scene->setItemImage(filled(QSize(40, 40), QColor(200, 60, 40)));
         scene->setItemTitle(QStringLiteral("Screenshots"));
         scene->setItemDescribe(QStringLiteral("128 photos"));
         // Selected so that the ring is drawn; the check looks for its colour.
         scene->setSelected(true);
         window.addSubview(scene);

         // The photo tile gets a fresh layout of its own, so the inset and ring set for the scene
         // tile do not reach it.
         auto* photo = new GridPhotoItem(std::make_shared<GridViewItemLayout>(), QStringLiteral("photo"));
         photo->setFrame(QRectF(x + 230, y + 96, 100, 100));
         photo->setItemImage(filled(QSize(50, 50), kPhoto));
         photo->setDeletedImage(filled(QSize(12, 12), QColor(220, 30, 30)));
         photo->setIsDeleted(true);
         photo->setItemTitle(QStringLiteral("IMG_0001"));
         window.addSubview(photo);

         auto* item = new ItemView(QRectF(x + 340, y + 110, 120, 34));
         // The button becomes a child of the tile through its parent argument, so its frame is in
         // the tile's coordinates. With 7 points above and 7 below its 20, it is centred in the
         // height of 34.
         auto* remove = new Platform::AppKit::Button(QRectF(94, 7, 20, 20), item);
         // With no border and an empty title, the image is what remains to show.
         remove->setBordered(false);
         remove->setTitle(QString());
         remove->setImage(ExtendTool::getSVGImage(QStringLiteral("stop"), QSizeF(20, 20)));
         window.addSubview(item);
         return LookDemoBand::Check([x, y](const QImage& shot) {
             // The scan tile's icon, after the left margin; the scene tile's selection ring; the photo;
             // the white deletable tile.
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(x) + 30, int(y) + 30), kIcon));
             // Halfway along the scene tile's upper edge (110 of 220) and 5 points below its top
             // at 96.
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(x) + 110, int(y) + 101), kRing));
             // The photo's frame starts at 230, 96, so this is 46 across and 50 down, near its
             // middle and away from the corners.
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(x) + 276, int(y) + 146), kPhoto));
             // Twenty points into the tile at half its height, well left of the button, which
             // starts at 340 + 94 = 434.
             EXPECT_TRUE(ControlStates::near(shot.pixelColor(int(x) + 360, int(y) + 127), Qt::white));
         });
     } });

} // namespace
