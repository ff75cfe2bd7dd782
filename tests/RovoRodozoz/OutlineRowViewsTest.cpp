/*
 * Drives the outline's row views with simulated clicks and hover events, then compares record
 * states, geometry and rendered pixels. A small page supplies a tree of BaseNode records and ties
 * each row's check box to its record, so a click travels from box to record, on to its parent or
 * children, and back to their boxes. Layout and redraw are finished by posted events, so drain()
 * comes before the checks that depend on them. The later tests use single row views without an
 * outline.
 */
#include "Marrowfield/BaseNode.h"
#include "Pellion/button/ExpandButton.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/ConstraintLayout.h"
#include "Platform/AppKit/ScrollView.h"
#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/ExtensionGroupCellView.h"
#include "RovoRodozoz/Lists/GroupCellView.h"
#include "RovoRodozoz/Lists/ItemDetailCellView.h"
#include "RovoRodozoz/Lists/OutlineView.h"
#include "RovoRodozoz/PageKit/RuntimeStatus.h"
#include "support/MacTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using Platform::AppKit::OutlineItem;
using Platform::AppKit::TableColumn;

namespace {

// The part of a page that shows a record tree: group rows for nodes with children,
// item rows for the rest, each row's check box bound to its record.
struct LeftoverPage : Platform::AppKit::OutlineViewDataSource, Platform::AppKit::OutlineViewDelegate {
    std::shared_ptr<BaseNode> root;
    static BaseNode* nodeOf(const OutlineItem& item) { return qobject_cast<BaseNode*>(item.get()); }
    // A null item stands for the invisible root, so its children become the top rows. An item that
    // is not a BaseNode has no children.
    RefreshList kids(const OutlineItem& item) const
    {
        BaseNode* n = item ? nodeOf(item) : root.get();
        return n ? n->childs() : RefreshList();
    }
    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const OutlineItem& item) override
    {
        return kids(item).size();
    }
    OutlineItem child(Platform::AppKit::OutlineView*, qint64 i, const OutlineItem& item) override
    {
        return kids(item).value(i);
    }
    bool isItemExpandable(Platform::AppKit::OutlineView*, const OutlineItem& item) override
    {
        return !kids(item).isEmpty();
    }
    // Fills a new or reused row. The cell's old object is looked up before the new one is set,
    // because it is the only way to find the record that still points at this box.
    QWidget* viewForTableColumn(Platform::AppKit::OutlineView* o, TableColumn*, const OutlineItem& item) override
    {
        auto record = std::dynamic_pointer_cast<BaseNode>(item);
        const bool group = !record->childs().isEmpty();
        auto* cell = static_cast<Platform::AppKit::TableCellView*>(
            o->makeViewWithIdentifier(group ? QStringLiteral("Group") : QStringLiteral("Item"), nullptr));
        // The two cell classes return different button types, so the group's is cast to the common
        // base to give both branches one type.
        Platform::AppKit::Button* box = group
            ? static_cast<Platform::AppKit::Button*>(static_cast<GroupCellView*>(cell)->checkboxBtn())
            : static_cast<ItemDetailCellView*>(cell)->checkboxBtn();
        // A reused row lets go of the record it showed before.
        if (auto old = std::dynamic_pointer_cast<Base>(cell->objectValue()); old && old->checkButton() == box)
            old->setCheckButton(nullptr);
        cell->setObjectValue(item);
        // The state's number is passed straight on: 1 is on, 0 off and -1 mixed, the same values
        // boxLook() takes.
        box->setState(int(record->checkState()));
        record->setCheckButton(box);
        if (group) {
            auto* g = static_cast<GroupCellView*>(cell);
            g->tvTitle()->setStringValue(record->name());
            // Must follow the title, whose width decides where the check box goes.
            g->layoutSubView();
        } else {
            cell->textField()->setStringValue(record->name());
        }
        return cell;
    }
};

// The tree is built before the constructor body and destroyed after the destructor body, so
// RuntimeStatus is released both times while the tree is there.
struct Env {
    MacTree mac;
    Env() { RuntimeStatus::releaseShared(); }
    ~Env() { RuntimeStatus::releaseShared(); }
};

// Delivers the events already posted to any object of this thread, without waiting for new ones.
void drain() { QCoreApplication::sendPostedEvents(nullptr, 0); }

// Links both ways: the child knows its parent and the parent lists the child, which lets a check
// state travel up as well as down. A null parent makes a root.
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

// A check box in the state, on the list's white.
QImage boxLook(int state)
{
    QWidget host;
    host.resize(18, 18);
    // Without this the host wouldn't fill itself with the white palette, and the pixels around the
    // box could differ from those in the list.
    host.setAutoFillBackground(true);
    host.setPalette(QPalette(Qt::white));
    auto* box = new CheckBoxButton(QRectF(0, 0, 18, 18), &host);
    box->setState(state);
    // Both pictures are brought to a format without alpha, so comparing them compares colours
    // only.
    return host.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The check box of a row as the outline shows it.
QImage shownBox(RovoRodozoz::OutlineView& outline, QWidget* window, const std::shared_ptr<BaseNode>& record)
{
    auto* box = qobject_cast<QWidget*>(record->checkButton());
    const QImage shot = window->grab().toImage();
    // The box sits deep inside the row, so its corner is converted to window coordinates before
    // cutting it out of the window's picture. Anything the row paints behind the box is therefore
    // compared too.
    const QPoint at = box->mapTo(window, QPoint(0, 0));
    return shot.copy(QRect(at, box->size())).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(OutlineRowViews, ACheckBoxClickReachesTheRecordsAndTheirRowsRedraw)
{
    Env env;
    // The outline is given a plain pointer to the page. Declared before the window, the page is
    // destroyed after it.
    LeftoverPage page;
    page.root = node(QStringLiteral("root"), nullptr);
    std::vector<std::shared_ptr<BaseNode>> groups, leaves;
    for (int g = 0; g < 2; ++g) {
        groups.push_back(node(QStringLiteral("Group %1").arg(g), page.root));
        for (int i = 0; i < 3; ++i)
            leaves.push_back(node(QStringLiteral("Leftover %1.%2").arg(g).arg(i), groups.back()));
    }

    Platform::AppKit::ScrollView window(QRectF(0, 0, 420, 320));
    auto* outline = new RovoRodozoz::OutlineView();
    outline->setRowHeight(36);
    outline->addTableColumn(QStringLiteral("Name"), 400);
    outline->registerViewMaker(QStringLiteral("Group"), [] { return new GroupCellView(QRectF(0, 0, 400, 36)); });
    outline->registerViewMaker(QStringLiteral("Item"), [] { return new ItemDetailCellView(QRectF(0, 0, 400, 36)); });
    window.setDocumentView(outline);
    outline->setDataSource(&page);
    outline->setDelegate(&page);
    // Opens the whole tree at once, so that leaf rows exist and their records have boxes to click.
    outline->expandItem(nullptr, true);
    window.show();
    drain();
    // Two groups plus two times three leftovers make eight rows. The test stops here otherwise,
    // because the clicks below need those rows.
    ASSERT_EQ(outline->numberOfRows(), 8);
    for (const auto& r : groups)
        ASSERT_EQ(r->checkState(), CheckState::On);

    // Unchecking one leftover leaves its group mixed and the other group alone.
    QTest::mouseClick(qobject_cast<QWidget*>(leaves[0]->checkButton()), Qt::LeftButton, {}, QPoint(9, 9));
    EXPECT_EQ(leaves[0]->checkState(), CheckState::Off);
    // One of its three leftovers is off and two are on, hence neither On nor Off.
    EXPECT_EQ(groups[0]->checkState(), CheckState::Mixed);
    EXPECT_EQ(groups[1]->checkState(), CheckState::On);
    drain();
    window.grab().save(QDir::tempPath() + QStringLiteral("/rrz-outline-check-mixed.png"));
    // The records may be right while the rows still show old boxes, so the drawn pixels are
    // checked separately.
    EXPECT_EQ(shownBox(*outline, &window, groups[0]), boxLook(-1));
    EXPECT_EQ(shownBox(*outline, &window, groups[1]), boxLook(1));
    EXPECT_EQ(shownBox(*outline, &window, leaves[0]), boxLook(0));

    // A click on the mixed group turns it on, and every leftover below with it.
    QTest::mouseClick(qobject_cast<QWidget*>(groups[0]->checkButton()), Qt::LeftButton, {}, QPoint(9, 9));
    EXPECT_EQ(groups[0]->checkState(), CheckState::On);
    EXPECT_EQ(leaves[0]->checkState(), CheckState::On);
    drain();
    EXPECT_EQ(shownBox(*outline, &window, leaves[0]), boxLook(1));

    // Unchecking the group unchecks its leftovers.
    QTest::mouseClick(qobject_cast<QWidget*>(groups[0]->checkButton()), Qt::LeftButton, {}, QPoint(9, 9));
    drain();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(leaves[size_t(i)]->checkState(), CheckState::Off) << i;
    EXPECT_EQ(shownBox(*outline, &window, leaves[2]), boxLook(0));
    window.grab().save(QDir::tempPath() + QStringLiteral("/rrz-outline-check-off.png"));
    for (const auto& r : leaves)
        r->setCheckButton(nullptr);
}

TEST(OutlineRowViews, CheckClickEdgesAndGroupTitleLayout)
{
    Env env;
    GroupCellView row(QRectF(0, 0, 400, 40));
    // No object: the box toggles and nothing else happens; a plain object keeps its state.
    row.checkboxBtn()->setState(Platform::AppKit::Button::MixedState);
    QTest::mouseClick(row.checkboxBtn(), Qt::LeftButton, {}, QPoint(9, 9));
    // A click leads from mixed to on, not to off, even with no record behind the row.
    EXPECT_EQ(row.checkboxBtn()->state(), Platform::AppKit::Button::OnState);
    row.setObjectValue(std::make_shared<QObject>());
    // Called directly with an object that is no record, and then without a sender; neither call
    // may crash.
    row.onCheckClick(row.checkboxBtn());
    row.onCheckClick(nullptr);

    // The title's width sets where the check box goes: 4 after the title's room, level with its line.
    row.tvTitle()->setStringValue(QStringLiteral("Application Support"));
    row.layoutSubView();
    drain();
    const QRectF title = row.tvScrollView()->frame();
    EXPECT_EQ(title.x(), row.imageView()->frame().right() + 4);
    // The box is 18 points high, so its top lies 9 above the title's middle. In this row of 40 the
    // middle is near 20, which puts the top near 11.
    EXPECT_EQ(row.checkboxBtn()->frame(), QRectF(title.right() + 4, title.center().y() - 9, 18, 18));
    EXPECT_NEAR(title.center().y(), 20, 0.5);
    // Laying out again replaces the constraints of the last layout instead of adding to them.
    const auto held = Platform::AppKit::ConstraintLayout::constraints(&row).size();
    row.layoutSubView();
    drain();
    EXPECT_EQ(Platform::AppKit::ConstraintLayout::constraints(&row).size(), held);

    // Without an image view the title starts 4 points from the left.
    delete row.imageView();
    // The image view has just been deleted, so this layout must cope with its absence instead of
    // using the old pointer.
    row.layoutSubView();
    drain();
    EXPECT_EQ(row.tvScrollView()->frame().x(), 4);
    EXPECT_EQ(row.expandBtn()->collapsingImage(), RuntimeStatus::shared().looks().collapsingImage);
}

TEST(OutlineRowViews, ExtensionRowsShareOneHoverAndShowSelection)
{
    Env env;
    ExtensionGroupCellView first(QRectF(0, 0, 300, 56)), second(QRectF(0, 0, 300, 56));
    first.textField()->setStringValue(QStringLiteral("Extension"));
    // Sent straight to the rows, so the test doesn't depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&first, &enter);
    EXPECT_TRUE(first.highlight());
    QApplication::sendEvent(&second, &enter);
    EXPECT_TRUE(second.highlight());
    // The first row never gets a leave event; entering the second is enough to end its highlight.
    EXPECT_FALSE(first.highlight());

    // An invalid QVariant means not selected, while the value 1 selects the row.
    first.selectChanged(QVariant());
    EXPECT_FALSE(first.isSelected());
    first.selectChanged(QVariant(1));
    EXPECT_TRUE(first.isSelected());
    EXPECT_TRUE(first.textField()->cell()->isHighlighted());
    const QImage shot = first.grab().toImage();
    shot.save(QDir::tempPath() + QStringLiteral("/rrz-extension-row.png"));
    EXPECT_EQ(shot.pixelColor(150, 2), QColor(0x00, 0x96, 0xEB));
    EXPECT_NE(shot.pixelColor(150, 55), QColor(0x00, 0x96, 0xEB)); // the two points left at the bottom
}
