/*
 * Shows a selector's entries as a one-column table in a panel and turns a click or a key press
 * into a pick. Owners fill the data source and call refresh, which sizes the panel, moves the mark
 * and reloads the rows a little later. A press and a selection meet in m_pressedRow:
 * shouldSelectRow stores the row, and selectionDidChange takes the selection as a pick when both
 * agree. Code that just moves the mark holds the field at -1 meanwhile.
 */
#include "RovoRodozoz/Lists/DropdownPopupViewController.h"

#include "RovoRodozoz/Lists/CenterTextFieldCell.h"
#include "RovoRodozoz/Lists/DropdownInfoEntity.h"
#include "RovoRodozoz/Lists/DropdownListItemViewCell.h"
#include "RovoRodozoz/Lists/PhotoCategoryItemViewCell.h"
#include "RovoRodozoz/Palette/BackgroundView.h"
#include "RovoRodozoz/Palette/CommonColors.h"

#include "Pellion/scrollview/OverlayScrollView.h"
#include "Platform/AppKit/TableView.h"
#include "Platform/Dispatch.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace RovoRodozoz {

using namespace Platform::AppKit;

DropdownPopupViewController::DropdownPopupViewController(QObject* parent)
    : ViewController(parent)
{
}

DropdownPopupViewController::~DropdownPopupViewController()
{
    // The table was given this object as data source and delegate, so both are cleared in case it
    // outlives the controller; the QPointer is null when the view went first.
    if (m_deviceItemList) {
        m_deviceItemList->setDataSource(nullptr);
        m_deviceItemList->setDelegate(nullptr);
    }
}

BackgroundView* DropdownPopupViewController::content()
{
    // Called for its effect: view() builds the panel through loadView when there is none yet, and
    // m_content is null before that.
    view();
    return m_content;
}

TableView* DropdownPopupViewController::deviceItemList()
{
    view();
    return m_deviceItemList;
}

void DropdownPopupViewController::loadView()
{
    m_content = new BackgroundView(QRectF(0, 0, kWidth, 0));
    m_scroll = new OverlayScrollView(QRectF(0, 0, kWidth, 0), m_content);
    m_scroll->setAutoresizingMask(View::WidthSizable | View::HeightSizable);
    m_scroll->setHasHorizontalScroller(false);
    m_scroll->setDrawsBackground(false);
    m_deviceItemList = new TableView();
    m_deviceItemList->addTableColumn(QStringLiteral("Entry"), kWidth);
    m_deviceItemList->setSelectionHighlightStyle(TableView::SelectionHighlightStyle::None);
    m_deviceItemList->setBackgroundColor(Qt::transparent);
    m_deviceItemList->registerViewMaker(
        DropdownListItemViewCell::ReuseIdentifier, [] { return new DropdownListItemViewCell(); });
    m_deviceItemList->registerViewMaker(
        PhotoCategoryItemViewCell::ReuseIdentifier, [] { return new PhotoCategoryItemViewCell(); });
    m_scroll->setDocumentView(m_deviceItemList);
    // The popover hands the keys to its content.
    m_content->setFocusPolicy(Qt::StrongFocus);
    m_content->installEventFilter(this);
    setView(m_content);
    awakeFromNib();
}

void DropdownPopupViewController::awakeFromNib()
{
    // Empty and single selection, no toggling by a second click, rows without spacing.
    m_deviceItemList->setAllowsMultipleSelection(false);
    m_content->setRadius(0);
    m_content->setBackgroundColor(CommonColors::shared().backgroundColor());
    m_deviceItemList->setDataSource(this);
    m_deviceItemList->setDelegate(this);
}

qint64 DropdownPopupViewController::numberOfRowsInTableView(TableView*) { return m_dataSource.size(); }

double DropdownPopupViewController::heightOfRow(TableView*, qint64)
{
    // Has to agree with viewForTableColumn: kinds 0 and 3 have cells 42 high, other kinds get 30
    // and no cell.
    return m_popupItem == 0 || m_popupItem == 3 ? 42 : 30;
}

QWidget* DropdownPopupViewController::viewForTableColumn(TableView* tableView, TableColumn*, qint64 row)
{
    // The entries may have been emptied or shortened since the table last counted its rows, so the
    // row is checked first.
    if (row < 0 || row >= m_dataSource.size())
        return nullptr;
    const std::shared_ptr<BaseInfoEntity> entry = m_dataSource[row];
    QWidget* made = nullptr;
    if (m_popupItem == 0) {
        auto* cell = qobject_cast<DropdownListItemViewCell*>(
            tableView->makeViewWithIdentifier(DropdownListItemViewCell::ReuseIdentifier, this));
        if (!cell)
            return nullptr;
        cell->prepareForReuse();
        cell->setEntry(entry);
        cell->itemIcon()->setImage(entry->icon());
        cell->itemValue()->setStringValue(entry->name());
        made = cell;
    } else if (m_popupItem == 3) {
        auto* cell = qobject_cast<PhotoCategoryItemViewCell*>(
            tableView->makeViewWithIdentifier(PhotoCategoryItemViewCell::ReuseIdentifier, this));
        if (!cell)
            return nullptr;
        cell->setEntry(entry);
        cell->iconView()->setImage(entry->icon());
        cell->textView()->setStringValue(entry->name());
        cell->showLoadState();
        made = cell;
    }
    if (made && entry->checkState() == CheckState::On) {
        // Marks the chosen entry; not a pick.
        const qint64 pressed = std::exchange(m_pressedRow, -1);
        // With m_pressedRow at -1, a selectionDidChange raised by this call matches no row. The
        // press put aside is restored afterwards, so a click in progress still counts.
        tableView->selectRowIndexes({ row }, false);
        m_pressedRow = pressed;
    }
    return made;
}

double DropdownPopupViewController::estimatedHeight()
{
    double h = 0;
    for (qint64 row = 0; row < m_dataSource.size(); ++row)
        h += heightOfRow(m_deviceItemList, row);
    return h;
}

double DropdownPopupViewController::fittingWidth() const
{
    // Icon and text start 44 in; a plain row keeps 8 free at its end, a
    // category row 52 for its count; 16 more leave room for the scroller.
    const QFontMetricsF metrics(CenterTextFieldCell().cellFont());
    const double tail = m_popupItem == 3 ? 52 : 8;
    double widest = 0;
    for (const auto& entry : m_dataSource)
        widest = std::max(widest, metrics.horizontalAdvance(entry->name()));
    // A plain row with a name 120.5 wide needs 44 + 120.5 + 8 + 16 = 188.5, so 189; a category row
    // needs 232.5, so 233. A name 50 wide gives 118 on a plain row and is raised to 160.
    return std::clamp(std::ceil(44 + widest + tail + 16), kWidth, kMaxWidth);
}

void DropdownPopupViewController::refresh()
{
    view();
    // As wide as the longest name needs, so that no name is cut.
    if (!m_dataSource.isEmpty()) {
        // The width comes before the height, because contentHeightChanged keeps the width it
        // finds.
        const double w = fittingWidth();
        const QRectF f = m_content->frame();
        m_content->setFrame(QRectF(f.topLeft(), QSizeF(w, f.height())));
        m_deviceItemList->tableColumnWithIdentifier(QStringLiteral("Entry"))->setWidth(w);
        m_currentSize = m_content->frame().size();
    }
    contentHeightChanged(estimatedHeight());
    // The mark stands on the checked entry from the moment the list opens, before its rows are made again.
    // As the rows will: the last checked entry keeps the mark.
    qint64 marked = -1;
    for (qint64 row = 0; row < m_dataSource.size(); ++row)
        if (m_dataSource[row]->checkState() == CheckState::On)
            marked = row;
    // The rows are reloaded later, so the table may still count fewer rows than there are entries;
    // a mark beyond its count waits for viewForTableColumn.
    if (marked >= 0 && marked < m_deviceItemList->numberOfRows()) {
        markRow(marked);
    } else {
        const qint64 pressed = std::exchange(m_pressedRow, -1);
        m_deviceItemList->deselectAll();
        m_pressedRow = pressed;
    }
    QPointer<TableView> list = m_deviceItemList;
    // The timer is bound to this controller and is dropped with it; the QPointer covers a table
    // destroyed while the controller lives on.
    QTimer::singleShot(Platform::Dispatch::scaled(100), this, [list] {
        if (list)
            list->reloadData();
    });
}

void DropdownPopupViewController::contentHeightChanged(double height)
{
    // An empty list asks for 0 and keeps the former height. Three plain rows get 126; five ask for
    // 210 and are cut to 190.
    if (height <= 0)
        return;
    const QRectF f = m_content->frame();
    m_content->setFrame(QRectF(f.topLeft(), QSizeF(f.width(), std::min(height, kMaxHeight))));
    m_currentSize = m_content->frame().size();
}

void DropdownPopupViewController::markRow(qint64 row)
{
    const qint64 pressed = std::exchange(m_pressedRow, -1);
    m_deviceItemList->selectRowIndexes({ row }, false);
    m_pressedRow = pressed;
    m_deviceItemList->scrollRowToVisible(row);
}

bool DropdownPopupViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a widget on its way out still sends its focus events here.
    if (event->type() != QEvent::KeyPress || watched != m_content || !m_deviceItemList)
        return ViewController::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const qint64 rows = m_deviceItemList->numberOfRows();
    const qint64 marked = m_deviceItemList->selectedRow();
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        if (rows == 0)
            return true;
        const bool down = key->key() == Qt::Key_Down;
        // Without a mark, Down starts at the first row and Up at the last. With one, the move
        // stops at the ends: in five rows, Down on row 4 gives clamp(5, 0, 4) = 4.
        const qint64 next
            = marked < 0 ? (down ? 0 : rows - 1) : std::clamp(marked + (down ? 1 : -1), qint64(0), rows - 1);
        markRow(next);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (marked < 0 || marked >= m_dataSource.size())
            return true;
        if (m_dataSource[marked]->checkState() == CheckState::On) {
            // The entry already chosen: the menu only closes.
            if (m_content->window() != m_content)
                m_content->window()->close();
            return true;
        }
        // As a press on the row would.
        m_pressedRow = marked;
        // The marked row is already the table's selection, so selecting it again would change
        // nothing. The handler is called directly, with the press filled in so that it passes as a
        // pick.
        selectionDidChange(m_deviceItemList);
        return true;
    }
    default:
        return ViewController::eventFilter(watched, event);
    }
}

bool DropdownPopupViewController::shouldSelectRow(TableView*, qint64 row)
{
    m_pressedRow = row;
    return true;
}

void DropdownPopupViewController::selectionDidChange(TableView* tableView)
{
    const qint64 r = tableView->selectedRow();
    // The exchange uses up the press, so one press makes one pick at most. With row 2 pressed and
    // selected this is true and leaves -1; for a mark set by code the field is -1 and matches no
    // row. With nothing selected the exchange is not reached and the press stays.
    const bool picked = r >= 0 && r == std::exchange(m_pressedRow, -1);
    if (!picked)
        return;
    if (r >= m_dataSource.size())
        return;
    if (m_delegate && m_delegate->answers(Operation::DroplistItemAllowChange)
        && !m_delegate->droplistItemAllowChange(m_dataSource[r]))
        return;
    // The count is read again at each step: a pick may change the entries.
    for (qint64 i = 0; i < m_dataSource.size(); ++i) {
        // This copy of the pointer keeps the entry alive while the delegate runs, even if the list
        // is emptied meanwhile.
        const std::shared_ptr<BaseInfoEntity> entry = m_dataSource[i];
        if (i == r) {
            // Picking an entry that is already on reports nothing. The report goes out before the
            // entries after this one are switched off.
            if (entry->checkState() != CheckState::On) {
                entry->setCheckState(CheckState::On);
                if (m_delegate && m_delegate->answers(Operation::DroplistItemChange))
                    m_delegate->droplistItemChange(entry);
            }
        } else if (entry->checkState() != CheckState::Off) {
            entry->setCheckState(CheckState::Off);
        }
    }
}

} // namespace RovoRodozoz
