#include "Platform/AppKit/TableView.h"

#include "Platform/AppKit/ClipView.h"
#include "Platform/AppKit/Menu.h"
#include "Platform/AppKit/RowViewsOwner.h"
#include "Platform/AppKit/ScrollView.h"
#include "Platform/AppKit/TableCellView.h"

#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace Platform::AppKit {

static QString identifierOf(const QWidget* view)
{
    if (auto* v = qobject_cast<const View*>(view))
        return v->identifier();
    return view->objectName();
}

TableView::TableView(const QRectF& frame, QWidget* parent)
    : View(frame, parent)
{
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    reloadData();
}

TableColumn* TableView::addTableColumn(const QString& identifier, double width)
{
    m_columns.push_back(std::make_unique<TableColumn>(identifier, width));
    recycleAll();
    tile();
    return m_columns.back().get();
}

QList<TableColumn*> TableView::tableColumns() const
{
    QList<TableColumn*> columns;
    for (const auto& c : m_columns)
        columns.append(c.get());
    return columns;
}

qint64 TableView::columnWithIdentifier(const QString& identifier) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i]->identifier() == identifier)
            return qint64(i);
    return -1;
}

TableColumn* TableView::tableColumnWithIdentifier(const QString& identifier) const
{
    const qint64 c = columnWithIdentifier(identifier);
    return c < 0 ? nullptr : m_columns[size_t(c)].get();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = std::max(1.0, height);
    recycleAll();
    measureRows();
    tile();
}

qint64 TableView::countRows()
{
    return m_dataSource ? std::max<qint64>(0, m_dataSource->numberOfRowsInTableView(this)) : 0;
}

QWidget* TableView::viewForCell(TableColumn* column, qint64 row)
{
    return m_delegate ? m_delegate->viewForTableColumn(this, column, row) : nullptr;
}

bool TableView::shouldSelectRow(qint64 row) { return !m_delegate || m_delegate->shouldSelectRow(this, row); }

double TableView::heightOfRow(qint64 row) { return m_delegate ? m_delegate->heightOfRow(this, row) : 0; }

void TableView::measureRows()
{
    m_rowTops.clear();
    bool uneven = false;
    std::vector<double> tops;
    tops.reserve(size_t(m_rowCount) + 1);
    double y = 0;
    for (qint64 row = 0; row < m_rowCount; ++row) {
        tops.push_back(y);
        const double h = heightOfRow(row);
        uneven = uneven || (h > 0 && h != m_rowHeight);
        y += h > 0 ? std::max(1.0, h) : m_rowHeight;
    }
    tops.push_back(y);
    if (uneven)
        m_rowTops = std::move(tops);
}

double TableView::rowTop(qint64 row) const
{
    return m_rowTops.empty() ? double(row) * m_rowHeight : m_rowTops[size_t(row)];
}

// The row whose span holds y, for y inside the rows.
qint64 TableView::rowAtY(double y) const
{
    if (m_rowTops.empty())
        return qint64(std::floor(y / m_rowHeight));
    const auto it = std::upper_bound(m_rowTops.begin(), m_rowTops.end(), y);
    return qint64(it - m_rowTops.begin()) - 1;
}

void TableView::selectionDidChange()
{
    if (m_delegate)
        m_delegate->selectionDidChange(this);
}

void TableView::recountRows()
{
    m_rowCount = countRows();
    measureRows();
    std::erase_if(m_selection, [&](qint64 r) { return r >= m_rowCount; });
}

void TableView::reloadData()
{
    recycleAll();
    recountRows();
    tile();
    update();
}

void TableView::reloadDataForRowIndexes(const QList<qint64>& rows)
{
    for (qint64 row : rows) {
        auto it = m_shown.find(row);
        if (it == m_shown.end())
            continue;
        recycleRow(it->second);
        m_rowPool.push_back(it->second.view);
        m_shown.erase(it);
    }
    tile();
}

double TableView::columnX(qint64 column) const
{
    double x = 0;
    for (qint64 i = 0; i < column; ++i)
        if (!m_columns[size_t(i)]->isHidden())
            x += m_columns[size_t(i)]->width();
    return x;
}

double TableView::columnWidth(qint64 column) const
{
    const TableColumn* c = m_columns[size_t(column)].get();
    if (c->isHidden())
        return 0;
    qint64 last = -1;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (!m_columns[i]->isHidden())
            last = qint64(i);
    // The last column takes whatever room the table has left.
    if (column == last)
        return std::max(c->width(), frame().width() - columnX(column));
    return c->width();
}

QRectF TableView::rectOfRow(qint64 row) const
{
    if (row < 0 || row >= m_rowCount)
        return {};
    const double top = rowTop(row);
    return QRectF(0, top, frame().width(), rowTop(row + 1) - top);
}

QRectF TableView::rectOfColumn(qint64 column) const
{
    if (column < 0 || column >= numberOfColumns())
        return {};
    return QRectF(columnX(column), 0, columnWidth(column), frame().height());
}

QRectF TableView::frameOfCellAtColumn(qint64 column, qint64 row) const
{
    const QRectF r = rectOfRow(row);
    const QRectF c = rectOfColumn(column);
    if (r.isNull() || c.isNull())
        return {};
    return QRectF(c.x(), r.y(), c.width(), r.height());
}

qint64 TableView::rowAtPoint(const QPointF& point) const
{
    if (point.y() < 0 || point.x() < 0 || point.x() >= frame().width())
        return -1;
    if (point.y() >= rowTop(m_rowCount))
        return -1;
    return rowAtY(point.y());
}

qint64 TableView::columnAtPoint(const QPointF& point) const
{
    for (qint64 c = 0; c < numberOfColumns(); ++c) {
        const QRectF r = rectOfColumn(c);
        if (r.width() > 0 && point.x() >= r.left() && point.x() < r.right())
            return c;
    }
    return -1;
}

std::pair<qint64, qint64> TableView::rowsInRect(const QRectF& rect) const
{
    if (rect.isEmpty() || m_rowCount == 0)
        return { 0, 0 };
    if (m_rowTops.empty()) {
        const qint64 first = std::clamp<qint64>(qint64(std::floor(rect.top() / m_rowHeight)), 0, m_rowCount);
        const qint64 end = std::clamp<qint64>(qint64(std::ceil(rect.bottom() / m_rowHeight)), 0, m_rowCount);
        return { first, std::max<qint64>(0, end - first) };
    }
    const double bottom = rowTop(m_rowCount);
    if (rect.bottom() <= 0 || rect.top() >= bottom)
        return { 0, 0 };
    const qint64 first = std::clamp<qint64>(rowAtY(std::max(0.0, rect.top())), 0, m_rowCount);
    // The last row that starts above the rectangle's bottom edge.
    const qint64 end
        = std::clamp<qint64>(rowAtY(std::nextafter(std::min(rect.bottom(), bottom), 0.0)) + 1, 0, m_rowCount);
    return { first, std::max<qint64>(0, end - first) };
}

QList<qint64> TableView::columnIndexesInRect(const QRectF& rect) const
{
    QList<qint64> columns;
    for (qint64 c = 0; c < numberOfColumns(); ++c) {
        const QRectF r = rectOfColumn(c);
        if (r.width() > 0 && r.right() > rect.left() && r.left() < rect.right())
            columns.append(c);
    }
    return columns;
}

QRectF TableView::visibleRect() const
{
    QRectF r = bounds();
    if (m_clip && parentWidget() == m_clip.data())
        return m_clip->documentVisibleRect().intersected(r);
    for (const QWidget* w = this; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* p = w->parentWidget();
        r = r.intersected(QRectF(mapFrom(p, QPoint(0, 0)), QSizeF(p->size())));
    }
    return r;
}

ScrollView* TableView::enclosingScrollView() const
{
    return m_clip ? qobject_cast<ScrollView*>(m_clip->parentWidget()) : nullptr;
}

void TableView::scrollRowToVisible(qint64 row)
{
    ScrollView* scroll = enclosingScrollView();
    const QRectF r = rectOfRow(row);
    if (!scroll || r.isNull())
        return;
    const QRectF shown = scroll->documentVisibleRect();
    if (r.top() < shown.top())
        scroll->scrollToPoint(QPointF(shown.left(), r.top()));
    else if (r.bottom() > shown.bottom())
        scroll->scrollToPoint(QPointF(shown.left(), r.bottom() - shown.height()));
}

void TableView::registerViewMaker(const QString& identifier, std::function<QWidget*()> maker)
{
    m_makers.insert(identifier, std::move(maker));
}

void TableView::prepareViews(const QString& identifier, qsizetype count)
{
    const auto maker = m_makers.constFind(identifier);
    if (maker == m_makers.constEnd() || !*maker)
        return;
    QList<QPointer<QWidget>>& pool = m_cellPool[identifier];
    pool.removeIf([](const QPointer<QWidget>& view) { return !view; });
    while (pool.size() < count) {
        QWidget* view = (*maker)();
        if (!view)
            return;
        ++m_viewsMade;
        if (auto* v = qobject_cast<View*>(view))
            v->setIdentifier(identifier);
        else
            view->setObjectName(identifier);
        // Held by the table, hidden, until a row takes it, as a pooled view is by its old row.
        view->setParent(this);
        view->hide();
        view->ensurePolished();
        pool.append(view);
    }
}

QWidget* TableView::makeViewWithIdentifier(const QString& identifier, QObject*)
{
    auto pool = m_cellPool.find(identifier);
    while (pool != m_cellPool.end() && !pool->isEmpty()) {
        QPointer<QWidget> view = pool->takeLast();
        if (view)
            return view.data();
    }
    const auto maker = m_makers.constFind(identifier);
    if (maker == m_makers.constEnd() || !*maker)
        return nullptr;
    QWidget* view = (*maker)();
    if (!view)
        return nullptr;
    ++m_viewsMade;
    if (auto* v = qobject_cast<View*>(view))
        v->setIdentifier(identifier);
    else
        view->setObjectName(identifier);
    return view;
}

qint64 TableView::cellViewsHeld() const
{
    qint64 n = 0;
    for (const auto& [row, shown] : m_shown)
        for (const auto& cell : shown.cells)
            n += cell ? 1 : 0;
    for (const auto& pool : m_cellPool)
        for (const auto& cell : pool)
            n += cell ? 1 : 0;
    return n;
}

QWidget* TableView::viewAtColumn(qint64 column, qint64 row, bool makeIfNecessary) const
{
    if (column < 0 || column >= numberOfColumns() || row < 0 || row >= m_rowCount)
        return nullptr;
    auto it = m_shown.find(row);
    if (it == m_shown.end()) {
        if (!makeIfNecessary)
            return nullptr;
        // A row made on request lives until the next tiling finds it out of sight.
        Shown& made = const_cast<TableView*>(this)->makeRow(row);
        return made.cells[size_t(column)].data();
    }
    return it->second.cells[size_t(column)].data();
}

TableRowView* TableView::rowViewAtRow(qint64 row, bool makeIfNecessary) const
{
    auto it = m_shown.find(row);
    if (it != m_shown.end())
        return it->second.view;
    if (!makeIfNecessary || row < 0 || row >= m_rowCount)
        return nullptr;
    return const_cast<TableView*>(this)->makeRow(row).view;
}

qint64 TableView::rowForView(const QWidget* view) const
{
    for (const QWidget* w = view; w && w != this; w = w->parentWidget())
        if (auto* rowView = qobject_cast<const TableRowView*>(w); rowView && rowView->parentWidget() == this)
            return m_shown.count(rowView->row()) ? rowView->row() : -1;
    return -1;
}

QList<TableRowView*> TableView::shownRowViews() const
{
    QList<TableRowView*> views;
    for (const auto& [row, shown] : m_shown)
        views.append(shown.view);
    return views;
}

TableView::Shown& TableView::makeRow(qint64 row)
{
    Shown& shown = m_shown[row];
    if (!m_rowPool.empty()) {
        shown.view = m_rowPool.back();
        m_rowPool.pop_back();
    } else {
        shown.view = new TableRowView(QRectF(), this);
    }
    shown.view->setRow(row);
    shown.view->setSelected(isRowSelected(row));
    shown.view->setFrame(rectOfRow(row));
    shown.cells.assign(m_columns.size(), nullptr);
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c]->isHidden())
            continue;
        QWidget* cell = viewForCell(m_columns[c].get(), row);
        if (!cell)
            continue;
        shown.cells[c] = cell;
        if (auto* v = qobject_cast<View*>(cell))
            shown.view->addSubview(v);
        else
            cell->setParent(shown.view);
        cell->show();
    }
    placeRow(row, shown);
    shown.view->show();
    return shown;
}

void TableView::placeRow(qint64 row, Shown& shown)
{
    const QRectF r = rectOfRow(row);
    shown.view->setFrame(r);
    for (size_t c = 0; c < shown.cells.size(); ++c) {
        QWidget* cell = shown.cells[c];
        if (!cell)
            continue;
        const QRectF f = frameOfCellAtColumn(qint64(c), row).translated(0, -r.y());
        if (auto* v = qobject_cast<View*>(cell))
            v->setFrame(f);
        else
            cell->setGeometry(f.toRect());
    }
}

void TableView::recycleRow(Shown& shown)
{
    for (auto& cell : shown.cells) {
        if (!cell)
            continue;
        if (auto* shownCell = qobject_cast<TableCellView*>(cell.data()))
            if (auto* owner = dynamic_cast<RowViewsOwner*>(shownCell->objectValue().get()))
                owner->releaseRowViews();
        const QString id = identifierOf(cell);
        if (id.isEmpty()) {
            delete cell.data();
            continue;
        }
        cell->hide();
        m_cellPool[id].append(cell);
    }
    shown.cells.clear();
    shown.view->hide();
    shown.view->setRow(-1);
}

void TableView::recycleAll()
{
    for (auto& [row, shown] : m_shown) {
        recycleRow(shown);
        m_rowPool.push_back(shown.view);
    }
    m_shown.clear();
}

void TableView::sizeToRows()
{
    QSizeF size(columnX(numberOfColumns()), rowTop(m_rowCount));
    if (m_clip && parentWidget() == m_clip.data())
        size = size.expandedTo(m_clip->frame().size());
    else
        size.setWidth(std::max(size.width(), frame().width()));
    if (size != frame().size())
        setFrame(QRectF(frame().topLeft(), size));
}

void TableView::tile()
{
    if (m_tilePass.run([this] { tileOnce(); }))
        didTile();
}

void TableView::tileOnce()
{
    const QSizeF before = frame().size();
    sizeToRows();
    if (frame().size() != before)
        if (ScrollView* scroll = enclosingScrollView())
            scroll->tile();
    const auto [first, count] = rowsInRect(visibleRect());
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it->first >= first && it->first < first + count) {
            ++it;
            continue;
        }
        recycleRow(it->second);
        m_rowPool.push_back(it->second.view);
        it = m_shown.erase(it);
    }
    for (qint64 row = first; row < first + count; ++row) {
        auto it = m_shown.find(row);
        if (it == m_shown.end())
            makeRow(row);
        else
            placeRow(row, it->second);
    }
}

bool TableView::isRowSelected(qint64 row) const
{
    return std::binary_search(m_selection.begin(), m_selection.end(), row);
}

void TableView::selectRowIndexes(const QList<qint64>& rows, bool byExtendingSelection)
{
    std::vector<qint64> next = byExtendingSelection ? m_selection : std::vector<qint64>();
    for (qint64 r : rows)
        if (r >= 0 && r < m_rowCount)
            next.push_back(r);
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    if (!m_allowsMultiple && next.size() > 1)
        next = { rows.isEmpty() ? next.back() : rows.back() };
    if (next == m_selection)
        return;
    m_selection = next;
    for (auto& [row, shown] : m_shown)
        shown.view->setSelected(isRowSelected(row));
    update();
    selectionDidChange();
}

void TableView::deselectAll()
{
    if (m_selection.empty())
        return;
    selectRowIndexes({}, false);
}

void TableView::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void TableView::setGridStyleMask(int mask)
{
    m_gridMask = mask;
    update();
}

void TableView::setGridColor(const QColor& color)
{
    m_gridColor = color;
    update();
}

void TableView::setSelectionHighlightStyle(SelectionHighlightStyle style)
{
    m_highlightStyle = style;
    update();
}

QColor TableView::selectionHighlightColor() const
{
    return m_highlightStyle == SelectionHighlightStyle::None ? QColor() : QColor(0x00, 0x63, 0xE1);
}

void TableView::drawRect(QPainter& painter, const QRectF& dirtyRect)
{
    drawBackgroundInClipRect(painter, dirtyRect);
    highlightSelectionInClipRect(painter, dirtyRect);
    const auto [first, count] = rowsInRect(dirtyRect);
    for (qint64 row = first; row < first + count; ++row)
        drawRow(painter, row, dirtyRect);
    drawGridInClipRect(painter, dirtyRect);
}

void TableView::drawBackgroundInClipRect(QPainter& painter, const QRectF& clipRect)
{
    if (m_background.isValid() && m_background.alpha() > 0)
        painter.fillRect(clipRect, m_background);
}

void TableView::drawRow(QPainter& painter, qint64 row, const QRectF&)
{
    for (qint64 c = 0; c < numberOfColumns(); ++c) {
        if (m_columns[size_t(c)]->isHidden())
            continue;
        if (ButtonCell* cell = preparedCellAtColumn(c, row))
            cell->drawWithFrame(painter, frameOfCellAtColumn(c, row), this);
    }
}

void TableView::setUsesAlternatingRowBackgroundColors(bool uses)
{
    m_alternating = uses;
    update();
}

ButtonCell* TableView::preparedCellAtColumn(qint64 column, qint64 row) const
{
    if (column < 0 || column >= numberOfColumns())
        return nullptr;
    TableColumn* c = m_columns[size_t(column)].get();
    ButtonCell* cell = c->dataCell();
    if (!cell)
        return nullptr;
    if (m_dataSource) {
        const QVariant value = m_dataSource->objectValueForTableColumn(const_cast<TableView*>(this), c, row);
        if (value.isValid())
            cell->setState(value.toInt());
    }
    return cell;
}

QImage TableView::dragImageForRowsWithIndexes(
    const QList<qint64>& rows, const QList<TableColumn*>&, QMouseEvent*, QPointF*)
{
    QRectF area;
    for (qint64 row : rows)
        area = area.united(rectOfRow(row));
    if (area.isEmpty())
        return {};
    QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    render(&painter, QPoint(), QRegion(area.toAlignedRect()), RenderFlags(DrawChildren));
    return image;
}

void TableView::highlightSelectionInClipRect(QPainter& painter, const QRectF& clipRect)
{
    const QColor color = selectionHighlightColor();
    if (!color.isValid() || color.alpha() == 0)
        return;
    for (qint64 row : m_selection) {
        const QRectF r = rectOfRow(row);
        if (r.intersects(clipRect))
            painter.fillRect(r, color);
    }
}

void TableView::drawGridInClipRect(QPainter& painter, const QRectF& clipRect)
{
    if (m_gridMask == GridNone)
        return;
    painter.save();
    painter.setPen(QPen(m_gridColor, 1));
    if (m_gridMask & SolidVerticalGridLineMask)
        for (qint64 c : columnIndexesInRect(clipRect)) {
            const double x = rectOfColumn(c).right() - 0.5;
            painter.drawLine(QPointF(x, clipRect.top()), QPointF(x, clipRect.bottom()));
        }
    if (m_gridMask & SolidHorizontalGridLineMask) {
        const auto [first, count] = rowsInRect(clipRect);
        for (qint64 row = first; row < first + count; ++row) {
            const double y = rectOfRow(row).bottom() - 0.5;
            painter.drawLine(QPointF(clipRect.left(), y), QPointF(clipRect.right(), y));
        }
    }
    painter.restore();
}

Menu* TableView::menuForEvent(QMouseEvent*) { return m_menu; }

void TableView::mouseDown(QMouseEvent* event)
{
    const qint64 row = rowAtPoint(event->position());
    if (row < 0) {
        deselectAll();
        return;
    }
    if (!shouldSelectRow(row))
        return;
    const bool extend = m_allowsMultiple && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (extend && isRowSelected(row)) {
        std::vector<qint64> rest = m_selection;
        std::erase(rest, row);
        selectRowIndexes(QList<qint64>(rest.begin(), rest.end()), false);
        return;
    }
    selectRowIndexes({ row }, extend);
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        if (Menu* m = menuForEvent(event))
            m->popUpAtPoint(event->position(), this);
        return;
    }
    View::mousePressEvent(event);
}

void TableView::viewFrameDidChange() { tile(); }

void TableView::viewWillMoveToSuperview(QWidget* newSuperview)
{
    if (m_clip)
        disconnect(m_clip, nullptr, this, nullptr);
    m_clip = qobject_cast<ClipView*>(newSuperview);
    if (m_clip)
        connect(m_clip, &ClipView::boundsChanged, this, &TableView::tile);
}

} // namespace Platform::AppKit
