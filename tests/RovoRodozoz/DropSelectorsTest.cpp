/*
 * Checks the drop-down selectors from the closed control to the open list and its rows. A test
 * fills the controller's data source with shared entries, opens the list by a click or in code,
 * and then reads check marks, selected rows, title, icon and sizes. Picks pass through a delegate
 * that may refuse them, while marks set directly on an entry only move the row selection. The
 * photo rows also follow changes to their entry, some made on a worker thread, so those checks run
 * the event loop first.
 */
#include "ControlStates.h"

#include "Marrowfield/PhotoEntity.h"
#include "RovoRodozoz/Buttons/MouseStatus.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/DropListView.h"
#include "RovoRodozoz/Lists/DropdownInfoEntity.h"
#include "RovoRodozoz/Lists/DropdownListItemViewCell.h"
#include "RovoRodozoz/Lists/DropdownPopupViewController.h"
#include "RovoRodozoz/Lists/PhotoCategoryItemViewCell.h"
#include "RovoRodozoz/Lists/PopupView.h"
#include "RovoRodozoz/Lists/TitleView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Pellion/progress/indeterminate/MaterialProgress.h"
#include "Pellion/view/BadgeSuperView.h"
#include "Platform/AppKit/TableView.h"

#include <QTest>

#include <thread>

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace RovoRodozoz;

namespace {

// Answers every question and records what it was told; refuses when asked to.
struct Owner : PopupDelegate {
    // Refuses the pick itself: the check marks and the title then stay as they were.
    bool allowChange = true;
    // Refuses only the new title: the pick still goes through and is reported.
    bool allowShowContent = true;
    // One item per reported pick, so the size tells whether a step reached the owner.
    QList<std::shared_ptr<BaseInfoEntity>> changed;
    bool answers(Operation) const override { return true; }
    bool droplistAllowChangeObject(QWidget*, const std::shared_ptr<BaseInfoEntity>&) override { return allowChange; }
    void droplistChangedObject(QWidget*, const std::shared_ptr<BaseInfoEntity>& object) override
    {
        changed.append(object);
    }
    bool droplistAllowChangeShowContent(QWidget*, const std::shared_ptr<BaseInfoEntity>&) override
    {
        return allowShowContent;
    }
};

// The 20-point side is the icon width that the fitted-width table counts with.
QImage square(QColor color)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Replaces the selector's entries with "Option 0", "Option 1" and so on. The returned list is a
// copy, but its entries are shared with the selector, so a test can change or read a mark through
// it. Adding to the returned list would not reach the selector.
DropdownPopupViewController::Entries fill(DropSelectorView& selector, int count, bool icons = false)
{
    // Must be a reference: the entries have to land in the controller's own list.
    auto& entries = selector.popoverViewController()->dataSource();
    entries.clear();
    for (int i = 0; i < count; ++i) {
        auto e = std::make_shared<BaseInfoEntity>();
        e->setName(QStringLiteral("Option %1").arg(i));
        e->setIdentify(i);
        if (icons)
            e->setIcon(square(Qt::red));
        entries.append(e);
    }
    return entries;
}

// The chevron's area is measured from the bottom edge and mouse points from the top, so y has to
// be turned over before it can be clicked.
QPointF chevronCentre(const DropListView& view)
{
    const QRectF a = view.arrowArea().boundingRect();
    return QPointF(a.center().x(), view.bounds().height() - a.center().y());
}

// Counts only On; an entry marked Mixed is left out.
qint64 checkedCount(const DropdownPopupViewController::Entries& entries)
{
    return std::count_if(
        entries.begin(), entries.end(), [](const auto& e) { return e->checkState() == CheckState::On; });
}

} // namespace

TEST(DropListView, OnlyAPressAndReleaseOnTheChevronOpensAndClosesTheList)
{
    QWidget window;
    window.resize(300, 100);
    DropListView view(QRectF(20, 20, 200, 30), &window);
    fill(view, 3);
    window.show();
    // The chevron's area: x0 = 200 - 10 - 20 - 4, y0 = (30 - 12) / 2 + 2.
    EXPECT_EQ(view.arrowArea().boundingRect(), QRectF(176, -1, 10, 12));
    // The area's centre is (181, 5) from the bottom, which in a view 30 high becomes the mouse
    // point (181, 25).
    const QPointF in = chevronCentre(view);
    // Inside the view but well left of the chevron.
    const QPointF out(40, 15);
    struct Case {
        QPointF press, release;
        bool opens;
    };
    // Both ends of the click have to be on the chevron; one of them is not enough.
    const Case cases[] = { { out, out, false }, { out, in, false }, { in, out, false }, { in, in, true } };
    for (const Case& c : cases) {
        ControlStates::press(view, c.press);
        // The pressed status comes with a press anywhere in the view, even where it will not open
        // the list.
        EXPECT_EQ(view.mouseStatus(), MouseStatus::Down);
        ControlStates::release(view, c.release);
        EXPECT_EQ(view.popover()->isShown(), c.opens) << c.press.x() << " to " << c.release.x();
        // Each case must start closed, since a click on the chevron closes a list that is open.
        view.closePopover();
    }
    ControlStates::click(view, in);
    ASSERT_TRUE(view.popover()->isShown());
    ControlStates::click(view, in);
    EXPECT_FALSE(view.popover()->isShown());

    // Turned off, no press changes the look or opens anything.
    ControlStates::enter(view, out);
    // The pointer came in while the view was still on, so the status is Entered and has to stay so
    // through the click.
    view.setIsEnabled(false);
    ControlStates::click(view, in);
    EXPECT_EQ(view.mouseStatus(), MouseStatus::Entered);
    EXPECT_FALSE(view.popover()->isShown());

    // The plain title view has neither chevron nor list, yet it still follows the mouse and ends
    // up at Up after a click.
    TitleView title(QRectF(0, 0, 100, 30), &window);
    EXPECT_TRUE(title.arrowArea().isEmpty());
    EXPECT_EQ(title.popover(), nullptr);
    ControlStates::click(title, QPointF(90, 15));
    EXPECT_EQ(title.mouseStatus(), MouseStatus::Up);
}

TEST(DropListView, APickChecksTheEntryShowsItAndTellsTheOwnerUnlessRefused)
{
    DropListView view(QRectF(0, 0, 200, 30));
    Owner owner;
    view.setDelegate(&owner);
    const auto entries = fill(view, 3, true);
    // Nothing is checked yet, so there is no selected entry to return.
    EXPECT_EQ(view.selectItem(), nullptr);
    view.setSelectItem(entries[1]);
    EXPECT_EQ(view.title(), QStringLiteral("Option 1"));
    EXPECT_FALSE(view.icon().isNull());
    EXPECT_EQ(view.selectItem(), entries[1]);
    // A pick made in code is reported to the owner just like one made by the user.
    ASSERT_EQ(owner.changed.size(), 1);
    // A pick in code moves the one check, as a pick from the list does.
    view.setSelectItem(entries[2]);
    EXPECT_EQ(entries[1]->checkState(), CheckState::Off);
    EXPECT_EQ(checkedCount(entries), 1);
    EXPECT_EQ(view.selectItem(), entries[2]);
    // An entry without an icon clears the shown one.
    entries[0]->setIcon(QImage());
    view.setSelectItem(entries[0]);
    EXPECT_TRUE(view.icon().isNull());

    // A refused pick leaves the check where it was.
    owner.allowChange = false;
    view.setSelectItem(entries[1]);
    EXPECT_EQ(entries[1]->checkState(), CheckState::Off);
    EXPECT_EQ(view.selectItem(), entries[0]);
    // The three accepted picks were entries 1, 2 and 0; neither the refused one nor the null below
    // adds to them.
    EXPECT_EQ(owner.changed.size(), 3);
    view.setSelectItem(nullptr);
    EXPECT_EQ(owner.changed.size(), 3);
}

TEST(DropSelectors, TheFittedWidthFollowsModeIconTitleAndCap)
{
    // The width a shown title adds, with 20 on top of the measured text. It is measured rather
    // than written down because it depends on the font.
    const double t = selectorTextAttributes(14, Qt::white, 9).sizeOfText(QStringLiteral("Largest")).width() + 20;
    struct Case {
        const char* name;
        // As the cases use it, 0 shows icon and title, 1 the icon alone and 2 the title alone.
        qint64 mode;
        bool icon;
        QString title;
        bool arrow;
        bool split;
        // -1 sets no cap. A cap replaces the fitted width when that is larger, as in the last
        // case.
        double maxWidth;
        double width;
    };
    // K = 2 x margin 20 (+10 with a chevron), S = 8 with a divider; icon 20.
    const Case cases[] = {
        { "title only", 2, false, QStringLiteral("Largest"), true, false, -1, t + 50 },
        { "title and divider", 2, false, QStringLiteral("Largest"), true, true, -1, t + 58 },
        { "icon and title", 0, true, QStringLiteral("Largest"), false, false, -1, t + 8 + 40 + 20 },
        { "icon, no title", 0, true, QString(), false, false, -1, 40 + 20 },
        { "empty title", 0, false, QStringLiteral(""), true, false, -1, 50 },
        { "icon only without icon", 1, false, QStringLiteral("Largest"), true, false, -1, 0 },
        { "icon only", 1, true, QString(), true, true, -1, 50 + 8 + 20 },
        { "capped", 2, false, QStringLiteral("Largest"), true, false, 60, 60 },
    };
    // For "title and divider" the sum is t + 40 + 10 + 8 = t + 58. The 8 in "icon and title" is
    // the gap between the two, as that case has no divider. Icon-only mode without an icon has
    // nothing to show and shrinks to 0, margins and chevron included.
    for (const Case& c : cases) {
        DropListView view(QRectF(0, 0, 120, 30));
        view.setHasArrow(c.arrow);
        view.setHasSplitLine(c.split);
        view.setShowContent(c.mode);
        view.setMaxWidth(c.maxWidth);
        // Turned on before the icon and the title are set, so those setters have to fit the width
        // again by themselves.
        view.setAutoFitWidth(true);
        if (c.icon)
            view.setIcon(square(Qt::red));
        view.setTitle(c.title);
        EXPECT_NEAR(view.frame().width(), c.width, 0.01) << c.name;
        EXPECT_NEAR(view.frameWidth(), c.width, 0.01) << c.name;
        // Turning the fitting off brings back the width the view was made with, not the last
        // fitted one.
        view.setAutoFitWidth(false);
        EXPECT_DOUBLE_EQ(view.frame().width(), 120) << c.name;
    }
    // Without fitting the size reported is the original one.
    PopupView popup(QRectF(0, 0, 84, 28));
    popup.setTitle(QStringLiteral("a much longer title than fits"));
    EXPECT_DOUBLE_EQ(popup.frame().width(), 84);
    EXPECT_DOUBLE_EQ(popup.frameWidth(), 84);
    // The reported height is 30 although the frame was made 28 high, so it cannot stand in for the
    // frame's own height.
    EXPECT_DOUBLE_EQ(popup.frameHeight(), 30);
}

TEST(DropSelectors, TheListIsAsHighAsItsRowsUpToACapAndAClickPicks)
{
    // A row is 42 high: 3 rows give 126 and 4 give 168, but 5 would need 210 and are cut to the
    // cap of 190, as are 9.
    for (const auto& [rows, height] : { std::pair { 3, 126.0 }, { 4, 168.0 }, { 5, 190.0 }, { 9, 190.0 } }) {
        DropListView view(QRectF(0, 0, 200, 30));
        fill(view, rows);
        view.dropdownList();
        EXPECT_DOUBLE_EQ(view.popover()->contentSize().height(), height) << rows;
        // The popover and its controller each keep a size, and the two must agree.
        EXPECT_DOUBLE_EQ(view.popoverViewController()->currentSize().height(), height) << rows;
        view.closePopover();
    }

    QWidget window;
    window.resize(300, 60);
    DropListView view(QRectF(0, 0, 200, 30), &window);
    window.show();
    Owner owner;
    view.setDelegate(&owner);
    const auto entries = fill(view, 4);
    // Two marks at once, which picking would never leave behind. They show below that a refused
    // pick clears neither and an accepted one clears both.
    entries[0]->setCheckState(CheckState::On);
    entries[2]->setCheckState(CheckState::On);
    view.dropdownList();
    Platform::AppKit::TableView* list = view.popoverViewController()->deviceItemList();
    ASSERT_TRUE(view.popover()->isShown());
    // Each chosen entry is marked as its row is made (one row at a time: the last stays);
    // that is not a pick.
    EXPECT_TRUE(list->isRowSelected(2));
    EXPECT_TRUE(owner.changed.isEmpty());
    ControlStates::grab(*view.popover()->frameView(), QStringLiteral("droplist-open"));

    // A veto leaves every check mark and the title.
    owner.allowChange = false;
    // A real click at the middle of the row, so it takes the same way as a user's pick.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rectOfRow(3).center().toPoint());
    EXPECT_EQ(entries[3]->checkState(), CheckState::Off);
    EXPECT_EQ(checkedCount(entries), 2);
    EXPECT_TRUE(view.title().isEmpty());

    owner.allowChange = true;
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rectOfRow(1).center().toPoint());
    // The new pick cleared the marks on entries 0 and 2.
    EXPECT_EQ(checkedCount(entries), 1);
    EXPECT_EQ(entries[1]->checkState(), CheckState::On);
    EXPECT_EQ(view.title(), QStringLiteral("Option 1"));
    ASSERT_EQ(owner.changed.size(), 1);
    EXPECT_FALSE(view.popover()->isShown());
    // The chosen row again: nothing reaches the owner.
    view.dropdownList();
    // The same table is used again after the list was closed and reopened, and its row 1 is
    // already the chosen one.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rectOfRow(1).center().toPoint());
    EXPECT_EQ(owner.changed.size(), 1);
}

// Short names keep the narrow list; a long name widens it so that its row shows
// the whole name (the special page's "unidentified developers" filter); a
// name past any reason is cut at the cap.
TEST(DropSelectors, TheListIsAsWideAsItsLongestNameUpToACap)
{
    const QString longName = QStringLiteral("Applications of unidentified developers");
    const struct {
        QString name;
        // Equal limits ask for an exact width, as for the short name. The long name only has to be
        // wider than 160 and within the cap, since its width depends on the font.
        double minWidth, maxWidth;
        // Whether the row's text field has room for the whole name.
        bool whole;
    } cases[] = {
        { QStringLiteral("Size"), 160, 160, true },
        { longName, 161, DropdownPopupViewController::kMaxWidth, true },
        { longName.repeated(4), DropdownPopupViewController::kMaxWidth, DropdownPopupViewController::kMaxWidth, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QWidget window;
        window.resize(300, 60);
        DropListView view(QRectF(0, 0, 200, 30), &window);
        window.show();
        auto entries = fill(view, 3);
        // The long name goes to the middle entry, so the width has to come from all the names and
        // not just from the first.
        entries[1]->setName(c.name);
        view.dropdownList();
        // Delivers events still waiting in the queue before the size is read.
        QCoreApplication::sendPostedEvents();
        const double w = view.popover()->contentSize().width();
        EXPECT_GE(w, c.minWidth);
        EXPECT_LE(w, c.maxWidth);
        EXPECT_DOUBLE_EQ(view.popoverViewController()->currentSize().width(), w);
        Platform::AppKit::TableView* list = view.popoverViewController()->deviceItemList();
        list->reloadData();
        auto* row = qobject_cast<DropdownListItemViewCell*>(list->viewAtColumn(0, 1, false));
        ASSERT_TRUE(row);
        // Measured in the cell's own font; any other would make the comparison below meaningless.
        const double needed = QFontMetricsF(CenterTextFieldCell().cellFont()).horizontalAdvance(c.name);
        // Checks both directions: a name that fits needs a field at least that wide, and a name
        // past the cap must have a narrower one.
        EXPECT_EQ(row->itemValue()->frame().width() >= needed, c.whole) << row->itemValue()->frame().width();
        if (c.name == longName)
            ControlStates::grab(*view.popover()->frameView(), QStringLiteral("droplist-long-name"));
        view.closePopover();
    }
}

TEST(DropSelectors, OnlyCategoryEntriesGetTintedIcons)
{
    DropListView view(QRectF(0, 0, 200, 30));
    auto& entries = view.popoverViewController()->dataSource();
    auto plain = std::make_shared<BaseInfoEntity>();
    plain->setName(QStringLiteral("Plain"));
    plain->setIcon(square(Qt::red));
    auto category = std::make_shared<DropdownInfoEntity>(QStringLiteral("Photos"), 1);
    // The same red picture as the plain entry, so any difference in the drawn colour comes from
    // the kind of entry.
    category->setIcon(square(Qt::red));
    // Assigning through the reference replaces the list that the controller shows.
    entries = { plain, category };
    view.dropdownList();
    Platform::AppKit::TableView* list = view.popoverViewController()->deviceItemList();
    auto* plainRow = qobject_cast<DropdownListItemViewCell*>(list->viewAtColumn(0, 0, false));
    auto* categoryRow = qobject_cast<DropdownListItemViewCell*>(list->viewAtColumn(0, 1, false));
    ASSERT_TRUE(plainRow && categoryRow);
    ControlStates::grab(*view.popover()->frameView(), QStringLiteral("droplist-tinted"));
    // The middle of the 20 x 20 icon, away from its edges.
    EXPECT_EQ(plainRow->itemIcon()->image().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_NE(categoryRow->itemIcon()->image().pixelColor(10, 10), QColor(Qt::red));
    // To assistive tools the row presents itself as a button named after its entry.
    EXPECT_EQ(categoryRow->accessibilityAttributeValue(QStringLiteral("AXTitle")), QStringLiteral("Photos"));
    EXPECT_EQ(categoryRow->accessibilityAttributeValue(QStringLiteral("AXRole")), QStringLiteral("AXButton"));
}

TEST(PopupView, AnOwnerMayKeepTheTitleWhilePicksStillArrive)
{
    QWidget window;
    window.resize(200, 60);
    PopupView view(QRectF(10, 10, 84, 28), &window);
    window.show();
    Owner owner;
    // The owner lets picks through but keeps its own title, as a menu button with a fixed "..."
    // needs.
    owner.allowShowContent = false;
    view.setDelegate(&owner);
    view.setShowContent(2);
    view.setTitle(QStringLiteral("..."));
    const auto entries = fill(view, 3, true);
    view.setSelectItem(entries[2]);
    EXPECT_EQ(entries[2]->checkState(), CheckState::On);
    EXPECT_EQ(owner.changed.size(), 1);
    EXPECT_EQ(view.title(), QStringLiteral("..."));
    // In title-only mode "..." is a 12-point line: it sits at (28 - 12) / 2 + 4, centred.
    const auto placed = view.placeContent(view.bounds());
    EXPECT_DOUBLE_EQ(placed.text.y(), 12);
    // Half of the view's width of 84.
    EXPECT_NEAR(placed.text.center().x(), 42, 0.01);
    // Mode 0: an entry without an icon keeps the shown one.
    view.setShowContent(0);
    entries[0]->setIcon(QImage());
    // Entry 1 still has its icon and entry 0 no longer does, so picked in this order the icon has
    // to survive the second pick.
    view.setSelectItem(entries[1]);
    view.setSelectItem(entries[0]);
    EXPECT_FALSE(view.icon().isNull());
    // Content not centred starts at the left edge whatever the margin.
    view.setMargin(20);
    view.setContentCenter(false);
    EXPECT_DOUBLE_EQ(view.placeContent(view.bounds()).icon.x(), 0);

    // Pressed inside and released outside: nothing opens; pressed and released inside opens.
    ControlStates::press(view, QPointF(40, 14));
    // The view is only 84 wide, so x = 120 is outside.
    ControlStates::release(view, QPointF(120, 14));
    EXPECT_FALSE(view.popover()->isShown());
    // Here any point of the view opens the list, whereas DropListView wants the chevron. A second
    // click closes it again.
    ControlStates::click(view, QPointF(40, 14));
    EXPECT_TRUE(view.popover()->isShown());
    ControlStates::click(view, QPointF(40, 14));
    EXPECT_FALSE(view.popover()->isShown());
}

TEST(PhotoCategoryItemViewCell, TheRowFollowsItsEntryUntilItIsReplaced)
{
    Platform::AppKit::TableView list(QRectF(0, 0, 160, 200));
    PhotoCategoryItemViewCell cell;
    auto* rowView = list.rowViewAtRow(0, false);
    Q_UNUSED(rowView)
    auto entry = std::make_shared<DropdownInfoEntity>(QStringLiteral("Photos"), 1);
    cell.setEntry(entry);
    // While counting, the number is hidden and the progress ring turns in its place.
    cell.showLoadState();
    EXPECT_TRUE(cell.numView()->isHidden());
    EXPECT_TRUE(cell.progressView()->animate());

    // A count arrives while counting goes on: written, still hidden.
    entry->setCount(7);
    // Runs the event loop, so that a change passed on through the queue has reached the row before
    // it is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(cell.numView()->badgeView()->text(), QStringLiteral("7"));
    EXPECT_TRUE(cell.numView()->isHidden());
    // The same count again changes nothing.
    cell.numView()->badgeView()->setText(QStringLiteral("x"));
    entry->setCount(7);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell.numView()->badgeView()->text(), QStringLiteral("x"));
    // Loading has ended: the ring goes and the number shows, with the count written while it was
    // hidden.
    entry->setLoaded(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(cell.numView()->isHidden());
    EXPECT_TRUE(cell.progressView()->isHidden());
    EXPECT_EQ(cell.numView()->badgeView()->text(), QStringLiteral("7"));

    // A replaced entry is no longer followed.
    auto other = std::make_shared<DropdownInfoEntity>(QStringLiteral("Videos"), 2);
    cell.setEntry(other);
    entry->setCount(99);
    QCoreApplication::processEvents();
    // Still the old entry's 7: neither the change to that entry nor the switch to the new one
    // wrote a number.
    EXPECT_EQ(cell.numView()->badgeView()->text(), QStringLiteral("7"));

    // A photo record is followed by its number of photos, changed here by a worker;
    // the same number again, or a change after it was replaced, is not written.
    auto photo = std::make_shared<PhotoEntity>();
    cell.setEntry(photo);
    std::thread worker([&] { photo->setPhotoCount(12); });
    worker.join();
    // The worker is finished, but its change reaches the row through the main thread's event loop,
    // so the test waits for the text for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell.numView()->badgeView()->text() == QStringLiteral("12"); }, 5000));
    cell.numView()->badgeView()->setText(QStringLiteral("x"));
    photo->setPhotoCount(12);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell.numView()->badgeView()->text(), QStringLiteral("x"));
    // Switching back must also end the following of the photo record, or the 13 below would
    // replace the marker.
    cell.setEntry(other);
    photo->setPhotoCount(13);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell.numView()->badgeView()->text(), QStringLiteral("x"));
}

TEST(PhotoCategoryItemViewCell, ACheckMarkSelectsTheRowAndClearingItDoesNot)
{
    DropListView view(QRectF(0, 0, 200, 30));
    DropdownPopupViewController* controller = view.popoverViewController();
    // Selects the photo kind of row, as the cast below confirms. It is set before the list opens,
    // because the rows are made then.
    controller->setPopupItem(3);
    auto photos = std::make_shared<DropdownInfoEntity>(QStringLiteral("Photos"), 1);
    auto videos = std::make_shared<DropdownInfoEntity>(QStringLiteral("Videos"), 2);
    // Marked before the list exists, so the row has to be selected when it is made.
    photos->setCheckState(CheckState::On);
    controller->dataSource() = { photos, videos };
    view.dropdownList();
    Platform::AppKit::TableView* list = controller->deviceItemList();
    ASSERT_NE(qobject_cast<PhotoCategoryItemViewCell*>(list->viewAtColumn(0, 1, false)), nullptr);
    EXPECT_TRUE(list->isRowSelected(0));
    // Clearing a mark keeps the row; a mark set by a worker selects its row on the main thread.
    photos->setCheckState(CheckState::Off);
    EXPECT_TRUE(list->isRowSelected(0));
    // Mixed counts as a mark too and selects its row just as On does.
    std::thread worker([&] { videos->setCheckState(CheckState::Mixed); });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->isRowSelected(1); }, 5000));
    videos->setCheckState(CheckState::Off);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->isRowSelected(1));
    // Set on the main thread, this takes effect at once, with no need to run the event loop.
    photos->setCheckState(CheckState::On);
    EXPECT_TRUE(list->isRowSelected(0));
    // Selection in code is no pick: the entries keep their marks.
    EXPECT_EQ(photos->checkState(), CheckState::On);
    EXPECT_EQ(videos->checkState(), CheckState::Off);
    ControlStates::grab(*view.popover()->frameView(), QStringLiteral("droplist-photo-rows"));
}

TEST(DropSelectors, StatesLookAsTheyShould)
{
    QWidget window;
    window.resize(260, 120);
    // A dark ground for the pictures, as the selectors are drawn in light text.
    window.setStyleSheet(QStringLiteral("background: #333"));
    DropListView drop(QRectF(10, 10, 200, 30), &window);
    drop.setHasSplitLine(true);
    drop.setTitle(QStringLiteral("Outside the usual folders"));
    PopupView popup(QRectF(10, 60, 84, 28), &window);
    popup.setShowContent(2);
    popup.setTitle(QStringLiteral("..."));
    window.show();
    QImage normal = ControlStates::grab(drop, QStringLiteral("droplist-normal"));
    // The point (10, 15) is near the left edge, away from the chevron, so it shows the fill.
    EXPECT_TRUE(ControlStates::near(normal.pixelColor(10, 15), CommonColors::shared().buttonNormalColor()));
    ControlStates::enter(drop, QPointF(10, 15));
    QImage hovered = ControlStates::grab(drop, QStringLiteral("droplist-hovered"));
    EXPECT_TRUE(ControlStates::near(hovered.pixelColor(10, 15), CommonColors::shared().buttonHoverColor()));
    ControlStates::press(drop, QPointF(10, 15));
    QImage pressed = ControlStates::grab(drop, QStringLiteral("droplist-pressed"));
    EXPECT_TRUE(ControlStates::near(
        pressed.pixelColor(10, 15), ControlStates::onClear(CommonColors::shared().buttonDownColor())));
    // Pressed and released off the chevron, so no list opens before the picture of the whole
    // window is taken.
    ControlStates::release(drop, QPointF(10, 15));
    ControlStates::grab(window, QStringLiteral("selectors"));
}
