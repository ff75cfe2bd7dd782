/*
 * Drives an outline view with a small in-memory tree and synthetic mouse events, then compares
 * selection, frames and pixels with fixed numbers. The fixture joins a tree that serves as both
 * data source and standard delegate, a recorder that answers the single-click questions, and the
 * view, which is expanded before the recorder is attached. Rows are 20 high, so an event at y
 * lands on row y / 20. The tests change the recorder's flags between steps and expect the next
 * press, menu request or frame query to follow the new answer.
 */
#include "RovoRodozoz/Lists/OutlineView.h"
#include "Platform/AppKit/Button.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/TableCellView.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using Platform::AppKit::Button;
using Platform::AppKit::Menu;
using Platform::AppKit::OutlineItem;
using Platform::AppKit::OutlineViewDataSource;
using Platform::AppKit::OutlineViewDelegate;
using Platform::AppKit::TableCellView;
using Platform::AppKit::TableColumn;
using Platform::AppKit::View;
using RovoRodozoz::OutlineView;
using RovoRodozoz::OutlineViewSingleClick;
using Op = OutlineViewSingleClick::Operation;

namespace {

// Two groups of two children, all open.
struct Tree : OutlineViewDataSource, OutlineViewDelegate {
    std::vector<std::shared_ptr<QObject>> groups { std::make_shared<QObject>(), std::make_shared<QObject>() };
    std::map<QObject*, std::vector<std::shared_ptr<QObject>>> kids;
    Tree()
    {
        for (auto& g : groups)
            kids[g.get()] = { std::make_shared<QObject>(), std::make_shared<QObject>() };
    }
    qint64 numberOfChildrenOfItem(Platform::AppKit::OutlineView*, const OutlineItem& item) override
    {
        // A null item stands for the root. The root has 2 children, a group 2 and a child 0. The
        // count() test comes before the lookup because operator[] on an unknown key would insert
        // an empty entry, and isItemExpandable would then take that child for a group.
        return item ? qint64(kids.count(item.get()) ? kids[item.get()].size() : 0) : qint64(groups.size());
    }
    OutlineItem child(Platform::AppKit::OutlineView*, qint64 i, const OutlineItem& item) override
    {
        return item ? kids[item.get()][size_t(i)] : groups[size_t(i)];
    }
    bool isItemExpandable(Platform::AppKit::OutlineView*, const OutlineItem& item) override
    {
        return kids.count(item.get()) > 0;
    }
    QWidget* viewForTableColumn(Platform::AppKit::OutlineView* o, TableColumn* column, const OutlineItem&) override
    {
        return o->makeViewWithIdentifier(column->identifier(), nullptr);
    }
};

// Answers what it is told to and writes down every question.
struct Recorder : OutlineViewSingleClick {
    QSet<Op> answered;
    bool allowClick = true, isChild = false, allowSelected = true, allowLevel = true;
    QStringList log;
    bool answers(Op op) const override { return answered.contains(op); }
    void clickAtItem(RovoRodozoz::OutlineView*, const Item&) override { log << QStringLiteral("click"); }
    bool allowClickAtItem(RovoRodozoz::OutlineView*, const Item&) override
    {
        // The comma operator logs first and then yields the flag, so the question is noted even
        // when the answer is no.
        return log << QStringLiteral("allowClick"), allowClick;
    }
    bool isChildAtRow(RovoRodozoz::OutlineView*, qint64) override { return log << QStringLiteral("isChild"), isChild; }
    void selectedAtItem(RovoRodozoz::OutlineView*, const Item&) override { log << QStringLiteral("selected"); }
    bool allowSelectedAtItem(RovoRodozoz::OutlineView*, const Item&) override
    {
        return log << QStringLiteral("allowSelected"), allowSelected;
    }
    // Leaves no entry, so level questions can't mix into the order of calls that the press test
    // compares.
    bool allowLevelAtItem(RovoRodozoz::OutlineView*, const Item&) override { return allowLevel; }
};

struct Fixture {
    Tree tree;
    Recorder rec;
    // Declared after the tree and the recorder, so it is destroyed before them; it is handed plain
    // pointers to both.
    OutlineView outline { QRectF(0, 0, 300, 200) };
    explicit Fixture(bool checkboxColumn)
    {
        if (checkboxColumn)
            outline.addTableColumn(OutlineView::CheckboxColumn, 40);
        outline.addTableColumn(QStringLiteral("Name"), 200);
        for (const QString& id : { OutlineView::CheckboxColumn, QStringLiteral("Name") })
            outline.registerViewMaker(id, [] { return new TableCellView(); });
        outline.setRowHeight(20);
        outline.setIndentationPerLevel(16);
        outline.setDataSource(&tree);
        outline.setDelegate(&tree);
        // Needs the data source in place. Opening everything from the root gives 2 + 4 = 6 rows:
        // groups at 0 and 3, children at 1, 2, 4 and 5.
        outline.expandItem(nullptr, true);
        outline.setSingleDelegate(&rec);
        rec.answered = { Op::ClickAtItem, Op::AllowClickAtItem, Op::IsChildAtRow, Op::SelectedAtItem,
            Op::AllowSelectedAtItem, Op::AllowLevelAtItem };
    }
    // x = 100 falls within Name in both layouts, 0 to 200 or 40 to 240, so y alone picks the row:
    // 25 / 20 is row 1.
    void press(double y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&outline, button, {}, QPoint(100, int(y)));
        QTest::mouseRelease(&outline, button, {}, QPoint(100, int(y)));
    }
};

} // namespace

TEST(OutlineView, PressAsksTheSingleClickDelegateThenSelectsAsStandard)
{
    {
        Fixture f(false);
        ASSERT_EQ(f.outline.numberOfRows(), 6);
        f.press(150); // below the last row
        EXPECT_TRUE(f.rec.log.isEmpty());
        f.press(25);
        EXPECT_EQ(f.rec.log, QStringList({ QStringLiteral("allowClick"), QStringLiteral("click") }));
        EXPECT_EQ(f.outline.selectedRow(), 1);
        f.rec.log.clear();
        f.rec.allowClick = false;
        // 45 / 20 is row 2. The refusal holds back the click notice, so allowClick stands alone in
        // the log.
        f.press(45);
        EXPECT_EQ(f.rec.log, QStringList({ QStringLiteral("allowClick") }));
        EXPECT_EQ(f.outline.selectedRow(), 2); // the standard handling still selects
    }
    {
        // With a check-box column: no click notice; rows have no cells, so no box is hit,
        // and a child row is selected by the control when allowed.
        Fixture f(true);
        f.rec.isChild = true;
        f.outline.setDelegate(nullptr);
        f.press(25);
        EXPECT_EQ(f.rec.log,
            QStringList({ QStringLiteral("allowClick"), QStringLiteral("isChild"), QStringLiteral("allowSelected") }));
        EXPECT_EQ(f.outline.selectedRow(), 1);
    }
}

TEST(OutlineView, LevelsIndentEveryColumnUnlessTheDelegateTakesOneAway)
{
    Fixture f(true);
    struct Case {
        bool allowLevel;
        qint64 row;
        double x;
    };
    // Row 0 is a group (level 0), row 1 a child (level 1); column 1 starts at 40.
    for (const Case& c : { Case { true, 0, 40 }, Case { true, 1, 56 }, Case { false, 0, 40 }, Case { false, 1, 40 } }) {
        // Changed with no reload before the frame is asked for. When allowed, row 1 gives 40 + 1 *
        // 16 = 56; when refused it stays at 40, while row 0 has no indent to lose.
        f.rec.allowLevel = c.allowLevel;
        EXPECT_EQ(f.outline.frameOfCellAtColumn(1, c.row).x(), c.x) << c.allowLevel << " row " << c.row;
    }
    f.rec.allowLevel = true;
    EXPECT_EQ(f.outline.frameOfCellAtColumn(0, 1).x(), 16);
    // The cell views follow their frames.
    EXPECT_EQ(
        static_cast<View*>(f.outline.cellViewOfItem(f.outline.itemAtRow(1), QStringLiteral("Name")))->frame().x(), 56);
    EXPECT_EQ(f.outline.cellViewOfItem(f.outline.itemAtRow(1), QStringLiteral("Nothing")), nullptr);
}

TEST(OutlineView, DividingLinesMaskAndContextMenu)
{
    Fixture f(false);
    struct Case {
        int before;
        bool on;
        int after;
    };
    for (const Case& c :
        { Case { 0, true, 2 }, Case { 1, true, 3 }, Case { 2, true, 2 }, Case { 2, false, 0 }, Case { 3, false, 3 } }) {
        // Turning lines on adds 2 to the mask and keeps the 1, so 1 becomes 3. Turning them off
        // takes 2 to 0 but leaves 3 as it is.
        f.outline.setGridStyleMask(c.before);
        f.outline.setHasDividingLine(c.on);
        EXPECT_EQ(f.outline.gridStyleMask(), c.after) << c.before << c.on;
    }

    Menu menu;
    f.outline.setMenu(&menu);
    QMouseEvent below(
        QEvent::MouseButtonPress, QPointF(10, 150), QPointF(10, 150), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(f.outline.menuForEvent(&below), nullptr);
    QMouseEvent onRow(
        QEvent::MouseButtonPress, QPointF(10, 65), QPointF(10, 65), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(f.outline.menuForEvent(&onRow), &menu);
    EXPECT_EQ(f.outline.selectedRow(), -1); // not a child row
    // 65 / 20 is row 3, which is still a group in the tree; the recorder's answer alone makes the
    // menu request select it.
    f.rec.isChild = true;
    EXPECT_EQ(f.outline.menuForEvent(&onRow), &menu);
    EXPECT_EQ(f.outline.selectedRow(), 3);
}

TEST(OutlineView, LooksClearWithInsetLinesAndNoDisclosureButtons)
{
    Fixture f(false);
    f.outline.registerViewMaker(OutlineView::DisclosureButtonKey, [] {
        auto* triangle = new Button(QRectF(0, 0, 10, 10));
        QImage red(10, 10, QImage::Format_ARGB32);
        red.fill(Qt::red);
        triangle->setImage(red);
        return triangle;
    });
    QWidget* disclosure = f.outline.makeViewWithIdentifier(OutlineView::DisclosureButtonKey, nullptr);
    // The maker supplied a red image, and the view hands the button back with a blue one.
    EXPECT_EQ(static_cast<Button*>(disclosure)->image().pixelColor(5, 5), QColor(Qt::blue));
    f.outline.rowViewAtRow(0, false)->addSubview(disclosure);
    f.outline.setDividingLineColor(QColor(255, 0, 0));
    f.outline.setHasDividingLine(true);
    f.outline.selectRowIndexes({ 1 }, false);
    // tile() has to take the button out of its row view. It then has no parent to delete it, so
    // the test does.
    f.outline.tile();
    EXPECT_EQ(disclosure->parentWidget(), nullptr);
    delete disclosure;

    QWidget host;
    host.resize(300, 200);
    // Green shows through wherever the outline paints nothing. Row 1 covers y 20 to 39, so y = 30
    // probes the selected background and y = 39 the row's last line of pixels.
    host.setStyleSheet(QStringLiteral("background: rgb(0, 255, 0)"));
    host.setAutoFillBackground(true);
    f.outline.setParent(&host);
    f.outline.show();
    const QImage shot = host.grab().toImage();
    shot.save(QDir::tempPath() + QStringLiteral("/rrz-outline-lines.png"));
    EXPECT_EQ(shot.pixelColor(5, 30), QColor(0, 255, 0)); // clear background and clear selection
    EXPECT_EQ(shot.pixelColor(150, 39), QColor(255, 0, 0)); // the line under row 1
    EXPECT_EQ(shot.pixelColor(5, 39), QColor(0, 255, 0)); // stops 10 points short of the ends
    EXPECT_EQ(shot.pixelColor(295, 39), QColor(0, 255, 0));
    // The host is declared after the fixture and so is destroyed first. It would delete a child
    // still attached, but the outline is a member of the fixture, not a heap object.
    f.outline.setParent(nullptr);
}
