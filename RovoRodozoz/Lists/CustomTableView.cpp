/*
 * Draws a striped table with its own selection mark and grid lines, and turns mouse, wheel and
 * header check-box input into delegate reports. Construction adds the columns, then makes the
 * header, its cells and the corner view. A press runs through mouseDown, which sets
 * m_clickRowCheckBox before the base handler, and selectRowIndexes reads and clears that flag.
 * Scrolling and layout both end in showVisibleRect, which compares the visible rows with the last
 * stored range. Each report first passes asks(), so a table without a delegate still works.
 */
#include "RovoRodozoz/Lists/CustomTableView.h"

#include "Corvath/category/NSFontExtendTool.h"
#include "Pellion/button/checkbox/CheckBoxButton.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/Localization.h"
#include "RovoRodozoz/Lists/CheckTableHeaderCell.h"
#include "RovoRodozoz/Lists/CustomCornerView.h"
#include "RovoRodozoz/Lists/CustomTableHeaderCell.h"
#include "RovoRodozoz/Lists/TableDividingLines.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

using Platform::AppKit::ButtonCell;
using Platform::AppKit::TableColumn;
using Platform::AppKit::TableHeaderView;
using Platform::AppKit::TableView;

namespace RovoRodozoz {

const QString CustomTableView::CheckboxColumn = QStringLiteral("CheckboxColumn");

CustomTableView::CustomTableView(const QRectF& frame, QWidget* parent)
    : CustomTableView(frame, {}, parent)
{
}

CustomTableView::CustomTableView(const QRectF& frame, const QList<Column>& columns, QWidget* parent)
    : TableView(frame, parent)
{
    // The columns go in first because commonInit walks them to build the header cells and reads
    // the first one for the corner view.
    for (const Column& c : columns)
        addTableColumn(c.identifier, c.width);
    commonInit();
}

// The QPointer members turn null when their widget is deleted elsewhere, and a widget with a
// parent is left for that parent to delete.
CustomTableView::~CustomTableView()
{
    // What the owner never placed goes with the table.
    if (m_header && !m_header->parentWidget())
        delete m_header.data();
    if (m_corner && !m_corner->parentWidget())
        delete m_corner.data();
}

void CustomTableView::commonInit()
{
    setFocusPolicy(Qt::ClickFocus); // takes first responder
    m_isSupportHighlight = true;
    setHasDividingLine(false);
    m_canSelect = true;
    m_acceptScrollEvent = true;
    m_acceptMouseMovedEvent = false;
    auto* header = new TableHeaderView(QRectF(0, 0, frame().width(), 30));
    header->setTableView(this);
    // Stored before setupHeaderCell runs, which uses m_header without a null test.
    m_header = header;
    setHeaderView(header);
    setupHeaderCell();
    setupCornerView();
    const CommonColors& colors = CommonColors::shared();
    m_selectionColor = colors.tableViewSelectedFocusColor();
    m_evenRowBackgroundColor = colors.tableViewEvenRowBackgroundColor();
    m_oddRowBackgroundColor = colors.tableViewOddRowBackgroundColor();
}

void CustomTableView::awakeFromNib() { window()->setMouseTracking(true); }

// A column's title: the pattern's text with the column's identifier for its "%@", looked
// up twice more as the tables chain them; the key is its own default at each step.
static QString columnTitle(const QString& identifier)
{
    QString key = Platform::localized(QStringLiteral("List_Header_Id_%@"));
    for (qsizetype i = 0; i + 1 < key.size(); ++i)
        if (key[i] == u'%' && key[i + 1] == u'@') {
            // Only the first "%@" is filled, so an identifier that itself contains "%@" is not
            // expanded again. With no translations at all, the identifier Name ends up as
            // List_Header_Id_Name.
            key.replace(i, 2, identifier);
            break;
        }
    for (int step = 0; step < 2; ++step) {
        QString next = Platform::localized(key);
        key.swap(next);
    }
    return key;
}

void CustomTableView::setupHeaderCell()
{
    m_header->setFrame(QRectF(m_header->frame().topLeft(), QSizeF(m_header->frame().width(), 30)));
    for (TableColumn* column : tableColumns()) {
        if (column->identifier() == CheckboxColumn) {
            auto cell = std::make_unique<CheckTableHeaderCell>(*column->headerCell());
            if (CheckBoxButton* box = cell->checkboxButton()) {
                box->setHidden(!m_hasHeaderCheckbox);
                box->setAction([this](Platform::AppKit::Control*) { doSelectAll(); });
            }
            column->setHeaderCell(std::move(cell));
            continue;
        }
        // The title is set before the new cell is made, since CustomTableHeaderCell takes its text
        // from the old cell when constructed.
        column->setTitle(columnTitle(column->identifier()));
        column->setHeaderCell(std::make_unique<CustomTableHeaderCell>(*column->headerCell()));
    }
    m_header->update();
}

// Keeps the present corner view when its identifier matches that of the first column; otherwise
// puts in a CustomCornerView with the same frame. That frame is read before an unparented earlier
// corner is deleted, as both may be the same widget.
void CustomTableView::setupCornerView()
{
    const QList<TableColumn*> columns = tableColumns();
    auto* old = qobject_cast<Platform::AppKit::View*>(cornerView());
    if (old && !columns.isEmpty() && old->identifier() == columns.first()->identifier())
        return;
    auto* corner = new CustomCornerView(old ? old->frame() : QRectF());
    if (m_corner && !m_corner->parentWidget())
        delete m_corner.data();
    m_corner = corner;
    setCornerView(corner);
}

// Null when there is no check-box column or its header cell is of another type, so callers test
// the result.
static CheckTableHeaderCell* checkHeaderCell(const TableView& table)
{
    TableColumn* column = table.tableColumnWithIdentifier(CustomTableView::CheckboxColumn);
    return column ? dynamic_cast<CheckTableHeaderCell*>(column->headerCell()) : nullptr;
}

void CustomTableView::setHasHeaderCheckbox(bool has)
{
    if (has == m_hasHeaderCheckbox)
        return;
    m_hasHeaderCheckbox = has;
    if (CheckTableHeaderCell* cell = checkHeaderCell(*this))
        if (CheckBoxButton* box = cell->checkboxButton())
            box->setHidden(!has);
    placeHeaderCheckbox();
}

// Reports the state the box has at the time of the call and changes no row itself; acting on the
// rows is up to the delegate. The focus moves to the table first, which also decides the colour of
// the selection mark in drawRow.
void CustomTableView::doSelectAll()
{
    CheckTableHeaderCell* cell = checkHeaderCell(*this);
    if (!cell)
        return;
    setFocus(Qt::OtherFocusReason);
    if (cell->checkboxButton() && asks(CustomTableViewDelegate::Operation::AllCheckBoxState))
        m_delegate->allCheckBoxState(this, cell->checkboxButton()->state());
}

void CustomTableView::changeHeaderCheckState(int state)
{
    if (CheckTableHeaderCell* cell = checkHeaderCell(*this))
        if (CheckBoxButton* box = cell->checkboxButton())
            box->setState(state);
}

void CustomTableView::setHeaderTextAlignment(Qt::Alignment alignment)
{
    for (TableColumn* column : tableColumns())
        if (column->identifier() != CheckboxColumn)
            if (auto* cell = dynamic_cast<CustomTableHeaderCell*>(column->headerCell()))
                cell->setTextAlignment(alignment);
    if (m_header)
        m_header->update();
}

void CustomTableView::setHasDividingLine(bool has)
{
    m_hasDividingLine = has;
    setDividingLineGrid(*this, has);
}

void CustomTableView::selectRowIndexes(const QList<qint64>& rows) { TableView::selectRowIndexes(rows, false); }

void CustomTableView::selectRowIndexes(const QList<qint64>& rows, bool byExtendingSelection)
{
    if (!m_clickRowCheckBox && m_canSelect) {
        TableView::selectRowIndexes(rows, byExtendingSelection);
        update();
    }
    // Cleared even when the request was refused, so the flag blocks one request and not the ones
    // after it.
    m_clickRowCheckBox = false;
}

// Unlike hasFocus(), the window's focus widget stays the same while the window is inactive, so the
// table keeps its focused mark there. Focus in a child widget does not count.
bool CustomTableView::isFirstResponder() const { return window() && window()->focusWidget() == this; }

void CustomTableView::focusInEvent(QFocusEvent* event)
{
    TableView::focusInEvent(event);
    update();
}

void CustomTableView::focusOutEvent(QFocusEvent* event)
{
    TableView::focusOutEvent(event);
    update();
}

QColor CustomTableView::selectionHighlightColor() const
{
    // The standard mark only when rows are left to the standard table.
    return m_isHighlight ? TableView::selectionHighlightColor() : QColor();
}

// Paints the mark before the base draws the row, so the cell contents land on top of it. An
// invalid selection colour falls back to a shared one.
void CustomTableView::drawRow(QPainter& painter, qint64 row, const QRectF& clipRect)
{
    if (!m_isHighlight) {
        const QColor mark = isFirstResponder()
            ? (m_selectionColor.isValid() ? m_selectionColor : CommonColors::shared().tableViewRowNoSelectedColor())
            : CommonColors::shared().tableViewSelectedLoseFocusColor();
        if (mark.isValid() && isRowSelected(row) && m_isSupportHighlight) {
            const QRectF r = rectOfRow(row);
            // With the flag set the mark is a bar 2 wide at the row's left edge; otherwise it
            // fills the row.
            painter.fillRect(m_selectionColorIsRangeFull ? QRectF(r.x(), r.y(), 2, r.height()) : r, mark);
        }
    }
    TableView::drawRow(painter, row, clipRect);
}

void CustomTableView::drawBackgroundInClipRect(QPainter& painter, const QRectF& clipRect)
{
    TableView::drawBackgroundInClipRect(painter, clipRect);
    if (!usesAlternatingRowBackgroundColors())
        return;
    const QRectF b = bounds();
    const double h = rowHeight();
    if (h <= 0)
        return;
    // Stripes cover the whole bounds, also below the last row. For a height of 100 and rows of 30,
    // n is 3: full stripes start at 0, 30 and 60, and the remaining 10 become stripe 3, in the odd
    // colour.
    const qint64 n = qint64(std::floor(b.height() / h));
    auto stripe = [&](qint64 k, const QRectF& r) {
        painter.fillRect(r, Qt::transparent);
        painter.fillRect(r, k % 2 ? m_oddRowBackgroundColor : m_evenRowBackgroundColor);
    };
    for (qint64 k = 0; k < n; ++k)
        stripe(k, QRectF(0, double(k) * h, b.width(), h));
    if (b.height() > double(n) * h)
        stripe(n, QRectF(0, double(n) * h, b.width(), b.height() - double(n) * h));
}

void CustomTableView::drawGridInClipRect(QPainter& painter, const QRectF& k)
{
    if (!m_hasDividingLine) {
        TableView::drawGridInClipRect(painter, k);
        return;
    }
    const QColor grid = CommonColors::shared().tableVieGridLineColor();
    painter.save();
    if (gridStyleMask() & SolidVerticalGridLineMask) {
        const QPainterPath path = columnDividersInRect(*this, k);
        painter.setPen(QPen(grid, 1));
        painter.drawPath(path);
    }
    if (gridStyleMask() & SolidHorizontalGridLineMask) {
        const auto [first, count] = rowsInRect(k);
        for (qint64 row = first; row < first + count; ++row) {
            if (!shouldSelectRow(row))
                continue;
            const QRectF r = rectOfRow(row);
            // Half a unit up keeps the 1-wide line inside its row: a row at y 30 with height 30
            // gets its line at 59.5, covering 59 to 60.
            const double y = r.y() + r.height() - 0.5;
            painter.setPen(QPen(isRowSelected(row) ? m_selectionColor : grid, 1));
            painter.drawLine(QPointF(k.x() + 10, y), QPointF(k.x() + k.width() - 10, y));
        }
    }
    painter.restore();
}

QImage CustomTableView::dragImageForRowsWithIndexes(
    const QList<qint64>& rows, const QList<TableColumn*>& columns, QMouseEvent* event, QPointF* offset)
{
    // The standard picture is asked with the pointer's place; the caller's offset stays.
    QPointF at = event ? event->position() : QPointF();
    const QImage rowsImage = TableView::dragImageForRowsWithIndexes(rows, columns, event, &at);
    const int height = rowsImage.isNull() ? 0 : rowsImage.height();
    // Without a rows picture the image is still 1 high, because QPainter cannot paint on an image
    // of no size.
    QImage image(300, std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!rowsImage.isNull())
        painter.drawImage(QRectF(0, 0, 300, height), rowsImage, QRectF(0, 0, 300, height));
    const QString count = QString::number(selectedRowIndexes().size());
    const QFont font = ExtendTool::fontWithFontName(QStringLiteral("Myriad Pro"), 12, true);
    const double w = QFontMetricsF(font).horizontalAdvance(count);
    // The badge is the text plus 4 on each side, centred 15 to the right of the middle. For a text
    // 7 wide in a picture 40 high it starts at x 157.5 and y 10 and measures 15 by 20.
    const QRectF badge((300 - (w + 8)) * 0.5 + 15, image.height() * 0.5 - 10, w + 8, 20);
    const double radius = selectedRowIndexes().size() > 9 ? 8 : 10;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(badge, radius, radius);
    painter.fillPath(shape, Qt::red);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPath(shape);
    painter.setFont(font);
    // One point lower in these y-down numbers.
    painter.drawText(badge.translated(4, 1), Qt::AlignLeft | Qt::AlignTop, count);
    painter.end();
    return image;
}

void CustomTableView::mouseDown(QMouseEvent* event)
{
    const QPointF p = event->position();
    const qint64 row = rowAtPoint(p);
    const qint64 c = columnWithIdentifier(CheckboxColumn);
    if (c < 0) {
        // Such a table never selects or drags rows by itself.
        if (row >= 0 && asks(CustomTableViewDelegate::Operation::LeftDownRow))
            m_delegate->leftDownRow(this, row);
        return;
    }
    const QRectF r = rectOfRow(row);
    double s = 21;
    if (ButtonCell* cell = preparedCellAtColumn(c, row))
        s = cell->controlSize() == ButtonCell::ControlSize::Small  ? 15
            : cell->controlSize() == ButtonCell::ControlSize::Mini ? 12
                                                                   : 21;
    const QRectF column = rectOfColumn(c);
    // A square of side s centred in the column and the row. In a column 40 wide at x 0, with s at
    // 21, it spans 9.5 to 30.5; a press beside it is handled as an ordinary row press.
    const QRectF hit(column.x() + (column.width() - s) / 2, r.y() + (r.height() - s) / 2, s, s);
    if (row >= 0 && hit.contains(p)) {
        const qint64 pressed = rowAtPoint(p);
        // Must be set before the base handler runs, so that the selection request of this press
        // meets it. On a row already selected the flag is false and the request goes through.
        m_clickRowCheckBox = !isRowSelected(pressed);
        TableView::mouseDown(event);
        if (asks(CustomTableViewDelegate::Operation::Row))
            m_delegate->row(this, pressed);
        return;
    }
    // Drops a flag left over from an earlier press, which would otherwise swallow this press's
    // selection.
    m_clickRowCheckBox = false;
    TableView::mouseDown(event);
}

void CustomTableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        const qint64 row = rowAtPoint(event->position());
        if (row < 0) {
            // A right press on blank space ends here, without a report or the base handler.
            event->accept();
            return;
        }
        if (rectOfRow(row).contains(event->position())) {
            m_clickRowCheckBox = false;
            if (asks(CustomTableViewDelegate::Operation::RightDownRow))
                m_delegate->rightDownRow(this, row);
        }
    }
    TableView::mousePressEvent(event);
}

void CustomTableView::wheelEvent(QWheelEvent* event)
{
    // Accepted even when scrolling is off, so the event does not travel up and scroll a parent
    // instead.
    event->accept();
    if (!m_acceptScrollEvent)
        return;
    if (Platform::AppKit::ScrollView* scroll = enclosingScrollView())
        QCoreApplication::sendEvent(scroll, event);
    // The rows moved under a still pointer: what is under it now hears of it.
    const QPointF global = event->globalPosition();
    // Built after the scroll view has had the event, so mapFromGlobal gives the pointer's place
    // over the rows as they now lie.
    QMouseEvent moved(
        QEvent::MouseMove, mapFromGlobal(global), global, Qt::NoButton, event->buttons(), event->modifiers());
    mouseMoved(&moved);
    showVisibleRect();
}

void CustomTableView::didTile()
{
    placeHeaderCheckbox();
    showVisibleRect();
}

void CustomTableView::placeHeaderCheckbox()
{
    const qint64 c = columnWithIdentifier(CheckboxColumn);
    CheckTableHeaderCell* cell = checkHeaderCell(*this);
    if (c < 0 || !cell || !m_header)
        return;
    const QRectF column = rectOfColumn(c);
    // The x comes from the table and the height from the header, so the box lines up only while
    // both share the same left edge.
    cell->placeCheckbox(QRectF(column.x(), 0, column.width(), m_header->frame().height()), m_header);
}

void CustomTableView::showVisibleRect()
{
    const auto [first, count] = rowsInRect(visibleRect());
    // Negative values would turn into huge numbers as quint64, so they are raised to 0 first.
    const VisibleRows now { quint64(std::max<qint64>(first, 0)), quint64(std::max<qint64>(count, 0)) };
    if (!(now == m_visibleRows)) {
        const VisibleRows old = m_visibleRows;
        // Stored before the delegate is called, so a nested call made from the report compares
        // against the new range.
        m_visibleRows = now;
        if (asks(CustomTableViewDelegate::Operation::LoadingThumbnilImage))
            m_delegate->loadingThumbnilImage(old, now);
    } else if (m_refresh) {
        // The range is unchanged but a refresh was asked for, so it is sent as both old and new. A
        // refresh set while the range also changes stays pending until a later call finds the
        // range unchanged.
        if (asks(CustomTableViewDelegate::Operation::LoadingThumbnilImage))
            m_delegate->loadingThumbnilImage(now, now);
        m_refresh = false;
    }
}

} // namespace RovoRodozoz
