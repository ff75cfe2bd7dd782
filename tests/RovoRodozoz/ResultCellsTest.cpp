/*
 * Tests the rows of the result lists, the application rows and the table header by driving real
 * views with simulated mouse events and reading back their state, frames and pixels. The check box
 * tests follow a click from the button through the cell into a small tree of BaseNode records. The
 * layout tests rely on an order: layoutSubView queues its work, drain runs it, and only then do
 * frames mean anything. The hover tests cover state that rows share, since entering one row must
 * reset another.
 */
#include "ControlStates.h"

#include "Marrowfield/BaseNode.h"
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/URLOpener.h"
#include "RovoRodozoz/Buttons/PopUpButton.h"
#include "RovoRodozoz/Cells/AppCellView.h"
#include "RovoRodozoz/Cells/AppGroupCellView.h"
#include "RovoRodozoz/Cells/AppGroupNodeCellView.h"
#include "RovoRodozoz/Cells/CategoryGroupCellView.h"
#include "RovoRodozoz/Cells/DetailCellView.h"
#include "RovoRodozoz/Cells/ItemCellView.h"
#include "RovoRodozoz/Cells/ItemGroupNodeCellView.h"
#include "RovoRodozoz/Cells/TableHeaderView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "RovoRodozoz/Palette/CommonColors.h"
#include "support/MacTree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using namespace ControlStates;

namespace {

// The tree is built before the constructor body and removed after the destructor body, so
// RuntimeStatus is released both times while the tree exists, and no status object is carried from
// one test into another.
struct Env {
    MacTree mac;
    Env() { RuntimeStatus::releaseShared(); }
    ~Env() { RuntimeStatus::releaseShared(); }
};

// Links both ways, since a click has to reach the children from the group and the children refer
// back to their parent. A null parent gives a root.
std::shared_ptr<BaseNode> node(const QString& name, const std::shared_ptr<BaseNode>& parent)
{
    auto n = std::make_shared<BaseNode>();
    n->setName(name);
    if (parent) {
        n->setParent(parent);
        parent->addChild(n);
    }
    return n;
}

// Delivers the posted events of all receivers at once, without running an event loop. This is the
// point at which a queued row layout takes place.
void drain() { QCoreApplication::sendPostedEvents(nullptr, 0); }

} // namespace

TEST(ResultCells, CheckBoxClickDrivesTheRowsRecordAndItsChildren)
{
    Env env;
    auto root = node(QStringLiteral("root"), nullptr);
    auto group = node(QStringLiteral("Caches"), root);
    auto a = node(QStringLiteral("a"), group);
    auto b = node(QStringLiteral("b"), group);
    a->setCheckState(CheckState::On, true, nullptr);
    b->setCheckState(CheckState::Off, true, nullptr);
    group->setCheckState(CheckState::Mixed);

    // Factories instead of finished cells, so that each cell is created and destroyed within its
    // own pass and none of them shares the records with another.
    const std::function<ResultCellView*()> makers[] = {
        [] { return new ItemGroupNodeCellView(); },
        [] { return new AppGroupNodeCellView(); },
        [] { return new AppGroupCellView(); },
        [] { return new DetailCellView(); },
        [] { return new ItemCellView(); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<ResultCellView> cell(make());
        SCOPED_TRACE(cell->metaObject()->className());
        // The records are shared by all passes, and the presses of the previous pass left them all
        // off, so the mixed starting point is built again.
        a->setCheckState(CheckState::On, true, nullptr);
        b->setCheckState(CheckState::Off, true, nullptr);
        group->setCheckState(CheckState::Mixed);
        cell->setObjectValue(group);
        cell->checkboxBtn()->setState(Platform::AppKit::Button::MixedState);
        // The press on a mixed box turns it on; the record and both children follow.
        press(*cell->checkboxBtn(), { 8, 8 });
        EXPECT_EQ(cell->checkboxBtn()->state(), Platform::AppKit::Button::OnState);
        EXPECT_EQ(group->checkState(), CheckState::On);
        EXPECT_EQ(a->checkState(), CheckState::On);
        EXPECT_EQ(b->checkState(), CheckState::On);
        // From on, the next press goes to off and does not return to mixed; the whole cycle seen
        // here is mixed, on, off.
        press(*cell->checkboxBtn(), { 8, 8 });
        EXPECT_EQ(b->checkState(), CheckState::Off);
        EXPECT_EQ(group->checkState(), CheckState::Off);

        // Without a record: only the item row turns a mixed box on (by a direct call).
        cell->setObjectValue(nullptr);
        cell->checkboxBtn()->setState(Platform::AppKit::Button::MixedState);
        // Calling the handler directly leaves out the button's own treatment of a press, so any
        // change of state comes from onCheckClick.
        cell->onCheckClick(cell->checkboxBtn());
        const bool itemRow = qobject_cast<ItemCellView*>(cell.get()) != nullptr;
        EXPECT_EQ(cell->checkboxBtn()->state(),
            itemRow ? Platform::AppKit::Button::OnState : Platform::AppKit::Button::MixedState);
        // An object that is not a record changes only the box.
        cell->setObjectValue(std::make_shared<QObject>());
        cell->checkboxBtn()->setState(Platform::AppKit::Button::MixedState);
        cell->onCheckClick(cell->checkboxBtn());
        EXPECT_EQ(cell->checkboxBtn()->state(), Platform::AppKit::Button::OnState);
    }
}

TEST(ResultCells, RowLayoutReplacesItsConstraintsAndPlacesTheLabels)
{
    Env env;
    ItemCellView cell(QRectF(0, 0, 600, 36));
    cell.textField()->setStringValue(QStringLiteral("com.example.app.plist"));
    cell.lbDescrible()->setStringValue(QStringLiteral("/Library/Preferences"));
    cell.lbTip()->setStringValue(QStringLiteral("12 KB"));
    cell.layoutSubView(false, false);
    EXPECT_EQ(cell.customConstraints().size(), 0); // queued, not yet run
    drain();
    const qsizetype first = cell.customConstraints().size();
    EXPECT_GT(first, 0);
    // Counts everything installed on the cell, not just the list the row keeps. If a second layout
    // forgot to remove its old constraints, the row's own list could still look right while this
    // number grew.
    const qsizetype held = Platform::AppKit::ConstraintLayout::constraints(&cell).size();
    cell.layoutSubView(false, false);
    drain();
    EXPECT_EQ(cell.customConstraints().size(), first);
    EXPECT_EQ(Platform::AppKit::ConstraintLayout::constraints(&cell).size(), held);
    // Without an icon the title starts 8 points right of the check box.
    EXPECT_TRUE(cell.imageView()->isHidden());
    const QRectF box = cell.checkboxBtn()->frame();
    EXPECT_NEAR(cell.textField()->frame().x(), box.x() + box.width() + 8, 0.5);
    // The tip ends where the disclosure button starts, as tall as its text, centred.
    EXPECT_NEAR(cell.lbTip()->frame().right(), cell.expandBtn()->frame().x(), 0.5);
    EXPECT_GT(cell.lbTip()->frame().height(), 10);
    // 18 is the middle of the 36-point row.
    EXPECT_NEAR(cell.lbTip()->frame().center().y(), 18, 0.5);
    EXPECT_GT(cell.textField()->frame().height(), 10);
    grab(cell, QStringLiteral("ItemCellView"));

    DetailCellView detail(QRectF(0, 0, 600, 36));
    detail.textField()->setStringValue(QStringLiteral("Safari"));
    detail.lbDescrible()->setStringValue(QStringLiteral("History"));
    Platform::AppKit::AttributedString tip(QStringLiteral("3 items, see help"));
    QTextCharFormat anchor;
    anchor.setAnchor(true);
    anchor.setAnchorHref(QStringLiteral("https://example.com/help"));
    anchor.setFontUnderline(true);
    // In "3 items, see help" the word "help" starts at index 13 and is 4 characters long, so index
    // 14, read below, lies inside the link.
    tip.addAttributes(anchor, 13, 4);
    detail.setTip(tip);
    // Its link in the priority colour, without the underline.
    EXPECT_EQ(detail.tvTip()->textStorage().attributesAtIndex(14).foreground().color(),
        CommonColors::shared().priorityTextColor());
    EXPECT_FALSE(detail.tvTip()->textStorage().attributesAtIndex(14).fontUnderline());
    // With both flags set the icon is visible, so the title is measured from the icon's right edge
    // instead of the check box's.
    detail.layoutSubView(true, true);
    drain();
    EXPECT_FALSE(detail.imageView()->isHidden());
    const QRectF icon = detail.imageView()->frame();
    EXPECT_NEAR(detail.textField()->frame().x(), icon.x() + icon.width() + 8, 0.5);
    EXPECT_NEAR(detail.tvScrollView()->frame().y(), 8, 0.5);
}

namespace {

// The width a label's text takes drawn whole in its own font, and the width its cell draws in.
double textWidth(Platform::AppKit::TextField* label) { return label->cell()->styledString().boundingSize().width(); }

// Set against textWidth, this tells whether a label is shortened: it shows its text whole when the
// drawn width is at least the text's width.
double drawnWidth(Platform::AppKit::TextField* label)
{
    return label->cell()->titleRectForBounds(label->bounds()).width();
}

} // namespace

// Whatever face the host draws in, a row shows its name whole while it has room for it: the
// description gives way first (shortened, whole under the pointer), then the name, and the
// texts never run into each other or into the count, also once the window narrows the row.
TEST(ResultCells, RowsKeepTheNameWholeAndTheTextsApart)
{
    Env env;
    const QString description = QStringLiteral("Preference files that no longer belong to an installed application");
    for (const double width : { 700.0, 520.0, 380.0, 260.0 }) {
        SCOPED_TRACE(width);
        DetailCellView detail(QRectF(0, 0, 700, 36));
        detail.textField()->setStringValue(QStringLiteral("Trash"));
        detail.lbDescrible()->setStringValue(description);
        detail.setTip(Platform::AppKit::AttributedString(QStringLiteral("1 item, 4.1 KB cleaned")));
        detail.layoutSubView(true, false);
        drain();
        // The row was laid out at 700 points and layoutSubView is not called again, so the
        // installed constraints have to settle the narrower width by themselves, as they must when
        // a window is resized.
        detail.setFrame(QRectF(0, 0, width, 36));
        grab(detail, QStringLiteral("DetailCellView-%1").arg(width));
        const QRectF name = detail.textField()->frame(), desc = detail.lbDescrible()->frame();
        const QRectF tip = detail.tvScrollView()->frame();
        EXPECT_LE(name.right(), desc.left() + 0.5);
        EXPECT_LE(desc.right(), tip.left() + 0.5);
        EXPECT_LE(tip.right(), detail.expandBtn()->frame().left() + 0.5);
        // The most the name could have if the description shrank to nothing. With the tip at 300
        // and the name starting at 60, that is 300 - 8 - 2 - 60 = 230 points.
        const double room = tip.left() - 8 - 2 - name.left();
        const bool nameFits = drawnWidth(detail.textField()) >= textWidth(detail.textField());
        // This works in both directions: a name may not be cut while there is room for it, nor
        // count as whole when there is not.
        EXPECT_EQ(nameFits, room >= detail.textField()->fittingSize().width());
        // At 260 points either outcome is accepted, as it depends on the host's font; from 380
        // upwards the name must fit.
        if (width >= 380) {
            EXPECT_TRUE(nameFits) << "room for the name";
        }
        const bool described = drawnWidth(detail.lbDescrible()) >= textWidth(detail.lbDescrible());
        // The tooltip carries the full text exactly while the label is shortened and is empty
        // otherwise. It is read after the narrowing, so it has to follow a change of width.
        EXPECT_EQ(detail.lbDescrible()->toolTip(), described ? QString() : description);
        EXPECT_EQ(detail.textField()->toolTip(), nameFits ? QString() : QStringLiteral("Trash"));
        if (!nameFits) {
            EXPECT_LE(desc.width(), 0.5) << "the description gave way first";
        }

        ItemCellView item(QRectF(0, 0, 700, 36));
        item.textField()->setStringValue(QStringLiteral("Caches"));
        item.lbDescrible()->setStringValue(QStringLiteral("/Users/demo/Library/Caches/com.example.browser"));
        item.lbTip()->setStringValue(QStringLiteral("12.4 MB"));
        item.layoutSubView(false, true);
        drain();
        item.setFrame(QRectF(0, 0, width, 36));
        // No mouse event is sent in this test, so the panel is shown by hand to have it take part
        // in the row.
        item.hiddenPanel()->setHidden(false);
        grab(item, QStringLiteral("ItemCellView-%1").arg(width));
        const QRectF title = item.textField()->frame(), panel = item.hiddenPanel()->frame();
        const QRectF size = item.lbTip()->frame();
        EXPECT_LE(title.right(), panel.left() + 0.5);
        EXPECT_LE(panel.right(), size.left() + 0.5);
        // Unlike the name, the size may not be shortened even at 260 points.
        EXPECT_GE(drawnWidth(item.lbTip()), textWidth(item.lbTip())) << "the size stays whole";
        if (width >= 380) {
            EXPECT_GE(drawnWidth(item.textField()), textWidth(item.textField())) << "room for the name";
        }
        EXPECT_LE(item.lbDescrible()->frame().right(), item.ivOpen()->frame().left() + 0.5);
    }
}

TEST(ResultCells, OnlyTheItemRowUnderTheMouseShowsItsPanelAndItsIconOpensSafely)
{
    Env env;
    Platform::AppKit::View outline(QRectF(0, 0, 600, 80));
    auto* rows = new Platform::AppKit::View(QRectF(0, 0, 600, 80));
    outline.addSubview(rows);
    auto* first = new ItemCellView(QRectF(0, 0, 600, 36));
    auto* second = new ItemCellView(QRectF(0, 40, 600, 36));
    rows->addSubview(first);
    rows->addSubview(second);
    enter(*first, { 100, 18 });
    EXPECT_FALSE(first->hiddenPanel()->isHidden());
    // The first row gets no leave event, so entering the second must hide the first one's panel by
    // itself.
    enter(*second, { 100, 18 });
    EXPECT_TRUE(first->hiddenPanel()->isHidden());
    EXPECT_FALSE(second->hiddenPanel()->isHidden());
    // x = 700 lies outside the 600-point row; a move out there must hide the panel even without a
    // leave event.
    move(*second, { 700, 18 });
    EXPECT_TRUE(second->hiddenPanel()->isHidden());

    QList<QUrl> opened;
    // Records each address instead of opening it and reports success, so the length of the list
    // tells whether a click got through.
    Platform::URLOpener::setOpenerForTesting([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    const QString file = QDir(env.mac.home()).filePath(QStringLiteral("Library/Preferences/x.plist"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The file must really exist in the test's home. The temporary QFile creates it empty and
    // closes it at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    first->lbDescrible()->setStringValue(file);
    // This row was never laid out, so the icon gets a frame by hand for the click at its centre to
    // hit.
    first->ivOpen()->setFrame(QRectF(0, 0, 18, 18));
    click(*first->ivOpen(), { 9, 9 });
    ASSERT_EQ(opened.size(), 1);
    // What opens is the folder that holds the file, not the file itself.
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
    first->lbDescrible()->setStringValue(QStringLiteral("do shell script \"rm -rf ~\""));
    // The target is taken from the description's text. This text is a command and no existing
    // path, so nothing may open and the count stays at 1.
    first->onOpenClick(nullptr);
    EXPECT_EQ(opened.size(), 1);
    Platform::URLOpener::setOpenerForTesting({});
}

TEST(AppCellView, OneHighlightedRowAndTheSelectionMark)
{
    Env env;
    const CommonColors& p = CommonColors::shared();
    AppCellView a(QRectF(0, 0, 300, 44)), b(QRectF(0, 0, 300, 44));
    a.textField()->setStringValue(QStringLiteral("Example"));
    a.lbDescrible()->setStringValue(QStringLiteral("12 MB"));
    EXPECT_TRUE(near(grab(a, QStringLiteral("AppCellView-normal")).pixelColor(150, 4), p.backgroundColor()));
    enter(a, { 10, 10 });
    EXPECT_TRUE(a.highlight());
    EXPECT_TRUE(near(grab(a, QStringLiteral("AppCellView-hover")).pixelColor(150, 4), onClear(p.hoverColor1())));
    // The two rows have no common parent here and a gets no leave event, so the single highlight
    // must be tracked across cells, not by a containing view.
    enter(b, { 10, 10 });
    EXPECT_FALSE(a.highlight());
    EXPECT_TRUE(b.highlight());
    leave(b);
    EXPECT_FALSE(b.highlight());

    // An invalid variant counts as not selected.
    a.selectChanged(QVariant());
    EXPECT_FALSE(a.isSelected());
    a.selectChanged(true);
    // The row is both selected and under the mouse; the colour checked below shows that the
    // selection wins over the hover colour.
    enter(a, { 10, 10 });
    const QImage selected = grab(a, QStringLiteral("AppCellView-selected"));
    EXPECT_TRUE(near(selected.pixelColor(150, 4), QColor(0x00, 0x96, 0xEB)));
    EXPECT_EQ(selected.pixelColor(150, 43).alpha(), 0); // the 2-point band stays clear
}

TEST(TableHeaderView, GreyBandTitleAndOnePopUpButton)
{
    TableHeaderView header(QRectF(0, 0, 400, 28));
    // Created without a parent. Once the header has become its parent, as checked below, Qt
    // deletes it together with the header.
    auto* popUp = new PopUpButton(QRectF(270, 2, 120, 24));
    header.setPopUpBtn(popUp);
    const QImage empty = grab(header, QStringLiteral("TableHeaderView-empty"));
    EXPECT_EQ(empty.pixelColor(10, 14), QColor(240, 240, 240));
    drain();
    EXPECT_EQ(popUp->parentWidget(), &header);
    header.setTitle(QStringLiteral("Applications"));
    header.update();
    const QImage titled = grab(header, QStringLiteral("TableHeaderView-title"));
    drain();
    // The header has now been painted twice; a second paint or title change must not add another
    // button.
    EXPECT_EQ(header.findChildren<PopUpButton*>().size(), 1);
    bool text = false;
    // Looks for one dark pixel where the title should be. The band's grey has lightness 240, far
    // above 120, and the button starts only at x = 270, so a hit can only come from the text.
    for (int x = 30; x < 110 && !text; ++x)
        for (int y = 6; y < 22 && !text; ++y)
            text = titled.pixelColor(x, y).lightness() < 120;
    EXPECT_TRUE(text);
}
