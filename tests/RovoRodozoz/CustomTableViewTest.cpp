/*
 * Checks a table with a tick column, its header check box and the cell that paints the ticks. The
 * table tests build a TableFixture, send it synthetic presses and wheel turns, and compare the log
 * that Rows keeps of the delegate calls, in order, with what was expected; painting is judged by
 * pixels of a grabbed picture. Set-up itself causes reports, so the log is cleared before a test
 * acts. The cell tests need no events: they ask lookIn for the image and opacity a given view
 * calls for, or draw the cell onto a white canvas.
 */
#include "ControlStates.h"

#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/OutlineView.h"
#include "Platform/AppKit/ScrollView.h"
#include "RovoRodozoz/Lists/CheckBoxCell.h"
#include "RovoRodozoz/Lists/CheckTableHeaderCell.h"
#include "RovoRodozoz/Lists/CustomTableHeaderCell.h"
#include "RovoRodozoz/Lists/CustomTableView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace RovoRodozoz;
using namespace Platform::AppKit;
using ControlStates::near;

namespace {

using Op = CustomTableViewDelegate::Operation;

// Rows with a tick state each, and every report the table sends.
struct Rows : TableViewDataSource, TableViewDelegate, CustomTableViewDelegate {
    // One entry per row, 1 for on, 0 for off and -1 for mixed; the length of the list is also the
    // table's row count.
    QList<int> states { 1, 0, -1, 0, 1 };
    QStringList reports;
    qint64 numberOfRowsInTableView(TableView*) override { return states.size(); }
    QVariant objectValueForTableColumn(TableView*, TableColumn* column, qint64 row) override
    {
        // value() gives 0 for a row outside the list instead of asserting. Other columns get an
        // invalid QVariant.
        return column->identifier() == CustomTableView::CheckboxColumn ? QVariant(states.value(row)) : QVariant();
    }
    QWidget* viewForTableColumn(TableView*, TableColumn*, qint64) override { return nullptr; }
    // Yes to every operation, so a report missing from the log means the table did not send it,
    // not that the delegate declined it.
    bool answers(Op) const override { return true; }
    void leftDownRow(CustomTableView*, qint64 row) override { reports << QStringLiteral("left %1").arg(row); }
    void row(CustomTableView*, qint64 row) override { reports << QStringLiteral("box %1").arg(row); }
    void rightDownRow(CustomTableView*, qint64 row) override { reports << QStringLiteral("right %1").arg(row); }
    void allCheckBoxState(CustomTableView*, qint64 state) override { reports << QStringLiteral("all %1").arg(state); }
    void loadingThumbnilImage(const VisibleRows& from, const VisibleRows& to) override
    {
        // Written as first row + row count, before and after: "visible 0+6 -> 2+6" would be a move
        // from rows 0 to 5 to rows 2 to 7.
        reports << QStringLiteral("visible %1+%2 -> %3+%4")
                       .arg(from.location)
                       .arg(from.length)
                       .arg(to.location)
                       .arg(to.length);
    }
};

// A window holding a scroll view over the table, its header above.
// Hears the pointer moving over it.
class HoverTable : public CustomTableView {
public:
    using CustomTableView::CustomTableView;
    QList<QPointF> moves;

protected:
    // Only records, without passing the event on to the base class. The positions are in the
    // table's own coordinates, so they include any scrolling.
    void mouseMoved(QMouseEvent* event) override { moves.append(event->position()); }
};

// Stacks a 30-point header, a 110-point scroll view and a table of five 20-point rows, which
// leaves 10 points below the last row for presses that hit no row. Because rows is declared before
// window, it is destroyed after it and outlives the widgets that point to it.
struct TableFixture {
    Rows rows;
    View window { QRectF(0, 0, 300, 150) };
    ScrollView* scroll = new ScrollView(QRectF(0, 30, 300, 110));
    CustomTableView* table;

    explicit TableFixture(bool checkColumn = true)
    {
        QList<CustomTableView::Column> columns;
        if (checkColumn)
            columns.append({ CustomTableView::CheckboxColumn, 40 });
        columns.append({ QStringLiteral("Name"), 200 });
        // Always a HoverTable behind the base pointer; the wheel test relies on this when it casts
        // back with static_cast.
        table = new HoverTable(QRectF(0, 0, 300, 100), columns);
        // Without the tick column the lookup gives null and there is no cell to set.
        if (TableColumn* c = table->tableColumnWithIdentifier(CustomTableView::CheckboxColumn))
            c->setDataCell(std::make_unique<CheckBoxCell>());
        table->setRowHeight(20);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->setTableviewDelgate(&rows);
        window.addSubview(scroll);
        scroll->setDocumentView(table);
        table->tableHeaderView()->setFrame(QRectF(0, 0, 300, 30));
        window.addSubview(table->tableHeaderView());
        table->reloadData();
        window.show();
        // Drops whatever loading and showing reported, so a test sees only what its own actions
        // cause.
        rows.reports.clear();
    }
    // The destructor body runs before any member is destroyed, so the table stops reporting before
    // the window and its contents are torn down.
    ~TableFixture() { table->setTableviewDelgate(nullptr); }
    // The middle of the 40-point tick column and of the 20-point row: row 3 gives (20, 70). nameOf
    // uses x 150, which falls in the Name column with or without the tick column before it.
    static QPointF boxOf(qint64 row) { return { 20, 20.0 * double(row) + 10 }; }
    static QPointF nameOf(qint64 row) { return { 150, 20.0 * double(row) + 10 }; }
    std::vector<qint64> selection() const { return table->selectedRowIndexes(); }
};

void rightPress(QWidget& w, QPointF p)
{
    // ControlStates::press sends the left button only, so the right press is built here, with the
    // button as both the cause of the event and the one held.
    QMouseEvent e(QEvent::MouseButtonPress, p, w.mapToGlobal(p), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void wheel(QWidget& w, QPointF p, int dy)
{
    // The same distance goes in as pixel and as angle delta, so it counts whichever of the two the
    // receiver reads. A negative dy scrolls towards later rows.
    QWheelEvent e(
        p, w.mapToGlobal(p), QPoint(0, dy), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(CustomTableView, ACheckBoxPressTicksWithoutMovingTheSelection)
{
    TableFixture f;
    f.table->selectRowIndexes({ 1 });
    // The box of an unselected row: reported, the selection stays.
    ControlStates::press(*f.table, f.boxOf(3));
    EXPECT_EQ(f.selection(), std::vector<qint64>({ 1 }));
    // The flag reads false again once the press has been handled.
    EXPECT_FALSE(f.table->clickRowCheckBox());
    // The box of the selected row: the standard handling runs.
    ControlStates::press(*f.table, f.boxOf(1));
    EXPECT_EQ(f.selection(), std::vector<qint64>({ 1 }));
    // Beside the box the press selects.
    ControlStates::press(*f.table, f.nameOf(2));
    EXPECT_EQ(f.selection(), std::vector<qint64>({ 2 }));
    // The press on the name of row 2 selected the row but left no "left 2" entry: that report
    // belongs to a table without a tick column, as the next test shows.
    EXPECT_EQ(f.rows.reports, QStringList({ QStringLiteral("box 3"), QStringLiteral("box 1") }));
    // Without selection, presses change nothing; code still selects.
    f.table->setCanSelect(false);
    ControlStates::press(*f.table, f.nameOf(4));
    EXPECT_EQ(f.selection(), std::vector<qint64>({ 2 }));
    f.table->selectRowIndexes({ 4 });
    EXPECT_EQ(f.selection(), std::vector<qint64>({ 4 }));
}

TEST(CustomTableView, WithoutACheckBoxColumnPressesOnlyReportTheRow)
{
    TableFixture f(false);
    ControlStates::press(*f.table, f.nameOf(2));
    ControlStates::press(*f.table, QPointF(150, 105)); // below the last row
    // In this table a left press on a row is reported but selects nothing.
    EXPECT_TRUE(f.selection().empty());
    EXPECT_EQ(f.rows.reports, QStringList({ QStringLiteral("left 2") }));
    rightPress(*f.table, f.nameOf(1));
    rightPress(*f.table, QPointF(150, 105));
    EXPECT_EQ(f.rows.reports.last(), QStringLiteral("right 1"));
    // Two entries after four presses: both presses at y 105, past the rows' end at 100, added
    // none.
    EXPECT_EQ(f.rows.reports.size(), 2);
}

TEST(CustomTableView, TheWheelScrollsOnlyWhenAcceptedAndVisibleRowsAreReported)
{
    // Declared before the fixture so that it outlives it: the table keeps using this object as its
    // data source until the fixture is destroyed.
    Rows many;
    // 40 rows of 20 points make 800, far more than the 110-point view, so there is room to scroll.
    many.states = QList<int>(40, 0);
    TableFixture f;
    f.table->setDataSource(&many);
    f.table->setTableviewDelgate(&many);
    f.table->reloadData();
    // 110 / 20 is 5.5, and a row that shows only in part counts, hence 6 rows from row 0.
    EXPECT_EQ(f.table->visibleRows(), (VisibleRows { 0, 6 }));
    many.reports.clear();
    f.table->setAcceptScrollEvent(false);
    wheel(*f.table, f.nameOf(1), -120);
    EXPECT_EQ(f.table->visibleRect().top(), 0);
    EXPECT_TRUE(many.reports.isEmpty());
    EXPECT_TRUE(static_cast<HoverTable*>(f.table)->moves.isEmpty()) << "a dropped wheel moves nothing";
    f.table->setAcceptScrollEvent(true);
    wheel(*f.table, f.nameOf(1), -120);
    EXPECT_GT(f.table->visibleRect().top(), 0);
    // The pointer stayed where it was on screen, so it now lies over a later row.
    const QList<QPointF> moves = static_cast<HoverTable*>(f.table)->moves;
    // One wheel turn yields exactly one pointer move, though no mouse event was sent.
    ASSERT_EQ(moves.size(), 1);
    // The move is given in table coordinates: had the view scrolled by 40, a pointer at y 30 would
    // now be at 70.
    EXPECT_NEAR(moves.first().y(), f.nameOf(1).y() + f.table->visibleRect().top(), 1.0);
    ASSERT_FALSE(many.reports.isEmpty());
    // Only the range before the scroll is pinned; how far one wheel turn travels is left open.
    EXPECT_TRUE(many.reports.first().startsWith(QStringLiteral("visible 0+6 -> ")))
        << many.reports.first().toStdString();
    // The same rows again are reported only on a refresh request, once.
    many.reports.clear();
    f.table->showVisibleRect();
    // The request is used up by the report it causes, so the second call after it stays silent and
    // refresh() reads false again.
    f.table->setRefresh(true);
    f.table->showVisibleRect();
    f.table->showVisibleRect();
    ASSERT_EQ(many.reports.size(), 1);
    EXPECT_FALSE(f.table->refresh());
    f.table->setTableviewDelgate(nullptr);
}

TEST(CustomTableView, TheHeaderCheckBoxShowsOnRequestAndReportsItsNewState)
{
    TableFixture f;
    auto* cell = dynamic_cast<CheckTableHeaderCell*>(
        f.table->tableColumnWithIdentifier(CustomTableView::CheckboxColumn)->headerCell());
    // Stops the test here if either is null, since box is dereferenced from here on.
    ASSERT_TRUE(cell && cell->checkboxButton());
    ASSERT_TRUE(
        dynamic_cast<CustomTableHeaderCell*>(f.table->tableColumnWithIdentifier(QStringLiteral("Name"))->headerCell()));
    // The column's title comes through its key.
    EXPECT_EQ(f.table->tableColumnWithIdentifier(QStringLiteral("Name"))->title(), QStringLiteral("Name"));
    CheckBoxButton* box = cell->checkboxButton();
    EXPECT_TRUE(box->isHidden());
    f.table->setHasHeaderCheckbox(true);
    EXPECT_FALSE(box->isHidden());
    // Draws the header at once, so that the parent and frame checked next are those of a header
    // that has been painted.
    f.table->tableHeaderView()->repaint();
    EXPECT_EQ(box->parentWidget(), f.table->tableHeaderView());
    // Centred over the 40-point column.
    EXPECT_EQ(box->frame(), QRectF(13, 9, 14, 14));
    ControlStates::click(*box, { 7, 7 });
    ControlStates::click(*box, { 7, 7 });
    // Setting the state from code reports nothing: three clicks make the three entries below. The
    // last one shows that a click on a mixed box turns it on.
    f.table->changeHeaderCheckState(Button::MixedState);
    ControlStates::click(*box, { 7, 7 });
    EXPECT_EQ(
        f.rows.reports, QStringList({ QStringLiteral("all 1"), QStringLiteral("all 0"), QStringLiteral("all 1") }));
    // Holds when no widget of the application has the focus, as in a window that is not active.
    // Otherwise the window's focus must be on the table, so the clicks did not hand it to the box.
    EXPECT_EQ(QApplication::focusWidget() == nullptr || f.window.focusWidget() == f.table, true);
}

TEST(CustomTableView, StripesMarksAndLinesArePaintedInTheTablesColours)
{
    TableFixture f(false);
    const CommonColors& p = CommonColors::shared();
    f.table->setUsesAlternatingRowBackgroundColors(true);
    f.table->setEvenRowBackgroundColor(QColor(0xFF, 0xF0, 0xF0));
    f.table->setOddRowBackgroundColor(QColor(0xF0, 0xF0, 0xFF));
    f.table->setHasDividingLine(true);
    f.table->selectRowIndexes({ 1 });
    QImage shot = ControlStates::grab(*f.table, QStringLiteral("CustomTableView-unfocused"));
    // The table fills the 110-point scroll view although its rows end at 100, which is what makes
    // the partial stripe below them.
    ASSERT_EQ(shot.height(), 110);
    // Pixel y / 20 gives the row: 5 is row 0 and 45 is row 2, both even, while 65 is row 3, odd.
    // Row 1 is selected and shows no stripe.
    EXPECT_TRUE(near(shot.pixelColor(150, 5), QColor(0xFF, 0xF0, 0xF0)));
    EXPECT_TRUE(near(shot.pixelColor(150, 45), QColor(0xFF, 0xF0, 0xF0)));
    EXPECT_TRUE(near(shot.pixelColor(150, 65), QColor(0xF0, 0xF0, 0xFF)));
    // Below the last row, the partial stripe takes the colour of its index (5, odd).
    EXPECT_TRUE(near(shot.pixelColor(150, 105), QColor(0xF0, 0xF0, 0xFF)));
    // Without the focus, the selected row shows the lost-focus colour.
    EXPECT_TRUE(near(shot.pixelColor(150, 30), p.tableViewSelectedLoseFocusColor()));
    // Dividing lines stop ten points short of both ends.
    EXPECT_TRUE(near(shot.pixelColor(150, 59), p.tableVieGridLineColor()));
    EXPECT_TRUE(near(shot.pixelColor(5, 59), QColor(0xFF, 0xF0, 0xF0)));

    f.table->setFocus();
    f.window.activateWindow();
    // The window's own focusWidget() names the child that last asked for the focus, even where the
    // platform has not made the window active.
    ASSERT_EQ(f.window.focusWidget(), f.table);
    shot = ControlStates::grab(*f.table, QStringLiteral("CustomTableView-focused"));
    EXPECT_TRUE(near(shot.pixelColor(150, 30), p.tableViewSelectedFocusColor()));
    f.table->setSelectionColorIsRangeFull(true);
    shot = ControlStates::grab(*f.table, QStringLiteral("CustomTableView-bar"));
    // With this setting the selection colour is only a bar at the left edge; the rest of row 1
    // goes back to its odd stripe.
    EXPECT_TRUE(near(shot.pixelColor(1, 30), p.tableViewSelectedFocusColor()));
    EXPECT_TRUE(near(shot.pixelColor(150, 30), QColor(0xF0, 0xF0, 0xFF)));

    // The header: the plain gradient behind the title, the top border line.
    const QImage header = ControlStates::grab(*f.table->tableHeaderView(), QStringLiteral("CustomTableView-header"));
    EXPECT_TRUE(near(header.pixelColor(150, 15), p.backgroundColor()));
    EXPECT_TRUE(near(header.pixelColor(150, 1), p.titleBorderlineColor()));
}

TEST(CustomTableView, ADragPictureCarriesTheCountOfSelectedRows)
{
    TableFixture f(false);
    f.table->setAllowsMultipleSelection(true);
    f.table->selectRowIndexes({ 0, 1, 2 });
    const QImage image = f.table->dragImageForRowsWithIndexes({ 0, 1, 2 }, f.table->tableColumns(), nullptr, nullptr);
    ASSERT_EQ(image.width(), 300);
    // Three selected rows of 20 points each, at the full table width.
    ASSERT_EQ(image.height(), 60);
    image.save(QDir(ControlStates::folder()).filePath(QStringLiteral("CustomTableView-drag.png")));
    // The badge sits right of the centre; its edge left of the text is red.
    const QColor badge = image.pixelColor(157, 30);
    // Limits rather than an exact colour: strong red with little green.
    EXPECT_GT(badge.red(), 200);
    EXPECT_LT(badge.green(), 60);
}

namespace {

// A subclass is not exactly the application's table, and draws as a plain one.
class DerivedTable : public CustomTableView {
public:
    using CustomTableView::CustomTableView;
};

// One row of one item, for the outline cases.
struct OneItem : OutlineViewDataSource {
    OutlineItem item = std::make_shared<QObject>();
    // A null parent stands for the root, which has one child; that child has none, so the outline
    // shows a single row.
    qint64 numberOfChildrenOfItem(OutlineView*, const OutlineItem& parent) override { return parent ? 0 : 1; }
    OutlineItem child(OutlineView*, qint64, const OutlineItem&) override { return item; }
    bool isItemExpandable(OutlineView*, const OutlineItem&) override { return false; }
};

enum class Kind { Custom, Derived, Outline, Plain, NotATable };
// The order must match the images array in the test below, which these values index. Nothing comes
// last because it has no image.
enum Shown { Check, CheckHi, Uncheck, UncheckHi, Mixed, MixedHi, Nothing };

struct Look {
    Kind kind;
    int state;
    bool selected;
    bool focused;
    bool statue;
    bool haveValue;
    Shown shown;
    double alpha;
};

} // namespace

TEST(CheckBoxCell, EachStateTakesItsImageAndOpacityFromTheViewItIsIn)
{
    // Highlight images need a selected row, but views differ. The exact CustomTableView uses them
    // for off and mixed too, and only with the focus; a plain or derived table shows them only for
    // the on state; an outline shows one even without the focus. The 0.4 entries are half of the
    // 0.8 set on the cell: an unticked box in an outline, when it has no value or is a statue.
    const Look looks[] = {
        { Kind::Plain, 1, true, true, false, false, CheckHi, 0.8 },
        { Kind::Plain, 0, true, true, false, false, Uncheck, 0.8 },
        { Kind::Plain, -1, true, true, false, false, Mixed, 0.8 },
        { Kind::Custom, -1, true, true, false, false, MixedHi, 0.8 },
        { Kind::Custom, 0, true, true, false, false, UncheckHi, 0.8 },
        { Kind::Custom, 0, true, false, false, false, Uncheck, 0.8 },
        { Kind::Derived, 0, true, true, false, false, Uncheck, 0.8 },
        { Kind::Derived, 1, true, true, false, false, CheckHi, 0.8 },
        { Kind::Outline, 0, true, false, false, false, UncheckHi, 0.4 },
        { Kind::Outline, 0, false, false, false, true, Uncheck, 0.8 },
        { Kind::Outline, 0, false, false, true, true, Uncheck, 0.4 },
        { Kind::Outline, 1, false, false, true, false, Check, 0.8 },
        { Kind::Outline, -1, true, true, false, false, MixedHi, 0.8 },
        { Kind::NotATable, 1, false, false, false, false, Check, 0.8 },
        { Kind::Plain, 2, false, false, false, false, Nothing, 0 },
    };
    // A flat colour per image, so comparing images tells which of the six was picked.
    auto solid = [](QColor c) {
        QImage i(14, 14, QImage::Format_ARGB32_Premultiplied);
        i.fill(c);
        return i;
    };
    const QImage images[]
        = { solid(Qt::red), solid(Qt::green), solid(Qt::blue), solid(Qt::cyan), solid(Qt::magenta), solid(Qt::yellow) };
    // Window, view and cell are built anew for each case, so no selection or focus carries over to
    // the next.
    for (const Look& l : looks) {
        View window(QRectF(0, 0, 200, 100));
        std::unique_ptr<QWidget> holder;
        TableView* table = nullptr;
        Rows rows;
        OneItem oneItem;
        switch (l.kind) {
        case Kind::Custom:
            table = new CustomTableView(QRectF(0, 0, 200, 100), { { QStringLiteral("Name"), 200 } });
            break;
        case Kind::Derived:
            table = new DerivedTable(QRectF(0, 0, 200, 100), { { QStringLiteral("Name"), 200 } });
            break;
        case Kind::Outline:
            table = new OutlineView(QRectF(0, 0, 200, 100));
            break;
        case Kind::Plain:
            table = new TableView(QRectF(0, 0, 200, 100));
            break;
        // Leaves table null; a plain View is used below instead, which has no rows to select.
        case Kind::NotATable:
            break;
        }
        QWidget* view = table;
        if (table) {
            // An outline takes its rows from items, so it needs its own kind of data source; the
            // other tables share Rows.
            if (auto* outline = qobject_cast<OutlineView*>(table))
                outline->setDataSource(&oneItem);
            else
                table->setDataSource(&rows);
            table->reloadData();
            window.addSubview(table);
        } else {
            view = new View(QRectF(0, 0, 200, 100));
            window.addSubview(view);
        }
        window.show();
        // Row 0, the row the frame passed to lookIn lies on. The false replaces the selection
        // rather than adding to it.
        if (table && l.selected)
            table->selectRowIndexes({ 0 }, false);
        if (l.focused) {
            view->setFocusPolicy(Qt::ClickFocus);
            view->setFocus();
        }
        CheckBoxCell cell;
        cell.setCheckImage(images[Check]);
        cell.setCheckHighlightImage(images[CheckHi]);
        cell.setUncheckImage(images[Uncheck]);
        cell.setUncheckHighlightImage(images[UncheckHi]);
        cell.setMixedImage(images[Mixed]);
        cell.setMixedHighlightImage(images[MixedHi]);
        cell.setImageAlphaValue(0.8);
        cell.setState(l.state);
        cell.setIsStatue(l.statue);
        cell.setIsHaveValue(l.haveValue);
        const QRectF frame(0, 0, 40, table ? table->rowHeight() : 20);
        const auto [image, alpha] = cell.lookIn(view, frame);
        const std::string at = "case kind " + std::to_string(int(l.kind)) + " state " + std::to_string(l.state);
        // State 2 is none of on, off or mixed. The image must be null, and the opacity is then not
        // compared.
        if (l.shown == Nothing) {
            EXPECT_TRUE(image.isNull()) << at;
            continue;
        }
        EXPECT_EQ(image, images[l.shown]) << at;
        EXPECT_DOUBLE_EQ(alpha, l.alpha) << at;
    }
}

TEST(CheckBoxCell, DrawsOnlyItsCentredBoxAndTheCircleStyleShowsMixedAsOn)
{
    CheckBoxCell cell;
    EXPECT_FALSE(cell.checkImage().isNull());
    EXPECT_EQ(cell.checkImage().deviceIndependentSize(), QSizeF(14, 14));
    // Paints the cell alone on white, with no view behind it, so a pixel that is not white was
    // drawn by the cell.
    auto draw = [&cell](QSize size) {
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        cell.drawWithFrame(painter, QRectF(QPointF(0, 0), QSizeF(size)), nullptr);
        painter.end();
        return canvas;
    };
    cell.setState(Button::OnState);
    QImage shot = draw({ 40, 20 });
    shot.save(QDir(ControlStates::folder()).filePath(QStringLiteral("CheckBoxCell-on.png")));
    // A 14-point box in a 40 x 20 frame: x 13 to 27, y 4 to 18; nothing outside it.
    EXPECT_NE(shot.pixelColor(20, 11), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(5, 11), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(35, 11), QColor(Qt::white));
    // Two separate reasons to draw nothing: first a cell marked empty although its state is on,
    // then one not empty but with the unknown state 5.
    for (bool empty : { true, false }) {
        cell.setIsEmpty(empty);
        cell.setState(empty ? Button::OnState : 5);
        const QImage blank = draw({ 40, 20 });
        EXPECT_EQ(blank.pixelColor(20, 11), QColor(Qt::white));
    }
    cell.setIsEmpty(false);

    // A hand-set image stays while the style does not change; a new style replaces all six.
    QImage mine(8, 8, QImage::Format_ARGB32_Premultiplied);
    mine.fill(Qt::red);
    cell.setCheckImage(mine);
    // Square is already the style in force, so this call must not reload the images over the
    // hand-set one.
    cell.setIsCicleStyle(false);
    EXPECT_EQ(cell.checkImage(), mine);
    cell.setIsCicleStyle(true);
    EXPECT_NE(cell.checkImage(), mine);
    EXPECT_EQ(cell.checkImage().deviceIndependentSize(), QSizeF(20, 20));
    EXPECT_EQ(cell.mixedImage(), cell.checkImage());
    EXPECT_EQ(cell.mixedHighlightImage(), cell.checkImage());
    // A box larger than its frame is still centred, overflowing both sides.
    cell.setState(Button::MixedState);
    // The circle box is 20 points wide, so in a 10-point frame it starts at (10 - 20) / 2 = -5 and
    // ends at 15. Pixel 0 is therefore inside it.
    shot = draw({ 10, 20 });
    EXPECT_NE(shot.pixelColor(0, 11), QColor(Qt::white));
}
