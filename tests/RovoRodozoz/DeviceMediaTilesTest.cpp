/*
 * Builds device media tiles (photo, book, backup, scan, scene and grid photo items), drives them
 * with selection calls, mouse events or posted notifications, and checks the resulting flags,
 * layouts and grabbed pixels. Grid-based cases follow one path: a factory makes the items, content
 * supplies the records behind them, and tiling must come before a tile is fetched by index.
 * Helpers at the top supply numbered photo records, a delegate and a notification recorder that
 * log what they are told, and queued mouse events for presses that track until release. Expected
 * colours are solid fills, so a single pixel tells which part was painted there.
 */
#include "ControlStates.h"

#include "RovoRodozoz/Lists/BackupCollectionItemView.h"
#include "RovoRodozoz/Lists/CollectionItemView.h"
#include "RovoRodozoz/Lists/CollectionViewItem.h"
#include "RovoRodozoz/Lists/DraggableCollectionView.h"
#include "RovoRodozoz/Lists/GridPhotoItem.h"
#include "RovoRodozoz/Lists/GridSceneItem.h"
#include "RovoRodozoz/Lists/ItemView.h"
#include "RovoRodozoz/Lists/PhotoCollectionViewItem.h"
#include "RovoRodozoz/Lists/PhotoImageView.h"
#include "RovoRodozoz/Lists/RecordImage.h"
#include "RovoRodozoz/Lists/ScanCollectionItemView.h"
#include "RovoRodozoz/Lists/iBookCollectionViewItem.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Corvath/util/GeneralUtility.h"
#include "Marrowfield/BookRecords.h"
#include "Marrowfield/PhotoEntity.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/View.h"
#include "Platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using ControlStates::grab;
using ControlStates::near;
using Platform::AppKit::Button;
using Platform::AppKit::View;

namespace {

// Turns each delegate call into a string, so one list comparison checks which calls came, for
// which record and in what order. The number in an entry is the object name that photos() gave the
// record; hover entries carry no number, because that call passes a widget instead of a record.
struct Listener : DragCollectionDelegate {
    QStringList told;
    bool answers(Operation) const override { return true; }
    void collectionViewWithSelectSender(DraggableCollectionView*, const std::shared_ptr<QObject>& o) override
    {
        told << QStringLiteral("select ") + o->objectName();
    }
    void collectionViewWithOpenSender(DraggableCollectionView*, const std::shared_ptr<QObject>& o) override
    {
        told << QStringLiteral("open ") + o->objectName();
    }
    void collectionViewWithDeleteSender(DraggableCollectionView*, const std::shared_ptr<QObject>& o) override
    {
        told << QStringLiteral("delete ") + o->objectName();
    }
    void collectionViewWithHoverSender(DraggableCollectionView*, QWidget*) override { told << QStringLiteral("hover"); }
};

// Records are told apart by object name "0", "1" and so on. Other tests lean on these values: the
// size and the missing photo for tool tips, the names for the listener's log, and the Off check
// state so that a change to On can be seen.
QList<std::shared_ptr<QObject>> photos(int count)
{
    QList<std::shared_ptr<QObject>> list;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_shared<PhotoEntity>();
        p->setObjectName(QString::number(i));
        p->setPhotoName(QStringLiteral("IMG_%1.JPG").arg(i));
        // Sizes differ per photo: 1536 for index 0, 3072 for index 1, 4608 for index 2. The tool
        // tip test repeats the first two numbers, so change them together.
        p->setPhotoSize(1536 * (i + 1));
        // Only index 1 counts as missing, which gives a grid of two or more photos both an
        // existing and a missing one.
        p->setIsExisted(i != 1);
        p->setCheckState(CheckState::Off);
        list.append(p);
    }
    return list;
}

// A photo grid of three tiles in one row.
struct PhotoGrid {
    DraggableCollectionView grid { QRectF(0, 0, 400, 130) };
    PhotoGrid()
    {
        // The factory is set before the content, and tile() comes last; the accessors below look
        // up items that must exist by then.
        grid.setCollectionItem([] { return new PhotoCollectionViewItem(); });
        grid.setContent(photos(3));
        grid.tile();
    }
    // Gives null if the item's view is of another class, whereas photo() casts unchecked and is
    // right only while the grid's content comes from photos().
    CollectionItemView* tile(int i) const { return qobject_cast<CollectionItemView*>(grid.itemAtIndex(i)->view()); }
    PhotoEntity* photo(int i) const { return static_cast<PhotoEntity*>(grid.content().at(i).get()); }
};

// Logs the names of two kinds of notice for as long as it lives. Create it after the setup steps
// whose notices should not count, and before the action under test.
struct Notices {
    QStringList names;
    QObject* entity = nullptr;
    QList<Platform::NotificationCenter::Token> tokens;
    Notices()
    {
        auto& c = Platform::NotificationCenter::defaultCenter();
        // Observing with a null sender means the tests need not say whether the grid or a tile
        // posts the notice.
        for (const QString& name : { DraggableCollectionView::NotifyDone, CollectionItemView::OpenPhotoPreview })
            tokens << c.addObserver(name, nullptr, [this](const Platform::Notification& n) {
                names << n.name;
                // Overwritten by each notice: one that carries no ENTITY value sets this back to
                // null, so it describes the latest notice only.
                entity = n.userInfo.value(QStringLiteral("ENTITY")).value<QObject*>();
            });
    }
    // The callbacks hold a pointer to this object, so they have to be removed before it goes;
    // otherwise a later notice would write into a dead object.
    ~Notices()
    {
        for (auto t : tokens)
            Platform::NotificationCenter::defaultCenter().removeObserver(t);
    }
};

// Queues a mouse event instead of delivering it, for presses that do not return until they have
// seen a release. Whatever should happen during the press must already be in the queue when it
// starts.
void post(QWidget& w, QEvent::Type type, QPointF p, Qt::MouseButtons held)
{
    // The event is made with new because the queue takes ownership and deletes it after delivery.
    // A move names no button as its cause and reports the pressed one only through the held set,
    // as Qt expects.
    QCoreApplication::postEvent(&w,
        new QMouseEvent(type, p, w.mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
            Qt::NoModifier));
}

// Hands the path back so that a call can stand directly where a record's path is wanted.
QString writePng(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

} // namespace

// Selecting an item sets its record's check state to On and unhides the select image flag;
// deselecting undoes both. A second record stays Off throughout, which shows that the change goes
// to the item's own object and not to the whole content.
TEST(DeviceMediaTiles, SelectionIsMirroredIntoTheTilesObject)
{
    // Both selection items mirror: the plain one and the photo one.
    const std::function<Platform::AppKit::CollectionViewItem*()> makers[] = {
        [] {
            auto* item = new CollectionViewItem();
            item->setView(new Platform::AppKit::CollectionItemView(QRectF(0, 0, 100, 100)));
            return item;
        },
        [] { return new PhotoCollectionViewItem(); },
    };
    // Each factory gets a grid and records of its own, so no check state carries over from the
    // previous round.
    for (const auto& maker : makers) {
        DraggableCollectionView grid(QRectF(0, 0, 400, 130));
        grid.setCollectionItem(maker);
        grid.setContent(photos(2));
        grid.tile();
        auto* first = static_cast<PhotoEntity*>(grid.content().at(0).get());
        auto* second = static_cast<PhotoEntity*>(grid.content().at(1).get());
        grid.itemAtIndex(0)->setSelected(true);
        EXPECT_EQ(first->checkState(), CheckState::On);
        EXPECT_FALSE(first->isHiddenSelectImage());
        EXPECT_EQ(second->checkState(), CheckState::Off) << "only the item's own object";
        // The cast is null for the plain item, which has no select mark to look at, so this check
        // runs only for the photo factory.
        if (auto* photoItem = qobject_cast<PhotoCollectionViewItem*>(grid.itemAtIndex(0))) {
            EXPECT_FALSE(photoItem->tile()->bgImageView()->isHidden()) << "the select mark shows";
        }
        grid.itemAtIndex(0)->setSelected(false);
        EXPECT_EQ(first->checkState(), CheckState::Off);
        EXPECT_TRUE(first->isHiddenSelectImage());
    }
    CollectionViewItem item;
    // An index is kept as given, even a negative one, on an item with neither view nor record.
    item.setIndex(-7);
    EXPECT_EQ(item.index(), -7);
}

// Record pictures go through the bounded reader: whatever the file, the tile shows the
// picture or the placeholder, never a giant decode.
TEST(DeviceMediaTiles, RecordPicturesFallBackToThePlaceholder)
{
    QTemporaryDir dir;
    const QString good = writePng(dir.filePath(QStringLiteral("good.png")), QSize(30, 20), Qt::red);
    // Just over the tiles' bound, and within the image library's own allocation limit.
    QImage giant(4200, 4200, QImage::Format_Mono);
    // A new QImage has undefined contents, so it is filled first. At one bit per pixel the 4200 x
    // 4200 picture takes about 2.2 MB here, although a 32-bit decode would need about 70 MB.
    giant.fill(0);
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    ASSERT_TRUE(giant.save(huge, "PNG"));
    QFile broken(dir.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file opens with the bytes of a JPEG header and then turns to text, so a check of the
    // extension or the first bytes is not enough to reject it; the decode itself has to fail.
    broken.write("\xFF\xD8\xFF\xE0 not a picture at all");
    broken.close();
    // A directory whose name ends like a picture: the path exists, yet there is nothing to decode.
    QDir(dir.path()).mkdir(QStringLiteral("folder.png"));

    const QImage placeholder = RecordImage::placeholder();
    // Without this check, a null placeholder would equal the null image of a tile that shows
    // nothing, and the fallback cases would pass for the wrong reason.
    ASSERT_FALSE(placeholder.isNull());
    struct Case {
        const char* name;
        QString path;
        bool shown;
    };
    const Case cases[] = {
        { "picture", good, true },
        { "huge", huge, false },
        { "broken", broken.fileName(), false },
        { "folder", dir.filePath(QStringLiteral("folder.png")), false },
        { "missing", dir.filePath(QStringLiteral("none.png")), false },
        { "none", QString(), false },
    };
    for (const Case& c : cases) {
        PhotoGrid g;
        g.photo(0)->setThumbPath(c.path);
        g.grid.setContent(g.grid.content()); // remakes the tiles for the new path
        g.grid.tile();
        const QImage shownPhoto = g.grid.itemAtIndex(0)->imageView()->image();
        iBookCollectionViewItem book;
        // The book item takes the same path without any grid: setting its represented object is
        // enough to load the cover.
        auto record = std::make_shared<BooksDataEntity>();
        record->setBooksCoverPath(c.path);
        book.setRepresentedObject(record);
        // Photo and book tiles are held to the same outcome for each path. A readable picture
        // keeps its 30 x 20 size; the others must equal the placeholder pixel for pixel.
        for (const QImage& shown : { shownPhoto, book.coverView()->image() }) {
            if (c.shown) {
                EXPECT_EQ(shown.size(), QSize(30, 20)) << c.name;
            } else {
                EXPECT_EQ(shown, placeholder) << c.name;
            }
        }
    }
    // A photo that holds its picture shows it without reading a file.
    PhotoCollectionViewItem item;
    auto held = std::make_shared<PhotoEntity>();
    QImage own(5, 5, QImage::Format_RGB32);
    own.fill(Qt::blue);
    held->setPhotoImage(own);
    // The path leads to the oversized file, which ends in the placeholder when read. Getting the
    // blue picture back therefore proves that the held image takes precedence over the path.
    held->setThumbPath(huge);
    item.setRepresentedObject(held);
    EXPECT_EQ(item.imageView()->image(), own);
}

// The frame view is hidden unless the item is selected, and the cover stays visible in the middle
// either way.
TEST(DeviceMediaTiles, BookFrameShowsOnlyWhileSelected)
{
    iBookCollectionViewItem book;
    QTemporaryDir dir;
    auto record = std::make_shared<BooksDataEntity>();
    record->setBooksCoverPath(
        writePng(dir.filePath(QStringLiteral("cover.png")), QSize(110, 168), QColor(40, 90, 160)));
    book.setRepresentedObject(record);
    auto* view = book.view();
    // A 110 x 168 cover centred in 130 x 188 leaves 10 on each side. So x = 12 lies two pixels
    // inside the cover's left edge, where the frame is drawn, and (65, 94) is the middle.
    view->resize(130, 188);
    for (bool selected : { false, true }) {
        book.setSelected(selected);
        EXPECT_EQ(book.coverView()->isSelected(), selected);
        EXPECT_EQ(book.frameView()->isHidden(), !selected);
        const QImage shot = grab(*view, selected ? QStringLiteral("book-selected") : QStringLiteral("book"));
        EXPECT_TRUE(near(shot.pixelColor(65, 94), QColor(40, 90, 160))) << "the cover in the middle";
        // Comparing with the flag checks both directions: the selection colour has to be there
        // when selected and absent when not.
        EXPECT_EQ(near(shot.pixelColor(12, 94), CommonColors::shared().selectedColor()), selected) << "its frame";
    }
    EXPECT_EQ(book.frameView()->image().size(), QSize(110, 168));
}

// A press beside the image is tracked by the tile until the button is released, unless the pointer
// moves far enough; then the grid takes over, selects the tile and ends its own tracking with
// NotifyDone.
TEST(DeviceMediaTiles, PhotoTilePressBesideTheImageTracksUntilReleaseOrHandsOver)
{
    struct Case {
        const char* name;
        QPointF drag; // none when null
        bool handedOver;
    };
    // The threshold lies between one and two points. (1, 1) and (2, 0) have the same sum of 2, yet
    // only the second hands over, so adding up the two axes would not satisfy these cases.
    const Case cases[] = {
        { "release without moving", QPointF(), false },
        { "drag of one point", QPointF(1, 1), false },
        { "drag of two points across", QPointF(2, 0), true },
        { "drag of two points down", QPointF(0, 2), true },
    };
    for (const Case& c : cases) {
        PhotoGrid g;
        // Starting with tile 1 selected keeps the outcomes apart: untouched would be { 1 },
        // cleared is empty, and handed over is { 0 }.
        g.grid.setSelectionIndexes({ 1 });
        Notices notices;
        CollectionItemView* tile = g.tile(0);
        const QPointF start(4, 4); // beside the image at 10..110
        if (!c.drag.isNull())
            post(*tile, QEvent::MouseMove, start + c.drag, Qt::LeftButton);
        post(*tile, QEvent::MouseButtonRelease, start + c.drag, Qt::NoButton);
        // The press comes last in the code although it is first in the gesture: the move and
        // release queued above are what it finds while tracking, and without the release it would
        // have nothing to end on.
        ControlStates::press(*tile, start);
        EXPECT_TRUE(tile->done()) << c.name;
        EXPECT_FALSE(g.grid.isTracking()) << c.name;
        // Only the grid's own tracking ends with its notice.
        EXPECT_EQ(notices.names.contains(DraggableCollectionView::NotifyDone), c.handedOver) << c.name;
        // The press beside the image cleared the selection; a handed press selects its tile.
        EXPECT_EQ(g.grid.selectionIndexes(), c.handedOver ? std::vector<qint64> { 0 } : std::vector<qint64> {})
            << c.name;
    }
}

// A double click on the image posts OpenPhotoPreview only when something is selected, and the
// photo it names comes from the selection, not from the tile that was clicked.
TEST(DeviceMediaTiles, DoubleClickOnThePhotoAsksForThePreviewOfTheFirstSelected)
{
    for (const bool withSelection : { false, true }) {
        PhotoGrid g;
        if (withSelection)
            g.grid.setSelectionIndexes({ 2, 1 });
        Notices notices;
        ControlStates::mouse(*g.tile(0), QEvent::MouseButtonDblClick, QPointF(50, 50));
        EXPECT_EQ(notices.names.size(), withSelection ? 1 : 0);
        if (withSelection) {
            EXPECT_EQ(notices.names.value(0), CollectionItemView::OpenPhotoPreview);
            EXPECT_EQ(notices.entity, g.photo(1));
        }
    }
}

// A press on the image is passed to the grid, which is still tracking when the press returns. This
// differs from a press beside the image, where the tile finishes the gesture before returning.
TEST(DeviceMediaTiles, SingleClickOnThePhotoGoesOnToTheGrid)
{
    PhotoGrid g;
    Notices notices;
    ControlStates::press(*g.tile(2), QPointF(50, 50));
    EXPECT_TRUE(g.grid.isTracking()) << "the grid took the press";
    // Its release goes where the press went.
    ControlStates::release(g.grid, g.tile(2)->mapTo(&g.grid, QPointF(50, 50)));
    EXPECT_FALSE(g.grid.isTracking());
    // The selection is checked after the release, once the grid has stopped tracking.
    EXPECT_EQ(g.grid.selectionIndexes(), std::vector<qint64> { 2 });
    EXPECT_FALSE(notices.names.contains(CollectionItemView::OpenPhotoPreview));
}

TEST(DeviceMediaTiles, PhotoTileToolTipNamesThePhotoOrItsAbsence)
{
    PhotoGrid g;
    ControlStates::enter(*g.tile(0), QPointF(50, 50));
    const QString size = GeneralUtility::getFileSizeString(1536, 1);
    // Only the start and end of the text are pinned down: the name with a space, then a colon
    // directly before the size. The wording between them may change without breaking this test.
    EXPECT_TRUE(g.tile(0)->toolTip().startsWith(QStringLiteral("IMG_0.JPG "))) << g.tile(0)->toolTip().toStdString();
    EXPECT_TRUE(g.tile(0)->toolTip().endsWith(QLatin1Char(':') + size));
    ControlStates::enter(*g.tile(1), QPointF(50, 50)); // a photo that no longer exists
    EXPECT_EQ(g.tile(1)->toolTip(), QStringLiteral("IMG_1.JPG no longer exists"));
    // 3072 is the size photos() gave this record, so the missing photo does have a size and the
    // tool tip must leave it out.
    EXPECT_FALSE(g.tile(1)->toolTip().contains(GeneralUtility::getFileSizeString(3072, 1)));
    QImage shots[2];
    for (const bool selected : { false, true }) {
        g.grid.itemAtIndex(0)->setSelected(selected);
        // The flag doubles as the array index: false fills slot 0 and true slot 1, which the
        // comparison after the loop relies on.
        shots[selected]
            = grab(*g.tile(0), selected ? QStringLiteral("photo-tile-selected") : QStringLiteral("photo-tile"));
        EXPECT_EQ(shots[selected].pixelColor(60, 60).alpha(), 255) << "the photo or its placeholder";
    }
    EXPECT_NE(shots[0].copy(94, 4, 22, 22), shots[1].copy(94, 4, 22, 22)) << "the select mark at the upper right";
}

// Runs a backup tile through hover, its buttons and a plain click, then compares the listener's
// whole log. The tile sits inside a plain item's view, so the test reaches it as the first child
// widget of that view.
TEST(DeviceMediaTiles, BackupTileHoverSelectAndButtons)
{
    DraggableCollectionView grid(QRectF(0, 0, 600, 100));
    grid.setCollectionItem([] {
        auto* item = new Platform::AppKit::CollectionViewItem();
        auto* view = new Platform::AppKit::CollectionItemView(QRectF(0, 0, 260, 90));
        auto* tile = new BackupCollectionItemView(QRectF(0, 0, 260, 90), view);
        tile->lbBackupName()->setStringValue(QStringLiteral("Orbit phone"));
        tile->lbBackupDate()->setStringValue(QStringLiteral("2026-12-01 10:24"));
        tile->lbBackupSize()->setStringValue(QStringLiteral("12.4 GB"));
        item->setView(view);
        return item;
    });
    Listener listener;
    grid.setListener(&listener);
    grid.setContent(photos(2));
    grid.tile();
    auto tileAt = [&](int i) {
        // An empty child list gives null, and so does a first child of another class; the
        // assertion below stops the test in either case.
        return qobject_cast<BackupCollectionItemView*>(grid.itemAtIndex(i)->view()->findChildren<QWidget*>().value(0));
    };
    BackupCollectionItemView* first = tileAt(0);
    BackupCollectionItemView* second = tileAt(1);
    ASSERT_TRUE(first && second);
    // Taken before any pointer event, since it is the unhovered reference for the comparison
    // further down.
    const QImage plain = grab(*first, QStringLiteral("backup"));
    // The second tile is entered first and never gets a leave event. Its hover can therefore end
    // only because the first tile is entered, and the two entries put two hover calls in the log.
    ControlStates::enter(*second, QPointF(10, 10));
    ControlStates::enter(*first, QPointF(10, 10));
    EXPECT_TRUE(first->isHover());
    EXPECT_FALSE(second->isHover()) << "the grid clears the hover of the others";
    EXPECT_FALSE(first->viewWithTag(1001)->isHidden());
    EXPECT_TRUE(second->viewWithTag(1002)->isHidden());
    const QImage hover = grab(*first, QStringLiteral("backup-hover"));
    // The open button shows at the lower right only under the pointer.
    EXPECT_NE(plain.copy(200, 60, 50, 24), hover.copy(200, 60, 50, 24));
    // Tag 1001 is the open button and 1002 the delete button, as the log shows. The click at (30,
    // 30) falls on the tile itself and yields the select call.
    static_cast<Button*>(first->viewWithTag(1001))->performClick();
    static_cast<Button*>(first->viewWithTag(1002))->performClick();
    ControlStates::click(*first, QPointF(30, 30));
    EXPECT_EQ(listener.told,
        QStringList({ QStringLiteral("hover"), QStringLiteral("hover"), QStringLiteral("open 0"),
            QStringLiteral("delete 0"), QStringLiteral("select 0") }));
    // The select click shows up in two places: the record's check state and the button with tag
    // 1000.
    EXPECT_EQ(static_cast<PhotoEntity*>(grid.content().at(0).get())->checkState(), CheckState::On);
    EXPECT_EQ(static_cast<Button*>(first->viewWithTag(1000))->state(), Button::OnState);
    ControlStates::leave(*first);
    EXPECT_FALSE(first->isHover());
    EXPECT_TRUE(first->viewWithTag(1001)->isHidden());
    // Accepts either a light grey or full transparency at the middle of the top edge, so the
    // result does not depend on whether the surroundings were painted into the picture.
    EXPECT_TRUE(near(plain.pixelColor(130, 5), QColor(0xD9, 0xD9, 0xD9)) || plain.pixelColor(130, 5).alpha() == 0)
        << "nothing but the parts is painted";
}

// Status 1 shows the waiting part and 2, 4 and 8 the count, all four without a check box; the
// remaining values from 0 to 8 show the check box, icon and title only.
TEST(DeviceMediaTiles, ScanTileLayoutFollowsItsStatus)
{
    struct Case {
        qint64 status;
        const char* shown; // C check box, I icon, T title, N count, W waiting
    };
    const Case cases[] = { { 1, "ITW" }, { 2, "ITN" }, { 4, "ITN" }, { 8, "ITN" }, { 0, "CIT" }, { 3, "CIT" },
        { 5, "CIT" }, { 6, "CIT" }, { 7, "CIT" } };
    const std::pair<char, QString> parts[]
        = { { 'C', QStringLiteral("CheckBox") }, { 'I', QStringLiteral("ImageView") }, { 'T', QStringLiteral("Title") },
              { 'N', QStringLiteral("Count") }, { 'W', QStringLiteral("Waiting") } };
    for (const Case& c : cases) {
        ScanCollectionItemView tile;
        tile.setBackgroundColor(Qt::white);
        tile.imgIcon()->setImage([] {
            QImage i(40, 40, QImage::Format_RGB32);
            i.fill(QColor(30, 140, 60));
            return i;
        }());
        tile.tfName()->setStringValue(QStringLiteral("System caches"));
        tile.tfCount()->setStringValue(QStringLiteral("12"));
        tile.changeScanStatus(c.status);
        // A part must be visible exactly when its letter occurs in the case's string. For status
        // 1, "ITW" leaves the check box and the count hidden.
        for (const auto& [letter, id] : parts)
            EXPECT_EQ(tile.part(id)->isHidden(), !strchr(c.shown, letter)) << c.status << ' ' << id.toStdString();
        const View* waiting = tile.part(QStringLiteral("Waiting"));
        // The waiting part must have sublayers in status 1 only, so moving on to another status
        // may not leave the animation behind.
        EXPECT_EQ(waiting->layer() && !waiting->layer()->sublayers().isEmpty(), c.status == 1) << "the chevrons run";
        const QRectF icon = tile.part(QStringLiteral("ImageView"))->frame();
        EXPECT_EQ(icon.size(), QSizeF(40, 40)) << c.status;
        EXPECT_NEAR(icon.center().y(), 30, 1) << c.status;
        // The icon starts at the margin, or after the check box, which keeps its place in status 8.
        const double checkRight = tile.part(QStringLiteral("CheckBox"))->frame().right();
        // Statuses 1, 2 and 4 put the icon at x = 10. Status 8 also hides the check box but still
        // expects the icon 10 beyond the box's right edge, so hidden does not always mean that the
        // space is given up.
        EXPECT_NEAR(icon.x(), c.status == 1 || c.status == 2 || c.status == 4 ? 10 : checkRight + 10, 0.5) << c.status;
        if (c.status == 2) {
            EXPECT_NEAR(tile.part(QStringLiteral("Count"))->frame().right(), 270, 0.5);
        }
        const QImage shot = grab(tile, QStringLiteral("scan-status-%1").arg(c.status));
        EXPECT_TRUE(near(shot.pixelColor(int(icon.center().x()), 30), QColor(30, 140, 60))) << c.status;
    }
}

TEST(DeviceMediaTiles, ScanTileDimsOrDisablesAnEmptyCount)
{
    struct Case {
        qint64 status;
        const char* count;
        double iconAlpha;
        bool checkEnabled;
    };
    const Case cases[] = { { 4, "--", 0.6, true }, { 4, "0", 0.6, true }, { 4, "", 0.6, true }, { 4, "12", 1.0, true },
        { 8, "--", 1.0, false }, { 8, "3", 1.0, true }, { 2, "--", 1.0, true } };
    for (const Case& c : cases) {
        ScanCollectionItemView tile;
        // The count is set before the status, because the outcome of the status change depends on
        // the text already in place.
        tile.tfCount()->setStringValue(QString::fromLatin1(c.count));
        tile.changeScanStatus(c.status);
        EXPECT_DOUBLE_EQ(tile.imgIcon()->alphaValue(), c.iconAlpha) << c.status << c.count;
        EXPECT_EQ(tile.part(QStringLiteral("CheckBox"))->isEnabled(), c.checkEnabled) << c.status << c.count;
        const bool dim = c.iconAlpha < 1;
        EXPECT_EQ(tile.tfName()->textColor() == CommonColors::shared().subTitleColor(), dim) << c.status << c.count;
    }
}

// When hover is set last, the hover layout wins over the selection layout, and the plain one is
// used when neither applies. Selecting all or deselecting all ignores hover.
TEST(DeviceMediaTiles, SceneTileLayoutFollowsHoverThenSelection)
{
    auto plain = std::make_shared<GridViewItemLayout>();
    auto hover = std::make_shared<GridViewItemLayout>();
    auto selection = std::make_shared<GridViewItemLayout>();
    struct Case {
        bool hovered, selected;
        GridViewItemLayoutPtr expected;
    };
    const Case cases[]
        = { { false, false, plain }, { true, false, hover }, { true, true, hover }, { false, true, selection } };
    for (const Case& c : cases) {
        GridSceneItem item(plain, QStringLiteral("scene"));
        item.setHoverLayout(hover);
        item.setSelectionLayout(selection);
        item.setSelected(c.selected);
        item.setHovered(c.hovered);
        EXPECT_EQ(item.currentLayout(), c.expected) << c.hovered << c.selected;
        // A selected item must not be offered for reuse, whether hovered or not.
        EXPECT_EQ(item.isReuseable(), !c.selected);
    }
    GridSceneItem item(plain, QStringLiteral("scene"));
    item.setHoverLayout(hover);
    item.setHovered(true);
    item.setSelectionLayout(selection);
    // The item is still hovered here. Even so selectAll() gives the selection layout, and
    // deSelectAll() below goes back to plain instead of hover.
    item.selectAll();
    EXPECT_EQ(item.currentLayout(), selection) << "a selection looks only at itself";
    item.deSelectAll();
    EXPECT_EQ(item.currentLayout(), plain);
    EXPECT_EQ(item.describeRows(), 2);
    EXPECT_EQ(item.imageSize(), QSizeF(40, 40));

    // The text block is centred in the content, unless it is taller: then it starts at the bottom edge.
    const QRectF tall = item.blockRect(QRectF(5, 5, 200, 200));
    EXPECT_NEAR(tall.center().y(), 105, 0.01);
    EXPECT_EQ(tall.x(), 5 + 20);
    const QRectF low = item.blockRect(QRectF(5, 5, 200, 20));
    EXPECT_EQ(low.y(), 5);
    EXPECT_GT(low.height(), 20);
}

// The grid's select-all and deselect-all notices reach the items it holds, and only those.
TEST(DeviceMediaTiles, SceneTilesFollowTheirGridsSelectAll)
{
    auto plain = std::make_shared<GridViewItemLayout>();
    // Two grids are needed to show that an item listens to its own grid's notices and not to those
    // of another.
    Platform::AppKit::View grid(QRectF(0, 0, 200, 100)), otherGrid(QRectF(0, 0, 200, 100));
    auto* mine = new GridSceneItem(plain, QStringLiteral("scene"), &grid);
    auto* theirs = new GridSceneItem(plain, QStringLiteral("scene"), &otherGrid);
    auto& center = Platform::NotificationCenter::defaultCenter();
    center.postNotificationName(GridViewSelectAllItemsNotification, &grid);
    EXPECT_TRUE(mine->selected());
    EXPECT_FALSE(theirs->selected()) << "another grid's notice";
    // A notice without a sender reaches items whatever their grid; that is how the second item,
    // missed by the first notice, becomes selected.
    center.postNotificationName(GridViewSelectAllItemsNotification, nullptr);
    EXPECT_TRUE(theirs->selected());
    center.postNotificationName(GridViewDeSelectAllItemsNotification, &grid);
    EXPECT_FALSE(mine->selected());
    EXPECT_TRUE(theirs->selected());
    delete mine;
    center.postNotificationName(GridViewDeSelectAllItemsNotification, nullptr); // no longer heard by the deleted item
    EXPECT_FALSE(theirs->selected());
}

// Checks what a scene item paints: its image, a background that stops at the content inset, and a
// ring that appears on selection.
TEST(DeviceMediaTiles, SceneTilePictures)
{
    auto plain = std::make_shared<GridViewItemLayout>();
    plain->contentInset = 4;
    plain->itemBorderRadius = 8;
    plain->backgroundColor = QColor(240, 240, 240);
    plain->selectionRingColor = QColor(20, 120, 220);
    plain->selectionRingLineWidth = 4;
    GridSceneItem item(plain, QStringLiteral("scene"));
    // The same layout serves both states, so the ring is the only intended difference between the
    // two pictures.
    item.setSelectionLayout(plain);
    item.resize(260, 100);
    QImage icon(40, 40, QImage::Format_RGB32);
    icon.fill(QColor(200, 60, 40));
    item.setItemImage(icon);
    item.setItemTitle(QStringLiteral("Screenshots"));
    item.setItemDescribe(QStringLiteral("128 photos, taken on the phone and kept in its camera roll"));
    for (const bool selected : { false, true }) {
        item.setSelected(selected);
        const QImage shot = grab(item, selected ? QStringLiteral("scene-selected") : QStringLiteral("scene"));
        EXPECT_TRUE(near(shot.pixelColor(30, 50), QColor(200, 60, 40))) << "the image, centred on the left";
        // With an inset of 4, y = 5 is just inside the painted area and within the 4 wide ring, so
        // this pixel takes the ring colour when selected and the background colour otherwise. (1,
        // 1) below lies outside the inset and stays transparent.
        EXPECT_TRUE(near(shot.pixelColor(130, 5), selected ? QColor(20, 120, 220) : QColor(240, 240, 240)));
        EXPECT_EQ(shot.pixelColor(1, 1).alpha(), 0) << "outside the inset";
    }
    item.prepareForReuse();
    EXPECT_TRUE(item.itemImage().isNull());
}

// Checks the fitting arithmetic on its own first, then the painted result for a wide picture and
// for an item too narrow to hold one.
TEST(DeviceMediaTiles, PhotoGridItemFitsItsPictureAndGuardsEmptySizes)
{
    struct Case {
        double cw, ch, iw, ih;
        QRectF expected;
    };
    // The last argument, 4, is added only when the picture keeps its own size: (100 - 40) / 2 + 4
    // = 34 across. Fitted pictures go without it: 200 x 100 halves to 100 x 50 at y = 25, and 50 x
    // 200 halves to 25 x 100, where the exact x of 37.5 is expected as 37.
    const Case cases[] = {
        { 100, 100, 40, 20, { 30 + 4, 40 + 4, 40, 20 } }, // smaller: its own size, centred
        { 100, 100, 200, 100, { 0, 25, 100, 50 } }, // wider: fitted to the width
        { 100, 100, 50, 200, { 37, 0, 25, 100 } }, // taller: fitted to the height
        { 0, 100, 40, 40, {} }, // a tile no wider than its inset
        { -10, 80, 40, 40, {} }, { 100, 100, 0, 0, {} }, // no picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridPhotoItem::fittedRect(c.cw, c.ch, c.iw, c.ih, 4), c.expected) << c.cw << ' ' << c.iw;

    auto imageOnly = std::make_shared<GridViewItemLayout>();
    imageOnly->visibleContentMask = GridViewItemLayout::ContentImage;
    QImage wide(300, 60, QImage::Format_RGB32);
    wide.fill(QColor(60, 160, 90));
    GridPhotoItem item(imageOnly, QStringLiteral("photo"));
    // 300 x 60 fitted to a width of 100 becomes 100 x 20, covering y from 40 to 60. Row 50 is
    // therefore filled from edge to edge, while y = 30 must stay transparent.
    item.setItemImage(wide);
    item.resize(110, 100); // content 100 x 100
    QImage shot = grab(item, QStringLiteral("grid-photo-fitted"));
    EXPECT_TRUE(near(shot.pixelColor(2, 50), QColor(60, 160, 90))) << "the whole width is shown";
    EXPECT_TRUE(near(shot.pixelColor(98, 50), QColor(60, 160, 90)));
    EXPECT_EQ(shot.pixelColor(50, 30).alpha(), 0) << "fitted, not stretched";

    // Narrower than its margins: nothing, rather than a picture placed by a negative width.
    item.resize(8, 100);
    shot = grab(item, QStringLiteral("grid-photo-narrow"));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(shot.pixelColor(x, 50).alpha(), 0) << x;
}

// A badge is drawn only once the item is marked deleted, and marking it as a photo moves the
// picture down by 20.
TEST(DeviceMediaTiles, PhotoGridItemBadgeAndTitle)
{
    auto layout = std::make_shared<GridViewItemLayout>();
    layout->itemTitleColor = QColor(10, 10, 10);
    GridPhotoItem item(layout, QStringLiteral("photo"));
    EXPECT_EQ(item.currentLayout(), layout);
    // With no hover layout set, the item answers with the layout it was made with.
    EXPECT_EQ(item.hoverLayout(), layout);
    EXPECT_EQ(item.reuseIdentifier(), QStringLiteral("photo"));
    item.resize(130, 130);
    QImage photo(60, 60, QImage::Format_RGB32);
    photo.fill(QColor(70, 110, 200));
    QImage badge(12, 12, QImage::Format_RGB32);
    badge.fill(QColor(220, 30, 30));
    item.setItemImage(photo);
    item.setDeletedImage(badge);
    item.setItemTitle(QStringLiteral("IMG_0001"));
    const QImage plain = grab(item, QStringLiteral("grid-photo"));
    // r = ((120 - 60) / 2 + 16, (130 - 60) / 2) = (46, 35, 60, 60)
    EXPECT_TRUE(near(plain.pixelColor(76, 65), QColor(70, 110, 200)));
    EXPECT_TRUE(near(plain.pixelColor(100, 82), QColor(70, 110, 200))) << "no badge yet";
    // The badge image was set earlier without showing; this flag is what makes it appear. (100,
    // 82) lies near the lower right corner of a picture that ends at (106, 95).
    item.setIsDeleted(true);
    const QImage deleted = grab(item, QStringLiteral("grid-photo-deleted"));
    EXPECT_TRUE(near(deleted.pixelColor(100, 82), QColor(220, 30, 30))) << "the badge at the lower right";
    item.setIsPhoto(true);
    const QImage lowered = grab(item, QStringLiteral("grid-photo-lowered"));
    // Lowered by 20, the picture covers y from 55 to 115. Row 110 is inside it only then, since it
    // ended at 95 before.
    EXPECT_TRUE(near(lowered.pixelColor(76, 110), QColor(70, 110, 200))) << "a phone photo sits 20 lower";
    item.prepareForReuse();
    EXPECT_TRUE(item.itemImage().isNull());
    EXPECT_TRUE(item.itemTitle().isEmpty());
}

// The tile learns the pointer position from gridMoved and gridExited notices rather than from its
// own mouse events, and shows or hides its button accordingly.
TEST(DeviceMediaTiles, ItemViewShowsItsButtonsOnlyUnderThePointer)
{
    View window(QRectF(0, 0, 300, 200));
    // The sender fills the window from its origin, so a location reads the same in the coordinates
    // of either.
    View sender(QRectF(0, 0, 300, 200), &window);
    auto* tile = new ItemView(QRectF(50, 40, 120, 90), &window);
    auto* remove = new Button(QRectF(96, 4, 20, 20), tile);
    remove->setHidden(true);
    auto& center = Platform::NotificationCenter::defaultCenter();
    auto moved = [&](QPointF at) {
        center.postNotificationName(QStringLiteral("gridMoved"), &sender, { { QStringLiteral("location"), at } });
    };
    struct Case {
        QPointF at;
        bool shown;
    };
    // The tile spans x from 50 to 170 and y from 40 to 130. (169, 129) is just inside the far
    // corner, and the points expected to hide the button each miss one edge by a single unit.
    const Case cases[] = { { { 60, 50 }, true }, { { 169, 129 }, true }, { { 171, 60 }, false }, { { 49, 60 }, false },
        { { 100, 131 }, false } };
    for (const Case& c : cases) {
        moved(c.at);
        EXPECT_EQ(remove->isHidden(), !c.shown) << c.at.x() << ',' << c.at.y();
    }
    moved({ 60, 50 });
    // The button was shown just before, so this proves that a notice without a location leaves it
    // as it is rather than hiding it. The exit notice below carries no location either, yet it
    // does hide the button.
    center.postNotificationName(QStringLiteral("gridMoved"), &sender);
    EXPECT_FALSE(remove->isHidden()) << "without a location nothing changes";
    center.postNotificationName(QStringLiteral("gridExited"), &sender);
    EXPECT_TRUE(remove->isHidden());
    moved({ 60, 50 });
    const QImage shot = grab(*tile, QStringLiteral("item-view"));
    EXPECT_TRUE(near(shot.pixelColor(60, 45), Qt::white));
    EXPECT_EQ(shot.pixelColor(0, 0).alpha(), 0) << "a rounded corner";
    // The tile must stop observing when it is destroyed; otherwise the next notice would call into
    // freed memory.
    delete tile;
    moved({ 60, 50 }); // a destroyed tile is no longer told
}
